#pragma once
// Counts heap allocations: global operator new is replaced in AllocCounter.cpp, so whatever links that
// file (the benchmarks, the test that keeps a settled frame free of allocations) can tell how many
// allocations a stretch of code made.
#include <array>
#include <cstddef>
#include <cstdint>

namespace bench {

class AllocCounter {
public:
    // Allocations since the process started, on every thread.
    static std::uint64_t count();
};

// Counts only this thread's allocations while it lives, and keeps the sizes of the first few so a
// failure can say what was allocated.
class AllocTrap {
public:
    AllocTrap();
    ~AllocTrap();
    AllocTrap(const AllocTrap&) = delete;
    AllocTrap& operator=(const AllocTrap&) = delete;

    std::size_t count() const { return count_; }
    // The sizes of the first min(count(), 16) allocations.
    const std::array<std::size_t, 16>& firstSizes() const { return sizes_; }

    void note(std::size_t size) {
        if (count_ < sizes_.size()) sizes_[count_] = size;
        ++count_;
    }

private:
    AllocTrap* outer_;
    std::size_t count_ = 0;
    std::array<std::size_t, 16> sizes_{};
};

} // namespace bench
