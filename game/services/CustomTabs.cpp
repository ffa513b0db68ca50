#include "game/services/CustomTabs.h"

#include "platform/Platform.h"

namespace game {

void CustomTabs::LaunchURL(const std::string& url) {
    using platform::JavaLocal;
    platform::JavaBridge& java = platform::Platform::java();
    // Each local releases its reference as the scope unwinds, newest first, so the order of these
    // declarations is the order of release, backwards.
    JavaLocal player(java, java.findClass(platform::JavaBridge::kPlayerClass));
    JavaLocal activity(java, java.getStatic(player, "currentActivity"));
    JavaLocal builder(java, java.construct("androidx.browser.customtabs.CustomTabsIntent$Builder", {}));
    JavaLocal intent(java, java.call(builder, "build", {}));
    JavaLocal uriClass(java, java.findClass("android.net.Uri"));
    JavaLocal uri(java, java.callStatic(uriClass, "parse", {url}));
    java.call(intent, "launchUrl", {activity.get(), uri.get()});
}

} // namespace game
