#include "content/vehicles/VehicleMeshes.h"

#include "content/vehicles/VehicleMeshBuilder.h"
#include "content/vehicles/VehicleMetrics.h"
#include "content/vehicles/VehicleShape.h"
#include "engine/render/Mesh.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace content::vehicles {
namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

const vec4 kWhite{1.0f};
const vec4 kUnder{0.09f, 0.09f, 0.10f, 1}; // sills' undersides and wheel wells, darkened paint
const vec4 kPlastic{0.12f, 0.12f, 0.13f, 1};
const vec4 kGrille{0.05f, 0.05f, 0.06f, 1};
const vec4 kInterior{0.16f, 0.15f, 0.15f, 1};
const vec4 kSeat{0.24f, 0.22f, 0.21f, 1};
const vec4 kPlate{0.92f, 0.92f, 0.88f, 1};
const vec4 kRearPlate{0.95f, 0.82f, 0.22f, 1};
const vec4 kAmber{0.95f, 0.55f, 0.10f, 1};
const vec4 kTyre{0.07f, 0.07f, 0.075f, 1};
const vec4 kRimDark{0.16f, 0.16f, 0.17f, 1};
const vec4 kAlloy{0.78f, 0.79f, 0.80f, 1};
const vec4 kSteel{0.45f, 0.46f, 0.47f, 1};
const vec4 kChrome{0.70f, 0.71f, 0.72f, 1};
const vec4 kGlassLow{0.05f, 0.07f, 0.09f, 1}, kGlassHigh{0.26f, 0.32f, 0.38f, 1};

// One cross-section of the body at `z`: half width, bottom and top.
struct Ring {
    float z, w, b, t;
};

// A corner of a ring's outline and which flank it is on (+1 right, -1 left, 0 top or bottom).
struct Corner {
    vec2 p;
    int flank;
};

// The outline of a ring, round from the right flank's foot: up the right flank (split where the livery
// changes), over the top with chamfered shoulders, down the left and under with chamfered sills. Every
// ring has as many corners, so the faces between two rings pair up.
std::vector<Corner> outline(const VehicleShape& s, const Ring& r) {
    const float lo = r.b + s.chamferBottom, hi = std::max(lo, r.t - s.chamferTop);
    auto clampY = [&](float y) { return std::clamp(y, lo, hi); };
    std::vector<Corner> c;
    c.push_back({{r.w, lo}, 1});
    if (s.stripeHigh > 0.0f) {
        c.push_back({{r.w, clampY(s.stripeLow)}, 1});
        c.push_back({{r.w, clampY(s.stripeHigh)}, 1});
    }
    c.push_back({{r.w, hi}, 1});
    c.push_back({{r.w - s.chamferTop, r.t}, 0});
    c.push_back({{-r.w + s.chamferTop, r.t}, 0});
    c.push_back({{-r.w, hi}, -1});
    if (s.stripeHigh > 0.0f) {
        c.push_back({{-r.w, clampY(s.stripeHigh)}, -1});
        c.push_back({{-r.w, clampY(s.stripeLow)}, -1});
    }
    c.push_back({{-r.w, lo}, -1});
    c.push_back({{-r.w + s.chamferBottom, r.b}, 0});
    c.push_back({{r.w - s.chamferBottom, r.b}, 0});
    return c;
}

// The colour of the face from corner k to the next: paint, the livery's stripe, or the darkened sills.
vec4 faceColour(const VehicleShape& s, const std::vector<Corner>& c, std::size_t k, vec4 stripe) {
    const Corner &a = c[k], &b = c[(k + 1) % c.size()];
    const float midY = (a.p.y + b.p.y) * 0.5f;
    if (a.flank != 0 && a.flank == b.flank && s.stripeHigh > 0.0f && midY > s.stripeLow &&
        midY < s.stripeHigh)
        return stripe;
    // The sill chamfers and the underside: dark, as is the inside of every wheel arch.
    const bool under = k + 3 >= c.size();
    return under ? kUnder : kWhite;
}

