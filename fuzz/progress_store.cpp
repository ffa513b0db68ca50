// A progress.db of any bytes (a torn write, another program's file, a newer build's), opened the way the
// game opens it at start-up, read and closed: the store must start, in the file, afresh beside it or in
// memory, and never crash. Run with DOWNTOWN_FUZZ_SEED_DIR=DIR to write a real store's file into DIR
// (that is how the seed corpus is made).
#include "FuzzFolder.h"
#include "engine/core/Debug.h"
#include "engine/store/ProgressStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace {

namespace fs = std::filesystem;

const fuzz::FuzzFolder* folder = nullptr;

void writeSeeds(const fs::path& seeds) {
    fs::create_directories(seeds);
    const fs::path made = folder->path() / "progress.db";
    {
        engine::ProgressStore store(made);
        store.setInt("Mission", 3);
        store.setInt("Money", 1500);
        store.setFloat("MusicVolume", 0.75f);
    }
    fs::copy_file(made, seeds / "progress.db", fs::copy_options::overwrite_existing);
    folder->clear();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::setEcho(false);
    static const fuzz::FuzzFolder scratch("store");
    folder = &scratch;
    if (const char* seeds = std::getenv("DOWNTOWN_FUZZ_SEED_DIR")) writeSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    folder->clear(); // no log, journal or moved-aside file of the last input
    const fs::path file = folder->path() / "progress.db";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        engine::ProgressStore store(file);
        volatile int mission = store.getInt("Mission");
        volatile float volume = store.getFloat("MusicVolume");
        volatile bool has = store.hasKey("Money");
        (void)mission, (void)volume, (void)has;
        for (const auto& key : store.keys())
            (void)store.getInt(key);
    }
    engine::Debug::clear();
    return 0;
}
