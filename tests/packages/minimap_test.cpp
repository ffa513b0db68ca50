// The mini-map's camera and panel: where icons land for world positions, how the view follows and turns
// with the player, the arrow and the north mark, and the painted pictures.
#include "MiniMapWorld.h"

#include "engine/console/CommandRunner.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "packages/minimap/MiniMapArt.h"
#include "packages/minimap/MiniMapIconTemplates.h"

#include <glm/geometric.hpp>
#include <glm/gtc/type_precision.hpp>
#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <variant>

namespace {

using glm::vec2;
using glm::vec3;
using minimap_test::kMapSide;
using minimap_test::kUnitsPerMetre;
using minimap_test::MiniMapWorld;
using packages::MiniMap;
using packages::MiniMapArt;

void expectNear(vec2 actual, vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

vec2 anchoredOf(const packages::MiniMapItem& item) {
    return item.cacheItem->getComponent<engine::RectTransform>()->anchoredPosition();
}

TEST(MiniMapCamera, LooksStraightDownInParallelIntoTheTextureThePanelShows) {
    MiniMapWorld world;
    MiniMap* m = world.minimap;
    ASSERT_EQ(MiniMap::instance.get(), m);
    engine::Camera& cam = *m->mapCamera;
    EXPECT_TRUE(cam.orthographic);
    EXPECT_FALSE(cam.countsForVisibility);
    ASSERT_TRUE(cam.targetTexture);
    EXPECT_TRUE(cam.targetTexture->isRenderTarget());
    EXPECT_EQ(cam.targetTexture->width(), 512);
    EXPECT_EQ(cam.targetTexture, m->map->texture);
    EXPECT_FLOAT_EQ(cam.aspect(), 1.0f);
    expectNear(m->mapSize(), vec2(kMapSide), "the map rectangle inside the frame");

    world.player->transform().setPosition({35.0f, 2.0f, -80.0f});
    world.player->transform().setEulerAngles({0.0f, 130.0f, 0.0f});
    m->orthographicSize = 25.0f;
    m->cullingMask = MiniMap::kMapLayerMask | 1;
    world.frames();
    const vec3 eye = cam.transform().position();
    EXPECT_NEAR(glm::distance(eye, vec3(35.0f, 2.0f + m->height, -80.0f)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(cam.transform().forward(), vec3(0, -1, 0)), 0.0f, 1e-4f);
    // North-up: the top of the view is north whatever way the player faces.
    EXPECT_NEAR(glm::distance(cam.transform().up(), vec3(0, 0, 1)), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(cam.orthographicSize, 25.0f);
    EXPECT_EQ(cam.cullingMask, MiniMap::kMapLayerMask | 1);
}

TEST(MiniMapCamera, IsNeverTakenForTheMainCamera) {
    MiniMapWorld world;
    EXPECT_EQ(engine::Camera::main(), world.minimap->mapCamera.get()) << "the only camera there is";
    auto* eye = engine::GameObject::create("Player Camera")->addComponent<engine::Camera>();
    EXPECT_EQ(engine::Camera::main(), eye) << "untagged, but drawing to the screen";
}

// World point -> the map camera's viewport point -> the icon's anchored position on the map rectangle.
TEST(MiniMapPlacement, IconsSitWhereTheMapCameraSeesTheirTargets) {
    struct Case {
        const char* name;
        vec3 player, target;
        vec2 viewport; // expected viewport point when it lies on the map
        vec2 anchored;
    };
    const float u = kUnitsPerMetre;
    const Case cases[] = {
        {"on the player", {0, 0, 0}, {0, 0, 0}, {0.5f, 0.5f}, {0, 0}},
        {"east, and higher up", {0, 0, 0}, {30, 12, 0}, {0.75f, 0.5f}, {30 * u, 0}},
        {"north-west",
         {0, 0, 0},
         {-20, 0, 40},
         {0.5f - 20.0f / 120.0f, 0.5f + 40.0f / 120.0f},
         {-20 * u, 40 * u}},
        {"the south-east corner", {0, 0, 0}, {60, 0, -60}, {1.0f, 0.0f}, {90, -90}},
        {"relative to a player who moved",
         {100, 3, 100},
         {130, 0, 90},
         {0.75f, 0.5f - 10.0f / 120.0f},
         {30 * u, -10 * u}},
    };
    for (const Case& c : cases) {
        MiniMapWorld world;
        world.player->transform().setPosition(c.player);
        auto* item = world.item("Goal", c.target);
        world.frames();
        ASSERT_TRUE(item->cacheItem) << c.name;
        const vec3 vp = world.minimap->viewportPoint(c.target);
        expectNear(vec2(vp), c.viewport, c.name);
        // The rule itself: (x * w - w / 2, y * h - h / 2) on the map rectangle.
        const vec2 size = world.minimap->mapSize();
        expectNear(anchoredOf(*item), {vp.x * size.x - size.x / 2, vp.y * size.y - size.y / 2}, c.name);
        expectNear(anchoredOf(*item), c.anchored, c.name);
        // And there it is on the screen: offset from the middle of the map as drawn.
        const engine::Rect onScreen = item->cacheItem->getComponent<engine::RectTransform>()->screenRect();
        const engine::Rect map = world.minimap->map->rectTransform().screenRect();
        expectNear(onScreen.center() - map.center(), c.anchored, c.name);
    }
}

// Past the edge the icon stays on the rim, on the line from the player towards its target.
TEST(MiniMapPlacement, FarTargetsStayOnTheEdgeTowardsThem) {
    struct Case {
        const char* name;
        vec3 target;
        vec2 anchored;
    };
    const Case cases[] = {
        {"far east, a little north", {120, 0, 30}, {90, 22.5f}},
        {"far south", {0, 0, -600}, {0, -90}},
        {"far to the north-west diagonal", {-500, 0, 500}, {-90, 90}},
        {"just past the west edge", {-61, 0, -30.5f}, {-90, -45}},
        {"exactly on the north edge", {0, 0, 60}, {0, 90}},
        {"a hair past the east edge", {60.5f, 0, 10}, {90, 90.0f * 10.0f / 60.5f}},
    };
    for (const Case& c : cases) {
        MiniMapWorld world;
        auto* item = world.item("Goal", c.target);
        world.frames();
        expectNear(anchoredOf(*item), c.anchored, c.name);
    }
}

TEST(MiniMapPlacement, IconsFollowEachPhysicsStepAndTheZoom) {
    MiniMapWorld world;
    auto* item = world.item("Car", {15, 0, 0});
    world.frames();
    expectNear(anchoredOf(*item), {15 * kUnitsPerMetre, 0}, "at first");
    item->transform().setPosition({0, 0, -10});
    world.frames();
    expectNear(anchoredOf(*item), {0, -10 * kUnitsPerMetre}, "the target moved");
    world.player->transform().setPosition({0, 0, -20});
    world.frames();
    expectNear(anchoredOf(*item), {0, 10 * kUnitsPerMetre}, "the player moved");
    world.minimap->orthographicSize = 30.0f;
    world.frames();
    expectNear(anchoredOf(*item), {0, 20 * kUnitsPerMetre}, "zoomed in twice as close");
}

// North-up, the arrow turns with the player; a turning map keeps the arrow up and turns the world, and
// the north mark travels round the rim.
TEST(MiniMapHeading, NorthUpTurnsTheArrowATurningMapTurnsTheView) {
    struct Case {
        float yaw;
        vec2 aheadNorthUp; // a point 20 m ahead of the player, on the north-up map
        vec2 northMarkTurning;
    };
    const float d = 20 * kUnitsPerMetre, r = kMapSide / 2;
    const Case cases[] = {
        {0.0f, {0, d}, {0, r}},
        {90.0f, {d, 0}, {-r, 0}},
        {180.0f, {0, -d}, {0, -r}},
        {270.0f, {-d, 0}, {r, 0}},
        {45.0f, {d * 0.70711f, d * 0.70711f}, {-r * 0.70711f, r * 0.70711f}},
    };
    for (const Case& c : cases) {
        const std::string what = "yaw " + std::to_string(c.yaw);
        for (const bool rotates : {false, true}) {
            MiniMapWorld world(true, rotates);
            world.player->transform().setPosition({-7, 0, 4});
            world.player->transform().setEulerAngles({0, c.yaw, 0});
            const vec3 ahead =
                world.player->transform().position() + world.player->transform().forward() * 20.0f;
            auto* item = world.item("Ahead", ahead);
            world.frames();
            MiniMap& m = *world.minimap;
            EXPECT_NEAR(m.heading(), c.yaw, 1e-3f) << what;
            if (!rotates) {
                expectNear(anchoredOf(*item), c.aheadNorthUp, what + ", north-up");
                EXPECT_EQ(m.playerArrow->sprite, MiniMapArt::arrow(c.yaw)) << what;
                expectNear(m.northMark->anchoredPosition(), {0, r}, what + ", north-up");
            } else {
                expectNear(anchoredOf(*item), {0, d}, what + ", turning: ahead is up");
                EXPECT_EQ(m.playerArrow->sprite, MiniMapArt::arrow(0.0f)) << what;
                expectNear(m.northMark->anchoredPosition(), c.northMarkTurning, what + ", turning");
            }
        }
    }
}

// How far the painted arrow's opaque pixels reach from the picture's middle along `dir` (y up), in pixels.
float reach(const engine::Texture& t, vec2 dir) {
    float best = 0.0f;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x)
            if (t.pixels()[static_cast<std::size_t>((y * t.width() + x) * 4 + 3)] > 128)
                best = std::max(
                    best, glm::dot(vec2(x + 0.5f - t.width() * 0.5f, t.height() * 0.5f - (y + 0.5f)), dir));
    return best;
}

TEST(MiniMapArtwork, TheArrowPointsAtItsHeading) {
    for (const float heading : {0.0f, 90.0f, 180.0f, 270.0f, 135.0f}) {
        const auto& art = MiniMapArt::arrow(heading);
        ASSERT_TRUE(art);
        const vec2 ahead{std::sin(glm::radians(heading)), std::cos(glm::radians(heading))};
        const vec2 right{ahead.y, -ahead.x};
        // The tip reaches further forward than the tail back, and the two sides are alike.
        EXPECT_GT(reach(*art, ahead), reach(*art, -ahead) + 3.0f) << heading;
        EXPECT_NEAR(reach(*art, right), reach(*art, -right), 1.5f) << heading;
    }
    // Headings are painted at 64 steps and shared.
    EXPECT_EQ(MiniMapArt::arrow(1.0f), MiniMapArt::arrow(0.0f));
    EXPECT_EQ(MiniMapArt::arrow(-90.0f), MiniMapArt::arrow(270.0f));
    EXPECT_EQ(MiniMapArt::arrow(359.0f), MiniMapArt::arrow(0.0f));
    EXPECT_NE(MiniMapArt::arrow(5.625f), MiniMapArt::arrow(0.0f));
    EXPECT_FLOAT_EQ(MiniMapArt::arrowHeading(-3.0f), 354.375f);
}

// The colour of a painted picture at a point given in its half sides (-1..1, y up).
glm::u8vec4 pixelAt(const engine::Texture& t, vec2 p) {
    const int x = std::clamp(static_cast<int>((p.x + 1.0f) * 0.5f * t.width()), 0, t.width() - 1);
    const int y = std::clamp(static_cast<int>((1.0f - p.y) * 0.5f * t.height()), 0, t.height() - 1);
    const std::uint8_t* px = &t.pixels()[static_cast<std::size_t>((y * t.width() + x) * 4)];
    return {px[0], px[1], px[2], px[3]};
}

TEST(MiniMapArtwork, VehiclesAreCarsAndTheRouteIsAFlagInARing) {
    const engine::Texture& car = *MiniMapArt::car();
    // Seen from above, nose up: longer than wide, with dark glass on a body the tint colours.
    EXPECT_GT(reach(car, {0, 1}), reach(car, {1, 0}) * 1.5f);
    EXPECT_NEAR(reach(car, {1, 0}), reach(car, {-1, 0}), 1.5f);
    const glm::u8vec4 glass = pixelAt(car, {0.0f, 0.25f}), roof = pixelAt(car, {0.0f, -0.15f});
    EXPECT_EQ(glass.a, 255);
    EXPECT_LT(glass.r, 60) << "the windscreen";
    EXPECT_EQ(roof, glm::u8vec4(255)) << "the roof between the windows";
    EXPECT_LT(pixelAt(car, {0.0f, -0.55f}).r, 60) << "the rear window";
    EXPECT_EQ(pixelAt(car, {0.9f, 0.9f}).a, 0) << "clear beside the body";

    const engine::Texture& flag = *MiniMapArt::checkpoint();
    EXPECT_EQ(pixelAt(flag, {0.0f, 0.78f}), glm::u8vec4(255)) << "the ring";
    EXPECT_EQ(pixelAt(flag, {-0.78f, 0.0f}), glm::u8vec4(255)) << "the ring";
    EXPECT_EQ(pixelAt(flag, {0.0f, 0.3f}), glm::u8vec4(255)) << "the flag's cloth";
    EXPECT_EQ(pixelAt(flag, {-0.25f, -0.3f}), glm::u8vec4(255)) << "its pole";
    const glm::u8vec4 inside = pixelAt(flag, {0.25f, -0.3f});
    EXPECT_LT(inside.r, 60) << "darkened inside the ring";
    EXPECT_LT(inside.a, 255) << "the map shows through";
    EXPECT_EQ(pixelAt(flag, {0.9f, 0.9f}).a, 0) << "round";
}

TEST(MiniMapArtwork, TheMarkerTemplatesAreLargerAndEachInAColourOfItsOwn) {
    using T = packages::MiniMapIconTemplates;
    MiniMapWorld world;
    const auto imageOf = [](const char* name) {
        engine::GameObject* icon = engine::instantiate(engine::Prefab{name});
        return icon ? icon->getComponent<engine::Image>() : nullptr;
    };
    engine::Image* car = imageOf(T::kCar);
    engine::Image* checkpoint = imageOf(T::kCheckpoint);
    ASSERT_TRUE(car && checkpoint);
    EXPECT_EQ(car->sprite, MiniMapArt::car());
    EXPECT_EQ(checkpoint->sprite, MiniMapArt::checkpoint());
    for (engine::Image* marker : {car, checkpoint}) {
        EXPECT_GT(marker->rectTransform().sizeDelta().x, T::kIconSide);
        for (const char* plain : {T::kDot, T::kDiamond, T::kSquare}) {
            const engine::Image* other = imageOf(plain);
            ASSERT_TRUE(other) << plain;
            EXPECT_GT(glm::distance(marker->colour, other->colour), 0.2f) << plain;
        }
    }
    EXPECT_GT(glm::distance(car->colour, checkpoint->colour), 0.5f);
}

TEST(MiniMapArtwork, TheFrameIsRoundedAndCoversTheMapsCorners) {
    const engine::Texture& f = *MiniMapArt::frame();
    auto alphaAt = [&](vec2 uv) { // uv: 0..1 across, y up
        const int x = std::min(f.width() - 1, static_cast<int>(uv.x * f.width()));
        const int y = std::min(f.height() - 1, static_cast<int>((1.0f - uv.y) * f.height()));
        return f.pixels()[static_cast<std::size_t>((y * f.width() + x) * 4 + 3)];
    };
    EXPECT_EQ(alphaAt({0.002f, 0.002f}), 0) << "the panel's own corner is rounded off";
    EXPECT_EQ(alphaAt({0.5f, 0.5f}), 0) << "the map shows through the middle";
    EXPECT_EQ(alphaAt({0.5f, 0.01f}), 255) << "the rim along an edge";
    const float inset = MiniMapArt::kFrameInset;
    EXPECT_EQ(alphaAt({inset + 0.01f, inset + 0.01f}), 255) << "the map's square corner lies under the rim";
}

} // namespace

namespace {

// The flat layer as produced this frame: the backdrop, the map, its frame, the icons over the frame,
// then the arrow and the north mark on top.
TEST(MiniMapPanel, DrawsTheMapUnderItsFrameAndTheIconsOverIt) {
    MiniMapWorld world;
    auto* goal = world.item("Goal", {500, 0, 0});
    goal->iconTemplate = engine::Prefab{packages::MiniMapIconTemplates::kDiamond};
    world.frames(40);
    const auto& commands = engine::Draw2D::commands();
    auto indexOf = [&](const std::shared_ptr<engine::Texture>& texture) {
        for (std::size_t i = 0; i < commands.size(); ++i)
            if (const auto* q = std::get_if<engine::Quad2D>(&commands[i]); q && q->texture == texture)
                return static_cast<int>(i);
        return -1;
    };
    const MiniMap& m = *world.minimap;
    const int backdrop = indexOf(MiniMapArt::backdrop()), map = indexOf(m.map->texture),
              frame = indexOf(MiniMapArt::frame()), icon = indexOf(MiniMapArt::diamond()),
              arrow = indexOf(m.playerArrow->sprite);
    ASSERT_GE(backdrop, 0);
    EXPECT_LT(backdrop, map);
    EXPECT_LT(map, frame);
    EXPECT_LT(frame, icon);
    EXPECT_LT(icon, arrow);

    // The panel sits in the top right corner, the map inside its frame.
    const auto& mapQuad = std::get<engine::Quad2D>(commands[static_cast<std::size_t>(map)]);
    const auto& frameQuad = std::get<engine::Quad2D>(commands[static_cast<std::size_t>(frame)]);
    expectNear(frameQuad.max, {1260, 620}, "the panel's top right corner");
    expectNear(frameQuad.max - frameQuad.min, {200, 200}, "the panel's size");
    expectNear(mapQuad.min - frameQuad.min, {10, 10}, "the map inside the rim");
    expectNear(mapQuad.max - mapQuad.min, vec2(kMapSide), "the map's size");
    // The far goal on the right edge, drawn whole over the rim.
    const auto& iconQuad = std::get<engine::Quad2D>(commands[static_cast<std::size_t>(icon)]);
    expectNear((iconQuad.min + iconQuad.max) * 0.5f, {mapQuad.max.x, (mapQuad.min.y + mapQuad.max.y) * 0.5f},
               "on the edge, towards the goal");
}

TEST(MiniMapPanel, TheConsoleReachesTheMapAndItsItems) {
    MiniMapWorld world;
    world.player->transform().setEulerAngles({0, 90, 0});
    world.item("Goal", {0, 0, 30});
    std::ostringstream out, err;
    engine::CommandRunner runner(out, err);
    std::istringstream script(R"cmd(frames 3
expect MiniMap.rotates == false
expect MiniMap.heading == 90
expect MiniMap.mapCamera.orthographic == true
expect MiniMap.mapCamera.countsForVisibility == false
expect "Goal"/MiniMapItem.cacheItem.name == "MiniMapDot(Clone)"
set MiniMap.rotates true
set MiniMap.orthographicSize 30
frames 3
expect MiniMap.mapCamera.orthographicSize == 30
get "MiniMapDot(Clone)"/RectTransform.anchoredPosition
)cmd");
    EXPECT_EQ(runner.runScript(script), 0) << out.str() << err.str();
    // Turned to face east, north lies to the left; 30 m at the closer zoom is the map's half side.
    EXPECT_NE(out.str().find("anchoredPosition = (-90, 0"), std::string::npos) << out.str();
}

} // namespace