bool isFlank(const std::vector<Corner>& c, std::size_t k, int flank) {
    return c[k].flank == flank && c[(k + 1) % c.size()].flank == flank;
}

vec3 at3(const Ring& r, vec2 p) {
    return {p.x, p.y, r.z};
}

// The body's cross-sections from nose to tail: at every point of its lines, at the doors' edges, and round
// each wheel arch, whose front and rear edges get two rings at one z, the sill's and the arch's, so the
// arch is cut straight up out of the flank.
std::vector<Ring> rings(const VehicleShape& s) {
    std::vector<float> zs;
    for (const auto* line : {&s.top, &s.bottom, &s.halfWidth})
        for (const auto& k : *line)
            zs.push_back(k.z);
    zs.push_back(s.doorFront);
    zs.push_back(s.doorRear);
    const float r = s.archRadius();
    for (float axle : {s.frontAxle, s.rearAxle})
        for (int i = 1; i < 4; ++i)
            zs.push_back(axle + r * std::cos(std::numbers::pi_v<float> * static_cast<float>(i) / 4.0f));
    std::sort(zs.begin(), zs.end(), std::greater<>());
    zs.erase(std::unique(zs.begin(), zs.end(), [](float a, float b) { return std::abs(a - b) < 1e-4f; }),
             zs.end());
    std::vector<Ring> out;
    auto ring = [&](float z, float b) {
        out.push_back({z, VehicleShape::at(s.halfWidth, z), b, VehicleShape::at(s.top, z)});
    };
    for (std::size_t i = 0; i < zs.size(); ++i) {
        const float z = zs[i];
        for (float axle : {s.frontAxle, s.rearAxle}) {
            const float front = axle + r, rear = axle - r;
            // Entering an arch (z falls through its front edge), then leaving it through its rear edge.
            if (i > 0 && zs[i - 1] > front + 1e-4f && z < front - 1e-4f) {
                ring(front, VehicleShape::at(s.bottom, front));
                ring(front, s.wheelRadius);
            }
            if (i > 0 && zs[i - 1] > rear + 1e-4f && z < rear - 1e-4f) {
                ring(rear, s.wheelRadius);
                ring(rear, VehicleShape::at(s.bottom, rear));
            }
        }
        ring(z, s.bottomAt(z));
    }
    std::stable_sort(out.begin(), out.end(), [](const Ring& a, const Ring& b) { return a.z > b.z; });
    return out;
}

bool inDoor(const VehicleShape& s, const Ring& a, const Ring& b) {
    return a.z <= s.doorFront + 1e-4f && b.z >= s.doorRear - 1e-4f;
}

void lowerBody(VehicleMeshBuilder& m, const VehicleShape& s, const std::vector<Ring>& rs, vec4 stripe) {
    for (std::size_t i = 0; i + 1 < rs.size(); ++i) {
        const Ring &a = rs[i], &b = rs[i + 1];
        const auto ca = outline(s, a), cb = outline(s, b);
        const bool door = inDoor(s, a, b);
        for (std::size_t k = 0; k < ca.size(); ++k) {
            if (door && (isFlank(ca, k, 1) || isFlank(ca, k, -1))) continue;
            const std::size_t n = (k + 1) % ca.size();
            m.quad(at3(a, ca[k].p), at3(b, cb[k].p), at3(b, cb[n].p), at3(a, ca[n].p),
                   faceColour(s, ca, k, stripe));
        }
    }
    for (const Ring* r : {&rs.front(), &rs.back()}) {
        std::vector<vec3> cap;
        for (const Corner& c : outline(s, *r))
            cap.push_back(at3(*r, c.p));
        m.fanFacing(cap, {0, 0, r == &rs.front() ? 1.0f : -1.0f}, kWhite);
    }
}

