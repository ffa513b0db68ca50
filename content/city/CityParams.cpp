/*
 * Turns a JSON description of the city into a checked CityParams. Reading starts from a default
 * CityParams and overwrites the fields the data holds, so a partial file is enough as long as it
 * has a seed. The helpers at the top read one value or one road class each, and read walks the
 * sections in turn, checking ranges as it goes. The two loaders wrap read and answer a DataError
 * with a log line and a wholly default CityParams, so one bad value discards the good ones as
 * well.
 */
#include "content/city/CityParams.h"

#include "engine/core/Debug.h"

#include <string>

namespace content {
namespace {

glm::vec2 vec2(const DataNode& n) {
    if (n.size() != 2) n.fail("expected [a, b]");
    return {n.at(std::size_t{0}).number(), n.at(std::size_t{1}).number()};
}

// A missing field leaves out as it was, which is how the defaults survive; the same holds for the
// two helpers below.
void optionalNumber(const DataNode& n, std::string_view field, float& out) {
    if (n.has(field)) out = n.at(field).number();
}
void optionalVec2(const DataNode& n, std::string_view field, glm::vec2& out) {
    if (n.has(field)) out = vec2(n.at(field));
}
// Both ends of the range are allowed: with most at 8, 0 and 8 pass while 9 and -1 fail.
void optionalCount(const DataNode& n, std::string_view field, int& out, int most) {
    if (!n.has(field)) return;
    const DataNode v = n.at(field);
    out = v.integer();
    if (out < 0 || out > most) v.fail("expected 0 to " + std::to_string(most));
}

// The class comes in by value holding the caller's current settings, so fields not given keep
// them, and the width and speed checks see the merged result.
CityRoadClass roadClass(const DataNode& n, CityRoadClass c) {
    if (n.has("lanesEachWay")) {
        c.lanesEachWay = n.at("lanesEachWay").integer();
        if (c.lanesEachWay < 1 || c.lanesEachWay > 3) n.at("lanesEachWay").fail("expected 1 to 3");
    }
    optionalNumber(n, "laneWidth", c.laneWidth);
    optionalNumber(n, "pavementWidth", c.pavementWidth);
    optionalNumber(n, "speedLimit", c.speedLimit);
    if (c.laneWidth < 2.5f || c.laneWidth > 4.5f) n.at("laneWidth").fail("expected 2.5 to 4.5 m");
    if (c.pavementWidth < 1.5f || c.pavementWidth > 8.0f) n.at("pavementWidth").fail("expected 1.5 to 8 m");
    if (c.speedLimit <= 0.0f) n.at("speedLimit").fail("expected a positive speed");
    return c;
}

} // namespace

CityParams CityParams::read(const DataFile& file) {
    CityParams p;
    const DataNode root = file.root();
    {
        // The only top-level entry read without asking has first. The sign is checked before the
        // cast, as -1 would otherwise wrap to 4294967295.
        const DataNode s = root.at("seed");
        const int seed = s.integer();
        if (seed < 0) s.fail("expected a whole number from 0");
        p.seed = static_cast<std::uint32_t>(seed);
    }
    if (root.has("extent")) {
        const DataNode e = root.at("extent");
        p.extentMin = vec2(e.at("min"));
        p.extentMax = vec2(e.at("max"));
        // The differences are signed, so swapped corners fail too: min 200 and max -200 give -400,
        // below 300.
        if (p.extentMax.x - p.extentMin.x < 300.0f || p.extentMax.y - p.extentMin.y < 300.0f)
            e.fail("expected a district at least 300 m across");
    }
    optionalNumber(root, "baseHeight", p.baseHeight);
    if (root.has("blockSpacing")) {
        const DataNode b = root.at("blockSpacing");
        p.blockSpacing = vec2(b);
        // The maximum needs no lower bound of its own, since it may not be less than the minimum:
        // [45, 45] passes, [60, 50] fails.
        if (p.blockSpacing.x < 45.0f || p.blockSpacing.y < p.blockSpacing.x)
            b.fail("expected [min, max] with 45 <= min <= max");
    }
    optionalNumber(root, "nodeJitter", p.nodeJitter);
    if (p.nodeJitter < 0.0f || p.nodeJitter > 10.0f) root.at("nodeJitter").fail("expected 0 to 10 m");
    if (root.has("street")) p.street = roadClass(root.at("street"), p.street);
    if (root.has("avenue")) {
        const DataNode a = root.at("avenue");
        p.avenue = roadClass(a, p.avenue);
        // Sits in the same object as the road class fields, which roadClass reads without looking
        // at x.
        optionalNumber(a, "x", p.avenueX);
    }
    if (root.has("quarter")) {
        const DataNode q = root.at("quarter");
        optionalVec2(q, "min", p.quarterMin);
        optionalNumber(q, "height", p.quarterHeight);
        optionalNumber(q, "rampLength", p.rampLength);
        if (p.rampLength < 30.0f) q.at("rampLength").fail("expected at least 30 m");
    }
    if (root.has("slope")) {
        const DataNode s = root.at("slope");
        optionalNumber(s, "startZ", p.slopeStartZ);
        optionalNumber(s, "grade", p.slopeGrade);
        if (p.slopeGrade < 0.0f || p.slopeGrade > 0.12f) s.at("grade").fail("expected 0 to 0.12");
    }
    if (root.has("terrace")) {
        const DataNode t = root.at("terrace");
        optionalVec2(t, "min", p.terraceMin);
        optionalVec2(t, "max", p.terraceMax);
        optionalNumber(t, "height", p.terraceHeight);
        optionalVec2(t, "stepsZ", p.terraceStepsZ);
    }
    if (root.has("river")) {
        const DataNode r = root.at("river");
        optionalNumber(r, "quayX", p.quayX);
        optionalNumber(r, "waterLevel", p.waterLevel);
    }
    optionalVec2(root, "parkCentre", p.parkCentre);
    if (root.has("counts")) {
        const DataNode c = root.at("counts");
        optionalCount(c, "deadEnds", p.deadEnds, 8);
        optionalCount(c, "diagonals", p.diagonals, 6);
        optionalCount(c, "carParks", p.carParks, 8);
        optionalCount(c, "openLots", p.openLots, 8);
    }
    if (root.has("furniture")) {
        const DataNode f = root.at("furniture");
        optionalNumber(f, "lampSpacing", p.lampSpacing);
        optionalNumber(f, "hydrantSpacing", p.hydrantSpacing);
        if (p.lampSpacing < 8.0f) f.at("lampSpacing").fail("expected at least 8 m");
        if (p.hydrantSpacing < 10.0f) f.at("hydrantSpacing").fail("expected at least 10 m");
    }
    if (root.has("keepClear")) {
        const DataNode k = root.at("keepClear");
        // A given list replaces the default points instead of adding to them, so an empty list
        // leaves none.
        p.keepClear.clear();
        for (std::size_t i = 0; i < k.size(); ++i)
            p.keepClear.push_back(k.at(i).vec3());
    }
    optionalNumber(root, "keepClearRadius", p.keepClearRadius);
    return p;
}

// The result is built inside read and returned only at its end, so a failure halfway never lets a
// half-filled CityParams out. Exceptions other than DataError pass through to the caller.
CityParams CityParams::load() {
    try {
        return read(DataFile("city.json"));
    } catch (const DataError& e) {
        engine::Debug::logError(std::string(e.what()) + " (the city is built from its defaults)");
        return CityParams{};
    }
}

// Follows the same path as load, with the text handed in by the caller in place of city.json.
CityParams CityParams::loadText(std::string_view name, std::string_view text) {
    try {
        return read(DataFile(std::string(name), text));
    } catch (const DataError& e) {
        engine::Debug::logError(std::string(e.what()) + " (the city is built from its defaults)");
        return CityParams{};
    }
}

} // namespace content
