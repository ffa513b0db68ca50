// What the renderer draws and how: batches of one mesh and material, see-through renderers last from
// far to near, draw distances, render targets, the sun's shadows and the sky. The headless tests read
// the draw lists the render service builds for every camera (the same with or without a window); the
// window tests read back pixels.
#include "engine/console/CommandRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/FrameStats.h"
#include "engine/render/GUI.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderService.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The position is set before lookAt, because the direction to the target depends on where the
// camera stands.
Camera* makeCamera(const glm::vec3& position, const glm::vec3& lookAt, std::string name = "Camera") {
    auto* go = GameObject::create(std::move(name));
    go->transform().setPosition(position);
    go->transform().lookAt(lookAt);
    return go->addComponent<Camera>();
}

// Things placed with the same mesh pointer can share a batch, and a colour with alpha below 1
// makes the renderer see-through. The renderer is returned so that a test can go on to change its
// texture, glow or draw distance before the first frame.
MeshRenderer* place(const std::shared_ptr<Mesh>& mesh, const glm::vec3& at,
                    glm::vec4 colour = glm::vec4(1.0f), std::string name = "Thing") {
    auto* go = GameObject::create(std::move(name));
    go->transform().setPosition(at);
    auto* r = go->addComponent<MeshRenderer>();
    r->mesh = mesh;
    r->colour = colour;
    return r;
}

// Scenes here check what they draw, not the sky or shadows unless they say so.
void plainLighting(RenderService& s) {
    s.lighting().sky = false;
    s.lighting().shadows = false;
    s.lighting().fog = false;
}

// The result refers to the service's own list, which a frame builds anew, so fetch it again after
// each frame. A camera without a pass throws, which fails the test.
const CameraPass& passOf(const RenderService& s, const Camera* cam) {
    for (const CameraPass& p : s.passes())
        if (p.camera == cam) return p;
    throw std::runtime_error("no pass for that camera");
}

// A window for the tests that read pixels back, or a skip when there is no display.
#define OPEN_WINDOW(engine, w, h)                                                                            \
    do {                                                                                                     \
        std::string openError;                                                                               \
        if (!std::getenv("DISPLAY") ||                                                                       \
            !RenderService::installWindow(engine, w, h, "render test", &openError))                          \
            GTEST_SKIP() << "no display: " << openError;                                                     \
    } while (0)

// A picture read back from the window, with four bytes to a pixel and its top row first. The image
// is null when the grab failed, so tests assert it before they call at().
struct Shot {
    std::shared_ptr<Texture> image;
    glm::ivec3 at(int x, int yFromBottom) const {
        // Callers count rows from the bottom, as screen points do, while the image starts at the
        // top: in a picture 240 high, row 0 becomes 239. Clamping makes a point off the picture
        // read the nearest edge pixel instead of memory outside the buffer.
        const int y = image->height() - 1 - std::clamp(yFromBottom, 0, image->height() - 1);
        // In a picture 320 wide, x 10 in stored row 2 starts at byte (2 * 320 + 10) * 4 = 2600.
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image->width()) +
                               static_cast<std::size_t>(std::clamp(x, 0, image->width() - 1))) *
                              4;
        return {image->pixels()[i], image->pixels()[i + 1], image->pixels()[i + 2]};
    }
    // Finds the pixel that shows a world point, which works only while the camera's screen and the
    // picture have the same size. Nothing here tests whether something nearer hides the point.
    glm::ivec3 at(const Camera& cam, const glm::vec3& world) const {
        const glm::vec3 s = cam.worldToScreenPoint(world);
        return at(static_cast<int>(s.x), static_cast<int>(s.y));
    }
};

// The picture goes through a temporary PNG file: the service writes it, Texture::load reads it
// back and the file is removed. A failure is recorded on the test and leaves the image null.
Shot grab(RenderService& service) {
    // rand() is not seeded here, so two test processes could draw the same numbers; the process id
    // keeps their files apart.
    const fs::path file = fs::temp_directory_path() / ("render_pipeline_" + std::to_string(::getpid()) + "_" +
                                                       std::to_string(std::rand()) + ".png");
    std::string error;
    Shot shot;
    if (!service.screenshot(file, &error)) {
        ADD_FAILURE() << error;
        return shot;
    }
    shot.image = Texture::load(file, &error);
    // For looking at them: DOWNTOWN_RENDER_SHOTS=dir keeps each test's pictures there.
    if (const char* keep = std::getenv("DOWNTOWN_RENDER_SHOTS")) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // Errors in keeping a copy end up in ec and are ignored, so a folder that cannot be
        // written does not fail the test.
        std::error_code ec;
        fs::create_directories(keep, ec);
        // The number in the name is below 1000 and can come up twice for one test, in which case
        // the newer picture replaces the older.
        fs::copy_file(file,
                      fs::path(keep) /
                          (std::string(test->name()) + "_" + std::to_string(std::rand() % 1000) + ".png"),
                      fs::copy_options::overwrite_existing, ec);
    }
    // Removed only after the optional copy above has been made from it.
    fs::remove(file);
    if (!shot.image) ADD_FAILURE() << error;
    return shot;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Batches, headless: the counts the window's backend draws with.

