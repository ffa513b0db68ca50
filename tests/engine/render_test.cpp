/*
 * Checks the engine's rendering side from the outside: camera mathematics, view volumes,
 * visibility messages, meshes, textures, the flat layer, text layout, real window output and
 * console access. A test that needs a scene constructs its own Engine first, then fills it through
 * the small factory helpers, steps it with a fixed frame time and reads the outcome from
 * components, from RenderService's recorded passes or from a screenshot. Most scene tests need no
 * display; the RenderWindow ones skip themselves when no window can be opened. Screen and
 * flat-layer coordinates have y growing upwards while picture rows are stored top first, so code
 * that compares the two flips the row.
 */
#include "engine/console/CommandRunner.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/FlatGeometry.h"
#include "engine/render/Font.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderService.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <stb/stb_image_write.h>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A scratch directory that lives as long as the object. The process id keeps test binaries running
// at the same time apart, since std::rand is not seeded here and gives each process the same
// sequence. Do not copy one: the first copy to be destroyed would delete the directory under the
// other.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() /
               ("render_test_" + std::to_string(::getpid()) + "_" + std::to_string(std::rand()));
        fs::create_directories(path);
    }
    ~TempDir() {
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Angles are in degrees, and {0, 0, 0} looks along +z. The tests call this once their Engine
// exists and keep only the returned pointer, reaching the game object through the component.
Camera* makeCamera(const glm::vec3& position, const glm::vec3& euler, std::string name = "Camera") {
    auto* go = GameObject::create(std::move(name));
    go->transform().setPosition(position);
    go->transform().setEulerAngles(euler);
    return go->addComponent<Camera>();
}

MeshRenderer* makeBox(const glm::vec3& position, std::string name = "Box") {
    auto* go = GameObject::create(std::move(name));
    go->transform().setPosition(position);
    auto* r = go->addComponent<MeshRenderer>();
    r->mesh = Mesh::box();
    return r;
}

// Counts messages rather than storing a state, so a test can tell a repeated message from a single
// one.
struct VisibilityCounter : Behaviour {
    int becameVisible = 0, becameInvisible = 0;
    void OnBecameVisible() override { ++becameVisible; }
    void OnBecameInvisible() override { ++becameInvisible; }
};

// Takes away the part of the offset that runs along the ray and measures what is left, which holds
// only for a unit direction. For a ray from the origin along +z and p = (3, 0, 7), the dot product
// is 7 and the remainder (3, 0, 0), so the distance is 3. Points behind the origin are measured
// against the same endless line, so callers check the side separately.
float distanceToRay(const Ray& ray, const glm::vec3& p) {
    const glm::vec3 d = p - ray.origin;
    return glm::length(d - ray.direction * glm::dot(d, ray.direction));
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Cameras.

TEST(RenderCamera, WorldScreenAndRaysRoundTrip) {
    Engine engine;
    RenderService::installHeadless(engine, 1280, 720);
    struct Case {
        glm::vec3 position, euler, point;
    };
    // The poses go from no rotation to all three angles at once, so an error in rotation order or
    // sign shows up. In the third row the camera at x = 5 is turned 90 degrees to face +x, and its
    // point at x = 20 lies 15 units ahead.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 10}},       {{0, 0, 0}, {0, 0, 0}, {3, -2, 7}},
        {{5, 2, -3}, {0, 90, 0}, {20, 4, -1}},    {{-4, 10, -8}, {30, 45, 0}, {2, 1, 3}},
        {{1, 1, 1}, {-20, 200, 10}, {-5, 4, -9}},
    };
    for (const auto& c : cases) {
        Camera* cam = makeCamera(c.position, c.euler);
        // The z of the result is the depth along the view direction, not a 0 to 1 value. It has to
        // be passed on unchanged, because screenToWorldPoint below needs it to find one point out
        // of all those under the pixel.
        const glm::vec3 screen = cam->worldToScreenPoint(c.point);
        ASSERT_GT(screen.z, 0.0f) << "the table's points are in front of their cameras";
        const Ray ray = cam->screenPointToRay(screen);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        EXPECT_LT(distanceToRay(ray, c.point), 1e-3f);
        // The distance check alone would also accept a ray pointing backwards along the same line;
        // a positive dot product rules that out.
        EXPECT_GT(glm::dot(c.point - ray.origin, ray.direction), 0.0f);
        // The origin lies on the near plane.
        EXPECT_NEAR(glm::dot(ray.origin - c.position, cam->transform().forward()), cam->nearClipPlane, 1e-4f);
        const glm::vec3 back = cam->screenToWorldPoint(screen);
        EXPECT_LT(glm::length(back - c.point), 1e-3f);
        // Repeats the round trip through viewport coordinates, which must agree with the screen
        // versions on the same point.
        const glm::vec3 vp = cam->worldToViewportPoint(c.point);
        EXPECT_LT(glm::length(cam->viewportToWorldPoint(vp) - c.point), 1e-3f);
        EXPECT_LT(distanceToRay(cam->viewportPointToRay(vp), c.point), 1e-3f);
    }
}

TEST(RenderCamera, ScreenAxesAndEdgesFollowTheFieldOfView) {
    Engine engine;
    RenderService::installHeadless(engine, 1280, 720);
    Camera* cam = makeCamera({0, 0, 0}, {0, 0, 0});
    cam->fieldOfView = 60.0f;
    EXPECT_FLOAT_EQ(cam->aspect(), 1280.0f / 720.0f);
    // The field of view is vertical, so half of 60 degrees gives the half height of the view per
    // unit of depth. At depth 10 the top edge is 10 * 0.577 = 5.77 up, and the side edge is that
    // times 1280 / 720, or 10.26 across.
    const float t = std::tan(glm::radians(30.0f));

    struct Case {
        glm::vec3 world, screen;
    };
    const Case cases[] = {
        {{0, 0, 10}, {640, 360, 10}},                          // straight ahead: the centre
        {{0, 10 * t, 10}, {640, 720, 10}},                     // top edge
        {{0, -10 * t, 10}, {640, 0, 10}},                      // bottom edge
        {{10 * t * 1280.0f / 720.0f, 0, 10}, {1280, 360, 10}}, // +x is to the right
        {{-10 * t * 1280.0f / 720.0f, 0, 10}, {0, 360, 10}},
    };
    for (const auto& c : cases) {
        const glm::vec3 s = cam->worldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(s.y, c.screen.y, 1e-2f);
        // Points on the edges are farther from the eye than 10 units, yet their z must still be
        // 10: depth is measured along the view axis.
        EXPECT_NEAR(s.z, c.screen.z, 1e-4f);
    }

    // The render target's size is the source of the aspect.
    engine.service<RenderService>()->setViewportSize({600, 600});
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
    // With a square target the half width equals the half height, so the x offset that used to
    // fall well inside the picture now lands exactly on its right edge, at 600.
    EXPECT_NEAR(cam->worldToScreenPoint({10 * t, 0, 10}).x, 600.0f, 1e-2f);
    const Ray centre = cam->screenPointToRay({300, 300, 0});
    EXPECT_NEAR(centre.direction.z, 1.0f, 1e-5f);
}

TEST(RenderCamera, MainPrefersTheTaggedEnabledCamera) {
    Engine engine;
    // With no camera in the scene the answer is null, so callers have to be ready for it.
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = makeCamera({0, 0, 0}, {0, 0, 0}, "First");
    Camera* tagged = makeCamera({0, 0, 0}, {0, 0, 0}, "Tagged");
    tagged->gameObject().setTag("MainCamera");
    tagged->depth = -5.0f; // drawing order does not decide which camera is the main one
    EXPECT_EQ(Camera::main(), tagged);
    tagged->setEnabled(false);
    // A disabled camera loses its claim even with the tag, and an untagged enabled one steps in.
    // Deactivating the game object in the next step counts the same as disabling the component.
    EXPECT_EQ(Camera::main(), first);
    first->gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    tagged->setEnabled(true);
    EXPECT_EQ(Camera::main(), tagged);

    // Both cameras must be active again here, or the list below would hold only the tagged one.
    first->gameObject().setActive(true);
    const auto order = Camera::allCameras();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], tagged) << "lowest depth draws first";
}