// A front door: the flank between the door's edges, given thickness, in its hinge's space.
std::shared_ptr<engine::Mesh> door(const VehicleShape& s, const std::vector<Ring>& rs, int flank, vec4 stripe,
                                   const char* name) {
    VehicleMeshBuilder m;
    const float hingeW = VehicleShape::at(s.halfWidth, s.doorFront);
    const vec3 hinge(static_cast<float>(flank) * hingeW,
                     (VehicleShape::at(s.bottom, s.doorFront) + s.waist) * 0.5f, s.doorFront);
    const float f = static_cast<float>(flank), thick = 0.05f;
    for (std::size_t i = 0; i + 1 < rs.size(); ++i) {
        const Ring &a = rs[i], &b = rs[i + 1];
        if (!inDoor(s, a, b)) continue;
        const auto ca = outline(s, a), cb = outline(s, b);
        for (std::size_t k = 0; k < ca.size(); ++k) {
            if (!isFlank(ca, k, flank)) continue;
            const std::size_t n = (k + 1) % ca.size();
            const vec3 p0 = at3(a, ca[k].p) - hinge, p1 = at3(b, cb[k].p) - hinge,
                       p2 = at3(b, cb[n].p) - hinge, p3 = at3(a, ca[n].p) - hinge;
            m.quadFacing(p0, p1, p2, p3, {f, 0, 0}, faceColour(s, ca, k, stripe));
            const vec3 in(-f * thick, 0, 0);
            m.quadFacing(p0 + in, p1 + in, p2 + in, p3 + in, {-f, 0, 0}, kInterior);
        }
        // Its top and bottom edges.
        const vec3 in(-f * thick, 0, 0);
        const std::size_t stripes = s.stripeHigh > 0.0f ? 3 : 1;
        for (bool top : {false, true}) {
            const std::size_t k = flank > 0 ? (top ? stripes : 0) : (top ? stripes + 3 : ca.size() - 3);
            const vec3 pa = at3(a, ca[k].p) - hinge, pb = at3(b, cb[k].p) - hinge;
            m.quadFacing(pa, pb, pb + in, pa + in, {0, top ? 1.0f : -1.0f, 0}, kInterior);
        }
    }
    // Its front and rear edges and a handle near the rear.
    const float lo = VehicleShape::at(s.bottom, s.doorRear) + s.chamferBottom;
    const float hi = s.waist - s.chamferTop;
    for (float z : {s.doorFront, s.doorRear}) {
        const float w = VehicleShape::at(s.halfWidth, z);
        const vec3 o = vec3(f * w, 0, z) - hinge, in(-f * thick, 0, 0);
        m.quadFacing(o + vec3(0, lo, 0), o + vec3(0, hi, 0), o + vec3(0, hi, 0) + in, o + vec3(0, lo, 0) + in,
                     {0, 0, z == s.doorFront ? 1.0f : -1.0f}, kInterior);
    }
    const float hw = VehicleShape::at(s.halfWidth, s.doorRear + 0.15f);
    const vec3 handle = vec3(f * (hw + 0.008f), hi - 0.09f, s.doorRear + 0.16f) - hinge;
    m.box(handle - vec3(0.012f, 0.018f, 0.07f), handle + vec3(0.012f, 0.018f, 0.07f), kGrille);
    return m.build(name);
}

// A point on the cabin's flank: at z along its waist, or at z along its roof edge.
vec3 waistPoint(const VehicleShape& s, float f, float z) {
    z = std::clamp(z, s.rearFoot, s.screenFoot);
    return {f * s.waistHalfWidth, s.waist, z};
}
vec3 roofPoint(const VehicleShape& s, float f, float z) {
    z = std::clamp(z, s.roofRear, s.screenHead);
    return {f * s.roofHalfWidth, s.roof, z};
}

