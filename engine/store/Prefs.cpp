#include "engine/store/Prefs.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/store/detail/QuietCheckpoints.h"

#include <cstdlib>
#include <memory>

namespace engine {
namespace fs = std::filesystem;

namespace {

std::unique_ptr<ProgressStore>& current() {
    // The store logs while closing, and it closes when statics are destroyed at exit; touching the log
    // first makes it outlive the store.
    static const bool logReady = (Debug::lines(), true);
    (void)logReady;
    static std::unique_ptr<ProgressStore> store;
    return store;
}

const char* nonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

} // namespace

fs::path Prefs::dataDir(const std::optional<fs::path>& flag) {
    if (flag && !flag->empty()) return *flag;
    // The base-directory convention says to ignore a relative XDG path rather than resolve it against
    // whatever folder the game was started from.
    if (const char* xdg = nonEmptyEnv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "downtown";
    if (const char* home = nonEmptyEnv("HOME")) return fs::path(home) / ".local" / "share" / "downtown";
    Debug::logWarning("Neither XDG_DATA_HOME nor HOME is set; keeping progress in downtown-data under the "
                      "working folder");
    return fs::path("downtown-data");
}

void Prefs::open(const fs::path& dataDir) {
    // Close first so that reopening the same folder never has two connections writing one file.
    current().reset();
    current() = std::make_unique<ProgressStore>(dataDir / "progress.db");
}

void Prefs::close() {
    current().reset();
}

bool Prefs::isOpen() {
    return current() != nullptr;
}

ProgressStore& Prefs::store() {
    if (!current()) {
        const fs::path dir = dataDir(std::nullopt);
        Debug::log("Progress store opened on first use in " + dir.string());
        open(dir);
    }
    return *current();
}

void Prefs::checkpointAtSceneLoads(Engine& engine) {
    engine.ensureService<QuietCheckpoints>();
}

int Prefs::getInt(std::string_view key) {
    return store().getInt(key);
}
void Prefs::setInt(std::string_view key, int value) {
    store().setInt(key, value);
}
float Prefs::getFloat(std::string_view key) {
    return store().getFloat(key);
}
void Prefs::setFloat(std::string_view key, float value) {
    store().setFloat(key, value);
}
bool Prefs::hasKey(std::string_view key) {
    return store().hasKey(key);
}
void Prefs::deleteAll() {
    store().deleteAll();
}
std::optional<std::string> Prefs::takeNotice() {
    return current() ? current()->takeNotice() : std::nullopt;
}

} // namespace engine
