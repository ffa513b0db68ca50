#include "game/services/SocialLinks.h"

#include "engine/core/Debug.h"
#include "platform/Platform.h"

namespace game {

bool SocialLinks::checkPackageAppIsPresent(const std::string& package) {
    using platform::JavaLocal;
    platform::JavaBridge& java = platform::Platform::java();
    try {
        JavaLocal player(java, java.findClass(platform::JavaBridge::kPlayerClass));
        JavaLocal activity(java, java.getStatic(player, "currentActivity"));
        JavaLocal manager(java, java.call(activity, "getPackageManager", {}));
        JavaLocal list(java, java.call(manager, "getInstalledPackages", {0}));
        const platform::JavaValue size = java.call(list, "size", {});
        const int n = std::holds_alternative<int>(size) ? std::get<int>(size) : 0;
        for (int i = 0; i < n; ++i) {
            JavaLocal record(java, java.call(list, "get", {i}));
            const platform::JavaValue name = java.getField(record, "packageName");
            if (std::holds_alternative<std::string>(name) && std::get<std::string>(name) == package)
                return true;
        }
    } catch (const platform::JavaException& e) {
        // A package list that cannot be read counts as not installed: the web page always works.
        engine::Debug::logWarning(std::string("Installed packages unreadable: ") + e.what());
    }
    return false;
}

void SocialLinks::FacebookLike() {
    const platform::Settings& s = platform::Platform::settings();
    platform::UrlOpener& urls = platform::Platform::urls();
    // The app's own page link when the app is there; the web page otherwise, and also when the link
    // finds no taker (the desktop's handler opens web addresses only), so the tap always leads somewhere.
    if (checkPackageAppIsPresent(kFacebookPackage) && urls.open(s.facebookAppPage)) return;
    urls.open(s.facebookPage);
}

void SocialLinks::InstagramFollow() {
    platform::Platform::urls().open(platform::Platform::settings().instagramPage);
}

} // namespace game