// The cabin: glass into `glass`, roof and pillars into `paint`.
void cabin(VehicleMeshBuilder& paint, VehicleMeshBuilder& glass, const VehicleShape& s) {
    struct Cut {
        float waist, roof;
    };
    const float bFront = s.doorRear + 0.03f, bRear = s.doorRear - 0.07f;
    const float cWaist = bRear + 0.6f * (s.rearFoot - bRear);
    const Cut cuts[] = {{s.screenFoot, s.screenHead}, {s.screenFoot - 0.12f, s.screenHead - 0.07f},
                        {bFront, bFront - 0.05f},     {bRear, bRear - 0.06f},
                        {cWaist, s.roofRear + 0.14f}, {s.rearFoot, s.roofRear}};
    for (float f : {-1.0f, 1.0f}) {
        for (int i = 0; i + 1 < 6; ++i) {
            const vec3 w0 = waistPoint(s, f, cuts[i].waist), w1 = waistPoint(s, f, cuts[i + 1].waist);
            const vec3 r0 = roofPoint(s, f, cuts[i].roof), r1 = roofPoint(s, f, cuts[i + 1].roof);
            const bool isGlass = i == 1 || (i == 3 && s.rearSideGlass);
            if (isGlass)
                glass.quadFacing(w0, r0, r1, w1, {f, 0, 0}, kGlassLow, kGlassHigh, kGlassHigh, kGlassLow);
            else
                paint.quadFacing(w0, r0, r1, w1, {f, 0, 0}, kWhite);
        }
    }
    const vec3 wfL = waistPoint(s, -1, s.screenFoot), wfR = waistPoint(s, 1, s.screenFoot);
    const vec3 rfL = roofPoint(s, -1, s.screenHead), rfR = roofPoint(s, 1, s.screenHead);
    const vec3 wrL = waistPoint(s, -1, s.rearFoot), wrR = waistPoint(s, 1, s.rearFoot);
    const vec3 rrL = roofPoint(s, -1, s.roofRear), rrR = roofPoint(s, 1, s.roofRear);
    glass.quadFacing(wfL, wfR, rfR, rfL, {0, 0.3f, 1}, kGlassLow, kGlassLow, kGlassHigh, kGlassHigh);
    paint.quadFacing(rfL, rfR, rrR, rrL, {0, 1, 0}, kWhite);
    if (s.rearGlass) {
        glass.quadFacing(wrL, wrR, rrR, rrL, {0, 0.3f, -1}, kGlassLow, kGlassLow, kGlassHigh, kGlassHigh);
    } else {
        paint.quadFacing(wrL, wrR, rrR, rrL, {0, 0, -1}, kWhite);
        // Two small windows in the rear doors, and the seam between the doors.
        const float z = s.rearFoot - 0.006f, y0 = s.waist + 0.25f, y1 = s.roof - 0.12f;
        for (float f : {-1.0f, 1.0f})
            glass.quadFacing({f * 0.08f, y0, z}, {f * (s.roofHalfWidth - 0.1f), y0, z},
                             {f * (s.roofHalfWidth - 0.1f), y1, z}, {f * 0.08f, y1, z}, {0, 0, -1}, kGlassLow,
                             kGlassLow, kGlassHigh, kGlassHigh);
    }
    // Wing mirrors at the foot of the windscreen pillars.
    for (float f : {-1.0f, 1.0f}) {
        const float w = VehicleShape::at(s.halfWidth, s.screenFoot - 0.12f);
        paint.box({f > 0 ? w : -w - 0.12f, s.waist + 0.02f, s.screenFoot - 0.2f},
                  {f > 0 ? w + 0.12f : -w, s.waist + 0.13f, s.screenFoot - 0.1f}, kWhite);
    }
}