// ---------------------------------------------------------------------------------------------------
// View volumes.

TEST(RenderFrustum, BoxesInsideCrossingAndOutside) {
    Engine engine;
    RenderService::installHeadless(engine, 1280, 720);
    Camera* cam = makeCamera({0, 0, 0}, {0, 0, 0});
    cam->fieldOfView = 60.0f;
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 100.0f;
    // The half height is 5.77 and the half width 10.26 at this depth; the table places its boxes
    // relative to these two edges.
    const float halfHeight = 10.0f * std::tan(glm::radians(30.0f)); // at z = 10
    const float halfWidth = halfHeight * 1280.0f / 720.0f;
    // Thin in depth, so the slant of the side planes does not reach the boxes tested against them.
    const glm::vec3 kFlat{0.5f, 0.5f, 0.01f};

    // Extents are half sizes, so a box reaches that far from its centre in both directions.
    struct Case {
        const char* what;
        glm::vec3 centre, extents;
        bool inside;
    };
    // The edge rows leave a margin of 0.1: a centre 0.6 beyond the edge with half size 0.5 stays
    // just outside, while 0.4 beyond still reaches in. A box 0.5 deep would spoil this, since at z
    // = 10.5 the view is already about 10.78 wide to each side. The last row's wall spans z from
    // -10 to 110, so its corners all lie outside the volume although its middle crosses the view;
    // a test of corners alone would lose it.
    const Case cases[] = {
        {"ahead", {0, 0, 10}, {0.5f, 0.5f, 0.5f}, true},
        {"behind", {0, 0, -10}, {0.5f, 0.5f, 0.5f}, false},
        {"around the eye", {0, 0, 0}, {1, 1, 1}, true},
        {"past the far plane", {0, 0, 150}, {1, 1, 1}, false},
        {"across the far plane", {0, 0, 100.5f}, {1, 1, 1}, true},
        {"inside the right edge", {halfWidth - 0.6f, 0, 10}, kFlat, true},
        {"beyond the right edge", {halfWidth + 0.6f, 0, 10}, kFlat, false},
        {"beyond the left edge", {-halfWidth - 0.6f, 0, 10}, kFlat, false},
        {"across the top edge", {0, halfHeight + 0.4f, 10}, kFlat, true},
        {"above the top edge", {0, halfHeight + 0.6f, 10}, kFlat, false},
        {"below the bottom edge", {0, -halfHeight - 0.6f, 10}, kFlat, false},
        {"a long wall beside the view", {30, 0, 50}, {1, 5, 60}, true},
    };
    // The order of the planes is part of the contract: left is index 0, near is 4 and far is 5, as
    // the checks below pin down.
    const auto planes = cam->calculateFrustumPlanes();
    for (const auto& p : planes) {
        EXPECT_NEAR(glm::length(p.normal), 1.0f, 1e-5f);
        EXPECT_GT(p.distanceToPoint({0, 0, 10}), 0.0f) << "normals point into the volume";
    }
    // The left plane's normal leans to the right with an x of about 0.7. The right plane's would
    // be negative and those of top and bottom zero, so the threshold tells them apart.
    EXPECT_GT(planes[0].normal.x, 0.5f) << "left plane first";
    EXPECT_NEAR(planes[4].distanceToPoint({0, 0, 0.3f}), 0.0f, 1e-4f) << "near plane fifth";
    EXPECT_NEAR(planes[5].distanceToPoint({0, 0, 100.0f}), 0.0f, 1e-2f) << "far plane last";
    // Bounds is built from a full size, hence the doubling of the table's half sizes.
    for (const auto& c : cases)
        EXPECT_EQ(testPlanesAABB(planes, Bounds(c.centre, 2.0f * c.extents)), c.inside) << c.what;

    // A turned camera carries its volume with it.
    cam->transform().setEulerAngles({0, 90, 0});
    // After the 90 degree turn the view runs along +x, so the box that was straight ahead on +z
    // must now be refused. A volume cached from before the turn would get both answers wrong.
    EXPECT_TRUE(cam->canSee(Bounds({10, 0, 0}, {1, 1, 1})));
    EXPECT_FALSE(cam->canSee(Bounds({0, 0, 10}, {1, 1, 1})));
}

// ---------------------------------------------------------------------------------------------------
// Visibility through frames.

TEST(RenderVisibility, CallbacksAsTheCameraTurnsAwayAndBack) {
    Engine engine;
    Camera* cam = makeCamera({0, 0, 0}, {0, 0, 0});
    MeshRenderer* box = makeBox({0, 0, 10}, "Seen");
    // The counter sits on the same game object as the renderer whose messages it is to receive.
    auto* seen = box->gameObject().addComponent<VisibilityCounter>();
    MeshRenderer* hidden = makeBox({0, 0, -10}, "Behind");
    auto* behind = hidden->gameObject().addComponent<VisibilityCounter>();

    engine.frame(kFrame);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(seen->becameVisible, 1) << "a new renderer in view says so at once";
    EXPECT_FALSE(hidden->isVisible());
    // A renderer counts as unseen until a pass finds it in view, so starting out of view is no
    // change and sends nothing.
    EXPECT_EQ(behind->becameVisible + behind->becameInvisible, 0) << "one that starts unseen says nothing";

    engine.frame(kFrame);
    EXPECT_EQ(seen->becameVisible, 1) << "no repeat while nothing changes";

    // Half a turn swaps the two boxes, so one frame must send one message of each kind, each to
    // its own object.
    cam->transform().setEulerAngles({0, 180, 0});
    engine.frame(kFrame);
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(hidden->isVisible());
    EXPECT_EQ(seen->becameInvisible, 1);
    EXPECT_EQ(behind->becameVisible, 1);

    cam->transform().setEulerAngles({0, 0, 0});
    engine.frame(kFrame);
    // The second frame repeats the same view on purpose: the counts below would be one too high if
    // messages were sent per frame instead of per change.
    engine.frame(kFrame);
    EXPECT_EQ(seen->becameVisible, 2);
    EXPECT_EQ(seen->becameInvisible, 1);
    EXPECT_EQ(behind->becameInvisible, 1);

    // A second camera keeps it in view while the first looks away: any enabled camera counts.
    Camera* other = makeCamera({0, 0, 20}, {0, 180, 0}, "Other");
    cam->transform().setEulerAngles({0, 180, 0});
    // The other camera stands at z = 20 looking back, with the box 10 units in front of it. The
    // first camera's miss must therefore not count as the box leaving view.
    engine.frame(kFrame);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(seen->becameInvisible, 1);
    other->setEnabled(false);
    engine.frame(kFrame);
    // The first camera is still turned away, so switching off the second removes the last view of
    // the box.
    EXPECT_EQ(seen->becameInvisible, 2);

    // Switching the renderer off takes it out of every view.
    other->setEnabled(true);
    engine.frame(kFrame);
    EXPECT_EQ(seen->becameVisible, 3);
    box->setEnabled(false);
    engine.frame(kFrame);
    EXPECT_FALSE(box->isVisible());
    // Disabling the renderer leaves the counter component enabled, so the message about leaving
    // view still reaches it.
    EXPECT_EQ(seen->becameInvisible, 3);
}

// What a visibility handler changes is drawn in the same frame: the box it moves where it moved it, the
// renderer it switches off not at all.
struct RearrangeOnSight : Behaviour {
    // Not owned, and used without a null check: the test has to set it before the first frame in
    // which this object is seen.
    MeshRenderer* other = nullptr;
    void OnBecameVisible() override {
        transform().setPosition({1, 0, 10});
        other->setEnabled(false);
    }
};

