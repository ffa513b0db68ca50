#pragma once
// Asks for the saved progress store's write-ahead log to be folded into its file while a scene loads,
// so that the log is short when play starts. The store's worker thread does the disk work; the ask
// itself returns at once.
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
