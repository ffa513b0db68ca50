#pragma once
// The Java bridge on the desktop: an in-process stand-in for the few Android classes the game calls
// (host activity, package list, custom-tab browser, Uri). "Open this address" goes to a URL handler;
// no package is installed unless a test says so. References are counted so leaks are reported.
#include "platform/JavaBridge.h"

#include <functional>
#include <map>

namespace platform {

class EmulatedJavaBridge : public JavaBridge {
public:
    using OpenUrl = std::function<bool(const std::string&)>;

    explicit EmulatedJavaBridge(OpenUrl openUrl);
    ~EmulatedJavaBridge() override; // reports references never released

    JavaRef findClass(const std::string& name) override;
    JavaValue getStatic(JavaRef cls, const std::string& field) override;
    JavaRef construct(const std::string& className, const std::vector<JavaArg>& args) override;
    JavaValue call(JavaRef object, const std::string& method, const std::vector<JavaArg>& args) override;
    JavaValue callStatic(JavaRef cls, const std::string& method, const std::vector<JavaArg>& args) override;
    JavaValue getField(JavaRef object, const std::string& field) override;
    void release(JavaRef ref) override;

    void setInstalledPackages(std::vector<std::string> packages) { packages_ = std::move(packages); }

    // Bookkeeping for tests: references in the order handed out and released, and those still held.
    const std::vector<JavaRef>& acquired() const { return acquired_; }
    const std::vector<JavaRef>& released() const { return released_; }
    std::size_t liveCount() const { return live_.size(); }
    std::string describe(JavaRef ref) const;
    // Logs one warning per reference still held; returns how many.
    std::size_t reportLeaks() const;

private:
    struct Entry {
        std::string className;
        bool isClass = false;              // a class reference rather than an instance
        std::string text;                  // Uri text, package name
        std::vector<std::string> packages; // a package list
    };
    JavaRef add(Entry e);
    const Entry& entry(JavaRef ref, const char* use) const;

    OpenUrl openUrl_;
    std::vector<std::string> packages_;
    std::map<std::uint32_t, Entry> live_;
    std::map<std::uint32_t, std::string> gone_; // descriptions of released references
    std::vector<JavaRef> acquired_, released_;
    std::uint32_t nextId_ = 1;
};

} // namespace platform