TEST(RenderVisibility, WhatAHandlerChangesIsDrawnInTheSameFrame) {
    Engine engine;
    makeCamera({0, 0, 0}, {0, 0, 0});
    MeshRenderer* plain = makeBox({0, 2, 12}, "Plain");
    // This frame makes the plain box an already visible renderer, so the next pass mixes one old
    // renderer with two that are new to it.
    engine.frame(kFrame);
    // Both new boxes start in view. The mover's message therefore arrives during the second frame,
    // when the other box would otherwise be due to be drawn too.
    MeshRenderer* mover = makeBox({0, 0, 10}, "Mover");
    MeshRenderer* other = makeBox({-1, 0, 10}, "Other");
    mover->gameObject().addComponent<RearrangeOnSight>()->other = other;
    engine.frame(kFrame);

    const auto passes = engine.service<RenderService>()->passes();
    ASSERT_EQ(passes.size(), 1u);
    std::vector<glm::vec3> drawnAt;
    // The fourth column of a glm model matrix holds the translation, so this collects the
    // positions that were actually submitted for drawing.
    for (const InstanceData& d : passes[0].list.instances())
        drawnAt.emplace_back(d.model[3]);
    ASSERT_EQ(drawnAt.size(), 2u) << "the switched-off renderer is left out";
    // Sorting by y makes the check independent of the order of instances in the pass: the mover is
    // at y = 0 and the plain box at y = 2.
    std::sort(drawnAt.begin(), drawnAt.end(), [](auto& a, auto& b) { return a.y < b.y; });
    EXPECT_NEAR(glm::distance(drawnAt[0], glm::vec3(1, 0, 10)), 0.0f, 1e-5f) << "drawn where it moved";
    EXPECT_NEAR(glm::distance(drawnAt[1], plain->transform().position()), 0.0f, 1e-5f);
}

TEST(RenderVisibility, DestroyedRenderersLeaveTheService) {
    Engine engine;
    makeCamera({0, 0, 0}, {0, 0, 0});
    MeshRenderer* a = makeBox({0, 0, 10}, "A");
    makeBox({0, 0, 12}, "B");
    engine.frame(kFrame);
    auto* service = engine.service<RenderService>();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->rendererCount(), 2u);
    // The pointer a must not be used from here on. The count is read after a frame, so the test
    // leaves open at which point between the two the renderer is taken off the service's list.
    destroy(a->gameObject());
    engine.frame(kFrame);
    EXPECT_EQ(service->rendererCount(), 1u);
    engine.frame(kFrame); // and the pass after goes on without it
    EXPECT_EQ(service->rendererCount(), 1u);
}

// ---------------------------------------------------------------------------------------------------
// Meshes and bounds.

TEST(RenderMesh, PrimitivesFaceOutwardWithTheirSizes) {
    // The closed flag marks shapes that enclose the origin. Only for those does a positive dot
    // product of normal and position mean outward; the flat plane's vertices lie in the plane
    // through the origin, where that product is zero.
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        glm::vec3 size;
        bool closed;
    };
    const Case cases[] = {
        {"box", Mesh::box({2, 3, 4}), {2, 3, 4}, true},
        {"sphere", Mesh::sphere(0.5f), {1, 1, 1}, true},
        {"capsule", Mesh::capsule(0.5f, 2.0f), {1, 2, 1}, true},
        {"cylinder", Mesh::cylinder(0.5f, 2.0f), {1, 2, 1}, true},
        {"plane", Mesh::plane(10.0f), {10, 0, 10}, false},
    };
    for (const auto& c : cases) {
        const Mesh& m = *c.mesh;
        ASSERT_EQ(m.vertices().size(), m.normals().size()) << c.name;
        ASSERT_FALSE(m.indices().empty()) << c.name;
        ASSERT_EQ(m.indices().size() % 3, 0u) << c.name;
        for (std::size_t i = 0; i < m.vertices().size(); ++i) {
            EXPECT_NEAR(glm::length(m.normals()[i]), 1.0f, 1e-4f) << c.name;
            if (c.closed) {
                EXPECT_GT(glm::dot(m.normals()[i], m.vertices()[i]), 0.0f) << c.name << " normal points in";
            }
        }
        for (std::size_t i = 0; i < m.indices().size(); i += 3) {
            const auto ia = m.indices()[i], ib = m.indices()[i + 1], ic = m.indices()[i + 2];
            ASSERT_LT(std::max({ia, ib, ic}), m.vertices().size()) << c.name;
            // The cross product of two edges points to the side from which the triangle appears
            // clockwise in this left-handed space. Only its sign against the normals matters, but
            // the comparison is strict, so a triangle of zero area fails as well, for example a
            // collapsed sliver at a sphere's pole.
            const glm::vec3 face =
                glm::cross(m.vertices()[ib] - m.vertices()[ia], m.vertices()[ic] - m.vertices()[ia]);
            // The sum of the three normals stands for the whole triangle, as the corners of a
            // curved shape each have their own.
            const glm::vec3 normals = m.normals()[ia] + m.normals()[ib] + m.normals()[ic];
            EXPECT_GT(glm::dot(face, normals), 0.0f)
                << c.name << " triangle " << i / 3 << " winds against its normals";
        }
        // The capsule's row shows that its height of 2 includes the round caps: a height without
        // them would give 3 on the y axis.
        const Bounds b = m.bounds();
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(b.size()[k], c.size[k], 1e-4f) << c.name << " axis " << k;
        EXPECT_LT(glm::length(b.center), 1e-4f) << c.name;
    }

    // From raw arrays: normals are worked out from the winding when not given.
    auto tri = Mesh::fromArrays({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 1, 2, 0, 1, 7});
    // The second triangle names vertex 7 of three. It goes as a whole, leaving the first one's
    // three indices untouched.
    ASSERT_EQ(tri->indices().size(), 3u) << "a triangle naming a missing vertex is dropped";
    // The edges are (0, 1, 0) and (1, 0, 0), whose cross product is (0, 0, -1).
    for (const auto& n : tri->normals())
        EXPECT_NEAR(n.z, -1.0f, 1e-5f) << "clockwise seen from -z faces -z";
}

