// A settled frame of the play scene allocates nothing on the heap. The whole test executable runs on
// this file's operator new, which counts only while a test has armed it on its own thread.
#include "engine/core/Engine.h"
#include "engine/render/RenderService.h"

#include "tests/content/PlayAreaFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <new>
#include <sstream>

namespace {

struct AllocationTrap {
    bool armed = false;
    std::size_t count = 0;
    std::array<std::size_t, 16> sizes{}; // of the first allocations seen, for the failure message
};
thread_local AllocationTrap trap;

void* allocate(std::size_t size, std::size_t align) {
    if (trap.armed) {
        if (trap.count < trap.sizes.size()) trap.sizes[trap.count] = size;
        ++trap.count;
    }
    void* p = align <= alignof(std::max_align_t)
                  ? std::malloc(size ? size : 1)
                  : std::aligned_alloc(align, (size + align - 1) / align * align);
    if (!p) throw std::bad_alloc();
    return p;
}

class SteadyFrameAllocTest : public content_test::PlayAreaFixture {};

TEST_F(SteadyFrameAllocTest, ASettledFrameOfThePlaySceneAllocatesNothing) {
    engine::RenderService::installHeadless(*engine_, 1280, 720);
    engine_->loadSceneNow("Playarea");
    frames(120);
    trap = {};
    trap.armed = true;
    frames(60);
    trap.armed = false;
    std::ostringstream sizes;
    for (std::size_t i = 0; i < std::min(trap.count, trap.sizes.size()); ++i)
        sizes << ' ' << trap.sizes[i];
    EXPECT_EQ(trap.count, 0u) << "allocations in 60 settled frames; the first ones' sizes:" << sizes.str();
}

} // namespace

void* operator new(std::size_t size) {
    return allocate(size, 0);
}
void* operator new[](std::size_t size) {
    return allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return allocate(size, static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return allocate(size, static_cast<std::size_t>(align));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size, 0);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size, 0);
    } catch (...) {
        return nullptr;
    }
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
