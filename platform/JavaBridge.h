#pragma once
// The phone's Java bridge, called by name: classes, static fields, construction, method calls and
// fields. Every reference it hands out is the caller's to release.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace platform {

struct JavaRef {
    std::uint32_t id = 0; // 0 is null
    explicit operator bool() const { return id != 0; }
    bool operator==(const JavaRef&) const = default;
};

// Boxed arguments and results of calls.
using JavaArg = std::variant<int, std::string, JavaRef>;
using JavaValue = std::variant<std::monostate, int, bool, std::string, JavaRef>;

// A Java exception thrown by a call, passed on to the caller.
class JavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JavaBridge {
public:
    // The engine's player class on the phone; its static "currentActivity" is the host activity.
    static constexpr const char* kPlayerClass = "com.downtown.engine.GamePlayer";

    virtual ~JavaBridge() = default;

    virtual JavaRef findClass(const std::string& name) = 0;
    virtual JavaValue getStatic(JavaRef cls, const std::string& field) = 0;
    virtual JavaRef construct(const std::string& className, const std::vector<JavaArg>& args) = 0;
    virtual JavaValue call(JavaRef object, const std::string& method, const std::vector<JavaArg>& args) = 0;
    virtual JavaValue callStatic(JavaRef cls, const std::string& method,
                                 const std::vector<JavaArg>& args) = 0;
    virtual JavaValue getField(JavaRef object, const std::string& field) = 0;
    virtual void release(JavaRef ref) = 0;
};

// Releases a reference when it goes out of scope, so a chain of calls lets go of everything it took,
// in reverse order, also when a step throws.
class JavaLocal {
public:
    JavaLocal(JavaBridge& bridge, JavaRef ref) : bridge_(&bridge), ref_(ref) {}
    JavaLocal(JavaBridge& bridge, const JavaValue& value)
        : bridge_(&bridge),
          ref_(std::holds_alternative<JavaRef>(value) ? std::get<JavaRef>(value) : JavaRef{}) {}
    JavaLocal(const JavaLocal&) = delete;
    JavaLocal& operator=(const JavaLocal&) = delete;
    ~JavaLocal() {
        if (ref_) bridge_->release(ref_);
    }
    JavaRef get() const { return ref_; }
    operator JavaRef() const { return ref_; }

private:
    JavaBridge* bridge_;
    JavaRef ref_;
};

} // namespace platform
