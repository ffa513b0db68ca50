#pragma once
// The process-wide progress store the game reads and writes by key. The app (or a test) opens it on
// a data folder; a read or write before that opens the default folder.
#include "engine/store/ProgressStore.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Engine;

class Prefs {
public:
    // --data-dir DIR, else $XDG_DATA_HOME/downtown, else $HOME/.local/share/downtown.
    static std::filesystem::path dataDir(const std::optional<std::filesystem::path>& flag);
    // Opens DIR/progress.db as the current store, closing any other first.
    static void open(const std::filesystem::path& dataDir);
    static void close();
    static bool isOpen();
    static ProgressStore& store();
    // From now on the engine folds the store's write-ahead log into its file whenever a scene loads.
    static void checkpointAtSceneLoads(Engine& engine);

    static int getInt(std::string_view key);
    static void setInt(std::string_view key, int value);
    static float getFloat(std::string_view key);
    static void setFloat(std::string_view key, float value);
    static bool hasKey(std::string_view key);
    static void deleteAll();
    // The store's line for the player, once, when progress cannot be kept; empty while none is open.
    static std::optional<std::string> takeNotice();
};

} // namespace engine