void carTrim(VehicleMeshBuilder& m, const VehicleShape& s) {
    const float front = s.frontZ(), rear = s.rearZ();
    const float wF = VehicleShape::at(s.halfWidth, front), wR = VehicleShape::at(s.halfWidth, rear);
    const float bF = VehicleShape::at(s.bottom, front), bR = VehicleShape::at(s.bottom, rear);
    const float tF = VehicleShape::at(s.top, front);
    // Bumpers wrapping round the corners, a grille, plates.
    m.box({-wF - 0.015f, bF - 0.04f, front - 0.16f}, {wF + 0.015f, bF + 0.14f, front + 0.05f}, kPlastic);
    m.box({-wR - 0.015f, bR - 0.04f, rear - 0.05f}, {wR + 0.015f, bR + 0.14f, rear + 0.16f}, kPlastic);
    const float grilleTop = std::min(tF - 0.04f, bF + 0.30f);
    m.box({-wF * 0.42f, bF + 0.16f, front - 0.02f}, {wF * 0.42f, grilleTop, front + 0.012f}, kGrille);
    m.box({-0.25f, bF + 0.01f, front + 0.05f}, {0.25f, bF + 0.11f, front + 0.06f}, kPlate);
    m.box({-0.25f, bR + 0.01f, rear - 0.06f}, {0.25f, bR + 0.11f, rear - 0.05f}, kRearPlate);
    // Indicators at the front corners.
    for (float f : {-1.0f, 1.0f})
        m.box({f * (wF - 0.02f) - 0.04f, grilleTop - 0.1f, front - 0.06f},
              {f * (wF - 0.02f) + 0.04f, grilleTop - 0.03f, front + 0.01f}, kAmber);
    // The underbody between the wheels, so no daylight shows under the car.
    const float inner = s.track * 0.5f - s.wheelWidth * 0.5f - 0.05f;
    m.box({-inner, 0.16f, rear + 0.25f}, {inner, 0.3f, front - 0.25f}, kUnder);
    // An exhaust under the rear bumper.
    m.box({0.35f, bR - 0.02f, rear - 0.04f}, {0.45f, bR + 0.05f, rear + 0.3f}, kChrome);
    // Inside, seen through an open door: the cabin's lining and the front seats.
    const float w = VehicleShape::at(s.halfWidth, s.doorRear) - 0.06f;
    const float sill = VehicleShape::at(s.bottom, s.doorRear);
    m.box({-w, sill + 0.06f, s.doorRear - 0.5f}, {w, s.waist - 0.01f, s.doorFront + 0.02f}, kInterior);
    const float x = s.track * 0.25f;
    for (float f : {-1.0f, 1.0f}) {
        m.box({f * x - 0.24f, s.waist - 0.01f, s.doorRear + 0.02f},
              {f * x + 0.24f, s.waist + 0.4f, s.doorRear + 0.14f}, kSeat);
    }
}

// Where a car's lamps go: on its nose and tail.
std::vector<VehicleLamp> carLamps(const VehicleShape& s, VehicleStyle style) {
    std::vector<VehicleLamp> lamps;
    const float front = s.frontZ(), rear = s.rearZ();
    const float wF = VehicleShape::at(s.halfWidth, front), wR = VehicleShape::at(s.halfWidth, rear);
    const float bF = VehicleShape::at(s.bottom, front), tF = VehicleShape::at(s.top, front);
    const float tR = VehicleShape::at(s.top, rear);
    const float grilleTop = std::min(tF - 0.04f, bF + 0.30f);
    for (float f : {-1.0f, 1.0f}) {
        lamps.push_back(
            {LampRole::Head, {f * (wF - 0.2f), grilleTop - 0.04f, front + 0.004f}, {0.26f, 0.1f, 0.04f}});
        lamps.push_back(
            {LampRole::Tail, {f * (wR - 0.12f), tR - 0.13f, rear - 0.004f}, {0.18f, 0.1f, 0.04f}});
        lamps.push_back(
            {LampRole::Brake, {f * (wR - 0.12f), tR - 0.24f, rear - 0.004f}, {0.18f, 0.1f, 0.04f}});
        lamps.push_back(
            {LampRole::Reverse, {f * (wR - 0.12f), tR - 0.33f, rear - 0.004f}, {0.18f, 0.06f, 0.04f}});
    }
    // The high brake lamp at the top of the rear window (on the van, over its doors).
    lamps.push_back({LampRole::Brake, {0, s.roof - 0.03f, s.roofRear - 0.02f}, {0.3f, 0.04f, 0.04f}});
    const float roofMid = (s.screenHead + s.roofRear) * 0.5f;
    if (style == VehicleStyle::Police) {
        lamps.push_back({LampRole::PoliceRed, {-0.28f, s.roof + 0.1f, roofMid}, {0.5f, 0.09f, 0.2f}});
        lamps.push_back({LampRole::PoliceBlue, {0.28f, s.roof + 0.1f, roofMid}, {0.5f, 0.09f, 0.2f}});
    }
    if (style == VehicleStyle::Taxi)
        lamps.push_back({LampRole::Sign, {0, s.roof + 0.1f, roofMid}, {0.56f, 0.16f, 0.16f}});
    return lamps;
}

