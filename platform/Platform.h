#pragma once
// Where the game finds the phone services. The few game classes that talk to the phone reach them
// here, at the edge of game logic, rather than having them passed down: several of those entry
// points are static by nature (analytics events that must work with no service object, the
// custom-tab launcher), so there is no owner to pass them through. Nothing deeper in the game
// should call this; tests swap the whole set with a Platform::Scope.
#include "platform/PlatformServices.h"

namespace platform {

class Platform {
public:
    // Installs the desktop services for a data folder (the app does this at start-up). Without it,
    // the first use installs them for the folder of the open progress store, or the default folder.
    static void openDesktop(const std::filesystem::path& dataDir);

    static RewardedAds& ads(); // also hooks the ad network into the current engine's frame
    static Analytics& analytics();
    static Web& web();
    static UrlOpener& urls();
    static Network& network();
    static JavaBridge& java();
    static const Settings& settings();

    // Installs a set of services for its lifetime and puts the previous set back after. Empty slots
    // get test doubles, so a test never reaches the real browser, network or data folder by accident.
    class Scope {
    public:
        explicit Scope(PlatformServices services = {});
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        PlatformServices& services() { return *mine_; }

    private:
        PlatformServices* mine_;
        std::unique_ptr<PlatformServices> previous_;
    };

private:
    static PlatformServices& current();
};

} // namespace platform
