// A settled frame of the play scene allocates nothing on the heap. The test executable counts
// allocations through the benchmarks' replacement of operator new.
#include "engine/core/Engine.h"
#include "engine/render/RenderService.h"

#include "bench/AllocCounter.h"
#include "tests/content/PlayAreaFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

class SteadyFrameAllocTest : public content_test::PlayAreaFixture {};

TEST_F(SteadyFrameAllocTest, ASettledFrameOfThePlaySceneAllocatesNothing) {
    engine::RenderService::installHeadless(*engine_, 1280, 720);
    engine_->loadSceneNow("Playarea");
    frames(120);
    std::size_t count = 0;
    std::ostringstream sizes;
    {
        bench::AllocTrap trap;
        frames(60);
        count = trap.count();
        for (std::size_t i = 0; i < std::min(count, trap.firstSizes().size()); ++i)
            sizes << ' ' << trap.firstSizes()[i];
    }
    EXPECT_EQ(count, 0u) << "allocations in 60 settled frames; the first ones' sizes:" << sizes.str();
}

} // namespace
