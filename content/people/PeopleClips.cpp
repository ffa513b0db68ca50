#include "content/people/PeopleClips.h"

#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace content::people {
namespace {

using packages::HumanoidBone;
using packages::HumanoidClip;
using packages::HumanoidKeyPose;
using B = HumanoidBone;

constexpr float kTau = 6.2831853f;

// Joint angles in degrees, in the engine's Euler convention. For bones that hang (arms, legs) a negative
// x swings them forward; a knee bends with positive x and an elbow with negative x; a positive x leans the
// spine and nods the head forward; a foot's positive x points its toes down. Outward is -z on the left
// and +z on the right.

float smooth(float a, float b, float t) {
    t = std::clamp((t - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Through the (time, value) points, eased between them.
float curve(std::initializer_list<std::pair<float, float>> points, float t) {
    const std::pair<float, float>* prev = points.begin();
    if (t <= prev->first) return prev->second;
    for (const auto* p = points.begin() + 1; p != points.end(); ++p) {
        if (t <= p->first)
            return prev->second + (p->second - prev->second) * smooth(prev->first, p->first, t);
        prev = p;
    }
    return prev->second;
}

struct Gait {
    float thigh;      // swing either side of straight down
    float stanceKnee; // the knee's give as the foot takes the weight
    float swingKnee;  // how far the swing leg folds to clear the ground
    float arm;        // the arms' swing either side
    float elbow;      // the elbows' bend at rest ...
    float elbowSwing; // ... and how much more when the arm comes forward
    float lean;       // the spine's lean forward
    float twist;      // the hips' turn with the forward leg
    float crouch;     // 0 upright .. 1 crouched
};

// The standard leg's lengths, and the part of a cycle a foot is down.
constexpr float kThigh = 0.42f, kShin = 0.42f, kStance = 0.6f;

// One leg at `q` of its own cycle: heel strike at 0, the foot under the body at 0.25, toe-off about 0.55,
// the swing through to the next strike.
void leg(HumanoidKeyPose& p, bool left, float q, const Gait& g) {
    q -= std::floor(q);
    const B thighBone = left ? B::UpperLegL : B::UpperLegR, shin = left ? B::LowerLegL : B::LowerLegR,
            foot = left ? B::FootL : B::FootR;
    const float crouchThigh = -62.0f * g.crouch, crouchKnee = 95.0f * g.crouch;
    // The thigh sweeps back under the body through the stance and swings forward fast once the foot is up;
    // the knee gives a little as the weight lands and folds most early in the swing, the thigh still back.
    auto kneeAt = [&](float at) {
        return crouchKnee + 4.0f +
               curve({{0.0f, 0.0f},
                      {0.12f, g.stanceKnee},
                      {0.5f, g.stanceKnee * 0.3f},
                      {0.6f, g.stanceKnee * 0.3f + 6.0f},
                      {0.76f, g.swingKnee},
                      {0.93f, 10.0f},
                      {1.0f, 0.0f}},
                     at);
    };
    const float knee = kneeAt(q);
    float thigh;
    if (q < kStance) {
        // Through the stance the ankle moves back under the hip at an even pace, the knee's give and all,
        // so the foot can stay put while the body goes on at an even speed: the thigh is solved for it.
        auto back = [](float t, float k) {
            return kThigh * std::sin(glm::radians(t)) + kShin * std::sin(glm::radians(t + k));
        };
        const float from = back(crouchThigh - g.thigh, kneeAt(0.0f)),
                    to = back(crouchThigh + g.thigh, kneeAt(kStance));
        const float want = from + (to - from) * q / kStance;
        thigh = crouchThigh + g.thigh * (2.0f * q / kStance - 1.0f);
        for (int i = 0; i < 6; ++i) {
            const float slope = glm::radians(1.0f) * (kThigh * std::cos(glm::radians(thigh)) +
                                                      kShin * std::cos(glm::radians(thigh + knee)));
            thigh -= (back(thigh, knee) - want) / slope;
        }
    } else {
        thigh = crouchThigh + g.thigh * curve({{kStance, 1.0f}, {0.9f, -1.06f}, {1.0f, -1.0f}}, q);
    }
    // The foot's pitch against the ground: toes up at the strike, flat in stance, pushing off, then up again.
    const float pitch = curve(
        {{0.0f, -12.0f}, {0.1f, 0.0f}, {0.52f, 0.0f}, {0.66f, 28.0f}, {0.82f, -2.0f}, {1.0f, -12.0f}}, q);
    p[thighBone] = {thigh, 0.0f, left ? -2.0f : 2.0f};
    p[shin] = {knee, 0.0f, 0.0f};
    p[foot] = {pitch * (1.0f - g.crouch * 0.5f) - thigh - knee, 0.0f, left ? 2.0f : -2.0f};
}

void gait(HumanoidKeyPose& p, float phase, const Gait& g) {
    leg(p, true, phase, g);
    leg(p, false, phase + 0.5f, g);
    const float c = std::cos(kTau * phase); // 1 when the left leg is forward
    // The arms swing against the legs; the forward arm's elbow bends more.
    const float armL = g.arm * c, armR = -g.arm * c;
    p[B::UpperArmL] = {armL - 20.0f * g.crouch, 0.0f, -6.0f};
    p[B::UpperArmR] = {armR - 20.0f * g.crouch, 0.0f, 6.0f};
    p[B::LowerArmL] = {-g.elbow - g.elbowSwing * std::max(0.0f, -c), 0.0f, 0.0f};
    p[B::LowerArmR] = {-g.elbow - g.elbowSwing * std::max(0.0f, c), 0.0f, 0.0f};
    p[B::HandL] = {0.0f, 0.0f, 4.0f};
    p[B::HandR] = {0.0f, 0.0f, -4.0f};
    // The hips turn with the forward leg and roll a little over the standing one; the chest turns back.
    const float roll = 3.0f * std::sin(kTau * phase);
    p[B::Hips] = {0.0f, g.twist * c, roll};
    p[B::Spine] = {g.lean * 0.5f + 22.0f * g.crouch, -g.twist * c * 0.8f, -roll * 0.6f};
    p[B::Chest] = {g.lean * 0.5f, -g.twist * c * 0.8f, -roll * 0.4f};
    p[B::Neck] = {-g.lean * 0.4f - 8.0f * g.crouch, 0.0f, 0.0f};
    p[B::Head] = {-g.lean * 0.5f - 10.0f * g.crouch, g.twist * c * 0.3f, 0.0f};
    p.hips.x = 0.015f * std::sin(kTau * phase);
}

// Fists up by the chin, the left foot forward, weight on the balls of the feet.
void guard(HumanoidKeyPose& p, float bounce) {
    p[B::UpperLegL] = {-18.0f, 0.0f, -6.0f};
    p[B::LowerLegL] = {22.0f + bounce, 0.0f, 0.0f};
    p[B::FootL] = {-4.0f - bounce, 0.0f, 6.0f};
    p[B::UpperLegR] = {12.0f, 0.0f, 8.0f};
    p[B::LowerLegR] = {20.0f + bounce, 0.0f, 0.0f};
    p[B::FootR] = {-32.0f - bounce, 0.0f, -8.0f};
    p[B::Hips] = {0.0f, -12.0f, 0.0f};
    p[B::Spine] = {8.0f, 6.0f, 0.0f};
    p[B::Chest] = {6.0f, 6.0f, 0.0f};
    p[B::Head] = {-10.0f, 0.0f, 0.0f};
    p[B::UpperArmL] = {-52.0f, 0.0f, -14.0f};
    p[B::LowerArmL] = {-118.0f, 0.0f, 0.0f};
    p[B::HandL] = {0.0f, 0.0f, 10.0f};
    p[B::UpperArmR] = {-40.0f, 0.0f, 16.0f};
    p[B::LowerArmR] = {-128.0f, 0.0f, 0.0f};
    p[B::HandR] = {0.0f, 0.0f, -10.0f};
}

// Standing easy: feet a little apart, arms loose; `breath` 0..1 lifts the chest.
void stand(HumanoidKeyPose& p, float breath, float sway) {
    p[B::UpperLegL] = {-2.0f, 0.0f, -4.0f + sway};
    p[B::UpperLegR] = {2.0f, 0.0f, 4.0f + sway};
    p[B::LowerLegL] = {4.0f, 0.0f, 0.0f};
    p[B::LowerLegR] = {5.0f, 0.0f, 0.0f};
    p[B::FootL] = {-2.0f, 0.0f, 4.0f - sway};
    p[B::FootR] = {-7.0f, 0.0f, -4.0f - sway};
    p[B::Hips] = {0.0f, 0.0f, -sway};
    p[B::Spine] = {1.0f - breath, 0.0f, sway * 0.6f};
    p[B::Chest] = {-1.5f * breath, 0.0f, sway * 0.4f};
    p[B::Head] = {2.0f, 0.0f, 0.0f};
    p[B::UpperArmL] = {2.0f - breath, 0.0f, -7.0f - breath * 2.0f};
    p[B::UpperArmR] = {2.0f - breath, 0.0f, 7.0f + breath * 2.0f};
    p[B::LowerArmL] = {-12.0f, 0.0f, 0.0f};
    p[B::LowerArmR] = {-12.0f, 0.0f, 0.0f};
    p[B::HandL] = {0.0f, 0.0f, 5.0f};
    p[B::HandR] = {0.0f, 0.0f, -5.0f};
}

// Both hands on a pistol held out at eye height, the left cupping the right.
void pistol(HumanoidKeyPose& p, float kick) {
    p[B::UpperArmR] = {-86.0f - kick * 14.0f, 0.0f, -10.0f};
    p[B::LowerArmR] = {-4.0f - kick * 12.0f, 0.0f, 0.0f};
    p[B::HandR] = {-kick * 25.0f, 0.0f, 0.0f};
    p[B::UpperArmL] = {-72.0f - kick * 10.0f, 0.0f, 30.0f};
    p[B::LowerArmL] = {-30.0f, 0.0f, 0.0f};
    p[B::HandL] = {0.0f, 0.0f, 0.0f};
    p[B::Chest] = {-kick * 3.0f, 0.0f, 0.0f};
    p[B::Head] = {4.0f, 0.0f, 0.0f};
}

// A rifle at the shoulder: the right hand at the grip by the chest, the left out along the barrel.
void rifle(HumanoidKeyPose& p, float kick) {
    p[B::UpperArmR] = {-28.0f, 0.0f, 38.0f};
    p[B::LowerArmR] = {-62.0f - kick * 6.0f, -30.0f, 0.0f};
    p[B::HandR] = {0.0f, 0.0f, 0.0f};
    p[B::UpperArmL] = {-66.0f - kick * 4.0f, 0.0f, 28.0f};
    p[B::LowerArmL] = {-22.0f, 0.0f, 0.0f};
    p[B::HandL] = {0.0f, 0.0f, 8.0f};
    p[B::Spine] = {2.0f - kick * 3.0f, -4.0f, 0.0f};
    p[B::Chest] = {-kick * 4.0f, -8.0f, 0.0f};
    p[B::Head] = {6.0f, 10.0f, -6.0f};
}

// Seated with the hands forward on the controls: at a car's wheel the thighs level and the shins down to
// the pedals, the back against the seat; astride a motorbike the knees wider, higher, and the body over
// the tank, the arms reaching for the bars.
void seated(HumanoidKeyPose& p, bool astride) {
    const float thigh = astride ? -62.0f : -84.0f, knee = astride ? 78.0f : 80.0f,
                out = astride ? 14.0f : 5.0f;
    p[B::UpperLegL] = {thigh, 0.0f, -out};
    p[B::UpperLegR] = {thigh, 0.0f, out};
    p[B::LowerLegL] = {knee, 0.0f, 0.0f};
    p[B::LowerLegR] = {knee, 0.0f, 0.0f};
    p[B::FootL] = {-thigh - knee - 8.0f, 0.0f, out * 0.5f};
    p[B::FootR] = {-thigh - knee - 8.0f, 0.0f, -out * 0.5f};
    p[B::Spine] = {astride ? 18.0f : -6.0f, 0.0f, 0.0f};
    p[B::Chest] = {astride ? 6.0f : -2.0f, 0.0f, 0.0f};
    p[B::Head] = {astride ? -16.0f : 6.0f, 0.0f, 0.0f};
    const float arm = astride ? -58.0f : -50.0f, elbow = astride ? -22.0f : -40.0f;
    p[B::UpperArmL] = {arm, 0.0f, 10.0f};
    p[B::UpperArmR] = {arm, 0.0f, -10.0f};
    p[B::LowerArmL] = {elbow, 0.0f, 0.0f};
    p[B::LowerArmR] = {elbow, 0.0f, 0.0f};
}

} // namespace

const PeopleClips& PeopleClips::shared() {
    static const PeopleClips clips;
    return clips;
}

PeopleClips::PeopleClips() {
    using G = HumanoidClip::Ground;
    idle = HumanoidClip::bake(
        "idle", 3.2f, true, 33,
        [](float q, HumanoidKeyPose& p) {
            stand(p, 0.5f - 0.5f * std::cos(kTau * q), 1.2f * std::sin(kTau * q));
        },
        G::Feet);
    const Gait walking{24.0f, 12.0f, 58.0f, 22.0f, 12.0f, 16.0f, 3.0f, 6.0f, 0.0f};
    walk = HumanoidClip::bake(
        "walk", 1.1f, true, 45, [walking](float q, HumanoidKeyPose& p) { gait(p, q, walking); }, G::Feet);
    const Gait running{36.0f, 26.0f, 100.0f, 42.0f, 80.0f, 14.0f, 12.0f, 9.0f, 0.0f};
    run = HumanoidClip::bake(
        "run", 0.68f, true, 45, [running](float q, HumanoidKeyPose& p) { gait(p, q, running); }, G::Feet);
    const Gait crouched{0.0f, 0.0f, 0.0f, 0.0f, 30.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    crouchIdle = HumanoidClip::bake(
        "crouch idle", 2.0f, true, 17,
        [crouched](float q, HumanoidKeyPose& p) {
            gait(p, 0.25f, crouched);
            p[B::Chest].x += 2.0f * std::sin(kTau * q);
        },
        G::Feet);
    const Gait creeping{16.0f, 6.0f, 30.0f, 10.0f, 30.0f, 8.0f, 0.0f, 5.0f, 1.0f};
    crouchWalk = HumanoidClip::bake(
        "crouch walk", 1.3f, true, 45, [creeping](float q, HumanoidKeyPose& p) { gait(p, q, creeping); },
        G::Feet);
    // In the air: one knee up and the arms rising; falling, the legs reach for the ground and the arms
    // spread.
    jump = HumanoidClip::bake(
        "jump", 0.5f, true, 2,
        [](float, HumanoidKeyPose& p) {
            p[B::UpperLegL] = {-62.0f, 0.0f, -4.0f};
            p[B::LowerLegL] = {80.0f, 0.0f, 0.0f};
            p[B::FootL] = {10.0f, 0.0f, 0.0f};
            p[B::UpperLegR] = {-8.0f, 0.0f, 4.0f};
            p[B::LowerLegR] = {34.0f, 0.0f, 0.0f};
            p[B::FootR] = {30.0f, 0.0f, 0.0f};
            p[B::Spine] = {6.0f, 0.0f, 0.0f};
            p[B::UpperArmL] = {-40.0f, 0.0f, -20.0f};
            p[B::UpperArmR] = {20.0f, 0.0f, 25.0f};
            p[B::LowerArmL] = {-50.0f, 0.0f, 0.0f};
            p[B::LowerArmR] = {-30.0f, 0.0f, 0.0f};
        },
        G::Feet);
    fall = HumanoidClip::bake(
        "fall", 0.5f, true, 2,
        [](float, HumanoidKeyPose& p) {
            p[B::UpperLegL] = {-30.0f, 0.0f, -8.0f};
            p[B::LowerLegL] = {38.0f, 0.0f, 0.0f};
            p[B::UpperLegR] = {-14.0f, 0.0f, 8.0f};
            p[B::LowerLegR] = {30.0f, 0.0f, 0.0f};
            p[B::FootL] = {-10.0f, 0.0f, 0.0f};
            p[B::FootR] = {-10.0f, 0.0f, 0.0f};
            p[B::Spine] = {-4.0f, 0.0f, 0.0f};
            p[B::UpperArmL] = {-20.0f, 0.0f, -55.0f};
            p[B::UpperArmR] = {-20.0f, 0.0f, 55.0f};
            p[B::LowerArmL] = {-30.0f, 0.0f, 0.0f};
            p[B::LowerArmR] = {-30.0f, 0.0f, 0.0f};
            p[B::Head] = {-8.0f, 0.0f, 0.0f};
        },
        G::Feet);
    fistsUp = HumanoidClip::bake(
        "fists up", 0.9f, true, 17,
        [](float q, HumanoidKeyPose& p) { guard(p, 5.0f * (0.5f - 0.5f * std::cos(kTau * q))); }, G::Feet);
    // The right fist straight out from the guard, the shoulder turned into it, and back.
    punch = HumanoidClip::bake(
        "punch", 0.5f, false, 26,
        [](float t, HumanoidKeyPose& p) {
            guard(p, 0.0f);
            const float out = curve({{0.0f, 0.0f}, {0.35f, 1.0f}, {0.55f, 1.0f}, {1.0f, 0.0f}}, t);
            p[B::UpperArmR] = {-40.0f - 48.0f * out, 0.0f, 16.0f - 22.0f * out};
            p[B::LowerArmR] = {-128.0f + 124.0f * out, 0.0f, 0.0f};
            p[B::Hips].y = -12.0f + 14.0f * out;
            p[B::Spine].y = 6.0f + 12.0f * out;
            p[B::Chest].y = 6.0f + 14.0f * out;
            p[B::Chest].x = 6.0f + 6.0f * out;
            p[B::UpperLegR].x = 12.0f + 6.0f * out;
        },
        G::Feet);
    // The right knee up, the shin snapping out, the body leaning back to balance.
    kick = HumanoidClip::bake(
        "kick", 0.7f, false, 36,
        [](float t, HumanoidKeyPose& p) {
            guard(p, 0.0f);
            const float lift = curve({{0.0f, 0.0f}, {0.3f, 1.0f}, {0.62f, 1.0f}, {1.0f, 0.0f}}, t);
            const float snap = curve({{0.25f, 0.0f}, {0.42f, 1.0f}, {0.55f, 1.0f}, {0.75f, 0.0f}}, t);
            p[B::UpperLegR] = {12.0f - 100.0f * lift, 0.0f, 8.0f};
            p[B::LowerLegR] = {20.0f + 75.0f * lift - 88.0f * snap, 0.0f, 0.0f};
            p[B::FootR] = {-32.0f + 50.0f * snap, 0.0f, -8.0f};
            p[B::UpperLegL] = {-18.0f + 14.0f * lift, 0.0f, -6.0f};
            p[B::LowerLegL] = {22.0f - 10.0f * lift, 0.0f, 0.0f};
            p[B::FootL] = {-4.0f - 4.0f * lift, 0.0f, 6.0f};
            p[B::Spine].x = 8.0f - 22.0f * lift;
            p[B::UpperArmL].z = -14.0f - 30.0f * lift;
            p[B::UpperArmR].z = 16.0f + 24.0f * lift;
        },
        G::Feet);
    // The knife drawn back by the hip, then driven forward and up.
    knife = HumanoidClip::bake(
        "knife stab", 0.55f, false, 28,
        [](float t, HumanoidKeyPose& p) {
            guard(p, 0.0f);
            const float back = curve({{0.0f, 0.0f}, {0.2f, 1.0f}, {0.3f, 1.0f}, {0.5f, 0.0f}}, t);
            const float out = curve({{0.25f, 0.0f}, {0.45f, 1.0f}, {0.65f, 1.0f}, {1.0f, 0.0f}}, t);
            p[B::UpperArmR] = {-40.0f + 55.0f * back - 40.0f * out, 0.0f, 16.0f - 4.0f * out};
            p[B::LowerArmR] = {-128.0f + 40.0f * back + 100.0f * out, 0.0f, 0.0f};
            p[B::HandR] = {-10.0f - 30.0f * out, 0.0f, -10.0f};
            p[B::Chest].y = 6.0f - 10.0f * back + 22.0f * out;
            p[B::Spine].x = 8.0f + 10.0f * out;
        },
        G::Feet);
    pistolAim =
        HumanoidClip::bake("pistol aim", 1.0f, true, 2, [](float, HumanoidKeyPose& p) { pistol(p, 0.0f); });
    pistolFire = HumanoidClip::bake("pistol fire", 0.25f, false, 11, [](float t, HumanoidKeyPose& p) {
        pistol(p, curve({{0.0f, 0.0f}, {0.12f, 1.0f}, {1.0f, 0.0f}}, t));
    });
    rifleAim =
        HumanoidClip::bake("rifle aim", 1.0f, true, 2, [](float, HumanoidKeyPose& p) { rifle(p, 0.0f); });
    rifleFire = HumanoidClip::bake("rifle fire", 0.15f, false, 8, [](float t, HumanoidKeyPose& p) {
        rifle(p, curve({{0.0f, 0.0f}, {0.2f, 1.0f}, {1.0f, 0.0f}}, t));
    });
    // Struck in the chest: thrown back at the waist, the head snapping, then upright again.
    hit = HumanoidClip::bake(
        "hit", 0.45f, false, 24,
        [](float t, HumanoidKeyPose& p) {
            stand(p, 0.5f, 0.0f);
            const float k = curve({{0.0f, 0.0f}, {0.18f, 1.0f}, {1.0f, 0.0f}}, t);
            p[B::Spine].x -= 14.0f * k;
            p[B::Chest].x -= 12.0f * k;
            p[B::Head].x -= 22.0f * k;
            p[B::UpperArmL] += glm::vec3(-25.0f, 0.0f, -30.0f) * k;
            p[B::UpperArmR] += glm::vec3(-25.0f, 0.0f, 30.0f) * k;
            p[B::LowerArmL].x -= 30.0f * k;
            p[B::LowerArmR].x -= 30.0f * k;
            p[B::UpperLegR].x += 12.0f * k;
            p[B::LowerLegR].x += 14.0f * k;
            p.hips.z = -0.08f * k;
        },
        G::Feet);
    // The knees buckle, the body goes over backwards and lies on its back, arms flung out.
    death = HumanoidClip::bake(
        "death", 1.4f, false, 43,
        [](float t, HumanoidKeyPose& p) {
            const float buckle = curve({{0.0f, 0.0f}, {0.3f, 1.0f}, {0.75f, 0.4f}, {1.0f, 0.15f}}, t);
            const float over = curve({{0.1f, 0.0f}, {0.72f, 1.0f}}, t);
            const float arms = curve({{0.15f, 0.0f}, {0.7f, 1.0f}}, t);
            p[B::Hips] = {-88.0f * over, 8.0f * over, 0.0f};
            p.hips.z = -0.75f * std::sin(over * 1.55f);
            for (bool left : {true, false}) {
                p[left ? B::UpperLegL : B::UpperLegR] = {-45.0f * buckle - 4.0f, 0.0f,
                                                         left ? -8.0f * over : 12.0f * over};
                p[left ? B::LowerLegL : B::LowerLegR] = {80.0f * buckle + 4.0f, 0.0f, 0.0f};
                p[left ? B::FootL : B::FootR] = {30.0f * over - 35.0f * buckle, 0.0f, 0.0f};
                p[left ? B::UpperArmL : B::UpperArmR] = {-30.0f * arms - 10.0f, 0.0f,
                                                         (left ? -1.0f : 1.0f) * 70.0f * arms};
                p[left ? B::LowerArmL : B::LowerArmR] = {-25.0f * arms, 0.0f, 0.0f};
            }
            p[B::Spine].x = 10.0f * buckle - 6.0f * over;
            p[B::Head] = {-10.0f * over, 25.0f * over, 0.0f};
        },
        G::Body);
    driveSeat =
        HumanoidClip::bake("drive seat", 1.0f, true, 2, [](float, HumanoidKeyPose& p) { seated(p, false); });
    rideSeat =
        HumanoidClip::bake("ride seat", 1.0f, true, 2, [](float, HumanoidKeyPose& p) { seated(p, true); });
}

} // namespace content::people
