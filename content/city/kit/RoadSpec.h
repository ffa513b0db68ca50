#pragma once
// One street as the layout gives it: a centreline with its carriageway width and lanes, and the kerbs
// and pavements along both sides.
#include <glm/vec2.hpp>

#include <vector>

namespace content::kit {

struct RoadSpec {
    std::vector<glm::vec2> centreline; // x/z, at least two points
    float width = 7.0f;                // kerb to kerb
    int lanes = 2;
    bool oneWay = false;
    float y = 0.0f; // the asphalt's height
    float kerbHeight = 0.15f;
    bool kerbs = true;             // off where paved plates (RoadBuilder::pavementPlate) border the road
    float pavementWidth = 3.0f;    // each side; 0: none
    float dash = 3.0f, gap = 6.0f; // lane lines, metres
};

} // namespace content::kit