VehicleMeshSet car(const VehicleShape& s, VehicleStyle style, const char* name) {
    VehicleMeshSet set;
    const vec4 stripe = style == VehicleStyle::Police ? vec4(0.11f, 0.24f, 0.66f, 1) : kWhite;
    const std::vector<Ring> rs = rings(s);
    VehicleMeshBuilder body, glass, trim;
    lowerBody(body, s, rs, stripe);
    cabin(body, glass, s);
    carTrim(trim, s);
    if (style == VehicleStyle::Police) {
        // The light bar's base across the roof, and a push bar on the nose.
        const float roofMid = (s.screenHead + s.roofRear) * 0.5f;
        trim.box({-0.6f, s.roof - 0.01f, roofMid - 0.13f}, {0.6f, s.roof + 0.06f, roofMid + 0.13f}, kPlastic);
        const float front = s.frontZ(), bF = VehicleShape::at(s.bottom, front);
        trim.box({-0.4f, bF + 0.02f, front + 0.05f}, {0.4f, bF + 0.3f, front + 0.08f}, kGrille);
    }
    if (style == VehicleStyle::Taxi) {
        const float roofMid = (s.screenHead + s.roofRear) * 0.5f;
        trim.box({-0.2f, s.roof - 0.01f, roofMid - 0.05f}, {0.2f, s.roof + 0.03f, roofMid + 0.05f}, kPlastic);
    }
    const std::string n = name;
    set.body = body.build(n + " body");
    set.glass = glass.build(n + " glass");
    set.trim = trim.build(n + " trim");
    set.doorL = door(s, rs, -1, stripe, (n + " door left").c_str());
    set.doorR = door(s, rs, 1, stripe, (n + " door right").c_str());
    const vec4 spoke = style == VehicleStyle::Van      ? kSteel
                       : style == VehicleStyle::Police ? kRimDark
                                                       : kAlloy;
    const vec4 rim = style == VehicleStyle::Van ? kSteel * 0.6f : kRimDark;
    for (float side : {-1.0f, 1.0f}) {
        VehicleMeshBuilder w;
        w.wheel(s.wheelRadius, s.wheelWidth, 10, s.spokes, side, kTyre, vec4(vec3(rim), 1.0f), spoke);
        (side < 0 ? set.wheelL : set.wheelR) = w.build(n + (side < 0 ? " wheel left" : " wheel right"));
    }
    set.lamps = carLamps(s, style);
    return set;
}

