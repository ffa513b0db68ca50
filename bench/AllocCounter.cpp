/*
 * Replaces the global new and delete operators so that allocations made through them are counted.
 * Each new adds to a process-wide total and notes its size in the current thread's innermost
 * AllocTrap, if there is one, before asking for memory. The memory comes from malloc or
 * aligned_alloc, so every delete form can hand it to free.
 */
#include "bench/AllocCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Relaxed order is enough: the total guards no other data.
std::atomic<std::uint64_t> allocations{0};
thread_local bench::AllocTrap* trap = nullptr;

void count(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // note writes to a fixed array; if it allocated, it would come back here without end.
    if (trap) trap->note(size);
}

void* allocate(std::size_t size) {
    count(size);
    // malloc(0) may return null, which would look like exhaustion.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    count(size);
    // For example, 100 bytes aligned to 64 become (100 + 63) / 64 * 64 = 128.
    const auto a = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a multiple of the alignment.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
} // namespace

namespace bench {
std::uint64_t AllocCounter::count() {
    return allocations.load(std::memory_order_relaxed);
}

// Traps nest as a stack: the inner one takes the notes and the outer misses them, so they must end
// in reverse order on their own thread.
AllocTrap::AllocTrap() : outer_(trap) {
    trap = this;
}
AllocTrap::~AllocTrap() {
    trap = outer_;
}
} // namespace bench

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // An exception leaving a noexcept function would end the process, so failure becomes null
    // here.
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) {
    return allocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return allocateAligned(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
