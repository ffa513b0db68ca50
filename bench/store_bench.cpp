// Saved progress under a long run of writes: how long one write holds up the game thread, how large the
// write-ahead log grows, and what the scene-load call and closing the store cost afterwards.
#include "engine/store/ProgressStore.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double megabytes(const fs::path& file) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    return ec ? 0.0 : double(size) / (1024.0 * 1024.0);
}

// Keys the game keeps: money, mission, ammunition per gun, purchases, distance driven.
constexpr std::array<const char*, 12> kIntKeys = {
    "Total_Money",    "Mission",       "Level",           "RandomLevel",           "PISTOL_AMO", "AK_47_AMO",
    "PISTOL_BULLETS", "AK_47_BULLETS", "PISTOL_PURCHASE", "SINGLE_MACHINEGUN_AMO", "FirstTime",  "Kills"};

// `writes` calls of the store's setters, `perFrame` of them at the start of each 60 Hz frame (0: all
// back to back, which no game does but which leaves a background checkpoint no pause to finish in).
// The rest of a frame is slept through or, like a game thread busy updating and drawing, spun through.
void runWrites(benchmark::State& state, int writes, int perFrame, bool sleeps) {
    const fs::path dir = fs::temp_directory_path() / ("downtown-store-bench-" + std::to_string(::getpid()));
    const auto frame = std::chrono::microseconds(16667);
    std::vector<double> latency;
    latency.reserve(std::size_t(writes));
    for (auto _ : state) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path file = dir / "progress.db";
        const fs::path wal = file.string() + "-wal";
        latency.clear();
        double walPeak = 0.0;
        auto store = std::make_unique<engine::ProgressStore>(file);
        if (!store->persistent()) state.SkipWithError("the store could not use its file");
        auto nextFrame = Clock::now();
        for (int i = 0; i < writes; ++i) {
            if (perFrame > 0 && i % perFrame == 0) {
                if (sleeps)
                    std::this_thread::sleep_until(nextFrame);
                else
                    while (Clock::now() < nextFrame) {
                    }
                nextFrame += frame;
            }
            // Every value differs from the stored one, so every call is a real commit.
            const auto start = Clock::now();
            if (i % 5 == 4)
                store->setFloat("TotalDriveKM", 0.25f * float(i));
            else
                store->setInt(kIntKeys[std::size_t(i) % kIntKeys.size()], i);
            latency.push_back(ms(Clock::now() - start));
            if (i % 100 == 0) walPeak = std::max(walPeak, megabytes(wal));
        }
        walPeak = std::max(walPeak, megabytes(wal));
        state.counters["wal_end_mb"] = megabytes(wal);
        state.counters["wal_peak_mb"] = walPeak;

        // What a scene load does on the game thread.
        auto start = Clock::now();
        store->checkpoint();
        state.counters["scene_load_ms"] = ms(Clock::now() - start);
        state.counters["wal_after_load_mb"] = megabytes(wal);
        // What leaving the game does.
        start = Clock::now();
        store.reset();
        state.counters["close_ms"] = ms(Clock::now() - start);

        if (perFrame > 0) {
            // The first write of a frame is the first in a while, which is what a game's writes are.
            std::vector<double> first, rest;
            for (std::size_t i = 0; i < latency.size(); ++i)
                (i % std::size_t(perFrame) == 0 ? first : rest).push_back(latency[i]);
            std::sort(first.begin(), first.end());
            std::sort(rest.begin(), rest.end());
            state.counters["first_in_frame_p50_ms"] = first[first.size() / 2];
            state.counters["first_in_frame_p99_ms"] = first[std::size_t(0.99 * double(first.size() - 1))];
            state.counters["rest_of_frame_p99_ms"] = rest[std::size_t(0.99 * double(rest.size() - 1))];
        }
        std::sort(latency.begin(), latency.end());
        const auto at = [&](double q) { return latency[std::size_t(q * double(latency.size() - 1))]; };
        state.counters["write_p50_ms"] = at(0.50);
        state.counters["write_p99_ms"] = at(0.99);
        state.counters["write_p999_ms"] = at(0.999);
        state.counters["write_max_ms"] = latency.back();
        state.counters["writes_over_1ms"] =
            double(std::count_if(latency.begin(), latency.end(), [](double v) { return v >= 1.0; }));
    }
    fs::remove_all(dir);
}

void StoreWritesBackToBack(benchmark::State& state) {
    runWrites(state, int(state.range(0)), 0, false);
}
BENCHMARK(StoreWritesBackToBack)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void StoreWritesPerFrame(benchmark::State& state) {
    runWrites(state, int(state.range(0)), int(state.range(1)), state.range(2) != 0);
}
// Arguments: writes, writes per frame, whether the thread sleeps between frames.
BENCHMARK(StoreWritesPerFrame)
    ->Args({20000, 20, 1})
    ->Args({20000, 20, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
