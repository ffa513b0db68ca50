// The weapon's presentation: effects switched on by each shot, casings, the flickering flash, the
// growing tracer, sounds and clips that follow the status, and the diagnostic overlay.
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/GUI.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderService.h"
#include "game/combat/MuffGenerator.h"
#include "game/combat/MuzzleFX.h"
#include "game/combat/TraceFX.h"
#include "game/combat/TraceFXLine.h"
#include "game/combat/WeaponAnimation.h"
#include "game/combat/WeaponBasicUI.h"
#include "game/combat/WeaponFX.h"
#include "game/combat/WeaponFXKit.h"
#include "game/combat/WeaponGeneric.h"
#include "game/combat/WeaponSounds.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

using game::WeaponStatus;
// The fixed step behind the frame counts in these tests: 5 frames are 0.083 s and 60 are one
// second. Changing it shifts the expected values that are written as frame counts or as z steps.
constexpr float kFrame = 1.0f / 60.0f;
// Far enough ahead that the weapon's own per-frame step never turns a status set here back to idle.
constexpr float kLongAfter = 1.0e6f;

// A fresh engine for one test, with nothing left over from the test before. It has to be created
// before any GameObject, and objects made in it should not be used after it goes out of scope.
struct World {
    engine::Engine engine;
    World() {
        engine::RenderService::installHeadless(engine, 1280, 720);
        // A fixed seed makes the tests that really draw at random, such as the 400 shots and the
        // flickering flash, give the same result on each run.
        engine::Random::seed(42);
        engine::Random::clearQueue();
        engine::InputFeed::releaseAll();
    }
    // Draws queued by a test but not consumed would otherwise decide the first matching draw of a
    // later test.
    ~World() { engine::Random::clearQueue(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(kFrame);
    }
};

// A weapon object as a shot leaves it: the status is set here directly, and `nextFire` is pushed out
// so the weapon's per-frame step leaves the status alone.
game::WeaponGeneric* makeWeapon(const char* name = "Gun") {
    return engine::GameObject::create(name)->addComponent<game::WeaponGeneric>();
}
void setStatus(game::WeaponGeneric& w, WeaponStatus s) {
    w.weaponStatus = s;
    w.nextFire = kLongAfter;
    w.ammo.inReload = false;
}
// Delivers the shot at once, without running a frame, so callers can check its effects on the next
// line. No ammunition is spent and no time passes; the message reaches the weapon's object and the
// objects below it.
void shot(game::WeaponGeneric& w) {
    setStatus(w, WeaponStatus::fire);
    engine::broadcastMessage(w.gameObject(), "Activate");
}

// Rounds to a thousandth so that EXPECT_EQ can compare rotated vectors: 0.99998 and 1 both become
// 1. Compare against round expected values, since two close numbers on either side of a rounding
// step would still differ.
glm::vec3 approx(const glm::vec3& v) {
    return glm::round(v * 1000.0f) / 1000.0f;
}

// ---------------------------------------------------------------------------------------------------
// WeaponFX

TEST(WeaponFX, StartPullsResetEntriesOntoTheWeaponSwitchedOffAndLeavesTheOthers) {
    World w;
    auto* gun = makeWeapon();
    gun->transform().setPosition({1, 2, 3});
    gun->transform().setEulerAngles({0, 90, 0});
    auto* fx = gun->gameObject().addComponent<game::WeaponFX>();
    auto* pulled = engine::GameObject::create("Flash");
    pulled->transform().setPosition({10, 0, 0});
    auto* kept = engine::GameObject::create("Smoke");
    kept->transform().setPosition({-5, 0, 0});
    // The values after the object are, in order, the random flag, the reset flag, the activity
    // time in seconds and the moment at which the effect goes out. The two entries differ in the
    // reset flag, which is what decides whether Start moves them.
    fx->FXs = {{"flash", pulled, false, true, 0.1f, 0.0f}, {"smoke", kept, false, false, 0.1f, 0.0f}};
    w.frames(1);

    EXPECT_FALSE(pulled->activeSelf());
    EXPECT_EQ(pulled->transform().parent(), &gun->transform());
    // Moved from (10, 0, 0) to the weapon's own position, and turned with it, rather than keeping
    // its old place in the world under a new parent.
    EXPECT_EQ(approx(pulled->transform().position()), approx(glm::vec3(1, 2, 3)));
    EXPECT_EQ(approx(pulled->transform().forward()), approx(gun->transform().forward()));
    EXPECT_EQ(kept->transform().parent(), nullptr);
    EXPECT_EQ(kept->transform().position(), glm::vec3(-5, 0, 0));
}

TEST(WeaponFX, EachShotShowsTheEntryForItsActivityTimeThenHidesIt) {
    World w;
    auto* gun = makeWeapon();
    // The receiver sits below the weapon's object: the shot's message goes down the hierarchy.
    auto* holder = engine::GameObject::create("FX", &gun->transform());
    auto* fx = holder->addComponent<game::WeaponFX>();
    auto* flash = engine::GameObject::create("Flash", &gun->transform());
    fx->FXs = {{"flash", flash, false, false, 0.1f, 0.0f}};
    w.frames(1);
    EXPECT_FALSE(flash->activeSelf()) << "an effect never shot is out";

    shot(*gun);
    const float firedAt = engine::Time::time();
    EXPECT_TRUE(flash->activeSelf());
    // The field holds a moment on the engine's clock, not a countdown: a shot at time T with an
    // activity time of 0.1 stores T + 0.1.
    EXPECT_FLOAT_EQ(fx->FXs[0].RemainActivityTime, firedAt + 0.1f);
    w.frames(5); // 0.083 s
    EXPECT_TRUE(flash->activeSelf());
    // Seven frames since the shot in total, the first count past 0.1 s that this test looks at;
    // after five the effect was still inside its time.
    w.frames(2); // 0.117 s
    EXPECT_FALSE(flash->activeSelf());
}

TEST(WeaponFX, ARandomEntryFollowsTheCoinAndALosingDrawHidesWhatStillShows) {
    struct Case {
        const char* name;
        std::vector<int> draws; // from {-1, 0}; 0 shows
        std::vector<bool> shown;
    };
    const Case cases[] = {
        {"heads", {0}, {true}},
        {"tails", {-1}, {false}},
        {"heads then tails, within the activity time", {0, -1}, {true, false}},
        {"tails then heads", {-1, 0}, {false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        auto* gun = makeWeapon();
        auto* fx = gun->gameObject().addComponent<game::WeaponFX>();
        auto* flash = engine::GameObject::create("Flash", &gun->transform());
        auto* steady = engine::GameObject::create("Steady", &gun->transform());
        // Both entries last a full second while a single frame passes between shots, so a flash
        // found hidden was put out by the losing draw and not by its time running out.
        fx->FXs = {{"flash", flash, true, false, 1.0f, 0.0f}, {"steady", steady, false, false, 1.0f, 0.0f}};
        w.frames(1);
        for (std::size_t i = 0; i < c.draws.size(); ++i) {
            // Fixes the outcome of the next draw from the range -1 to 0, so it has to be queued
            // before the shot that makes the draw.
            engine::Random::queueNext(-1, 0, c.draws[i]);
            shot(*gun);
            w.frames(1);
            EXPECT_EQ(flash->activeSelf(), c.shown[i]) << "shot " << i;
            EXPECT_TRUE(steady->activeSelf()) << "an entry without randomize shows on every shot";
        }
    }
}

TEST(WeaponFX, OverManyShotsARandomEntryShowsAboutHalfTheTime) {
    World w;
    auto* gun = makeWeapon();
    auto* fx = gun->gameObject().addComponent<game::WeaponFX>();
    auto* flash = engine::GameObject::create("Flash", &gun->transform());
    // An activity time of 0.01 s is shorter than one frame, so the frame after a shot puts the
    // flash out and the next shot is counted on its own.
    fx->FXs = {{"flash", flash, true, false, 0.01f, 0.0f}};
    w.frames(1);
    int shown = 0;
    constexpr int kShots = 400;
    for (int i = 0; i < kShots; ++i) {
        shot(*gun);
        shown += flash->activeSelf() ? 1 : 0;
        w.frames(1);
    }
    // The count must lie between 160 and 240. A fair coin over 400 shots averages 200 with a
    // standard deviation of 10, so the limits are four deviations away and still catch a lopsided
    // draw.
    EXPECT_GT(shown, kShots * 40 / 100);
    EXPECT_LT(shown, kShots * 60 / 100);
}

TEST(WeaponFX, AnEntryWithoutAnObjectStillKeepsItsTime) {
    World w;
    auto* gun = makeWeapon();
    auto* fx = gun->gameObject().addComponent<game::WeaponFX>();
    // Both flags are set on an entry with a null object, so the reset at start, the random draw
    // and the later hiding all have to cope with having nothing to move or switch.
    fx->FXs = {{"sound only", nullptr, true, true, 0.5f, 0.0f}};
    w.frames(1);
    shot(*gun);
    EXPECT_FLOAT_EQ(fx->FXs[0].RemainActivityTime, engine::Time::time() + 0.5f);
    w.frames(2);
}

// ---------------------------------------------------------------------------------------------------
// MuffGenerator

engine::GameObject* buildTestCasing(bool withBody) {
    auto* casing = engine::GameObject::create(withBody ? "TestCasing" : "TestShell");
    casing->addComponent<engine::BoxCollider>()->setSize(glm::vec3(0.02f));
    // The two variants share everything but the Rigidbody: with one a casing can be given a
    // velocity, without one it can only be placed.
    if (withBody) casing->addComponent<engine::Rigidbody>();
    return casing;
}
// Registered at namespace scope, so both names are known before any test runs and stay known
// across the engines the tests create. The lambda builds the object when a copy is wanted, not
// here.
const engine::TemplateRegistration testCasing("TestCasing", [] { return buildTestCasing(true); });
const engine::TemplateRegistration testShell("TestShell", [] { return buildTestCasing(false); });

// Looks through the current engine's objects and leaves out destroyed ones still in the list, so
// the size of the result is the number of live copies. Copies of a template carry its name
// followed by "(Clone)". The pointers are borrowed; hold a Ref to watch one disappear.
std::vector<engine::GameObject*> objectsNamed(const std::string& name) {
    std::vector<engine::GameObject*> out;
    for (auto& o : engine::Engine::current().objects())
        if (o->isAlive() && o->name() == name) out.push_back(o.get());
    return out;
}

TEST(MuffGenerator, EachShotThrowsACasingFromThePortTurnedAndAlongThePortsForwardAxis) {
    World w;
    auto* gun = makeWeapon();
    auto* port = engine::GameObject::create("Port", &gun->transform());
    port->transform().setPosition({0.5f, 1.0f, 0.0f});
    port->transform().setEulerAngles({0, 90, 0}); // facing +x: out to the right
    auto* gen = port->addComponent<game::MuffGenerator>();
    gen->muff = engine::Prefab{"TestCasing"};
    gen->muffSpeed = 3.0f;
    gen->muffRotation = {0, 0, 90};
    w.frames(1);
    EXPECT_TRUE(objectsNamed("TestCasing(Clone)").empty()) << "nothing thrown before a shot";

    shot(*gun);
    auto casings = objectsNamed("TestCasing(Clone)");
    ASSERT_EQ(casings.size(), 1u);
    engine::GameObject* casing = casings[0];
    EXPECT_TRUE(casing->activeSelf());
    EXPECT_EQ(approx(casing->transform().position()), approx(glm::vec3(0.5f, 1.0f, 0.0f)));
    // The order matters: muffRotation is a turn within the port's own frame, so it goes on the
    // right of the port's world rotation. Swapping the two would turn the casing about the world's
    // axes.
    const glm::quat expected = port->transform().rotation() * engine::quatFromEuler({0, 0, 90});
    EXPECT_EQ(approx(casing->transform().up()), approx(expected * glm::vec3(0, 1, 0)));
    EXPECT_EQ(approx(casing->transform().forward()), approx(expected * glm::vec3(0, 0, 1)));
    // The port is turned 90 degrees about y, so its forward is +x and a speed of 3 gives (3, 0,
    // 0). The casing's own extra turn must not bend its flight.
    EXPECT_EQ(approx(casing->getComponent<engine::Rigidbody>()->velocity()), approx(glm::vec3(3, 0, 0)));

    // Fired without a frame since the first shot, so the second casing has to be a new object
    // beside the first, not the first one reused.
    shot(*gun);
    w.frames(1);
    EXPECT_EQ(objectsNamed("TestCasing(Clone)").size(), 2u) << "one casing per shot";
}

TEST(MuffGenerator, ActivateOnAwakeThrowsOneAtStartAndACasingWithoutABodyIsJustPlaced) {
    struct Case {
        const char* name;
        const char* muff;
        bool activateOnAwake;
        std::size_t afterStart;
    };
    const Case cases[] = {
        {"thrown at start", "TestCasing", true, 1},
        {"nothing at start", "TestCasing", false, 0},
        {"no body, thrown at start", "TestShell", true, 1},
        {"no template", "", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        auto* gen = engine::GameObject::create("Port")->addComponent<game::MuffGenerator>();
        gen->transform().setPosition({0, 2, 0});
        gen->muff = engine::Prefab{c.muff};
        gen->activateOnAwake = c.activateOnAwake;
        // One frame is enough for Start and must not be exceeded: a single further step of
        // ordinary falling would move a casing with a body by nearly 0.003, which approx would
        // tell apart from the port's position.
        w.frames(1);
        const auto copies = objectsNamed(std::string(c.muff) + "(Clone)");
        EXPECT_EQ(copies.size(), c.afterStart);
        for (auto* copy : copies)
            EXPECT_EQ(approx(copy->transform().position()), approx(glm::vec3(0, 2, 0)));
    }
}

TEST(MuffGenerator, TheStockCasingFallsAndRemovesItself) {
    World w;
    auto* gun = makeWeapon();
    gun->transform().setPosition({0, 1.5f, 0});
    game::WeaponFXKit::equip(*gun);
    w.frames(1);
    shot(*gun);
    auto casings = objectsNamed(std::string(game::WeaponFXKit::kCasingTemplate) + "(Clone)");
    ASSERT_EQ(casings.size(), 1u);
    // A Ref, because the casing destroys itself during this test and a plain pointer could not be
    // checked afterwards.
    engine::Ref<engine::GameObject> casing = casings[0];
    const glm::vec3 thrown = casing->getComponent<engine::Rigidbody>()->velocity();
    EXPECT_GT(glm::dot(thrown, gun->transform().right()), 1.0f) << "out to the side";
    w.frames(30);
    // Stops the test before the casing is used if it is already gone. This also means that
    // kCasingLifetime has to stay longer than the half second just run.
    ASSERT_TRUE(casing);
    EXPECT_LT(casing->transform().position().y, 1.5f) << "a real body under gravity";
    // Counts the whole lifetime again on top of the 30 frames already run; the two extra frames
    // make up for the fraction the cast drops and for the removal itself.
    w.frames(static_cast<int>(game::WeaponFXKit::kCasingLifetime / kFrame) + 2);
    EXPECT_FALSE(casing) << "gone after its lifetime";
}

// ---------------------------------------------------------------------------------------------------
// MuzzleFX

TEST(MuzzleFX, EveryFrameTheFlashTakesARandomSizeInRangeAndARollWithinItsLimit) {
    struct Case {
        float scaleParam;
        glm::vec3 scaleVector;
        float rotationSpeed;
    };
    // The cases change the size, the proportions and the roll limit together: the first allows
    // factors from 0.5 to 1.5 and a roll up to 45 degrees, the second factors from 2 to 6 and a
    // roll up to 180.
    for (const Case c : {Case{0.5f, {1, 1, 1}, 0.5f}, Case{2.0f, {1, 2, 0.5f}, 2.0f}}) {
        SCOPED_TRACE(c.scaleParam);
        World w;
        auto* flash = engine::GameObject::create("Flash");
        flash->transform().setLocalEulerAngles({10, 20, 0});
        auto* m = flash->addComponent<game::MuzzleFX>();
        m->scaleParam = c.scaleParam;
        m->scaleVector = c.scaleVector;
        m->rotationSpeed = c.rotationSpeed;
        float lowest = 1e9f, highest = -1e9f;
        std::optional<glm::vec3> previous;
        bool changed = false;
        for (int i = 0; i < 60; ++i) {
            w.frames(1);
            const glm::vec3 scale = flash->transform().localScale();
            // Recovers the one random factor of this frame from x, so that y and z can be checked
            // to have used the same one. A case with a zero x in scaleVector would divide by zero
            // here.
            const float s = scale.x / c.scaleVector.x;
            EXPECT_NEAR(scale.y, c.scaleVector.y * s, 1e-4f);
            EXPECT_NEAR(scale.z, c.scaleVector.z * s, 1e-4f);
            EXPECT_GE(s, c.scaleParam - 1e-5f);
            EXPECT_LE(s, 3.0f * c.scaleParam + 1e-5f);
            lowest = std::min(lowest, s);
            highest = std::max(highest, s);
            // Pitch and yaw have to stay at the 10 and 20 degrees set before the first frame; if
            // each roll were added to the last, z would soon leave its limit.
            const glm::vec3 e = m->eulerAngles;
            EXPECT_NEAR(e.x, 10.0f, 0.05f);
            EXPECT_NEAR(e.y, 20.0f, 0.05f);
            EXPECT_GE(e.z, 0.0f);
            EXPECT_LE(e.z, c.rotationSpeed * 90.0f);
            EXPECT_EQ(approx(flash->transform().localRotation() * glm::vec3(0, 0, 1)),
                      approx(engine::quatFromEuler(e) * glm::vec3(0, 0, 1)));
            if (previous && *previous != scale) changed = true;
            previous = scale;
        }
        EXPECT_TRUE(changed) << "it flickers";
        // Being within range is not enough, as a constant would pass that. The 60 samples must
        // also come near both ends: with a scaleParam of 0.5, one below 0.75 and one above 1.25.
        EXPECT_LT(lowest, 1.5f * c.scaleParam);
        EXPECT_GT(highest, 2.5f * c.scaleParam);
    }
}

// ---------------------------------------------------------------------------------------------------
// TraceFX

TEST(TraceFX, TheTracerWaitsGrowsByItsSpeedEachFrameThenSwitchesItselfOff) {
    World w;
    auto* tracer = engine::GameObject::create("Tracer");
    auto* line = tracer->addComponent<game::TraceFXLine>();
    auto* t = tracer->addComponent<game::TraceFX>();
    t->ActivityTime = 0.04f;
    t->minZ = 1.0f;
    t->maxZ = 3.0f;
    // Added once per frame and not scaled by time, so z goes 1, 2, 3 in consecutive frames.
    t->speed = 1.0f;
    w.frames(1);
    EXPECT_EQ(t->Trace.get(), line);
    EXPECT_EQ(t->z, 1.0f);
    EXPECT_FLOAT_EQ(t->RemainActivityTime, engine::Time::time() + 0.04f);

    std::vector<float> zs;
    // The limit of 8 keeps a tracer that fails to switch off from looping forever; normally the
    // loop ends after the fifth frame. The wait of 0.04 s outlasts two frames (0.033 s) and is
    // over by the third (0.05 s).
    for (int i = 0; i < 8 && tracer->activeSelf(); ++i) {
        w.frames(1);
        zs.push_back(t->z);
    }
    // Two frames waiting (z stays 1), then 2 and 3, then it has reached maxZ and goes out.
    EXPECT_EQ(zs, (std::vector<float>{1, 1, 2, 3, 1}));
    EXPECT_FALSE(tracer->activeSelf());
    // Going out also puts the drawn line and z back to minZ and sets a new waiting time, so
    // nothing of the old length is left for the next shot.
    EXPECT_EQ(line->getPosition(1), glm::vec3(0, 0, 1));
    EXPECT_FLOAT_EQ(t->RemainActivityTime, engine::Time::time() + 0.04f);

    // Switched on again by the next shot: z starts over from minZ.
    t->z = 2.5f;
    // z was already back at 1 after going out, so the 2.5 written by hand is what shows that
    // switching on resets it too.
    tracer->setActive(true);
    EXPECT_EQ(t->z, 1.0f);
}

TEST(TraceFX, TheLinesSecondPointFollowsZInTheTracersOwnFrameAndTheBoxSpansIt) {
    World w;
    auto* tracer = engine::GameObject::create("Tracer");
    tracer->transform().setPosition({0, 1, 0});
    tracer->transform().setEulerAngles({0, 90, 0});
    auto* line = tracer->addComponent<game::TraceFXLine>();
    auto* t = tracer->addComponent<game::TraceFX>();
    t->ActivityTime = 0.0f;
    t->minZ = 0.0f;
    // Far beyond what three frames at a speed of 4 can reach, so the tracer is still on and
    // growing when it is measured.
    t->maxZ = 100.0f;
    t->speed = 4.0f;
    w.frames(3);
    // The point is in the tracer's own frame, so it lies on z although the tracer is turned to
    // face +x; the box bounds below are in the world, where the same length shows up along x.
    EXPECT_EQ(line->getPosition(1), glm::vec3(0, 0, t->z));
    EXPECT_GT(t->z, 0.0f);
    engine::MeshRenderer* box = line->box();
    ASSERT_NE(box, nullptr);
    const engine::Bounds b = box->bounds();
    // Along the tracer's forward (+x in the world), from its origin to z.
    EXPECT_NEAR(b.min().x, 0.0f, 0.05f);
    EXPECT_NEAR(b.max().x, t->z, 0.05f);
    EXPECT_NEAR(b.center.y, 1.0f, 0.05f);
    EXPECT_LT(b.size().y, 0.1f) << "thin";
}

TEST(TraceFX, WithSpeedZeroTheTracerNeverReachesTheEndAndStaysOn) {
    World w;
    auto* tracer = engine::GameObject::create("Tracer");
    tracer->addComponent<game::TraceFXLine>();
    auto* t = tracer->addComponent<game::TraceFX>();
    t->ActivityTime = 0.0f;
    t->minZ = 0.0f;
    t->maxZ = 1.0f;
    t->speed = 0.0f;
    // Two seconds with no waiting time: z stays at 0, short of maxZ, and reaching maxZ is what
    // switches a tracer off.
    w.frames(120);
    EXPECT_TRUE(tracer->activeSelf());
    EXPECT_EQ(t->z, 0.0f);
}

TEST(TraceFX, TheStockTracerShowsOnAShotAlongTheAimRayAndFades) {
    World w;
    auto* gun = makeWeapon();
    game::WeaponFXKit::equip(*gun);
    w.frames(1);
    engine::GameObject* tracer =
        gun->transform().find("Tracer") ? &gun->transform().find("Tracer")->gameObject() : nullptr;
    ASSERT_NE(tracer, nullptr);
    EXPECT_FALSE(tracer->activeSelf());

    // Aimed off the weapon's own forward, so a tracer that merely followed the weapon would fail.
    // The direction is not of unit length, hence the normalised vector in the check below.
    gun->shootingRay = engine::Ray({0, 0, 0}, {1, 0, 1});
    shot(*gun);
    ASSERT_TRUE(tracer->activeSelf());
    EXPECT_EQ(approx(tracer->transform().forward()), approx(glm::normalize(glm::vec3(1, 0, 1))));
    auto* line = tracer->getComponent<game::TraceFXLine>();
    w.frames(1);
    // Read one frame after the shot as the level to compare with. Four more frames must dim it,
    // and by 25 frames in total, about 0.4 s, the tracer must be off.
    const float alphaEarly = line->box()->colour.a;
    w.frames(4);
    EXPECT_LT(line->box()->colour.a, alphaEarly) << "fading";
    w.frames(20);
    EXPECT_FALSE(tracer->activeSelf());
}

// ---------------------------------------------------------------------------------------------------
// WeaponSounds

struct SoundRig {
    game::WeaponGeneric* gun;
    engine::AudioSource* source;
    game::WeaponSounds* sounds;
    // The clips are made before the constructor body hands them to the component. They last 2 s,
    // far longer than the six frames a case runs, so a clip that stops was cut and did not simply
    // end.
    engine::AudioClipPtr idle = engine::AudioClip::tone(220.0f, 2.0f, 0.1f);
    engine::AudioClipPtr fire = engine::AudioClip::noiseBurst(2.0f);
    engine::AudioClipPtr reload = engine::AudioClip::tone(660.0f, 2.0f, 0.1f);
    explicit SoundRig(World& w) {
        gun = makeWeapon();
        source = gun->gameObject().addComponent<engine::AudioSource>();
        sounds = gun->gameObject().addComponent<game::WeaponSounds>();
        sounds->idleSound = idle;
        sounds->fireSound = fire;
        sounds->reloadSound = reload;
        w.frames(1);
        // Silences whatever the first frame started, so a case begins with nothing playing unless
        // it starts a clip itself.
        source->stop();
    }
};

TEST(WeaponSounds, StartSwitchesOffPlayOnStartAndFindsTheWeapon) {
    World w;
    SoundRig r(w);
    EXPECT_FALSE(r.source->playOnAwake);
    EXPECT_EQ(r.sounds->weaponScript.get(), r.gun);
}

TEST(WeaponSounds, TheStatusChoosesTheSound) {
    enum Clip { None, Idle, Fire, Reload };
    struct Case {
        const char* name;
        WeaponStatus status;
        Clip playingBefore;
        bool breakFireSound;
        bool forceIdle;
        Clip playingAfter;
        int age; // frames the clip playing afterwards has been playing (0: restarted in the last frame)
    };
    // A clip already playing gains six frames over a case. One started by the status in the first
    // frame counts from the end of that frame and so reaches five. With idle forced, the odd
    // frames cut and the even ones start, which leaves an age of 0.
    const Case cases[] = {
        {"none: silence stays", WeaponStatus::none, None, true, false, None, 0},
        {"none: a sound plays on", WeaponStatus::none, Fire, true, false, Fire, 6},
        {"idle: silence turns to the idle sound", WeaponStatus::idle, None, true, false, Idle, 5},
        {"idle: a shot rings out", WeaponStatus::idle, Fire, true, false, Fire, 6},
        // Whatever plays is cut, the idle sound too, so it starts again every other frame.
        {"idle, forced: cut, idle starting over", WeaponStatus::idle, Fire, true, true, Idle, 0},
        {"fire, breaking: restarts every frame", WeaponStatus::fire, Fire, true, false, Fire, 0},
        {"fire, breaking: cuts the reload", WeaponStatus::fire, Reload, true, false, Fire, 0},
        {"fire, not breaking: the reload plays on", WeaponStatus::fire, Reload, false, false, Reload, 6},
        {"fire, not breaking: the shot plays on", WeaponStatus::fire, Fire, false, false, Fire, 6},
        {"fire, not breaking, silence: the shot", WeaponStatus::fire, None, false, false, Fire, 5},
        {"reload: a reload plays on", WeaponStatus::reload, Reload, true, false, Reload, 6},
        {"reload: a shot gives way to the reload", WeaponStatus::reload, Fire, true, false, Reload, 5},
        {"reload: silence turns to the reload", WeaponStatus::reload, None, true, false, Reload, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        SoundRig r(w);
        // Indexed by the Clip enum, so the order here has to match None, Idle, Fire, Reload.
        const engine::AudioClipPtr clips[] = {nullptr, r.idle, r.fire, r.reload};
        r.sounds->breakFireSound = c.breakFireSound;
        r.sounds->forceIdle = c.forceIdle;
        if (c.playingBefore != None) {
            r.source->clip = clips[c.playingBefore];
            r.source->play();
        }
        setStatus(*r.gun, c.status);
        // Has to stay even: in the forced idle case an odd count would end on a frame that cuts
        // the sound, and the source would be silent.
        constexpr int kFrames = 6;
        w.frames(kFrames);
        EXPECT_EQ(r.sounds->weaponStatus, c.status);
        if (c.playingAfter == None) {
            EXPECT_FALSE(r.source->isPlaying());
            continue;
        }
        ASSERT_TRUE(r.source->isPlaying());
        EXPECT_EQ(r.source->clip, clips[c.playingAfter]);
        // Half a frame of tolerance absorbs rounding but still tells an age of 5 from one of 6,
        // that is, a clip started by the status from one that was left playing.
        EXPECT_NEAR(r.source->time(), static_cast<float>(c.age) * kFrame, 0.5f * kFrame);
    }
}

TEST(WeaponSounds, WithoutASoundSourceNothingHappens) {
    World w;
    auto* gun = makeWeapon();
    auto* sounds = gun->gameObject().addComponent<game::WeaponSounds>();
    sounds->fireSound = engine::AudioClip::tone(440.0f, 1.0f);
    w.frames(1);
    // The status and a fire sound are both there, so the missing AudioSource is the one thing in
    // the way; the component must neither fail nor add a source of its own.
    setStatus(*gun, WeaponStatus::fire);
    w.frames(3);
    EXPECT_EQ(gun->gameObject().getComponent<engine::AudioSource>(), nullptr);
}

TEST(WeaponSounds, TheStockSoundsAreSynthesisedAndAudible) {
    for (const auto& clip : {game::WeaponFXKit::shotSound(), game::WeaponFXKit::reloadSound(),
                             game::WeaponFXKit::emptyClickSound()}) {
        ASSERT_NE(clip, nullptr);
        SCOPED_TRACE(clip->name());
        EXPECT_GT(clip->length(), 0.01f);
        EXPECT_LT(clip->length(), 1.0f);
        float peak = 0.0f;
        // Takes the largest sample by size, whatever its sign. Above 0.1 the sound is not silence,
        // and up to 1 it stays within full scale.
        for (float s : clip->samples())
            peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.1f);
        EXPECT_LE(peak, 1.0f);
    }
}

// ---------------------------------------------------------------------------------------------------
// WeaponAnimation

struct AnimRig {
    game::WeaponGeneric* gun;
    engine::Animation* player;
    game::WeaponAnimation* follower;
    // With addClipsToPlayer false the clips are set on the follower alone, which leaves it to the
    // follower to hand them to the player when one is needed.
    explicit AnimRig(World& w, bool addClipsToPlayer = true) {
        gun = makeWeapon();
        player = gun->gameObject().addComponent<engine::Animation>();
        player->playAutomatically = false;
        follower = gun->gameObject().addComponent<game::WeaponAnimation>();
        follower->idleAnimation = engine::AnimationClip::create("idle", 1.0f, engine::WrapMode::Loop);
        follower->fireAnimation = engine::AnimationClip::create("fire", 0.5f);
        follower->reloadAnimation = engine::AnimationClip::create("reload", 1.0f);
        if (addClipsToPlayer)
            for (const auto& clip :
                 {follower->idleAnimation, follower->fireAnimation, follower->reloadAnimation})
                player->addClip(clip);
        w.frames(1);
        // The first frame may already have started a clip, so the player is stopped to give the
        // cases a known beginning.
        player->stop();
    }
};

TEST(WeaponAnimation, TheStatusChoosesTheClip) {
    struct Case {
        const char* name;
        WeaponStatus status;
        const char* playingBefore; // "" for nothing
        float timeBefore;
        std::vector<const char*> playingAfter;
        const char* rewound; // the clip that must have started over, or ""
    };
    const Case cases[] = {
        {"none: nothing starts", WeaponStatus::none, "", 0.0f, {}, ""},
        {"idle: fades in when nothing plays", WeaponStatus::idle, "", 0.0f, {"idle"}, ""},
        {"idle: waits behind the reload", WeaponStatus::idle, "reload", 0.2f, {"reload"}, ""},
        {"fire: a running recoil starts over", WeaponStatus::fire, "fire", 0.3f, {"fire"}, "fire"},
        {"fire: replaces the reload", WeaponStatus::fire, "reload", 0.2f, {"fire"}, "fire"},
        {"reload: plays", WeaponStatus::reload, "", 0.0f, {"reload"}, ""},
        {"reload: a running reload is not rewound", WeaponStatus::reload, "reload", 0.5f, {"reload"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        AnimRig r(w);
        if (*c.playingBefore) {
            r.player->play(c.playingBefore);
            // The state is moved after play, so the case begins part of the way into the clip and
            // a restart can be told from playing on.
            r.player->state(c.playingBefore)->time = c.timeBefore;
        }
        setStatus(*r.gun, c.status);
        w.frames(1);
        for (const char* clip : {"idle", "fire", "reload"}) {
            const bool expected =
                std::find_if(c.playingAfter.begin(), c.playingAfter.end(),
                             [&](const char* n) { return std::string(n) == clip; }) != c.playingAfter.end();
            EXPECT_EQ(r.player->isPlaying(clip), expected) << clip;
        }
        if (*c.rewound) {
            // A rewound clip shows just the one frame played since: a recoil that stood at 0.3
            // must read 0.017, not 0.317.
            EXPECT_NEAR(r.player->state(c.rewound)->time, kFrame, 1e-4f);
        } else if (*c.playingBefore && c.playingAfter.size() == 1 &&
                   std::string(c.playingAfter[0]) == c.playingBefore) {
            // The clip that was left alone has moved on by one frame, as a reload from 0.5 to
            // 0.517.
            EXPECT_NEAR(r.player->state(c.playingBefore)->time, c.timeBefore + kFrame, 1e-4f);
        }
    }
}

TEST(WeaponAnimation, HeldFireRestartsTheRecoilEveryFrameAndIdleFollowsTheLastReload) {
    World w;
    AnimRig r(w, false); // clips set only on the follower reach the player on first use
    setStatus(*r.gun, WeaponStatus::fire);
    w.frames(5);
    ASSERT_TRUE(r.player->isPlaying("fire"));
    // After five frames of held fire the clip still shows a single frame of play, because it is
    // started over in each of them.
    EXPECT_NEAR(r.player->state("fire")->time, kFrame, 1e-4f);

    setStatus(*r.gun, WeaponStatus::reload);
    w.frames(1);
    setStatus(*r.gun, WeaponStatus::idle);
    w.frames(30); // half-way through the reload: idle is queued behind it
    EXPECT_TRUE(r.player->isPlaying("reload"));
    EXPECT_FALSE(r.player->isPlaying("idle"));
    // The reload lasts 1 s and has by now had 1 + 30 + 40 = 71 frames, about 1.18 s, so it has
    // ended and the queued idle clip has taken over without a new change of status.
    w.frames(40);
    EXPECT_TRUE(r.player->isPlaying("idle"));
}

TEST(WeaponAnimation, UnsetClipsOrNoPlayerDoNothing) {
    World w;
    AnimRig r(w);
    // The other two clips stay set and the player was stopped by the rig, so anything found
    // playing would mean that a missing clip had been replaced by another.
    r.follower->fireAnimation = nullptr;
    setStatus(*r.gun, WeaponStatus::fire);
    w.frames(2);
    EXPECT_FALSE(r.player->isPlaying());

    auto* bare = makeWeapon("Bare");
    auto* follower = bare->gameObject().addComponent<game::WeaponAnimation>();
    follower->fireAnimation = engine::AnimationClip::create("fire", 0.5f);
    w.frames(1);
    setStatus(*bare, WeaponStatus::fire);
    w.frames(2);
    // The weapon is still found when there is no player; the lack of an Animation stops the
    // playing, not the set-up.
    EXPECT_EQ(follower->weaponScript.get(), bare);
    EXPECT_EQ(bare->gameObject().getComponent<engine::Animation>(), nullptr);
}

// ---------------------------------------------------------------------------------------------------
// WeaponBasicUI

struct DrawnLabel {
    std::string text;
    engine::GuiRect rect; // from the top-left, as the overlay asked for it
};
// Reads what the GUI drew in the last frame, so run a frame after a change before calling it.
// Drawn text measures y from the bottom of the screen and the overlay from the top, so the upper
// edge is flipped: a max.y of 150 on a 720 screen becomes 570.
std::vector<DrawnLabel> drawnLabels(float screenHeight = 720.0f) {
    std::vector<DrawnLabel> out;
    for (const auto& cmd : engine::GUI::lastFrame())
        if (auto* t = std::get_if<engine::Text2D>(&cmd))
            out.push_back(
                {t->text, {t->min.x, screenHeight - t->max.y, t->max.x - t->min.x, t->max.y - t->min.y}});
    return out;
}
// Returns the first label whose whole text matches, or null. The pointer goes into the vector
// passed in, so keep that vector in a variable while using the result.
const DrawnLabel* findLabel(const std::vector<DrawnLabel>& labels, const std::string& text) {
    for (const auto& l : labels)
        if (l.text == text) return &l;
    return nullptr;
}

struct OverlayRig {
    game::WeaponManager* manager;
    game::WeaponBasicUI* overlay;
    // The four slots' weapons come first, at 0 to 3; then the secondary weapons, at 4 for slot 2
    // and 5 for slot 3.
    std::vector<game::WeaponGeneric*> guns;
    // Slots: 0 loaded; 1 empty; 2 loaded, with a loaded secondary; 3 empty, but its secondary loaded.
    explicit OverlayRig(World& w) {
        auto* owner = engine::GameObject::create("Player");
        manager = owner->addComponent<game::WeaponManager>();
        manager->isFPS = false;
        const char* captions[] = {"Pistol", "AK-47", "Machine gun", "Grenades"};
        const int bullets[] = {6, 0, 8, 0};
        for (int i = 0; i < 4; ++i) {
            auto* gun = makeWeapon(captions[i]);
            gun->ammo.maxInHolder = 10;
            gun->ammo.currentHoldersNum = 2;
            gun->ammo.currentAmmoInHolder = bullets[i];
            // With no delay between shots a held button fires in each frame, so the tests can
            // count shots by the frames held.
            gun->fireRate = 0.0f;
            gun->isFPS = false;
            guns.push_back(gun);
            manager->weapons.push_back({captions[i], gun, nullptr, true});
        }
        for (int slot : {2, 3}) {
            auto* secondary = makeWeapon("Launcher");
            secondary->ammo.maxInHolder = 3;
            secondary->ammo.currentAmmoInHolder = 3;
            secondary->fireRate = 0.0f;
            secondary->isFPS = false;
            guns.push_back(secondary);
            manager->weapons[static_cast<std::size_t>(slot)].secondaryWeaponScript = secondary;
        }
        overlay = owner->addComponent<game::WeaponBasicUI>();
        // One frame lets the manager and the overlay start and draws the overlay once, so a test
        // can read the labels straight away.
        w.frames(1);
    }
};

// Takes the point as the overlay lays it out, from the top left, and flips y for the input feed,
// which counts from the bottom. The button is down for heldFrames frames, then one more frame runs
// with it released so the overlay sees the release.
void press(World& w, glm::vec2 topLeft, int heldFrames) {
    const glm::vec2 p{topLeft.x, 720.0f - topLeft.y};
    engine::InputFeed::pointerDown(1, p);
    w.frames(heldFrames);
    engine::InputFeed::pointerUp(1, p);
    w.frames(1);
}

TEST(WeaponBasicUI, SlotsThatCanFireGetButtonsTheActiveOneTallAndTheFireButtonsSitAtTheCorner) {
    World w;
    OverlayRig r(w);
    EXPECT_EQ(r.overlay->weaponManager.get(), r.manager);
    const auto labels = drawnLabels();
    const DrawnLabel* pistol = findLabel(labels, "1: Pistol");
    const DrawnLabel* mg = findLabel(labels, "3: Machine gun");
    ASSERT_NE(pistol, nullptr);
    ASSERT_NE(mg, nullptr);
    EXPECT_EQ(findLabel(labels, "2: AK-47"), nullptr) << "a slot with nothing to fire gets no button";
    ASSERT_NE(findLabel(labels, "4: Grenades"), nullptr) << "a loaded secondary is enough";
    // Slots are 120 wide and keep their own place: the fourth stays at 3 x 120 = 360 although the
    // second is not drawn, so a button does not shift when another slot runs empty.
    EXPECT_FLOAT_EQ(findLabel(labels, "4: Grenades")->rect.x, 360.0f);
    EXPECT_FLOAT_EQ(pistol->rect.x, 0.0f);
    // The height marks the active slot, 50 against 30 for the others.
    EXPECT_FLOAT_EQ(pistol->rect.height, 50.0f);
    EXPECT_FLOAT_EQ(mg->rect.x, 240.0f);
    EXPECT_FLOAT_EQ(mg->rect.height, 30.0f);
    const DrawnLabel* fire = findLabel(labels, "Fire");
    const DrawnLabel* reload = findLabel(labels, "reload");
    ASSERT_NE(fire, nullptr);
    ASSERT_NE(reload, nullptr);
    EXPECT_FLOAT_EQ(fire->rect.x, 1280.0f - 150.0f);
    EXPECT_FLOAT_EQ(fire->rect.y, 720.0f - 150.0f);
    EXPECT_FLOAT_EQ(reload->rect.x, 1280.0f - 55.0f);
    EXPECT_FLOAT_EQ(reload->rect.y, 720.0f - 105.0f);
    EXPECT_EQ(findLabel(labels, "2 Fire"), nullptr) << "the pistol has no secondary weapon";
}

TEST(WeaponBasicUI, ClickingASlotSwitchesToItAndItsSecondaryGetsItsFireButton) {
    World w;
    OverlayRig r(w);
    // Slot 2 covers x from 240 and is 30 high while inactive, so (250, 15) is inside it.
    press(w, {250, 15}, 1);
    EXPECT_EQ(r.manager->activeWeapon, 2);
    w.frames(1);
    EXPECT_EQ(r.overlay->currentWeapon, 2) << "picked up in the frame after the click";
    const auto labels = drawnLabels();
    ASSERT_NE(findLabel(labels, "3: Machine gun"), nullptr);
    EXPECT_FLOAT_EQ(findLabel(labels, "3: Machine gun")->rect.height, 50.0f);
    ASSERT_NE(findLabel(labels, "2 Fire"), nullptr);
    EXPECT_FLOAT_EQ(findLabel(labels, "2 Fire")->rect.x, 1280.0f - 100.0f);
    EXPECT_FLOAT_EQ(findLabel(labels, "2 Fire")->rect.y, 720.0f - 100.0f);

    // Held "2 Fire" shoots the secondary weapon only.
    press(w, {1200, 645}, 2);
    // The launcher held 3 and the button was down for two frames, which leaves 1; the machine gun
    // keeps its 8.
    EXPECT_EQ(r.guns[4]->ammo.currentAmmoInHolder, 1);
    EXPECT_EQ(r.guns[2]->ammo.currentAmmoInHolder, 8);

    // A disabled slot is drawn but does not switch.
    r.manager->weapons[0].enabled = false;
    // Slot 0 still holds its 6 rounds, so the disabled flag alone is what stops the switch.
    press(w, {10, 15}, 1);
    EXPECT_EQ(r.manager->activeWeapon, 2);
}

TEST(WeaponBasicUI, HeldFireShootsTheActiveWeaponAndHeldReloadReloadsOnce) {
    World w;
    OverlayRig r(w);
    game::WeaponGeneric* pistol = r.guns[0];
    // The point is (1180, 595), inside the "Fire" button that starts at (1130, 570). Three frames
    // held take the pistol from 6 rounds to 3.
    press(w, {1280 - 100, 720 - 125}, 3);
    EXPECT_EQ(pistol->ammo.currentAmmoInHolder, 3) << "one shot per frame held";

    press(w, {1280 - 30, 720 - 80}, 4);
    // The button was down for four frames but a single holder is used, from 2 to 1, and the weapon
    // ends up with a full holder of 10. A reload started again in each frame would have used up
    // both.
    EXPECT_EQ(pistol->ammo.currentHoldersNum, 1);
    EXPECT_EQ(pistol->ammo.currentAmmoInHolder, 10);
}

TEST(WeaponBasicUI, AManagerWithoutSlotsIsReportedAndNothingIsDrawn) {
    World w;
    // The log is shared between tests, so lines written earlier have to go before the messages are
    // counted.
    engine::Debug::clear();
    auto* owner = engine::GameObject::create("Lonely");
    owner->addComponent<game::WeaponManager>()->isFPS = false;
    owner->addComponent<game::WeaponBasicUI>();
    w.frames(3);
    const std::string message = "There are no weapons attached to WeaponManager. Please check object: Lonely";
    const auto said = std::count_if(engine::Debug::lines().begin(), engine::Debug::lines().end(),
                                    [&](const engine::LogLine& l) { return l.text == message; });
    EXPECT_EQ(said, 1 + 3) << "the manager once at its start, the overlay every time it is drawn";
    EXPECT_TRUE(drawnLabels().empty());
}

} // namespace
