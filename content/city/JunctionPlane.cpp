/*
 * Fits a tilted plane to the ground around a junction. One step gathers sample points, at the road
 * ends or around a turning circle, and the other fits the plane to the terrain heights there; the
 * result then answers height queries without the terrain. The terrain's ramps must be in place
 * first, since their heights are baked into the fit.
 */
#include "content/city/JunctionPlane.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace content {

float JunctionPlane::height(float x, float z) const {
    return y + glm::dot(slope, glm::vec2(x, z) - centre);
}

JunctionPlane JunctionPlane::of(const CityLayout& city, int node) {
    const CityNode& n = city.nodes[static_cast<std::size_t>(node)];
    const glm::vec2 c = city.nodeXZ(node);
    std::vector<glm::vec2> ends;
    if (n.deadEnd) {
        const float r = n.turnRadius;
        ends = {c + glm::vec2(r, 0.0f), c - glm::vec2(r, 0.0f), c + glm::vec2(0.0f, r),
                c - glm::vec2(0.0f, r)};
    } else {
        for (int r : n.roads) {
            const CityRoad& road = city.roads[static_cast<std::size_t>(r)];
            const glm::vec2 d = city.nodeXZ(road.a == node ? road.b : road.a) - c;
            const float len = glm::length(d);
            // A neighbour at the same spot gives no direction and would divide by zero, so it is
            // left out.
            if (len > 1e-4f) ends.push_back(c + d / len * n.setback);
        }
    }
    return through(city.terrain, c, ends);
}

JunctionPlane JunctionPlane::through(const CityTerrain& ground, glm::vec2 centre,
                                     const std::vector<glm::vec2>& ends) {
    JunctionPlane p{centre, ground.height(centre.x, centre.y), glm::vec2(0.0f)};
    // Fewer than two ends cannot give a slope: the plane stays level at the centre's own ground
    // height.
    if (ends.size() < 2) return p;
    float meanY = 0.0f;
    glm::vec2 mean(0.0f);
    for (glm::vec2 e : ends) {
        meanY += ground.height(e.x, e.y);
        mean += e;
    }
    const float count = static_cast<float>(ends.size());
    meanY /= count;
    mean /= count;
    float xx = 0.0f, xz = 0.0f, zz = 0.0f, xy = 0.0f, zy = 0.0f;
    for (glm::vec2 e : ends) {
        const glm::vec2 d = e - mean;
        const float h = ground.height(e.x, e.y) - meanY;
        xx += d.x * d.x;
        xz += d.x * d.y;
        zz += d.y * d.y;
        xy += d.x * h;
        zy += d.y * h;
    }
    // Two ends in one line leave the slope across them unknown: it stays level that way.
    const float det = xx * zz - xz * xz;
    if (std::abs(det) > 1e-3f) {
        // Cramer's rule on the two normal equations; det nears zero when the ends lie in one line.
        p.slope = glm::vec2(zz * xy - xz * zy, xx * zy - xz * xy) / det;
    } else if (xx + zz > 1e-6f) {
        // Fits the slope along the line only. Ends at x = -10 and 10 with heights 0 and 1 give
        // along 200 and rise 10, so a slope of 0.05.
        const glm::vec2 axis = glm::normalize(ends.back() - ends.front());
        float along = 0.0f, rise = 0.0f;
        for (glm::vec2 e : ends) {
            const float t = glm::dot(e - mean, axis);
            along += t * t;
            rise += t * (ground.height(e.x, e.y) - meanY);
        }
        if (along > 1e-6f) p.slope = axis * (rise / along);
    }
    // A least-squares plane passes through the mean point, which need not be the centre, so the
    // height is carried over from there.
    p.y = meanY + glm::dot(p.slope, centre - mean);
    return p;
}

} // namespace content