VehicleMeshSet motorbike(const VehicleShape& s) {
    VehicleMeshSet set;
    VehicleMeshBuilder body, frame, trim, fork;
    const vec3 head = s.forkHead();
    const float rearAxle = s.rearAxle, r = s.wheelRadius;
    const vec3 pivot(0, 0.42f, -0.18f);
    // Frame: a spine from the steering head over the engine to the seat, a down tube, the swinging arm.
    frame.beam(head + vec3(0, 0.05f, -0.02f), {0, 0.8f, -0.32f}, 0.07f, kWhite);
    frame.beam(head - vec3(0, 0.05f, 0.02f), {0, 0.32f, 0.2f}, 0.06f, kWhite);
    frame.beam({0, 0.32f, 0.2f}, pivot, 0.06f, kWhite);
    frame.beam({0, 0.8f, -0.32f}, {0, 0.82f, -0.8f}, 0.05f, kWhite);
    for (float f : {-1.0f, 1.0f})
        frame.beam(pivot + vec3(f * 0.09f, 0, 0), {f * 0.09f, r, rearAxle}, 0.05f, kWhite);
    frame.beam({-0.1f, pivot.y, pivot.z}, {0.1f, pivot.y, pivot.z}, 0.06f, kWhite);
    frame.beam({-0.1f, r, rearAxle}, {0.1f, r, rearAxle}, 0.03f, kWhite);
    // Tank, side panels, tail and rear mudguard in the paint.
    VehicleMeshBuilder& p = body;
    auto slab = [&](VehicleMeshBuilder& m, float z0, float z1, float w0, float w1, float b0, float b1,
                    float t0, float t1, vec4 c) {
        // A tapered block from z0 (front) to z1, its half width, bottom and top changing along it.
        const vec3 f[4] = {{w0, b0, z0}, {w0, t0, z0}, {-w0, t0, z0}, {-w0, b0, z0}};
        const vec3 b[4] = {{w1, b1, z1}, {w1, t1, z1}, {-w1, t1, z1}, {-w1, b1, z1}};
        const vec3 mid = (f[0] + f[2] + b[0] + b[2]) * 0.25f;
        for (int i = 0; i < 4; ++i)
            m.quadAway(f[i], f[(i + 1) % 4], b[(i + 1) % 4], b[i], mid, c);
        m.quadAway(f[0], f[1], f[2], f[3], mid, c);
        m.quadAway(b[0], b[1], b[2], b[3], mid, c);
    };
    slab(p, head.z - 0.02f, 0.08f, 0.12f, 0.17f, 0.74f, 0.7f, 0.98f, 1.02f, kWhite);
    slab(p, 0.08f, -0.16f, 0.17f, 0.13f, 0.7f, 0.76f, 1.02f, 0.9f, kWhite);
    slab(p, -0.62f, -0.95f, 0.12f, 0.06f, 0.74f, 0.8f, 0.88f, 0.9f, kWhite);
    slab(p, -0.2f, -0.5f, 0.15f, 0.13f, 0.5f, 0.62f, 0.72f, 0.78f, kWhite);
    // The rear mudguard over the tyre.
    slab(p, rearAxle + 0.05f, rearAxle - 0.32f, 0.07f, 0.07f, r + 0.33f, r + 0.2f, r + 0.36f, r + 0.24f,
         kWhite);
    // Seat, engine, exhaust, foot pegs, number plate.
    slab(trim, -0.14f, -0.66f, 0.15f, 0.13f, 0.82f, 0.84f, 0.92f, 0.94f, kSeat * 0.5f);
    trim.box({-0.15f, 0.26f, -0.22f}, {0.15f, 0.6f, 0.22f}, vec4(0.32f, 0.32f, 0.34f, 1));
    trim.box({-0.12f, 0.6f, -0.08f}, {0.12f, 0.72f, 0.18f}, vec4(0.22f, 0.22f, 0.24f, 1));
    trim.beam({0.1f, 0.3f, 0.1f}, {0.18f, 0.36f, -0.35f}, 0.06f, kChrome);
    trim.beam({0.18f, 0.36f, -0.35f}, {0.2f, 0.45f, -0.9f}, 0.09f, kChrome);
    trim.beam({-0.28f, 0.36f, -0.12f}, {0.28f, 0.36f, -0.12f}, 0.03f, kPlastic);
    trim.box({-0.1f, 0.64f, -0.97f}, {0.1f, 0.76f, -0.95f}, kRearPlate);
    // The fork in its own space: the steering axis up its y, the axle at -forkLength.
    const float L = s.forkLength;
    for (float f : {-1.0f, 1.0f}) {
        fork.beam({f * 0.09f, 0.14f, 0}, {f * 0.09f, -0.3f, 0}, 0.055f, kChrome);
        fork.beam({f * 0.09f, -0.3f, 0}, {f * 0.09f, -L, 0}, 0.07f, kPlastic);
    }
    fork.box({-0.13f, 0.08f, -0.05f}, {0.13f, 0.14f, 0.05f}, kPlastic);
    fork.beam({-0.34f, 0.2f, -0.1f}, {0.34f, 0.2f, -0.1f}, 0.03f, kChrome);
    fork.beam({0, 0.14f, 0}, {0, 0.2f, -0.1f}, 0.035f, kPlastic);
    for (float f : {-1.0f, 1.0f})
        fork.beam({f * 0.26f, 0.2f, -0.1f}, {f * 0.38f, 0.2f, -0.1f}, 0.045f, kGrille);
    fork.box({-0.08f, -0.02f, 0.04f}, {0.08f, 0.11f, 0.12f}, kPlastic); // the headlight's shell
    // The front mudguard just over the tyre.
    fork.box({-0.07f, -L + r + 0.04f, -0.18f}, {0.07f, -L + r + 0.08f, 0.2f}, kPlastic);
    set.body = body.build("motorbike body");
    set.frame = frame.build("motorbike frame");
    set.trim = trim.build("motorbike trim");
    set.fork = fork.build("motorbike fork");
    VehicleMeshBuilder w;
    w.wheel(r, s.wheelWidth, 12, s.spokes, 0.0f, kTyre, vec4(vec3(kRimDark), 1.0f), kAlloy);
    set.wheelL = set.wheelR = w.build("motorbike wheel");
    set.lamps = {{LampRole::Head, {0, 0.045f, 0.125f}, {0.13f, 0.11f, 0.02f}, true},
                 {LampRole::Tail, {0, 0.86f, -0.955f}, {0.12f, 0.05f, 0.03f}},
                 {LampRole::Brake, {0, 0.81f, -0.955f}, {0.12f, 0.04f, 0.03f}}};
    return set;
}

} // namespace

