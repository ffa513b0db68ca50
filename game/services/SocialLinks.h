#pragma once
// The main menu's social buttons: the maker's Facebook page (in the Facebook app when it is
// installed) and Instagram page, and the installed-app test behind the choice. The menu's `Splash`
// offers them to its buttons under these names.
#include <string>

namespace game {

class SocialLinks {
public:
    static constexpr const char* kFacebookPackage = "com.facebook.katana";

    static void FacebookLike();
    static void InstagramFollow();
    // Whether the phone lists `package` among its installed packages, whole name for whole name.
    static bool checkPackageAppIsPresent(const std::string& package);
};

} // namespace game
