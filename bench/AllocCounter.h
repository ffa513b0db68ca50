#pragma once
// Counts every heap allocation the benchmark executable makes (global operator new is replaced in
// AllocCounter.cpp), so a benchmark can report how many allocations one iteration costs.
#include <cstdint>

namespace bench {

class AllocCounter {
public:
    // Allocations since the process started, on every thread.
    static std::uint64_t count();
};

} // namespace bench