TEST(RenderBatching, RenderersOfOneMeshAndMaterialShareOneDrawCall) {
    struct Case {
        const char* what;
        int textures; // renderers spread over this many textures
        bool batching;
        int drawCalls;
    };
    // The same twelve boxes are drawn each time. With two textures they alternate, six boxes to
    // each, which gives two batches; without batching each box costs a draw of its own.
    const Case cases[] = {
        {"one mesh, one material", 1, true, 1},
        {"two textures", 2, true, 2},
        {"batching switched off", 1, false, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        RenderService& service = RenderService::installHeadless(engine, 640, 360);
        plainLighting(service);
        service.setBatching(c.batching);
        makeCamera({0, 2, -12}, {0, 0, 0});
        auto box = Mesh::box();
        std::shared_ptr<Texture> textures[2] = {Texture::solid(0xff0000ffu), Texture::solid(0x00ff00ffu)};
        for (int i = 0; i < 12; ++i) {
            // Four columns and three rows, with x from -3 to 3 and z from 0 to 4, so that the
            // camera sees all twelve.
            MeshRenderer* r =
                place(box, {static_cast<float>(i % 4) * 2.0f - 3.0f, 0, static_cast<float>(i / 4) * 2.0f},
                      {0.2f + 0.05f * static_cast<float>(i), 0.5f, 0.5f, 1.0f});
            // With one texture the remainder is always 0, so every box gets the first.
            r->texture = textures[i % c.textures];
        }
        engine.frame(kFrame);
        EXPECT_EQ(FrameStats::drawCalls, c.drawCalls);
        EXPECT_EQ(FrameStats::instances, 12);
        EXPECT_EQ(FrameStats::triangles, 12 * static_cast<int>(box->indices().size() / 3));
        ASSERT_EQ(service.passes().size(), 1u);
        // Each renderer keeps its own colour inside the batch.
        std::vector<float> reds;
        for (const InstanceData& d : service.passes()[0].list.instances())
            reds.push_back(d.colour.r);
        // Sorted because the order of instances within and across batches is not what is tested
        // here. The reds run from 0.2 to 0.2 + 0.05 * 11 = 0.75.
        std::sort(reds.begin(), reds.end());
        EXPECT_FLOAT_EQ(reds.front(), 0.2f);
        EXPECT_FLOAT_EQ(reds.back(), 0.2f + 0.05f * 11.0f);
    }
}

TEST(RenderBatching, TheCountsAreReadByName) {
    Engine engine;
    plainLighting(RenderService::installHeadless(engine, 640, 360));
    makeCamera({0, 0, -10}, {0, 0, 0});
    auto box = Mesh::box();
    for (int i = 0; i < 5; ++i)
        place(box, {static_cast<float>(i) - 2.0f, 0, 0});
    place(box, {0, 0, -30}); // behind the camera
    std::ostringstream out, err;
    CommandRunner runner(out, err);
    // The counts must hold in the script as they do in C++: five boxes in view share one draw, and
    // the sixth is counted as culled. Turning the overlay on must leave the triangle count alone,
    // at 5 boxes of 12 triangles, or 60.
    std::istringstream script(R"(frames 2
expect FrameStats.drawCalls == 1
expect FrameStats.instances == 5
expect FrameStats.batches == 1
expect FrameStats.culled == 1
expect FrameStats.cameras == 1
expect FrameStats.frameMs > 0
set FrameStats.overlay true
frames 1
expect FrameStats.overlay == true
get FrameStats.triangles
)");
    EXPECT_EQ(runner.runScript(script), 0) << out.str() << err.str();
    EXPECT_NE(out.str().find("FrameStats.triangles = 60"), std::string::npos) << out.str();
    EXPECT_TRUE(FrameStats::overlay);
    // The flag is static and outlives this engine, so it is cleared for the tests that follow.
    FrameStats::overlay = false;
}

TEST(RenderBatching, SeeThroughRenderersComeLastFromFarToNear) {
    Engine engine;
    RenderService& service = RenderService::installHeadless(engine, 640, 360);
    plainLighting(service);
    // Standing at z -10 and looking along +z, the camera is d metres from a thing on its axis at z
    // = d - 10, which is how the glass below is placed.
    Camera* cam = makeCamera({0, 0, -10}, {0, 0, 0});
    auto box = Mesh::box(), ball = Mesh::sphere();
    // Glass at 4, 12 and 8 metres of one mesh, a see-through ball at 10 between them, opaque boxes too.
    const float glassAt[] = {4, 12, 8};
    for (float z : glassAt)
        place(box, {0, 0, z - 10}, {1, 1, 1, 0.5f});
    // Its distance of 10 falls between the glass at 12 and at 8, so the ball has to split the
    // glass into two batches even though the glass is all one mesh.
    place(ball, {0, 0, 0}, {1, 1, 1, 0.4f});
    place(box, {2, 0, 0});
    place(box, {-2, 0, 0});
    engine.frame(kFrame);
    const CameraPass& pass = passOf(service, cam);
    // The opaque boxes in one batch; then box at 12 m, ball at 10, and the boxes at 8 and 4, which follow
    // each other and so share a batch.
    const auto& batches = pass.list.batches();
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_FALSE(batches[0].blended);
    EXPECT_EQ(batches[0].count, 2u);
    EXPECT_EQ(batches[1].mesh, box.get());
    EXPECT_EQ(batches[2].mesh, ball.get());
    EXPECT_EQ(batches[3].mesh, box.get());
    EXPECT_EQ(batches[3].count, 2u);
    float last = 1e9f;
    // Runs from the first see-through instance to the end of the list, across batch borders, so
    // the order is checked within a shared batch too.
    for (std::uint32_t i = batches[1].first; i < pass.list.instances().size(); ++i) {
        EXPECT_TRUE(
            std::all_of(batches.begin() + 1, batches.end(), [](const DrawBatch& b) { return b.blended; }));
        // Column 3 of the model matrix holds the instance's position. Measured from the camera,
        // the distances must come out as 12, 10, 8 and 4.
        const float d = glm::length(glm::vec3(pass.list.instances()[i].model[3]) - glm::vec3(0, 0, -10));
        EXPECT_LT(d, last) << "instance " << i << " is nearer than the one before";
        last = d;
    }
    // The loop ended on the nearest glass, which shows that it reached the end of the list.
    EXPECT_FLOAT_EQ(last, 4.0f);
}

// ---------------------------------------------------------------------------------------------------
// Draw distances and cameras, headless.

TEST(RenderDistance, BeyondItsDrawDistanceARendererIsLeftOutAndOverTheLastTenthItFades) {
    Engine engine;
    RenderService& service = RenderService::installHeadless(engine, 640, 360);
    plainLighting(service);
    Camera* cam = makeCamera({0, 0, 0}, {0, 0, 1});
    auto box = Mesh::box();
    struct Case {
        float distance, fade; // fade < 0: not drawn
    };
    // With a draw distance of 100 the fade runs from 90 to 100: at 95 it is (100 - 95) / 10 = 0.5,
    // at 98 it is 0.2, and at 89 the box is still whole.
    const Case cases[] = {{5, 1.0f}, {89, 1.0f}, {95, 0.5f}, {98, 0.2f}, {100.5f, -1}, {140, -1}};
    for (const Case& c : cases)
        place(box, {0, 0, c.distance})->drawDistance = 100.0f;
    place(box, {0, 5, 300}); // no draw distance: as far as the camera sees
    engine.frame(kFrame);
    const CameraPass& pass = passOf(service, cam);
    // The boxes at 100.5 and 140 are left out, which leaves four of the cases and the box at 300.
    EXPECT_EQ(pass.list.culled(), 2);
    ASSERT_EQ(pass.list.instances().size(), 5u);
    for (const Case& c : cases) {
        if (c.fade < 0) continue;
        // Instances are found by their z, since their place in the list says nothing about which
        // case they came from.
        const auto it =
            std::find_if(pass.list.instances().begin(), pass.list.instances().end(),
                         [&](const InstanceData& d) { return std::abs(d.model[3].z - c.distance) < 1e-3f; });
        ASSERT_NE(it, pass.list.instances().end()) << c.distance;
        // The fade travels to the shader in the fourth component of the emissive colour.
        EXPECT_NEAR(it->emissive.w, c.fade, 1e-4f) << c.distance;
    }
}

TEST(RenderTargets, CamerasDrawingIntoTexturesGoFirstAndOnesOutOfVisibilityStillDraw) {
    Engine engine;
    RenderService& service = RenderService::installHeadless(engine, 640, 360);
    plainLighting(service);
    Camera* screen = makeCamera({0, 0, -10}, {0, 0, 0}, "Screen");
    // By depth alone the screen camera, at -5, would go before the map camera, at 10. The order
    // expected below can therefore only come from the map drawing into a texture.
    screen->depth = -5;
    Camera* map = makeCamera({100, 50, 0}, {100, 0, 0}, "Map");
    map->depth = 10;
    map->orthographic = true;
    map->targetTexture = Texture::renderTarget(64, 64, "map");
    // The camera still gets a pass and draws, but what it sees does not make a renderer visible.
    map->countsForVisibility = false;
    // It lies 100 m to the side of the screen camera's line of sight, so the map camera alone has
    // it in view.
    MeshRenderer* below = place(Mesh::box(), {100, 0, 0}, glm::vec4(1.0f), "Below the map");
    engine.frame(kFrame);
    ASSERT_EQ(service.passes().size(), 2u);
    EXPECT_EQ(service.passes()[0].camera, map) << "the texture is drawn before the screen shows it";
    EXPECT_EQ(service.passes()[1].camera, screen);
    EXPECT_EQ(passOf(service, map).list.instances().size(), 1u);
    EXPECT_EQ(passOf(service, screen).list.instances().size(), 0u);
    EXPECT_FALSE(below->isVisible()) << "only the map camera sees it, and it does not count";
}

TEST(RenderShadows, CastersAreThoseThatCastShadowsNearTheView) {
    Engine engine;
    RenderService& service = RenderService::installHeadless(engine, 640, 360);
    // Shadows stay on here, which is why plainLighting is not used.
    service.lighting().sky = false;
    Camera* cam = makeCamera({0, 6, -10}, {0, 0, 0});
    auto box = Mesh::box();
    place(box, {0, 1, 0});
    place(box, {1, 1, 0});
    place(box, {-1, 1, 0})->castShadows = false;
    place(box, {0, 1, 500});                // far beyond the shadow distance
    place(box, {0, 1, 3}, {1, 1, 1, 0.5f}); // see-through: no shadow
    engine.frame(kFrame);
    const CameraPass& pass = passOf(service, cam);
    ASSERT_EQ(pass.cascades.count(), 3);
    const DrawList& nearest = pass.casters[0];
    ASSERT_EQ(nearest.batches().size(), 1u);
    // Of the five boxes only the first two are left: one has castShadows off, one is too far away
    // and one is see-through.
    EXPECT_EQ(nearest.batches()[0].count, 2u);
    int casterDraws = 0;
    for (const DrawList& c : pass.casters)
        casterDraws += static_cast<int>(c.batches().size());
    // The total is taken over the cascades, so a batch that falls into two of them counts twice.
    EXPECT_EQ(FrameStats::shadowDrawCalls, casterDraws);
    EXPECT_GT(pass.cascades[2].splitFar, pass.cascades[0].splitFar);
    // The last cascade ends where the shadows end.
    EXPECT_NEAR(pass.cascades[2].splitFar, service.lighting().shadowDistance, 1e-3f);

    // Each cascade sits on whole shadow-map texels wherever the camera goes, and keeps its size as the
    // camera turns: the centre of its view, in texels, is a whole number.
    const int resolution = service.lighting().shadowResolution;
    // Clip space is 2 wide, so half the resolution turns an offset in it into texels: with 1024
    // texels, an offset of 0.25 is 128 of them. Only the x axis is looked at.
    auto centreInTexels = [&](const ShadowCascade& c) { return -c.viewProjection[3][0] * resolution * 0.5f; };
    // Copied as a number, because the frames below rebuild the pass it is read from.
    const float texel = pass.cascades[0].texelWorld;
    // The moves add up, each starting from where the last one left the camera. Their odd fractions
    // would show a cascade that followed the camera smoothly instead of in whole texels.
    for (const glm::vec3 move :
         {glm::vec3(0.37f, 0, 0), glm::vec3(0.011f, 0.2f, 1.3f), glm::vec3(-2.9f, 0, 0.05f)}) {
        cam->transform().setPosition(cam->transform().position() + move);
        // The sideways part of the aim differs from move to move, so the camera turns as well as
        // shifts.
        cam->transform().lookAt(cam->transform().position() + glm::vec3(move.z, -0.6f, 1.0f));
        engine.frame(kFrame);
        const CameraPass& moved = passOf(service, cam);
        for (int i = 0; i < moved.cascades.count(); ++i) {
            const float t = centreInTexels(moved.cascades[i]);
            EXPECT_NEAR(t, std::round(t), 0.02f) << "cascade " << i;
        }
        // If the texel size changed as the camera turns, the edges of still shadows would crawl.
        EXPECT_FLOAT_EQ(moved.cascades[0].texelWorld, texel);
    }
}

// A cascade leaves out casters narrower than a few of its texels on every side. The far cascade's
// texels are large: a pebble out there casts nothing, while a crate beside it, and a long thin pole,
// narrow but tall, do; near the view, in the first cascade, the same pebble casts.
TEST(RenderShadows, CascadesLeaveOutCastersOfAFewOfTheirTexels) {
    Engine engine;
    RenderService& service = RenderService::installHeadless(engine, 640, 360);
    service.lighting().sky = false;
    Camera* cam = makeCamera({0, 2, -4}, {0, 1.8f, 0});
    // The two pebbles have the same size but separate meshes, because the check below recognises a
    // caster by its mesh pointer; with a shared mesh the near one could pass for the far one.
    auto pebble = Mesh::box(glm::vec3(0.3f));
    auto crate = Mesh::box(glm::vec3(1.2f));
    auto pole = Mesh::box({0.3f, 6.0f, 0.3f});
    auto nearPebble = Mesh::box(glm::vec3(0.3f));
    place(pebble, {0, 0.15f, 40});
    place(crate, {2, 0.6f, 40});
    place(pole, {-2, 3, 40});
    place(nearPebble, {0, 1.5f, -2});
    engine.frame(kFrame);
    const CameraPass& pass = passOf(service, cam);
    ASSERT_EQ(pass.cascades.count(), 3);
    // These three assertions guard the setup: 0.3 m must be more than three texels of the first
    // cascade and less than three of the last, and 1.2 m more than three of the last. If the
    // default shadow settings change, the test stops here, and the sizes need choosing again.
    ASSERT_GT(0.3f, 3.0f * pass.cascades[0].texelWorld) << "the sizes here assume the default cascades";
    ASSERT_LT(0.3f, 3.0f * pass.cascades[2].texelWorld);
    ASSERT_GT(1.2f, 3.0f * pass.cascades[2].texelWorld);
    // Tells whether a list draws a mesh at all, however many instances there are.
    auto casts = [](const DrawList& list, const Mesh* mesh) {
        return std::any_of(list.batches().begin(), list.batches().end(),
                           [mesh](const DrawBatch& b) { return b.mesh == mesh; });
    };
    EXPECT_FALSE(casts(pass.casters[2], pebble.get())) << "a pebble is under three far texels";
    EXPECT_TRUE(casts(pass.casters[2], crate.get()));
    EXPECT_TRUE(casts(pass.casters[2], pole.get())) << "a pole is narrow but tall";
    EXPECT_TRUE(casts(pass.casters[0], nearPebble.get()));
    // Leaving something out of a shadow map must not take it out of the camera's own list.
    EXPECT_TRUE(casts(pass.list, pebble.get())) << "the camera still draws it";
}

// ---------------------------------------------------------------------------------------------------
// In a window.

// The same scene drawn batched and one renderer at a time gives the same picture.
TEST(RenderWindow, InstancedDrawingGivesThePictureOfOneDrawPerRenderer) {
    Engine engine;
    // Without a display the macro skips by returning from the function it stands in, so it has to
    // be used in the test body itself and not in a helper.
    OPEN_WINDOW(engine, 320, 240);
    RenderService& service = *engine.service<RenderService>();
    Camera* cam = makeCamera({0, 7, -12}, {0, 0, 2});
    cam->clearColour = {0.1f, 0.1f, 0.1f, 1};
    place(Mesh::plane(40.0f, 4), {0, 0, 0}, {0.6f, 0.7f, 0.5f, 1});
    auto box = Mesh::box(), ball = Mesh::sphere();
    auto checker = std::make_shared<Texture>(
        2, 2,
        std::vector<std::uint8_t>{255, 255, 255, 255, 90, 90, 90, 255, 90, 90, 90, 255, 255, 255, 255, 255});
    // The traits repeat at steps of 3, 4, 5 and 7, which share no factor, so they meet in many
    // mixtures. Number 9 has them all: a ball, see-through, textured and glowing.
    for (int i = 0; i < 24; ++i) {
        const glm::vec3 at{static_cast<float>(i % 6) * 1.8f - 4.5f, 0.5f, static_cast<float>(i / 6) * 2.0f};
        MeshRenderer* r = place(i % 3 == 0 ? ball : box, at,
                                {0.3f + 0.03f * static_cast<float>(i), 0.4f,
                                 0.9f - 0.03f * static_cast<float>(i), i % 5 == 4 ? 0.5f : 1.0f});
        r->transform().setEulerAngles({0, static_cast<float>(i) * 17.0f, 0});
        if (i % 4 == 1) r->texture = checker;
        if (i % 7 == 2) r->emissive = {0.4f, 0.1f, 0.0f};
    }
    engine.frame(kFrame);
    const Shot batched = grab(service);
    // Kept as a number, because the next frame overwrites the static counts.
    const int batchedDraws = FrameStats::drawCalls;
    // FrameStats is counted from the draw lists and the backend counts what it issued; the two
    // must agree with batching on, and again below with it off.
    EXPECT_EQ(service.backend().sceneDrawCalls(), batchedDraws) << "the device draws what was counted";
    service.setBatching(false);
    engine.frame(kFrame);
    const Shot single = grab(service);
    ASSERT_TRUE(batched.image && single.image);
    // Without this the comparison could pass with batching doing nothing, since both pictures
    // would have been drawn the same way.
    EXPECT_LT(batchedDraws, FrameStats::drawCalls);
    EXPECT_EQ(service.backend().sceneDrawCalls(), FrameStats::drawCalls)
        << "the device draws what was counted";
    int worst = 0;
    // The bytes are widened to int before the subtraction, so a darker second picture gives a
    // negative number and not a wrapped one.
    for (std::size_t i = 0; i < batched.image->pixels().size(); ++i)
        worst = std::max(worst, std::abs(batched.image->pixels()[i] - single.image->pixels()[i]));
    EXPECT_LE(worst, 2) << "largest difference of one channel between the two pictures";
}

TEST(RenderWindow, RenderersSharingAMeshCostOneDrawCallAndAllShow) {
    Engine engine;
    OPEN_WINDOW(engine, 320, 240);
    RenderService& service = *engine.service<RenderService>();
    plainLighting(service);
    Camera* cam = makeCamera({0, 0, -14}, {0, 0, 0});
    cam->clearColour = {0, 0, 0, 1};
    auto box = Mesh::box(glm::vec3(0.8f));
    std::vector<glm::vec3> spots;
    // Five columns 2 m apart and five rows 1.6 m apart, centred on the view; boxes 0.8 m wide
    // leave black gaps between them.
    for (int i = 0; i < 25; ++i) {
        spots.push_back(
            {static_cast<float>(i % 5) * 2.0f - 4.0f, static_cast<float>(i / 5) * 1.6f - 3.2f, 0});
        // The glow gives the boxes full red whatever the light does, so the colour limits below
        // need not allow for shading.
        place(box, spots.back(), {1, 0, 0, 1})->emissive = {1, 0, 0};
    }
    engine.frame(kFrame);
    EXPECT_EQ(FrameStats::drawCalls, 1);
    EXPECT_EQ(service.backend().sceneDrawCalls(), 1) << "the draws the GL device itself issued";
    EXPECT_EQ(FrameStats::instances, 25);
    const Shot shot = grab(service);
    ASSERT_TRUE(shot.image);
    // Each box is looked up by itself: a count of 25 instances would not show it if they were all
    // drawn in one place.
    for (const glm::vec3& p : spots) {
        const glm::ivec3 c = shot.at(*cam, p);
        EXPECT_GT(c.r, 200) << "box at " << p.x << ", " << p.y;
        EXPECT_LT(c.g, 40);
    }
    // Halfway between the columns at 0 and 2 and the rows at 0 and 1.6, where no box reaches.
    EXPECT_LT(shot.at(*cam, {1, 0.8f, 0}).r, 20) << "between the boxes";
}

TEST(RenderWindow, ABoxShadowsTheGroundUnderTheSunAndLitGroundStaysEvenlyLit) {
    Engine engine;
    OPEN_WINDOW(engine, 320, 240);
    RenderService& service = *engine.service<RenderService>();
    service.lighting().sky = false;
    service.lighting().fog = false;
    // Equal parts down and to -x, so a shadow lands as far to the side as its caster is high.
    service.lighting().lightDirection = glm::normalize(glm::vec3(-1, -1, 0));
    Camera* cam = makeCamera({0, 9, -9}, {0, 0, 0});
    place(Mesh::plane(60.0f, 6), {0, 0, 0}, {0.8f, 0.8f, 0.8f, 1});
    place(Mesh::box(), {0, 1.5f, 0}, {0.9f, 0.2f, 0.2f, 1});
    MeshRenderer* ghost = place(Mesh::box(), {4, 1.5f, 0}, {0.2f, 0.2f, 0.9f, 1});
    ghost->castShadows = false;
    engine.frame(kFrame);
    const Shot shot = grab(service);
    ASSERT_TRUE(shot.image);
    // Light travelling down and to -x throws the box's shadow 1.5 m to its -x side.
    const glm::ivec3 shadow = shot.at(*cam, {-1.5f, 0, 0});
    // The same x as the shadow point but 2.5 m along z, clear of the shadow, so both samples are
    // of one material.
    const glm::ivec3 lit = shot.at(*cam, {-1.5f, 0, 2.5f});
    EXPECT_GT(lit.r - shadow.r, 50) << "shadow " << shadow.r << ", lit " << lit.r;
    // The ghost stands at x 4 and 1.5 m up, so its shadow, if it cast one, would be centred on x
    // 2.5.
    const glm::ivec3 ghostGround = shot.at(*cam, {2.5f, 0, 0});
    EXPECT_NEAR(ghostGround.r, lit.r, 4) << "a renderer that casts no shadow leaves the ground lit";
    // No acne: lit ground away from the boxes is one even shade.
    int lo = 255, hi = 0;
    // 21 steps in x and 6 in z give 126 samples. Shadow maps that make a surface shade itself
    // leave stripes, which would spread the lowest and highest values apart.
    for (float x = -5; x <= 5; x += 0.5f)
        for (float z = 3.5f; z <= 6; z += 0.5f) {
            const int r = shot.at(*cam, {x, 0, z}).r;
            lo = std::min(lo, r);
            hi = std::max(hi, r);
        }
    EXPECT_LE(hi - lo, 3) << "lit ground between " << lo << " and " << hi;
}

TEST(RenderWindow, AMapCameraDrawsIntoATextureThatARawImageShowsTheRightWayUp) {
    Engine engine;
    OPEN_WINDOW(engine, 320, 240);
    RenderService& service = *engine.service<RenderService>();
    plainLighting(service);
    Camera* screen = makeCamera({0, 0, -10}, {0, 0, 0}, "Screen");
    screen->clearColour = {0, 0, 1, 1};
    // Looking straight down at a red box, with a green one at the top edge of its picture (+z).
    auto* mapObject = GameObject::create("Map");
    mapObject->transform().setPosition({200, 30, 0});
    // A pitch of 90 degrees looks straight down and leaves +z at the top of the picture.
    mapObject->transform().setEulerAngles({90, 0, 0});
    Camera* map = mapObject->addComponent<Camera>();
    map->orthographic = true;
    // Half the height of the view, so the picture covers 8 m by 8 m. The green bar, from z 3 to 4,
    // lies along its top edge.
    map->orthographicSize = 4;
    map->clearColour = {0, 0, 0, 1};
    map->countsForVisibility = false;
    map->targetTexture = Texture::renderTarget(64, 64, "map");
    place(Mesh::box(glm::vec3(3.0f, 1.0f, 3.0f)), {200, 0, 0}, {1, 0, 0, 1})->emissive = {1, 0, 0};
    place(Mesh::box(glm::vec3(8.0f, 1.0f, 1.0f)), {200, 0, 3.5f}, {0, 1, 0, 1})->emissive = {0, 1, 0};

    auto* canvasObject = GameObject::create("Canvas");
    canvasObject->addComponent<Canvas>();
    auto* imageObject = GameObject::create("Map Image", &canvasObject->transform());
    auto* image = imageObject->addComponent<RawImage>();
    // The image shows the very texture the map camera draws into, so the map has to be drawn first
    // within the frame.
    image->texture = map->targetTexture;
    auto* rect = imageObject->getComponent<RectTransform>();
    rect->setSizeDelta({200, 200});
    // These are canvas units, not window pixels: the window is only 320 wide. That is why the test
    // looks up the drawn quad for the place where the image ended up.
    rect->setAnchoredPosition({-520, 240});
    engine.frame(kFrame);
    const Shot shot = grab(service);
    ASSERT_TRUE(shot.image);
    const Quad2D* shown = nullptr;
    for (const auto& cmd : Draw2D::commands())
        if (const auto* q = std::get_if<Quad2D>(&cmd); q && q->texture == map->targetTexture) shown = q;
    ASSERT_NE(shown, nullptr);
    const glm::vec2 mid = (shown->min + shown->max) * 0.5f, size = shown->max - shown->min;
    EXPECT_LT(mid.x, 160) << "in the left half";
    const glm::ivec3 centre = shot.at(static_cast<int>(mid.x), static_cast<int>(mid.y));
    EXPECT_GT(centre.r, 200) << "the red box in the middle of the map";
    EXPECT_LT(centre.g + centre.b, 40);
    // 0.44 of the height above the middle is about 3.5 m on the map, the centre line of the green
    // bar. The same distance below the middle there is nothing but the clear colour, so an
    // upside-down picture would fail both checks.
    const glm::ivec3 top = shot.at(static_cast<int>(mid.x), static_cast<int>(mid.y + size.y * 0.44f));
    EXPECT_GT(top.g, 200) << "the green bar along the picture's top";
    EXPECT_LT(top.r, 40);
    const glm::ivec3 bottom = shot.at(static_cast<int>(mid.x), static_cast<int>(mid.y - size.y * 0.44f));
    EXPECT_LT(bottom.r + bottom.g + bottom.b, 30) << "and the map's clear colour along its bottom";
    EXPECT_GT(shot.at(300, 120).b, 200) << "the screen camera's own clear colour elsewhere";
}

TEST(RenderWindow, TheSkyRunsFromZenithToHorizonWithTheSunAndFarThingsDissolveIntoIt) {
    Engine engine;
    OPEN_WINDOW(engine, 320, 240);
    RenderService& service = *engine.service<RenderService>();
    SceneLighting& l = service.lighting();
    l.shadows = false;
    l.sunSize = 3.0f;
    // The sun 15 degrees above the horizon, straight ahead of the camera (+z).
    const float up = glm::radians(15.0f);
    // lightDirection is the way the light travels, so the direction towards the sun is negated.
    l.lightDirection = -glm::vec3(0, std::sin(up), std::cos(up));
    Camera* cam = makeCamera({0, 2, 0}, {0, 2, 1});
    // The tower is about 760 m away. It has to be inside the far plane, or it would vanish by
    // clipping and the check on the fog would prove nothing.
    cam->farClipPlane = 1000;
    cam->fieldOfView = 70;
    // A tower far beyond the end of the fog, to one side of the sun.
    place(Mesh::box(glm::vec3(40, 60, 40)), {-300, 30, 700}, {0.1f, 0.1f, 0.1f, 1});
    engine.frame(kFrame);
    const Shot shot = grab(service);
    ASSERT_TRUE(shot.image);
    // Samples the sky in a direction given in degrees from straight ahead. Only the direction
    // matters, not the 10 m. For 15 up and 0 to the side it is (0, tan 15, 1), exactly towards the
    // sun.
    auto skyAt = [&](float degreesUp, float degreesRight) {
        const glm::vec3 dir{std::sin(glm::radians(degreesRight)), std::tan(glm::radians(degreesUp)), 1};
        return shot.at(*cam, cam->transform().position() + dir * 10.0f);
    };
    // Turns the colour from 0 to 1 into bytes, adding a half so that the cut to whole numbers
    // rounds: 0.5 becomes 128.
    const glm::ivec3 horizonColour = glm::ivec3(l.fogColour * 255.0f + 0.5f);
    // Taken 40 degrees to the side, to keep the sun's disc out of the samples.
    const glm::ivec3 horizon = skyAt(0.3f, 40), high = skyAt(32, 40), below = skyAt(-30, 40);
    EXPECT_LE(glm::length(glm::vec3(horizon - horizonColour)), 10.0f) << "the horizon is the fog's colour";
    EXPECT_LT(high.r, horizon.r - 10) << "deeper blue higher up";
    EXPECT_GE(high.b, high.r + 40);
    EXPECT_NE(below, horizon) << "the ground's haze below the horizon";
    const glm::ivec3 sun = skyAt(15, 0);
    EXPECT_GT(sun.r, 240);
    EXPECT_GT(sun.g, 230) << "the sun's disc where the light comes from";
    const glm::ivec3 tower = shot.at(*cam, {-300, 30, 700});
    // The tower is 40 m wide, from x -320 to -280, so this point is 30 m past its edge and shows
    // the sky alone.
    const glm::ivec3 besideTower = shot.at(*cam, {-350, 30, 700});
    EXPECT_LE(glm::length(glm::vec3(tower - besideTower)), 8.0f) << "past the fog's end only sky shows";
}

TEST(RenderWindow, AFadingRendererDropsItsPixelsInAPatternAndIsGoneBeyondItsDrawDistance) {
    Engine engine;
    OPEN_WINDOW(engine, 320, 240);
    RenderService& service = *engine.service<RenderService>();
    plainLighting(service);
    Camera* cam = makeCamera({0, 0, 0}, {0, 0, 1});
    cam->clearColour = {0, 0, 0, 1};
    cam->fieldOfView = 20;
    // Three walls of one size side by side, each 50 m off, with draw distances that leave one whole,
    // one half faded and one not drawn.
    struct Case {
        float x, drawDistance, shareLo, shareHi;
    };
    // The middle wall, 50 m off with a limit of 52.6, fades from 47.34 on, so (52.6 - 50) / 5.26,
    // or about 0.49 of it, is left. The outer walls are about 50.6 m away: well short of a limit
    // of 100 on one side, just past 49.5 on the other.
    const Case cases[] = {{-8, 100, 0.99f, 1.0f}, {0, 52.6f, 0.3f, 0.7f}, {8, 49.5f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        MeshRenderer* r = place(Mesh::box(glm::vec3(6, 6, 0.2f)), {c.x, 0, 50}, {0, 0, 0, 1});
        // Black with a white glow, so a pixel that is drawn is bright and one that is dropped
        // shows the black behind it.
        r->emissive = {1, 1, 1};
        r->drawDistance = c.drawDistance;
    }
    engine.frame(kFrame);
    const Shot shot = grab(service);
    ASSERT_TRUE(shot.image);
    for (const Case& c : cases) {
        // The middle 4 m of each 6 m wall, so that no edge or gap gets into the share.
        const glm::vec3 lo = cam->worldToScreenPoint({c.x - 2, -2, 50}),
                        hi = cam->worldToScreenPoint({c.x + 2, 2, 50});
        int lit = 0, all = 0;
        for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); ++y)
            for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x) {
                ++all;
                if (shot.at(x, y).r > 128) ++lit;
            }
        // Keeps the share meaningful, and the division below from being by zero, should the walls
        // cover too few pixels.
        ASSERT_GT(all, 100);
        const float share = static_cast<float>(lit) / static_cast<float>(all);
        EXPECT_GE(share, c.shareLo) << "wall at x " << c.x;
        EXPECT_LE(share, c.shareHi) << "wall at x " << c.x;
    }
}

