// The real binary in a window under a virtual display: the picture it writes shows the scene and its
// interface, not an empty screen.
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

bool haveXvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

TEST(WindowScreenshot, SandboxPictureIsNotBlank) {
    if (!haveXvfb()) {
        // CI installs Xvfb and sets this, so the check cannot be skipped there by accident.
        if (std::getenv("DOWNTOWN_REQUIRE_DISPLAY_TESTS")) FAIL() << "xvfb-run is not installed";
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const fs::path dir = fs::temp_directory_path() / ("downtown-shot-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path shot = dir / "sandbox.png";
    const std::string cmd = std::string("xvfb-run -a -s '-screen 0 1280x720x24' '") + DOWNTOWN_BINARY +
                            "' --scene Sandbox --frames 120 --screenshot '" + shot.string() +
                            "' --data-dir '" + (dir / "data").string() + "' >'" + (dir / "log").string() +
                            "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "see " << (dir / "log");

    std::string error;
    const auto picture = engine::Texture::load(shot, &error);
    ASSERT_TRUE(picture) << "no picture at " << shot << ": " << error;
    const int w = picture->width(), h = picture->height();
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);

    // A real scene has sky, ground, lit and shaded faces and text: many colours, over much of the
    // picture. An empty clear colour has one.
    std::set<int> colours;
    long nonBackground = 0;
    const std::uint8_t* p = picture->pixels().data(); // RGBA
    const int first = (p[0] << 16) | (p[1] << 8) | p[2];
    for (long i = 0; i < static_cast<long>(w) * h; ++i) {
        const int c = (p[i * 4] << 16) | (p[i * 4 + 1] << 8) | p[i * 4 + 2];
        colours.insert(c >> 2); // ignore the last bits of dithering
        if (c != first) ++nonBackground;
    }
    EXPECT_GT(colours.size(), 64u);
    EXPECT_GT(nonBackground, static_cast<long>(w) * h / 10);
    fs::remove_all(dir);
}

} // namespace
