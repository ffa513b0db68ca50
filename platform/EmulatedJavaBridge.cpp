/*
 * Answers Java calls by comparing class and member names with a short fixed list, and throws
 * JavaException with a Java-style message when none matches. Each class or object handed out is an
 * Entry that add() stores in live_ under a new id; later calls look it up through entry(). One
 * chain goes from Uri.parse and the builder's build to launchUrl, which ends in the URL handler;
 * the other goes from getPackageManager through getInstalledPackages and get to packageName.
 * release() takes an entry out of live_ and keeps its description in gone_, and whatever is still
 * in live_ on destruction is reported.
 */
#include "platform/EmulatedJavaBridge.h"

#include "engine/core/Debug.h"

namespace platform {

namespace {

const std::string kActivity = "android.app.Activity";
const std::string kPackageManager = "android.content.pm.PackageManager";
const std::string kPackageInfo = "android.content.pm.PackageInfo";
const std::string kList = "java.util.List";
const std::string kUri = "android.net.Uri";
const std::string kTabsBuilder = "androidx.browser.customtabs.CustomTabsIntent$Builder";
const std::string kTabsIntent = "androidx.browser.customtabs.CustomTabsIntent";

// Reads one argument as exactly type T. The index is tested first, since args[i] past the end is
// undefined, and nothing is converted: a string passed for an int throws.
template <class T> const T& arg(const std::vector<JavaArg>& args, std::size_t i, const std::string& where) {
    if (i >= args.size() || !std::holds_alternative<T>(args[i]))
        throw JavaException("java.lang.IllegalArgumentException: wrong arguments for " + where);
    return std::get<T>(args[i]);
}

void expectCount(const std::vector<JavaArg>& args, std::size_t n, const std::string& where) {
    if (args.size() != n)
        throw JavaException("java.lang.NoSuchMethodError: " + where + " takes " + std::to_string(n) +
                            " arguments");
}

} // namespace

EmulatedJavaBridge::EmulatedJavaBridge(OpenUrl openUrl) : openUrl_(std::move(openUrl)) {}

EmulatedJavaBridge::~EmulatedJavaBridge() {
    reportLeaks();
}

// Ids count up from 1, which leaves 0 to mean null. A new id must differ from the released ones,
// as gone_ is keyed by id too.
JavaRef EmulatedJavaBridge::add(Entry e) {
    const JavaRef ref{nextId_++};
    live_.emplace(ref.id, std::move(e));
    acquired_.push_back(ref);
    return ref;
}

// The returned reference stays valid while the caller adds more entries, because inserting into a
// std::map moves no existing element; releasing that id ends it.
const EmulatedJavaBridge::Entry& EmulatedJavaBridge::entry(JavaRef ref, const char* use) const {
    auto it = live_.find(ref.id);
    if (it != live_.end()) return it->second;
    if (!ref)
        throw JavaException(std::string("java.lang.NullPointerException: ") + use + " on a null reference");
    throw JavaException(std::string("java.lang.IllegalStateException: ") + use +
                        " on a released reference (" + describe(ref) + ")");
}

std::string EmulatedJavaBridge::describe(JavaRef ref) const {
    auto describeEntry = [&](const Entry& e) {
        return (e.isClass ? "class " : "") + e.className + " #" + std::to_string(ref.id);
    };
    // Held references are described from live_, released ones from the text saved in gone_. A
    // class with id 1 reads "class android.net.Uri #1", an instance with id 2 "android.net.Uri
    // #2".
    if (auto it = live_.find(ref.id); it != live_.end()) return describeEntry(it->second);
    if (auto it = gone_.find(ref.id); it != gone_.end()) return it->second;
    return "unknown reference #" + std::to_string(ref.id);
}

JavaRef EmulatedJavaBridge::findClass(const std::string& name) {
    static const std::string known[] = {kPlayerClass, kUri, kTabsBuilder, kTabsIntent, kActivity};
    for (const auto& k : known)
        if (k == name) return add({name, true, {}, {}});
    throw JavaException("java.lang.ClassNotFoundException: " + name);
}

JavaValue EmulatedJavaBridge::getStatic(JavaRef cls, const std::string& field) {
    const Entry& e = entry(cls, "getStatic");
    if (e.isClass && e.className == kPlayerClass && field == "currentActivity")
        return add({kActivity, false, {}, {}});
    throw JavaException("java.lang.NoSuchFieldError: " + e.className + "." + field);
}

JavaRef EmulatedJavaBridge::construct(const std::string& className, const std::vector<JavaArg>& args) {
    if (className == kTabsBuilder) {
        expectCount(args, 0, kTabsBuilder + ".<init>");
        return add({kTabsBuilder, false, {}, {}});
    }
    throw JavaException("java.lang.ClassNotFoundException: " + className);
}

JavaValue EmulatedJavaBridge::call(JavaRef object, const std::string& method,
                                   const std::vector<JavaArg>& args) {
    const Entry& e = entry(object, "call");
    const std::string where = e.className + "." + method;
    if (e.isClass)
        throw JavaException("java.lang.NoSuchMethodError: " + where + " is not an instance method");
    if (e.className == kTabsBuilder && method == "build") {
        expectCount(args, 0, where);
        return add({kTabsIntent, false, {}, {}});
    }
    if (e.className == kTabsIntent && method == "launchUrl") {
        expectCount(args, 2, where);
        const Entry& activity = entry(arg<JavaRef>(args, 0, where), "launchUrl");
        const Entry& uri = entry(arg<JavaRef>(args, 1, where), "launchUrl");
        if (activity.className != kActivity || uri.className != kUri || uri.isClass)
            throw JavaException("java.lang.IllegalArgumentException: wrong arguments for " + where);
        // A missing handler and one that returns false look the same to the caller: no application
        // could open the address.
        if (!openUrl_ || !openUrl_(uri.text))
            throw JavaException("android.content.ActivityNotFoundException: No Activity found to handle " +
                                uri.text);
        return {};
    }
    if (e.className == kActivity && method == "getPackageManager") {
        expectCount(args, 0, where);
        return add({kPackageManager, false, {}, {}});
    }
    if (e.className == kPackageManager && method == "getInstalledPackages") {
        expectCount(args, 1, where);
        (void)arg<int>(args, 0, where);
        // The list holds its own copy of the names, so a later setInstalledPackages() does not
        // alter a list already handed out.
        return add({kList, false, {}, packages_});
    }
    if (e.className == kList && method == "size") {
        expectCount(args, 0, where);
        return static_cast<int>(e.packages.size());
    }
    if (e.className == kList && method == "get") {
        expectCount(args, 1, where);
        const int i = arg<int>(args, 0, where);
        // With two packages, indexes 0 and 1 pass, while 2 and -1 throw; an empty list rejects
        // every index.
        if (i < 0 || static_cast<std::size_t>(i) >= e.packages.size())
            throw JavaException("java.lang.IndexOutOfBoundsException: Index: " + std::to_string(i));
        return add({kPackageInfo, false, e.packages[static_cast<std::size_t>(i)], {}});
    }
    if (e.className == kUri && method == "toString") {
        expectCount(args, 0, where);
        return e.text;
    }
    throw JavaException("java.lang.NoSuchMethodError: " + where);
}

JavaValue EmulatedJavaBridge::callStatic(JavaRef cls, const std::string& method,
                                         const std::vector<JavaArg>& args) {
    const Entry& e = entry(cls, "callStatic");
    const std::string where = e.className + "." + method;
    if (!e.isClass) throw JavaException("java.lang.NoSuchMethodError: " + where + " called on an instance");
    if (e.className == kUri && method == "parse") {
        expectCount(args, 1, where);
        // The text is kept as given, with no check that it is an address; launchUrl later hands it
        // to the URL handler unchanged.
        return add({kUri, false, arg<std::string>(args, 0, where), {}});
    }
    throw JavaException("java.lang.NoSuchMethodError: " + where);
}

JavaValue EmulatedJavaBridge::getField(JavaRef object, const std::string& field) {
    const Entry& e = entry(object, "getField");
    if (e.className == kPackageInfo && field == "packageName") return e.text;
    throw JavaException("java.lang.NoSuchFieldError: " + e.className + "." + field);
}

void EmulatedJavaBridge::release(JavaRef ref) {
    auto it = live_.find(ref.id);
    if (it == live_.end()) {
        // Releasing runs in clean-up paths; a bad release is a bug worth a loud line, not a crash.
        engine::Debug::logError("Java bridge: release of a reference not held (" + describe(ref) + ")");
        return;
    }
    // Must come before the erase, while describe() can still find the entry in live_. The saved
    // text lets a second release of the same id be logged with its class name instead of as
    // unknown.
    gone_[ref.id] = describe(ref);
    live_.erase(it);
    released_.push_back(ref);
}

std::size_t EmulatedJavaBridge::reportLeaks() const {
    // The map is ordered by id and ids rise, so the warnings come in the order the references were
    // handed out.
    for (const auto& [id, e] : live_)
        engine::Debug::logWarning("Java bridge: reference never released: " + describe(JavaRef{id}));
    return live_.size();
}

} // namespace platform