TEST(RenderMesh, RendererBoundsFollowTheTransform) {
    Engine engine;
    MeshRenderer* r = makeBox({5, 0, 0});
    r->mesh = Mesh::box({2, 2, 2});
    r->transform().setLocalScale({1, 2, 1});
    r->transform().setEulerAngles({0, 45, 0});
    // The box has half sizes 1, 2, 1 after scaling. Turned 45 degrees about y, its reach along x
    // and z grows to cos 45 + sin 45 = 1.414, while y stays at 2.
    const Bounds b = r->bounds();
    EXPECT_NEAR(b.center.x, 5.0f, 1e-5f);
    EXPECT_NEAR(b.extents.x, std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(b.extents.y, 2.0f, 1e-4f);
    EXPECT_NEAR(b.extents.z, std::sqrt(2.0f), 1e-4f);

    auto* parent = GameObject::create("Parent");
    parent->transform().setPosition({0, 10, 0});
    // The false keeps the local position instead of the world one, so (5, 0, 0) is now read
    // relative to the parent and the centre rises to y = 10.
    r->transform().setParent(&parent->transform(), false);
    EXPECT_NEAR(r->bounds().center.y, 10.0f, 1e-4f);

    // The box is kept between changes: it still follows an ancestor that moves, or a new mesh.
    parent->transform().setPosition({0, -3, 7});
    EXPECT_NEAR(r->bounds().center.y, -3.0f, 1e-4f);
    EXPECT_NEAR(r->bounds().center.z, 7.0f, 1e-4f);
    r->mesh = Mesh::box({4, 4, 4});
    // Half of 4 times the y scale of 2 gives 4, so the scale is applied to the new mesh as well.
    EXPECT_NEAR(r->bounds().extents.y, 4.0f, 1e-4f);
    r->mesh.reset();
    // Without a mesh the bounds shrink to no size; the last mesh's box must not linger.
    EXPECT_NEAR(r->bounds().extents.y, 0.0f, 1e-4f);
}

// ---------------------------------------------------------------------------------------------------
// Textures.

TEST(RenderTexture, DecodesAPngWrittenToDisk) {
    TempDir dir;
    // Three by two pixels in RGBA. The unequal sides reveal swapped dimensions, and the differing
    // alpha values in the second row reveal a decoder that drops or multiplies in the alpha.
    const std::vector<std::uint8_t> px = {255, 0,  0,  255, 0,  255, 0,  255, 0,  0,   255, 255,
                                          10,  20, 30, 40,  50, 60,  70, 80,  90, 100, 110, 120};
    const fs::path file = dir.path / "tile.png";
    // The last argument is the length of a row in bytes: 3 pixels of 4 channels.
    ASSERT_TRUE(stbi_write_png(file.string().c_str(), 3, 2, 4, px.data(), 3 * 4));
    std::string error;
    auto tex = Texture::load(file, &error);
    ASSERT_TRUE(tex) << error;
    EXPECT_EQ(tex->width(), 3);
    EXPECT_EQ(tex->height(), 2);
    EXPECT_EQ(tex->pixels(), px) << "rows stay top first";
    EXPECT_EQ(tex->name(), "tile.png");

    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the load below opens it.
    std::ofstream(dir.path / "junk.png") << "not an image at all";
    EXPECT_EQ(Texture::load(dir.path / "junk.png", &error), nullptr);
    EXPECT_NE(error.find("junk.png"), std::string::npos);
    EXPECT_EQ(Texture::load(dir.path / "missing.png", &error), nullptr);
}

// A PNG written by stb at a true size, then its header rewritten to claim another (the IHDR checksum
// made right again), so the bytes stay a well-formed file that only its header makes huge.
std::uint32_t pngCrc(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Width and height are the pixels truly encoded, in one grey channel of value 7. The claimed sizes
// only replace the header fields, so they may disagree freely with the image data.
std::vector<std::uint8_t> pngClaiming(int width, int height, std::uint32_t claimedWidth,
                                      std::uint32_t claimedHeight) {
    const std::vector<std::uint8_t> grey(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                         7);
    std::vector<std::uint8_t> png;
    stbi_write_png_to_func(
        [](void* to, void* data, int size) {
            // stb may hand over the file in several pieces, so each call appends to the vector
            // instead of replacing it.
            auto* bytes = static_cast<const std::uint8_t*>(data);
            static_cast<std::vector<std::uint8_t>*>(to)->insert(
                static_cast<std::vector<std::uint8_t>*>(to)->end(), bytes, bytes + size);
        },
        &png, width, height, 1, grey.data(), width);
    // Signature (8), chunk length (4), "IHDR" (4), then width and height big-endian; CRC after 13 bytes.
    auto put = [&](std::size_t at, std::uint32_t v) {
        // Writes the highest byte first: 4096, which is 0x00001000, becomes 00 00 10 00.
        for (int i = 0; i < 4; ++i)
            png[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    put(16, claimedWidth);
    put(20, claimedHeight);
    // This must follow both size changes, since the checksum covers them. It runs over the 4 type
    // bytes and 13 data bytes from offset 12, which makes 17, and is stored right behind them at
    // 12 + 17 = 29.
    put(29, pngCrc(png.data() + 12, 17));
    return png;
}

struct SizeCase {
    const char* name;
    int width, height;                         // the pixels actually in the file
    std::uint32_t claimedWidth, claimedHeight; // what its header says
    bool accepted;
};

TEST(RenderTexture, APictureLargerThanTheLimitIsRefusedFromItsHeader) {
    // The table and the expected message below spell these limits out as numbers. Changing a limit
    // stops the build here until both are brought into line.
    static_assert(Texture::kMaxSide == 4096 && Texture::kMaxPixels == 8388608);
    // In the fourth row each side is within 4096, but 2897 * 2897 is 8392609, which is 4001 above
    // the pixel limit; 2896 squared would still fit. The refused rows hold just 2 x 2 real pixels,
    // so the sizes in the message can only have come from the header.
    const std::vector<SizeCase> cases = {
        {"the reported 16000 x 16000", 2, 2, 16000, 16000, false},
        {"one pixel too wide", 2, 2, 4097, 1, false},
        {"one pixel too tall", 2, 2, 1, 4097, false},
        {"sides within, pixels beyond", 2, 2, 2897, 2897, false},
        {"as wide as allowed", 4096, 1, 4096, 1, true},
        {"as tall as allowed", 1, 4096, 1, 4096, true},
        {"an ordinary picture", 64, 48, 64, 48, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto png = pngClaiming(c.width, c.height, c.claimedWidth, c.claimedHeight);
        std::string error;
        auto tex = Texture::decode(png, "picture.png", &error);
        if (c.accepted) {
            ASSERT_TRUE(tex) << error;
            EXPECT_EQ(tex->width(), c.width);
            EXPECT_EQ(tex->height(), c.height);
            // Textures are kept with four channels whatever the file had, so the 4096 x 1 grey
            // picture takes 16384 bytes, and its grey value 7 turns up in the red channel.
            EXPECT_EQ(tex->pixels().size(), static_cast<std::size_t>(c.width * c.height * 4));
            EXPECT_EQ(tex->pixels()[0], 7);
            continue;
        }
        EXPECT_EQ(tex, nullptr);
        EXPECT_EQ(error,
                  "picture.png: the image is " + std::to_string(c.claimedWidth) + " x " +
                      std::to_string(c.claimedHeight) +
                      " pixels, larger than the limit of 4096 pixels a side and 8388608 pixels in all");
    }
}

TEST(RenderTexture, APngChunkThatRunsPastTheEndOfTheFileIsRefusedBeforeDecoding) {
    // The decoder would grow its buffer to the length a chunk claims, gigabytes, before reading it.
    auto png = pngClaiming(4, 4, 4, 4);
    // This is offset 33, where the second chunk starts with its length; its type follows 4 bytes
    // later. The 12 stands for the length, type and checksum fields around the IHDR chunk's 13
    // data bytes.
    const std::size_t idat = 8 + 12 + 13; // after the signature and the IHDR chunk
    ASSERT_TRUE(std::equal(png.begin() + idat + 4, png.begin() + idat + 8, "IDAT"));
    // Only the length field is overwritten. A PNG chunk's checksum covers type and data but not
    // the length, so the rest of the chunk remains valid and the length is the sole reason for
    // refusal.
    for (int i = 0; i < 4; ++i)
        png[idat + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0x1c494441u >> (24 - 8 * i));
    std::string error;
    EXPECT_EQ(Texture::decode(png, "picture.png", &error), nullptr);
    EXPECT_EQ(error, "picture.png: not an image (a PNG chunk runs past the end of the file)");
    // With a trailer after IEND the file is still whole.
    auto whole = pngClaiming(4, 4, 4, 4);
    // A single byte is too short to be a chunk, so a check that kept looking for chunks after IEND
    // would wrongly report a file cut short.
    whole.push_back(0);
    EXPECT_NE(Texture::decode(whole, "picture.png", &error), nullptr) << error;
}

TEST(RenderTexture, PicturesOtherThanPngAndJpegAreRefusedBeforeDecoding) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The third entry has a .png name and no bytes at all: the contents decide, not the extension,
    // and an empty buffer gets the same message as a foreign format.
    const Case cases[] = {
        // A 16-bit PNM header claiming 5440 x 14 pixels in 15 bytes: the decoder read past its buffer.
        {"claims.pgm",
         {0x50, 0x35, 0x34, 0x34, 0x30, 0x0d, 0x31, 0x34, 0x0d, 0x34, 0x34, 0x33, 0x34, 0x34, 0x44}},
        {"tiny.bmp", {'B', 'M', 0x3a, 0, 0, 0, 0, 0, 0,    0, 0x36, 0, 0, 0, 0x28, 0, 0, 0, 1, 0,
                      0,   0,   1,    0, 0, 0, 1, 0, 0x18, 0, 0,    0, 0, 0, 4,    0, 0, 0, 0, 0,
                      0,   0,   0,    0, 0, 0, 0, 0, 0,    0, 0,    0, 0, 0, 0,    0, 0, 0}},
        {"empty.png", {}},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(Texture::decode(c.bytes, c.name, &error), nullptr) << c.name;
        EXPECT_EQ(error, std::string(c.name) + ": not an image (only PNG and JPEG pictures are read)");
    }
    // A JPEG still is one: the smallest baseline picture stb reads is too long to inline here, so the
    // check is that its signature passes on to the decoder, which then speaks for itself.
    const std::vector<std::uint8_t> jpegStart = {0xff, 0xd8, 0xff, 0xe0, 0, 0x10};
    std::string error;
    EXPECT_EQ(Texture::decode(jpegStart, "cut.jpg", &error), nullptr);
    EXPECT_EQ(error.find("only PNG and JPEG"), std::string::npos) << error;
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix. The rest of the message is the decoder's own wording and is left open.
    EXPECT_EQ(error.rfind("cut.jpg: not an image (", 0), 0u) << error;
}

TEST(RenderTexture, AHeaderThatDecodesToNoPixelsIsNotAnImage) {
    // A PNM header the decoder reads as a side of 0 (found by fuzzing).
    const std::vector<std::uint8_t> bytes = {
        0x50, 0x35, 0x35, 0x35, 0x35, 0x46, 0x35, 0x35, 0x35, 0x35, 0x35, 0x35, 0x26, 0x35,
        0x35, 0x35, 0x35, 0x35, 0x35, 0x35, 0x35, 0x35, 0x35, 0x35, 0x35, 0x35, 0x0a, 0x4e,
        0x89, 0x47, 0x7a, 0x1a, 0x1f, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
        0x00, 0x00, 0xff, 0x09, 0x00, 0x00, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00, 0x8c, 0x98,
        0x16, 0x45, 0xbd, 0x00, 0x49, 0x00, 0x00, 0x00, 0x4e, 0x00, 0x8c, 0x9a, 0xc1, 0xa2};
    std::string error;
    EXPECT_EQ(Texture::decode(bytes, "picture.pgm", &error), nullptr);
    // Only the start of the message is fixed, so the test holds whether the bytes are turned away
    // by their signature or by their size.
    EXPECT_EQ(error.rfind("picture.pgm: not an image", 0), 0u) << error;
}

TEST(RenderTexture, APictureExactlyAtThePixelLimitGoesOnToTheDecoder) {
    // 4096 x 2048 is the cap itself: the header passes, and the decoder then finds the two rows of
    // real pixels too few, which it reports in its own words.
    const auto png = pngClaiming(2, 2, 4096, 2048);
    std::string error;
    EXPECT_EQ(Texture::decode(png, "picture.png", &error), nullptr);
    EXPECT_EQ(error.find("larger than the limit"), std::string::npos) << error;
    EXPECT_NE(error.find("picture.png: not an image"), std::string::npos) << error;
}

// ---------------------------------------------------------------------------------------------------
// Headless frames: the flat layer, the overlay pass, screenshots.

namespace {
// Records what one OnGUI call sees. The fields start at values a working pass cannot leave behind:
// clicked is true so that a later false proves the button was really submitted, and the frame
// number is -1.
struct OverlayUser : Behaviour {
    int guiCalls = 0;
    bool clicked = true;
    ImVec2 display{0, 0};
    int imguiFrame = -1;
    void OnGUI() override {
        ++guiCalls;
        display = ImGui::GetIO().DisplaySize;
        imguiFrame = ImGui::GetFrameCount();
        ImGui::Begin("Debug");
        ImGui::Text("frame %d", guiCalls);
        clicked = ImGui::Button("Press");
        // ImGui requires End after each Begin, whatever Begin returned, which is why nothing here
        // returns early.
        ImGui::End();
    }
};
} // namespace

TEST(RenderHeadless, OverlayPassRunsWithoutAWindow) {
    Engine engine;
    RenderService& service = RenderService::installHeadless(engine, 800, 600);
    EXPECT_TRUE(service.headless());
    auto* user = GameObject::create("Overlay")->addComponent<OverlayUser>();
    for (int i = 0; i < 3; ++i)
        engine.frame(kFrame);
    EXPECT_EQ(user->guiCalls, 3);
    EXPECT_FLOAT_EQ(user->display.x, 800.0f);
    EXPECT_FLOAT_EQ(user->display.y, 600.0f);
    // Three also means that ImGui's counter began at zero with this engine; a context carried over
    // from an earlier test would show a higher number.
    EXPECT_EQ(user->imguiFrame, 3) << "one overlay frame per engine frame";
    EXPECT_FALSE(user->clicked);
}

TEST(RenderHeadless, FlatLayerIsProducedEveryFrame) {
    Engine engine;
    RenderService& service = RenderService::installHeadless(engine, 640, 480);
    int produced = 0;
    // The token keeps the producer registered. The lambda refers to the local counter, so the
    // token is declared after it and is therefore destroyed before it.
    auto token = Draw2D::addProducer([&] {
        ++produced;
        Draw2D::quad(Quad2D{{0, 0}, {10, 10}});
        Draw2D::text(Text2D{{0, 0}, {100, 20}, "score"});
    });
    engine.frame(kFrame);
    engine.frame(kFrame);
    EXPECT_EQ(produced, 2);
    // Each run adds one quad and one text, so two frames give 2 commands if the list is emptied in
    // between and 4 if it is not.
    EXPECT_EQ(Draw2D::commands().size(), 2u) << "the list is refilled, not appended to";
    // The cast to a reference throws when the backend is of another type, so a wrong backend fails
    // the test instead of giving a null to read through.
    const auto& backend = dynamic_cast<const NullBackend&>(service.backend());
    EXPECT_EQ(backend.lastFlatCount(), 2u);
    // Dropping the token ends the registration. The frame after it must still clear the list, or
    // the last commands would go on being drawn.
    token.reset();
    engine.frame(kFrame);
    EXPECT_EQ(produced, 2);
    EXPECT_TRUE(Draw2D::commands().empty());
}

TEST(RenderHeadless, ScreenshotsSayThereAreNoPixels) {
    Engine engine;
    RenderService& service = RenderService::installHeadless(engine, 320, 240);
    TempDir dir;
    std::string error;
    EXPECT_FALSE(service.screenshot(dir.path / "now.png", &error));
    EXPECT_NE(error.find("headless"), std::string::npos);
    // Remembers the log's length so that the search below looks only at lines added from here on,
    // not at output from earlier tests.
    const std::size_t from = Debug::lines().size();
    // A request is only noted here and dealt with by the next frame. When it fails there it is
    // given up rather than tried again: it stops pending, leaves an error and a log line, and
    // creates no file.
    service.requestScreenshot(dir.path / "later.png");
    EXPECT_TRUE(service.screenshotPending());
    engine.frame(kFrame);
    EXPECT_FALSE(service.screenshotPending());
    EXPECT_FALSE(service.lastScreenshotError().empty());
    EXPECT_TRUE(Debug::contains("Screenshot not taken", from));
    EXPECT_FALSE(fs::exists(dir.path / "later.png"));
}

// ---------------------------------------------------------------------------------------------------
// The flat layer's geometry and text layout.

TEST(RenderFlat, FillsCoverTheirShare) {
    struct Case {
        FillMethod fill;
        float amount;
        glm::vec2 min, max;
        float share; // of the rectangle's area
    };
    // The first row shows that the amount is ignored without a fill method, and the 1.5 row that
    // it is capped at 1. The partial radial rows use squares and multiples of an eighth because
    // only there does the share of the angle equal the share of the area: 45 degrees of a 20 x 20
    // square is a triangle of 10 * 10 / 2 = 50 out of 400. At a sixteenth the area would be about
    // 0.052, not 0.0625.
    const Case cases[] = {
        {FillMethod::None, 0.3f, {0, 0}, {40, 20}, 1.0f},
        {FillMethod::Horizontal, 0.25f, {10, 10}, {50, 30}, 0.25f},
        {FillMethod::Horizontal, 0.0f, {10, 10}, {50, 30}, 0.0f},
        {FillMethod::Vertical, 0.6f, {0, 0}, {40, 20}, 0.6f},
        {FillMethod::Vertical, 1.5f, {0, 0}, {40, 20}, 1.0f},
        {FillMethod::Radial360, 0.125f, {0, 0}, {20, 20}, 0.125f},
        {FillMethod::Radial360, 0.5f, {0, 0}, {20, 20}, 0.5f},
        {FillMethod::Radial360, 0.625f, {0, 0}, {20, 20}, 0.625f},
        {FillMethod::Radial360, 1.0f, {5, 5}, {45, 25}, 1.0f},
    };
    for (const auto& c : cases) {
        Quad2D q;
        q.min = c.min;
        q.max = c.max;
        q.fill = c.fill;
        q.fillAmount = c.amount;
        std::vector<FlatVertex> v;
        appendQuad(q, v);
        const float full = (c.max.x - c.min.x) * (c.max.y - c.min.y);
        // Dividing by the full area makes one tolerance fit rectangles of different sizes. For an
        // amount of 0 the covered area has to be zero too.
        EXPECT_NEAR(coveredArea(v) / full, c.share, 1e-3f) << static_cast<int>(c.fill) << " " << c.amount;
        for (const auto& p : v) {
            EXPECT_GE(p.position.x, c.min.x - 1e-3f);
            EXPECT_LE(p.position.x, c.max.x + 1e-3f);
            EXPECT_GE(p.position.y, c.min.y - 1e-3f);
            EXPECT_LE(p.position.y, c.max.y + 1e-3f);
        }
    }

    // The first eighth of a radial fill is the wedge right of the top centre.
    Quad2D q{{0, 0}, {20, 20}};
    q.fill = FillMethod::Radial360;
    q.fillAmount = 0.125f;
    std::vector<FlatVertex> v;
    appendQuad(q, v);
    // That wedge has its corners at the centre (10, 10), the top middle (10, 20) and the corner
    // (20, 20), so no vertex may lie left of or below the centre. This fixes where the fill starts
    // and that it runs clockwise.
    for (const auto& p : v) {
        EXPECT_GE(p.position.x, 10.0f - 1e-3f);
        EXPECT_GE(p.position.y, 10.0f - 1e-3f);
    }

    // Texture coordinates follow the cut; the image's bottom row is at the quad's bottom edge.
    Quad2D h{{0, 0}, {100, 50}};
    h.fill = FillMethod::Horizontal;
    h.fillAmount = 0.5f;
    // appendQuad adds to what is already in the vector, so the wedge's vertices have to go first.
    v.clear();
    appendQuad(h, v);
    float maxU = 0.0f;
    for (const auto& p : v) {
        maxU = std::max(maxU, p.uv.x);
        if (p.position.y == 0.0f) {
            EXPECT_FLOAT_EQ(p.uv.y, 1.0f) << "bottom edge samples the last stored row";
        }
    }
    // The cut at x = 50 of 100 must show the left half of the image; a largest u of 1 would mean
    // the whole image was squeezed into the half.
    EXPECT_FLOAT_EQ(maxU, 0.5f);
}

TEST(RenderText, LayoutWrapsAndAligns) {
    auto font = Font::defaultFont();
    ASSERT_TRUE(font) << "the DejaVu Sans font is one of the game's dependencies";
    ASSERT_TRUE(font->atlas());

    // The box is 160 wide and 200 high with its top at y = 300, far too narrow for the sentence on
    // one line but high enough for several lines of size 20.
    Text2D t;
    t.min = {100, 100};
    t.max = {260, 300};
    t.size = 20.0f;
    t.text = "Reach the checkpoint before the timer runs out";
    const TextLayout wrapped = font->layout(t);
    ASSERT_GT(wrapped.lineWidths.size(), 1u);
    for (float w : wrapped.lineWidths)
        EXPECT_LE(w, 160.0f + 1e-3f);
    for (const auto& g : wrapped.glyphs) {
        EXPECT_GE(g.min.x, t.min.x - 2.0f);
        EXPECT_LE(g.max.x, t.max.x + 2.0f);
        EXPECT_LE(g.max.y, t.max.y + 1e-3f) << "top alignment keeps glyphs under the top edge";
        // Atlas rows run downwards while the layout's y runs upwards, so the top of a glyph has
        // the larger position but the smaller texture coordinate.
        EXPECT_LT(g.uvTopLeft.y, g.uvBottomRight.y);
    }

    // With wrapping off the sentence stays on one line even though it is wider than the box; a
    // line break written in the text still splits it.
    t.wrap = false;
    EXPECT_EQ(font->layout(t).lineWidths.size(), 1u);
    t.text = "one\ntwo";
    EXPECT_EQ(font->layout(t).lineWidths.size(), 2u);

    struct Case {
        TextAlign h, v;
    };
    t.text = "Mission";
    const float width = font->measure("Mission", t.size);
    EXPECT_GT(width, 0.0f);
    for (const auto& c : {Case{TextAlign::Start, TextAlign::Start},
                          Case{TextAlign::Middle, TextAlign::Middle}, Case{TextAlign::End, TextAlign::End}}) {
        t.horizontal = c.h;
        t.vertical = c.v;
        const TextLayout l = font->layout(t);
        ASSERT_FALSE(l.glyphs.empty());
        // The starting values lie beyond any glyph, so the first one sets all four sides of the
        // box that the loop grows around the line.
        float left = 1e9f, right = -1e9f, top = -1e9f, bottom = 1e9f;
        for (const auto& g : l.glyphs) {
            left = std::min(left, g.min.x);
            right = std::max(right, g.max.x);
            top = std::max(top, g.max.y);
            bottom = std::min(bottom, g.min.y);
        }
        // For the middle case the text is centred on x = 180, halfway between 100 and 260. The
        // tolerance of 3 leaves room for the gap between a glyph's visible edge and the position
        // where its advance starts.
        const float expectLeft = c.h == TextAlign::Start    ? 100.0f
                                 : c.h == TextAlign::Middle ? 180.0f - width / 2
                                                            : 260.0f - width;
        EXPECT_NEAR(left, expectLeft, 3.0f) << static_cast<int>(c.h);
        // A line is taken to be as high as the text size, 20. Start puts its top at the box's top,
        // 300; Middle is centred on 200, so its top is at 210; End rests on 100, so its top is at
        // 120.
        const float lineTop = c.v == TextAlign::Start ? 300.0f : c.v == TextAlign::Middle ? 210.0f : 120.0f;
        EXPECT_LE(top, lineTop + 1e-3f);
        EXPECT_GE(bottom, lineTop - t.size - 1e-3f) << "glyphs stay within their line";
        // Rules out glyphs shrunk to almost nothing, which would pass the two limits above.
        EXPECT_GT(top - bottom, t.size * 0.5f);
    }
}

// ---------------------------------------------------------------------------------------------------
// The window, when a display is there (CI runs the test binary under Xvfb too).

// A material is colour x vertex colour x texture, plus light of its own: a quad facing the camera,
// its left half red and right half blue by texture, tinted by green vertex colours on one of two quads,
// and one quad unlit but glowing.
TEST(RenderWindow, MaterialsMultiplyVertexColourAndTextureAndAddTheirOwnLight) {
    Engine engine;
    std::string error;
    // The environment is checked first, so without a display no window is attempted and the error
    // text stays empty. The window's 320 x 240 is repeated as plain numbers in the pixel lookup
    // below.
    if (!std::getenv("DISPLAY") || !RenderService::installWindow(engine, 320, 240, "material test", &error))
        GTEST_SKIP() << "no display: " << error;
    // Fog would mix its own colour into the quads and blur the near-zero channels checked below.
    engine.service<RenderService>()->lighting().fog = false;
    Camera* cam = makeCamera({0, 0, -5}, {0, 0, 0});
    cam->clearColour = {0, 0, 0, 1};
    // Facing -Z (towards the camera), wound clockwise as seen from there.
    auto quad = [](glm::vec4 colour) {
        // The corners run bottom left, top left, top right, bottom right. The bottom ones have a v
        // of 1 because the first stored texture row is the top one.
        return Mesh::fromArrays({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}}, {0, 1, 2, 0, 2, 3},
                                std::vector<glm::vec3>(4, {0, 0, -1}), std::vector<glm::vec4>(4, colour),
                                {{0, 1}, {0, 0}, {1, 0}, {1, 1}}, "quad");
    };
    auto split = std::make_shared<Texture>(2, 1, std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 255});
    auto place = [](const std::shared_ptr<Mesh>& mesh, glm::vec3 at) {
        auto* r = GameObject::create("Quad")->addComponent<MeshRenderer>();
        r->transform().setPosition(at);
        r->mesh = mesh;
        return r;
    };
    MeshRenderer* textured = place(quad({1, 1, 1, 1}), {-1.6f, 0.8f, 0});
    textured->texture = split;
    MeshRenderer* tinted = place(quad({0, 1, 0, 1}), {1.6f, 0.8f, 0});
    tinted->texture = split;
    MeshRenderer* glowing = place(quad({1, 1, 1, 1}), {0, -1.4f, 0});
    // A black surface colour cancels all reflected light, so what remains on this quad is its own
    // light.
    glowing->colour = {0, 0, 0, 1};
    glowing->emissive = {1.0f, 0.8f, 0.0f};

    TempDir dir;
    engine.frame(kFrame);
    ASSERT_TRUE(engine.service<RenderService>()->screenshot(dir.path / "shot.png", &error)) << error;
    auto shot = Texture::load(dir.path / "shot.png", &error);
    ASSERT_TRUE(shot) << error;
    // Looks up the screenshot's pixel under a world point. Screen y counts from the bottom and
    // image rows from the top, so y = 0 reads row 239; the index is row * 320 + column, times 4
    // channels. The point has to be on screen, as a negative coordinate would turn into a huge
    // index.
    auto at = [&](glm::vec3 world) {
        const glm::vec3 s = cam->worldToScreenPoint(world);
        const std::size_t i =
            (static_cast<std::size_t>(239 - static_cast<int>(s.y)) * 320 + static_cast<std::size_t>(s.x)) * 4;
        return glm::ivec3(shot->pixels()[i], shot->pixels()[i + 1], shot->pixels()[i + 2]);
    };
    // The textured quad spans x from -2.6 to -0.6, so these points have a u of 0.25 and 0.75.
    // Those are the centres of the two texels, where filtering mixes in nothing of the neighbour.
    const glm::ivec3 red = at({-2.1f, 0.8f, 0}), blue = at({-1.1f, 0.8f, 0});
    EXPECT_GT(red.r, 80);
    EXPECT_LT(red.b, 20) << "the texture's left texel";
    EXPECT_GT(blue.b, 80);
    EXPECT_LT(blue.r, 20) << "the texture's right texel";
    // The same u of 0.25 on the tinted quad. The red texel (1, 0, 0) times green (0, 1, 0) is
    // black in each channel, while adding the colours instead would leave both red and green.
    const glm::ivec3 tintedRed = at({1.1f, 0.8f, 0});
    EXPECT_LT(tintedRed.r, 20) << "green vertex colours take the red out of the texture";
    EXPECT_LT(tintedRed.g, 20);
    const glm::ivec3 glow = at({0, -1.4f, 0});
    // The limits sit a little below full red and below 0.8 * 255 = 204 for green.
    EXPECT_GT(glow.r, 230);
    EXPECT_GT(glow.g, 180);
    EXPECT_LT(glow.b, 20) << "a black surface shows its own light";
}

// One mesh, one layered texture: each vertex picks its layer, in the colour texture and in the light
// texture alike, so quads of different pictures draw in one batch.
TEST(RenderWindow, EachVertexPicksItsLayerOfALayeredTexture) {
    Engine engine;
    std::string error;
    if (!std::getenv("DISPLAY") || !RenderService::installWindow(engine, 320, 240, "layer test", &error))
        GTEST_SKIP() << "no display: " << error;
    engine.service<RenderService>()->lighting().fog = false;
    engine.service<RenderService>()->lighting().shadows = false;
    Camera* cam = makeCamera({0, 0, -5}, {0, 0, 0});
    cam->clearColour = {0, 0, 0, 1};
    auto solid = [](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        return std::make_shared<Texture>(
            2, 2, std::vector<std::uint8_t>{r, g, b, 255, r, g, b, 255, r, g, b, 255, r, g, b, 255});
    };
    // No vertex uses layer 0, which is red. If the layer number were ignored, red would appear on
    // the left quad, where the checks below expect almost none.
    auto colours =
        Texture::layered({solid(255, 0, 0), solid(0, 255, 0), solid(0, 0, 255)}, "colours", &error);
    ASSERT_TRUE(colours) << error;
    auto lights = Texture::layered({solid(0, 0, 0), solid(0, 0, 0), solid(255, 255, 255)}, "lights", &error);
    ASSERT_TRUE(lights) << error;
    // Two quads facing -Z, wound clockwise as seen from the camera: layer 1 on the left, 2 on the right.
    std::vector<glm::vec3> v;
    std::vector<std::uint32_t> idx;
    std::vector<float> layers;
    // The second quad starts at base 4, giving the indices 4, 5, 6, 4, 6, 7, and the layer list
    // ends as four times 1 followed by four times 2, one entry per vertex.
    for (const float x : {-1.6f, 1.6f}) {
        const auto base = static_cast<std::uint32_t>(v.size());
        v.insert(v.end(), {{x - 1, -1, 0}, {x - 1, 1, 0}, {x + 1, 1, 0}, {x + 1, -1, 0}});
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        layers.insert(layers.end(), 4, x < 0 ? 1.0f : 2.0f);
    }
    // The vertices share a single texture coordinate, so nothing but the layer number can make the
    // two quads differ. The empty list stands for no vertex colours.
    auto mesh = Mesh::fromArrays(v, idx, std::vector<glm::vec3>(8, {0, 0, -1}), {},
                                 std::vector<glm::vec2>(8, glm::vec2(0.5f)), layers, "two quads");
    ASSERT_EQ(mesh->layers().size(), 8u);
    auto* r = GameObject::create("Quads")->addComponent<MeshRenderer>();
    r->mesh = mesh;
    r->texture = colours;
    r->emissiveTexture = lights;
    // The light colour is multiplied by the light texture, so red comes through only where that
    // texture is white, in layer 2.
    r->emissive = {1.0f, 0.0f, 0.0f};

    TempDir dir;
    engine.frame(kFrame);
    // There is one camera and hence one pass; two different pictures in it must still cost a
    // single batch.
    EXPECT_EQ(engine.service<RenderService>()->passes()[0].list.batches().size(), 1u);
    ASSERT_TRUE(engine.service<RenderService>()->screenshot(dir.path / "shot.png", &error)) << error;
    auto shot = Texture::load(dir.path / "shot.png", &error);
    ASSERT_TRUE(shot) << error;
    auto at = [&](glm::vec3 world) {
        const glm::vec3 s = cam->worldToScreenPoint(world);
        const std::size_t i =
            (static_cast<std::size_t>(239 - static_cast<int>(s.y)) * 320 + static_cast<std::size_t>(s.x)) * 4;
        return glm::ivec3(shot->pixels()[i], shot->pixels()[i + 1], shot->pixels()[i + 2]);
    };
    const glm::ivec3 left = at({-1.6f, 0, 0}), right = at({1.6f, 0, 0});
    EXPECT_GT(left.g, 80) << "layer 1 is green";
    EXPECT_LT(left.r, 20) << "and has no light";
    EXPECT_LT(left.b, 20);
    // The right quad's blue comes from its lit colour layer and its red from its own light, so
    // both textures are shown to have used layer 2 for the same vertex.
    EXPECT_GT(right.b, 80) << "layer 2 is blue";
    EXPECT_GT(right.r, 230) << "and lit by its light layer";
    EXPECT_LT(right.g, 20);
}

// Layers are pictures of one size: others are refused with a message naming the odd one.
TEST(RenderTexture, ALayeredTextureTakesPicturesOfOneSizeOnly) {
    std::string error;
    // The packed colour has red in its highest byte and alpha in its lowest, as the pixel check
    // below confirms.
    auto a = Texture::solid(0xff0000ffu, "a"), b = Texture::solid(0x00ff00ffu, "b");
    auto wide = std::make_shared<Texture>(2, 1, std::vector<std::uint8_t>(8, 255), "wide");
    auto both = Texture::layered({a, b}, "both", &error);
    ASSERT_TRUE(both) << error;
    EXPECT_TRUE(both->isLayered());
    EXPECT_EQ(both->layers(), 2);
    EXPECT_EQ(both->width(), 1);
    EXPECT_EQ(both->height(), 1);
    // Layers are stored one after the other, so layer 1 begins at width * height * 4, here at byte
    // 4.
    EXPECT_EQ(both->pixels(), (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255}));
    EXPECT_FALSE(a->isLayered());
    EXPECT_FALSE(Texture::layered({a, wide}, "odd", &error));
    EXPECT_NE(error.find("layer 1 (wide)"), std::string::npos) << error;
    // An empty list is an error too, not a texture with zero layers.
    EXPECT_FALSE(Texture::layered({}, "none", &error));
    EXPECT_FALSE(Texture::layered({both}, "nested", &error)) << "a layered texture is not one picture";
}

TEST(RenderWindow, DrawsTheSceneAndFeedsInput) {
    Engine engine;
    std::string error;
    if (!std::getenv("DISPLAY") || !RenderService::installWindow(engine, 320, 240, "render test", &error))
        GTEST_SKIP() << "no display: " << error;
    RenderService& service = *engine.service<RenderService>();
    ASSERT_FALSE(service.headless());
    EXPECT_EQ(service.viewportSize(), glm::ivec2(320, 240));

    Camera* cam = makeCamera({0, 0, -5}, {0, 0, 0});
    cam->clearColour = {0, 0, 1, 1};
    // The plain clear colour, not the sky, is what this checks behind the box.
    service.lighting().sky = false;
    MeshRenderer* box = makeBox({0, 0, 0});
    box->transform().setLocalScale({2, 2, 2});
    box->colour = {1, 0, 0, 1};
    // The green square covers the bottom-left 40 x 40 pixels, and the text stays in the top-right
    // corner from y = 200 up, away from the pixels sampled below.
    auto token = Draw2D::addProducer([] {
        Quad2D q{{0, 0}, {40, 40}};
        q.colour = {0, 1, 0, 1};
        Draw2D::quad(q);
        Draw2D::text(Text2D{{200, 200}, {320, 240}, "Downtown"});
    });
    GameObject::create("Overlay")->addComponent<OverlayUser>();

    TempDir dir;
    engine.frame(kFrame);
    ASSERT_TRUE(service.screenshot(dir.path / "shot.png", &error)) << error;
    auto shot = Texture::load(dir.path / "shot.png", &error);
    ASSERT_TRUE(shot) << error;
    ASSERT_EQ(shot->width(), 320);
    ASSERT_EQ(shot->height(), 240);
    // Takes y from the bottom, like the flat layer, and flips it to the stored rows: 20 reads row
    // 219.
    auto pixel = [&](int x, int yFromBottom) {
        const std::size_t i =
            (static_cast<std::size_t>(239 - yFromBottom) * 320 + static_cast<std::size_t>(x)) * 4;
        return glm::ivec3(shot->pixels()[i], shot->pixels()[i + 1], shot->pixels()[i + 2]);
    };
    // The three points are the middle of the box, a spot inside the green square, and one to the
    // right of both and below the text, where only the clear colour should show.
    const glm::ivec3 centre = pixel(160, 120), corner = pixel(10, 10), sky = pixel(300, 20);
    EXPECT_GT(centre.r, 100);
    EXPECT_LT(centre.b, 60) << "the lit red box fills the middle";
    EXPECT_GT(corner.g, 200);
    EXPECT_LT(corner.r, 40) << "the green quad sits in the bottom-left corner";
    EXPECT_GT(sky.b, 200);
    EXPECT_LT(sky.r, 40) << "the clear colour elsewhere";

    // The queued way must give a file as well; the frame that follows takes the picture, and an
    // empty error text marks success.
    service.requestScreenshot(dir.path / "queued.png");
    engine.frame(kFrame);
    EXPECT_TRUE(service.lastScreenshotError().empty()) << service.lastScreenshotError();
    EXPECT_TRUE(fs::exists(dir.path / "queued.png"));

    // Window events become input, y measured from the bottom.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_W;
    SDL_PushEvent(&key);
    // The pointer really goes there too: the X server reports where the pointer is, and its report of
    // the window appearing under the pointer may come in after the click; a move to the click's place
    // queued behind it keeps the last word with the click's position.
    if (SDL_Window* window = SDL_GL_GetCurrentWindow()) SDL_WarpMouseInWindow(window, 30, 40);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 30;
    click.button.y = 40;
    SDL_PushEvent(&click);
    // One frame takes in the queued events, key before click, and makes them visible to Input.
    engine.frame(kFrame);
    EXPECT_TRUE(Input::getKey(Key::W));
    EXPECT_TRUE(Input::getMouseButton(0));
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 30.0f);
    // Row 40 from the top of a window with rows 0 to 239 is row 199 from the bottom, hence the
    // extra 1.
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 240.0f - 1.0f - 40.0f);
    // No key-up or button-up event was pushed, so without this the key and the button would stay
    // held in the input state.
    InputFeed::releaseAll();
    engine.frame(kFrame);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // A quit event only raises a flag on the engine; the frame itself still returns normally.
    engine.frame(kFrame);
    EXPECT_TRUE(engine.quitRequested());
}

