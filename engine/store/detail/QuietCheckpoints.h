#pragma once
// Folds the saved progress store's write-ahead log into its file while a scene loads: a moment when a
// few milliseconds of disk work cost no frame the player sees.
#include "engine/core/Service.h"
#include "engine/store/Prefs.h"

namespace engine {

class QuietCheckpoints final : public EngineService {
public:
    void onSceneLoaded(const std::string&) override {
        if (Prefs::isOpen()) Prefs::store().checkpoint();
    }
};

} // namespace engine