const VehicleMeshes& VehicleMeshes::shared() {
    static const VehicleMeshes meshes;
    return meshes;
}

VehicleMeshes::VehicleMeshes() {
    VehicleMeshBuilder lamp;
    lamp.box(vec3(-0.5f), vec3(0.5f), kWhite);
    lamp_ = lamp.build("vehicle lamp");
    auto set = [&](VehicleStyle st) -> VehicleMeshSet& { return sets_[static_cast<int>(st)]; };
    set(VehicleStyle::Hatchback) =
        car(VehicleShape::of(VehicleStyle::Hatchback), VehicleStyle::Hatchback, "hatchback");
    set(VehicleStyle::Saloon) = car(VehicleShape::of(VehicleStyle::Saloon), VehicleStyle::Saloon, "saloon");
    set(VehicleStyle::Van) = car(VehicleShape::of(VehicleStyle::Van), VehicleStyle::Van, "van");
    set(VehicleStyle::Police) =
        car(VehicleShape::of(VehicleStyle::Police), VehicleStyle::Police, "police car");
    set(VehicleStyle::Motorbike) = motorbike(VehicleShape::of(VehicleStyle::Motorbike));
    // The taxi is a saloon with a sign and its own trim; the police car shares the saloon's glass and wheels.
    VehicleMeshSet taxi = car(VehicleShape::of(VehicleStyle::Taxi), VehicleStyle::Taxi, "taxi");
    const VehicleMeshSet& saloon = set(VehicleStyle::Saloon);
    taxi.body = saloon.body;
    taxi.doorL = saloon.doorL;
    taxi.doorR = saloon.doorR;
    taxi.glass = saloon.glass;
    taxi.wheelL = saloon.wheelL;
    taxi.wheelR = saloon.wheelR;
    set(VehicleStyle::Taxi) = std::move(taxi);
    set(VehicleStyle::Police).glass = saloon.glass;
}

} // namespace content::vehicles