// ---------------------------------------------------------------------------------------------------
// The statistics overlay.

TEST(RenderStats, F3TogglesTheOverlayOfTheFramesCostTopLeft) {
    Engine engine;
    plainLighting(RenderService::installHeadless(engine, 1280, 720));
    makeCamera({0, 0, -10}, {0, 0, 0});
    place(Mesh::box(), {0, 0, 0});
    // Static state that an earlier test may have left on.
    FrameStats::overlay = false;
    // The pointers lead into the GUI's record of its last frame, so use them before another frame
    // runs.
    auto overlayLines = [] {
        std::vector<const Text2D*> lines;
        for (const auto& cmd : GUI::lastFrame())
            if (const auto* t = std::get_if<Text2D>(&cmd)) lines.push_back(t);
        return lines;
    };
    // The key is down for one frame and up for the next. Without the release the second press
    // would not count as a new one, and the overlay must toggle once, not in both frames.
    auto press = [&] {
        InputFeed::key(Key::F3, true);
        engine.frame(kFrame);
        InputFeed::key(Key::F3, false);
        engine.frame(kFrame);
    };
    engine.frame(kFrame);
    EXPECT_TRUE(overlayLines().empty());
    press();
    ASSERT_TRUE(FrameStats::overlay);
    const auto lines = overlayLines();
    ASSERT_FALSE(lines.empty());
    bool draws = false;
    for (const Text2D* t : lines) {
        // The space after the 1 keeps "draws 12" from matching.
        draws = draws || t->text.find("draws 1 ") != std::string::npos;
        EXPECT_LT(t->min.x, 300.0f) << t->text;
        // y counts upwards from the bottom, so the top 200 pixels are those above 520.
        EXPECT_GT(t->min.y, 720.0f - 200.0f) << "near the top: " << t->text;
    }
    EXPECT_TRUE(draws) << "the overlay shows the frame's draw calls";
    press();
    EXPECT_FALSE(FrameStats::overlay);
    EXPECT_TRUE(overlayLines().empty());
}

