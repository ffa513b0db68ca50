#include "packages/vehicles/TrafficSense.h"

#include <cmath>

namespace packages {

float LanePath::along(const glm::vec3& point, float halfWidth, float* lateral) const {
    if (points == nullptr || count < 2) return -1.0f;
    // Samples are in order, so the first segment that holds the point is the nearest along the path.
    for (int i = 0; i + 1 < count; ++i) {
        const glm::vec3& a = points[i];
        const glm::vec3& b = points[i + 1];
        const float ex = b.x - a.x, ez = b.z - a.z;
        const float len2 = ex * ex + ez * ez;
        const float px = point.x - a.x, pz = point.z - a.z;
        if (len2 <= 0.0f) continue;
        const float t = (px * ex + pz * ez) / len2;
        float off = -1.0f;
        if (t >= 0.0f && t <= 1.0f) {
            off = std::abs(px * ez - pz * ex) / std::sqrt(len2);
        } else if (t < 0.0f && i > 0) {
            // On the outside of a bend, beyond the end of one segment and before the next.
            off = std::sqrt(px * px + pz * pz);
            if (off <= halfWidth) {
                if (lateral != nullptr) *lateral = off;
                return spacing * static_cast<float>(i);
            }
            continue;
        }
        if (off >= 0.0f && off <= halfWidth) {
            if (lateral != nullptr) *lateral = off;
            return spacing * (static_cast<float>(i) + t);
        }
    }
    return -1.0f;
}

glm::vec3 LanePath::directionAt(float distance) const {
    if (points == nullptr || count < 2) return {0.0f, 0.0f, 1.0f};
    int i = static_cast<int>(distance / spacing);
    if (i < 0) i = 0;
    if (i > count - 2) i = count - 2;
    glm::vec3 d = points[i + 1] - points[i];
    d.y = 0.0f;
    const float len = std::sqrt(d.x * d.x + d.z * d.z);
    return len > 0.0f ? d / len : glm::vec3(0.0f, 0.0f, 1.0f);
}

} // namespace packages