// ---------------------------------------------------------------------------------------------------
// The console reaches cameras and renderers by their registered names.

TEST(RenderConsole, CameraAndRendererFieldsByName) {
    Engine engine;
    makeCamera({0, 0, 0}, {0, 0, 0}, "Cam");
    MeshRenderer* box = makeBox({0, 0, 10}, "Box");
    box->colour = {1, 0, 0, 1};
    std::ostringstream out, err;
    CommandRunner runner(out, err);
    // Setting a field does not refresh isVisible by itself, so a frame is run before each check. A
    // far plane of 8 first cuts off the box at z = 10. Moving it to 50 would bring the box back,
    // so the last false is owed to the disabled renderer alone.
    std::istringstream script(R"(frames 1
expect "Box"/MeshRenderer.isVisible == true
expect "Box"/MeshRenderer.colour == (1, 0, 0, 1)
set "Cam"/Camera.fieldOfView 45
set "Cam"/Camera.nearClipPlane 0.5
set "Cam"/Camera.farClipPlane 8
expect "Cam"/Camera.enabled == true
frames 1
expect "Box"/MeshRenderer.isVisible == false
set "Cam"/Camera.farClipPlane 50
set "Box"/MeshRenderer.enabled false
frames 1
expect "Box"/MeshRenderer.isVisible == false
get "Cam"/Camera.fieldOfView
)");
    EXPECT_EQ(runner.runScript(script), 0) << out.str() << err.str();
    EXPECT_NE(out.str().find("fieldOfView = 45"), std::string::npos) << out.str();
    // The camera carries no tag here, so main() returns it as the one enabled camera. Reading the
    // C++ fields then shows that the script changed the real components and not copies.
    auto* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.5f);
    EXPECT_FALSE(box->enabled());
}
