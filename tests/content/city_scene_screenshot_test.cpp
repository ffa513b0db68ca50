// The city in a real window under a virtual display, the play scene and the kit's gallery: each picture
// shows a lit street of many colours, not a blank or single-coloured screen.
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

bool haveXvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

// Runs the game in a 1280 x 720 window with `arguments`, writing its picture to dir/shot.png.
std::string takePicture(const fs::path& dir, const std::string& arguments) {
    const fs::path shot = dir / "shot.png";
    const std::string cmd = std::string("xvfb-run -a -s '-screen 0 1280x720x24' '") + DOWNTOWN_BINARY + "' " +
                            arguments + " --screenshot '" + shot.string() + "' --data-dir '" +
                            (dir / "data").string() + "' >'" + (dir / "log").string() + "' 2>&1";
    return std::system(cmd.c_str()) == 0 ? shot.string() : std::string();
}

// Sky, asphalt, paving, brick, glass and leaves: many colours (at 5 bits a channel), none of them
// most of the picture.
void expectManyColoursNoneDominant(const fs::path& shot) {
    std::string error;
    const auto picture = engine::Texture::load(shot, &error);
    ASSERT_TRUE(picture) << "no picture at " << shot << ": " << error;
    const int w = picture->width(), h = picture->height();
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    std::map<int, long> colours;
    const std::uint8_t* p = picture->pixels().data();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* px = p + (static_cast<long>(y) * w + x) * 4;
            ++colours[((px[0] >> 3) << 10) | ((px[1] >> 3) << 5) | (px[2] >> 3)];
        }
    long most = 0;
    for (const auto& [c, n] : colours)
        most = std::max(most, n);
    EXPECT_GT(colours.size(), 500u);
    EXPECT_LT(most, static_cast<long>(w) * h / 5) << "one colour covers most of the picture";
}

class CityWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveXvfb()) {
            // CI installs Xvfb and sets this, so the check cannot be skipped there by accident.
            if (std::getenv("DOWNTOWN_REQUIRE_DISPLAY_TESTS")) FAIL() << "xvfb-run is not installed";
            GTEST_SKIP() << "xvfb-run is not installed";
        }
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("downtown-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty() && !HasFailure()) fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(CityWindow, PlaySceneIsNeitherBlankNorUniform) {
    // Over the corner of the square, looking across a junction into the streets: the follow camera
    // would frame whatever the first frames' timing turned it to.
    const fs::path script = dir / "view.cmd";
    std::ofstream(script) << "set \"Main Camera\"/PlayerFollowCamera.enabled false\n"
                          << "set \"Main Camera\"/Transform.position (45, -88, 80)\n"
                          << "set \"Main Camera\"/Transform.eulerAngles (25, -40, 0)\n"
                          << "set \"MissionController\"/Fading.fadeSpeed 100\n"
                          << "frames 20\n";
    // Empty streets: people are another test's picture, and under a software rasteriser on a small
    // machine every frame of them counts.
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data" / "settings.json") << "{\"streetPeople\": 0}\n";
    const std::string shot = takePicture(dir, "--scene Playarea --exec '" + script.string() + "'");
    ASSERT_FALSE(shot.empty()) << "see " << (dir / "log");
    expectManyColoursNoneDominant(shot);
}

TEST_F(CityWindow, KitGalleryIsNeitherBlankNorUniform) {
    const std::string shot = takePicture(dir, "--scene CityKit --frames 30");
    ASSERT_FALSE(shot.empty()) << "see " << (dir / "log");
    expectManyColoursNoneDominant(shot);
}

} // namespace
