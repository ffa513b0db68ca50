// A vehicle's damage in a real Bullet world: hard crashes hurt by their impulse and scrapes do not, the
// stages follow health and a burning vehicle burns itself out, and its explosion goes off once, throwing
// what lies near and leaving what lies far, hurting the people round it and leaving a charcoal shell;
// the effects' pools allocate nothing once warm.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderService.h"
#include "packages/vehicles/Explosion.h"
#include "packages/vehicles/VehicleDamage.h"

#include "bench/AllocCounter.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <vector>

namespace {

using engine::GameObject;
using packages::Explosion;
using packages::VehicleDamage;
using packages::VehicleDamageStage;

// Durations below are frame counts at this step: 60 frames are one second, 300 are five.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kCarMass = 1200.0f;

void frames(engine::Engine& e, int n) {
    for (int i = 0; i < n; ++i)
        e.frame(kFrame);
}

// Hangs a box mesh under the vehicle as a separately coloured child. The glow defaults to black,
// so a part emits light only when the caller passes a colour for it.
engine::MeshRenderer* part(GameObject& vehicle, const char* name, glm::vec4 colour, glm::vec3 glow = {}) {
    GameObject* o = GameObject::create(name, &vehicle.transform());
    auto* r = o->addComponent<engine::MeshRenderer>();
    r->mesh = engine::Mesh::box();
    r->colour = colour;
    r->emissive = glow;
    return r;
}

// A car-sized box on a body, with no gravity so only what the test does moves it.
GameObject* car(glm::vec3 at) {
    GameObject* v = GameObject::create("Car");
    v->transform().setPosition(at);
    // The size is the full extent, so a car placed at the origin has its nose at z = 4.2 / 2 =
    // 2.1.
    v->addComponent<engine::BoxCollider>()->setSize({1.8f, 1.4f, 4.2f});
    auto* body = v->addComponent<engine::Rigidbody>();
    body->setMass(kCarMass);
    body->setUseGravity(false);
    return v;
}

// Gives the car a starting speed and lets the physics find the contact, then compares the damage
// taken with what crashDamage works out from the speed into the wall.
TEST(VehicleDamage, CrashesHurtByTheirImpulseAndScrapesDoNot) {
    struct Case {
        const char* name;
        glm::vec3 velocity; // towards the wall ahead (+z), and along it
        bool hurts;
    };
    const Case cases[] = {
        {"head-on at 60 km/h", {0.0f, 0.0f, 16.7f}, true},
        {"head-on at 30 km/h", {0.0f, 0.0f, 8.3f}, true},
        {"nudge at walking pace", {0.0f, 0.0f, 1.5f}, false},
        {"scrape along it at 60 km/h", {16.7f, 0.0f, 1.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An engine for each case, so every car starts at full health with only its own wall
        // ahead.
        engine::Engine e;
        GameObject* wall = GameObject::create("Wall");
        // The wall is 1 m thick, so its near face is at z = 3.5, 1.4 m ahead of the car's nose.
        // Head-on at 16.7 m/s that gap closes in under a tenth of a second.
        wall->transform().setPosition({0.0f, 0.0f, 4.0f});
        wall->addComponent<engine::BoxCollider>()->setSize({60.0f, 3.0f, 1.0f});
        GameObject* v = car({0.0f, 0.0f, 0.0f});
        auto* damage = v->addComponent<VehicleDamage>();
        v->getComponent<engine::Rigidbody>()->setVelocity(c.velocity);
        frames(e, 60);
        // Restitution is none, so the crash takes out the speed into the wall: impulse ~ mass x speed.
        const float expected = damage->crashDamage(kCarMass * c.velocity.z, kCarMass);
        if (c.hurts) {
            // The solver's impulse only approximates mass times speed, hence the 20% margin.
            EXPECT_NEAR(damage->lastCrashDamage(), expected, 0.2f * expected);
            // Health must equal 100 less the last crash alone, so a second counted hit from the
            // same impact would fail here.
            EXPECT_FLOAT_EQ(damage->health, 100.0f - damage->lastCrashDamage());
        } else {
            // Exactly zero, not merely small: crashDamage has a floor below which an impulse costs
            // nothing, and 1.5 m/s lies under it.
            EXPECT_EQ(expected, 0.0f);
            EXPECT_FLOAT_EQ(damage->health, 100.0f);
        }
    }
    // The figures themselves: a wall at 60 km/h takes well over half the health, 30 km/h a quarter.
    engine::Engine e;
    auto* d = car({})->addComponent<VehicleDamage>();
    EXPECT_GT(d->crashDamage(kCarMass * 16.7f, kCarMass), 55.0f);
    EXPECT_NEAR(d->crashDamage(kCarMass * 8.3f, kCarMass), 24.0f, 2.0f);
    EXPECT_FLOAT_EQ(d->crashDamage(kCarMass * 16.7f, kCarMass), d->crashDamage(200.0f * 16.7f, 200.0f))
        << "measured against the vehicle's own mass";
}

TEST(VehicleDamage, StagesFollowHealthAndTheFireBurnsItOut) {
    struct Case {
        float damage;
        VehicleDamageStage stage;
        bool smoke, fire;
    };
    // Health is 100 less the damage. At 45 the car is still intact and at 44 it smokes; at 15 it
    // only smokes and at 14 it burns. The last row overshoots, to show that health stops at zero.
    const Case cases[] = {
        {50.0f, VehicleDamageStage::Intact, false, false},
        {55.0f, VehicleDamageStage::Intact, false, false},
        {56.0f, VehicleDamageStage::Smoking, true, false},
        {85.0f, VehicleDamageStage::Smoking, true, false},
        {86.0f, VehicleDamageStage::Burning, true, true},
        {100.0f, VehicleDamageStage::Exploded, true, false},
        {250.0f, VehicleDamageStage::Exploded, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        engine::Engine e;
        auto* d = car({})->addComponent<VehicleDamage>();
        int booms = 0;
        // Set before the damage is dealt, because a fatal hit calls it from within damage().
        d->onExploded = [&](VehicleDamage&) { ++booms; };
        d->damage(c.damage);
        // No frame has run since the hit, so the stage, both emitters and the callback must all
        // have changed inside damage() itself.
        EXPECT_EQ(d->stage(), c.stage);
        EXPECT_EQ(d->smoke()->emitting, c.smoke);
        EXPECT_EQ(d->fire()->emitting, c.fire);
        EXPECT_EQ(booms, c.stage == VehicleDamageStage::Exploded ? 1 : 0);
        EXPECT_GE(d->health, 0.0f);
    }
    // Smoke darkens as health drops.
    engine::Engine e;
    auto* d = car({})->addComponent<VehicleDamage>();
    // Leaves 43, just into smoking. The 25 that follows leaves 18, still above the burning stage,
    // so the two colours compared both belong to smoking.
    d->damage(57.0f);
    frames(e, 1);
    const float light = d->smoke()->startColour.r;
    d->damage(25.0f);
    frames(e, 1);
    EXPECT_LT(d->smoke()->startColour.r, light - 0.2f);
    EXPECT_GT(d->smoke()->rate, 10.0f);
    // At 14 it burns, and burns down by itself: 14 / (15 / 8 s) = 7.5 s.
    int booms = 0;
    d->onExploded = [&](VehicleDamage&) { ++booms; };
    d->damage(4.0f);
    ASSERT_EQ(d->stage(), VehicleDamageStage::Burning);
    frames(e, 60 * 7);
    // After 7 s the fire has taken about 13.1 of the 14, leaving roughly 0.9; the next second
    // carries it past zero.
    EXPECT_EQ(d->stage(), VehicleDamageStage::Burning);
    EXPECT_LT(d->health, 1.5f);
    frames(e, 60);
    EXPECT_EQ(d->stage(), VehicleDamageStage::Exploded);
    EXPECT_FLOAT_EQ(d->health, 0.0f);
    d->damage(10.0f);
    frames(e, 60);
    EXPECT_EQ(booms, 1) << "exploded once";
}

struct HurtCall {
    glm::vec3 centre;
    float radius, damage;
};
std::vector<HurtCall> hurtCalls;

TEST(VehicleDamage, TheExplosionGoesOffOnceThrowsTheNearLeavesTheFarAndBurnsTheShell) {
    engine::Engine e;
    hurtCalls.clear();
    // hurtPeople is shared by all explosions, so the previous handler is kept and put back at the
    // end of the test.
    const auto saved = Explosion::hurtPeople;
    Explosion::hurtPeople = [](glm::vec3 c, float r, float d) { hurtCalls.push_back({c, r, d}); };

    GameObject* v = car({0.0f, 0.0f, 0.0f});
    // Holds the car still, so the blast centre stays at the child's offset, (0, 0.8, 0).
    v->getComponent<engine::Rigidbody>()->setIsKinematic(true);
    engine::MeshRenderer* body = part(*v, "Body", {0.8f, 0.1f, 0.1f, 1.0f});
    engine::MeshRenderer* glass = part(*v, "Glass", {0.5f, 0.6f, 0.7f, 1.0f});
    engine::MeshRenderer* lamp = part(*v, "Lamp", {1.0f, 1.0f, 0.9f, 1.0f}, {1.0f, 1.0f, 0.8f});
    GameObject* wheel = GameObject::create("WheelFL", &v->transform());
    engine::MeshRenderer* tyre = part(*wheel, "Tyre", {0.2f, 0.2f, 0.2f, 1.0f});
    GameObject* boom = GameObject::create("Explosion", &v->transform());
    boom->transform().setLocalPosition({0.0f, 0.8f, 0.0f});
    // Switched off before the Explosion is added, since becoming active is what sets it off. The
    // car's onExploded callback switches it on.
    boom->setActive(false);
    auto* explosion = boom->addComponent<Explosion>();
    auto* damage = v->addComponent<VehicleDamage>();
    damage->onExploded = [boom](VehicleDamage&) { boom->setActive(true); };

    auto loose = [](const char* name, glm::vec3 at) {
        GameObject* o = GameObject::create(name);
        o->transform().setPosition(at);
        o->addComponent<engine::BoxCollider>();
        auto* b = o->addComponent<engine::Rigidbody>();
        b->setMass(40.0f);
        b->setUseGravity(false);
        return b;
    };
    engine::Rigidbody* near = loose("Near", {3.0f, 0.5f, 0.0f});
    engine::Rigidbody* far = loose("Far", {20.0f, 0.5f, 0.0f});
    frames(e, 5);
    ASSERT_FALSE(explosion->exploded());

    damage->damage(100.0f);
    // Checked before any frame runs: the fatal hit, the callback, the activation and the blast all
    // happen within one damage() call.
    ASSERT_TRUE(explosion->exploded());
    frames(e, 3);
    const glm::vec3 away = near->velocity();
    EXPECT_GT(away.x, 2.0f) << "pushed away from the centre";
    // The body sits at y = 0.5, below the blast centre at 0.8, so a push straight out from the
    // centre would send it slightly down. Moving up shows that the blast adds lift.
    EXPECT_GT(away.y, 0.5f) << "and up";
    EXPECT_FLOAT_EQ(glm::length(far->velocity()), 0.0f);
    ASSERT_EQ(hurtCalls.size(), 1u);
    EXPECT_NEAR(glm::distance(hurtCalls[0].centre, glm::vec3(0.0f, 0.8f, 0.0f)), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(hurtCalls[0].radius, explosion->radius);
    EXPECT_FLOAT_EQ(hurtCalls[0].damage, explosion->peopleDamage);

    // The shell: charcoal, black glass, a dark lamp, the wheel as it was.
    auto brightness = [](glm::vec4 c) { return (c.r + c.g + c.b) / 3.0f; };
    // The body started at (0.8 + 0.1 + 0.1) / 3 = 0.33, the glass at 0.6 and the lamp at 0.97, so
    // each limit demands a real darkening.
    EXPECT_LT(brightness(body->colour), 0.12f);
    EXPECT_LT(brightness(glass->colour), 0.04f);
    EXPECT_LT(brightness(lamp->colour), 0.12f);
    // Tested apart from the colour, because a blackened lamp would still shine if its emissive
    // were left on.
    EXPECT_EQ(lamp->emissive, glm::vec3(0.0f));
    EXPECT_EQ(tyre->colour, glm::vec4(0.2f, 0.2f, 0.2f, 1.0f));
    // The burst and its chunks fly; the vehicle's smoke stays as the plume.
    EXPECT_GT(explosion->fireball()->aliveCount(), 10);
    EXPECT_GT(explosion->debris()->aliveCount(), 10);
    EXPECT_TRUE(damage->smoke()->emitting);
    frames(e, 300);
    EXPECT_EQ(explosion->fireball()->aliveCount(), 0);
    EXPECT_GT(damage->smoke()->aliveCount(), 10);

    // Again, by call or by activation: nothing more.
    explosion->explode();
    // Switching it off and on repeats the trigger that set it off, so the explosion has to
    // remember that it has already gone off.
    boom->setActive(false);
    boom->setActive(true);
    frames(e, 2);
    EXPECT_EQ(hurtCalls.size(), 1u);
    Explosion::hurtPeople = saved;
}

TEST(VehicleDamage, EffectPoolsAllocateNothingOnceWarm) {
    engine::Engine e;
    engine::RenderService::installHeadless(e, 640, 360);
    GameObject* cam = GameObject::create("Camera");
    cam->transform().setPosition({0.0f, 3.0f, 12.0f});
    cam->addComponent<engine::Camera>();
    GameObject* v = car({});
    part(*v, "Body", {0.8f, 0.1f, 0.1f, 1.0f});
    GameObject* boom = GameObject::create("Explosion", &v->transform());
    boom->setActive(false);
    boom->addComponent<Explosion>();
    auto* damage = v->addComponent<VehicleDamage>();
    damage->onExploded = [boom](VehicleDamage&) { boom->setActive(true); };
    // Health goes to 30 here, and the later 16 brings it to 14, just under the burning limit.
    damage->damage(70.0f); // smoking
    frames(e, 240);
    damage->damage(16.0f); // burning: its pools fill and turn over
    frames(e, 240);
    struct Phase {
        const char* name;
        float damage;
    };
    for (const Phase& phase : {Phase{"burning", 0.0f}, Phase{"wreck and plume", 100.0f}}) {
        SCOPED_TRACE(phase.name);
        damage->damage(phase.damage);
        frames(e, 300); // the burst comes and goes; the plume's pool turns over
        // Declared outside the block so the count outlives the trap, and the expectations run
        // after counting has ended.
        std::size_t count = 0;
        {
            bench::AllocTrap trap;
            frames(e, 120);
            count = trap.count();
        }
        EXPECT_EQ(count, 0u);
        // Guards the zero above: a plume with no live particles would allocate nothing either.
        EXPECT_GT(damage->smoke()->aliveCount(), 10);
    }
    // One renderer for each particle the pool can hold, however many are alive.
    const auto* smokeRenderers = &damage->smoke()->renderers();
    EXPECT_EQ(smokeRenderers->size(), static_cast<std::size_t>(damage->smoke()->capacity)) << "a fixed pool";
}

} // namespace