namespace {
// Takes its time in Update and in OnGUI, so the frame's split shows where.
struct SlowParts : Behaviour {
    // A sleep lasts at least as long as asked, so the test below can rely on lower bounds but sets
    // no upper ones.
    void Update() override { std::this_thread::sleep_for(std::chrono::milliseconds(4)); }
    void OnGUI() override { std::this_thread::sleep_for(std::chrono::milliseconds(3)); }
};
} // namespace

TEST(RenderStats, TheFrameTimeIsSplitByWhereItWasSpent) {
    Engine engine;
    RenderService::installHeadless(engine, 640, 360);
    GameObject::create("Slow")->addComponent<SlowParts>();
    for (int i = 0; i < 6; ++i)
        engine.frame(kFrame);
    const Engine::FrameTimings& t = engine.lastFrameTimings();
    // The engine's timings are in seconds and FrameStats in milliseconds: 0.004 here and 4.0 below
    // are the same limit.
    EXPECT_GE(t.update, 0.004);
    EXPECT_GE(t.gui, 0.003);
    // Not an equality, because a frame also spends time outside these three parts.
    EXPECT_GE(t.total, t.update + t.gui + t.render);
    // The averages of the frames before the last.
    EXPECT_GE(FrameStats::updateMs, 4.0f);
    EXPECT_GE(FrameStats::guiMs, 3.0f);
    EXPECT_GE(FrameStats::frameMs, FrameStats::updateMs + FrameStats::guiMs);
}
