#pragma once
// Where people walk: pavement nodes joined by edges along the pavements, round corners and turning
// circles, and across the roads at crossings (signalised ones belong to a junction's lights).
#include <glm/vec3.hpp>

#include <optional>
#include <vector>

namespace packages {

struct WalkEdge {
    int a = -1, b = -1;
    float width = 3.0f;
    int crossing = -1; // the crossing this edge walks over, or -1 for pavement
};

struct Crossing {
    int edge = -1;
    int junction = -1; // -1: a zebra, always open to walkers
    bool signalised = false;
    glm::vec3 from{0.0f}, to{0.0f}; // kerb to kerb
};

class PedestrianNetwork {
public:
    int addNode(const glm::vec3& position);
    int addEdge(int a, int b, float width, int crossing = -1);
    int addCrossing(int a, int b, float width, int junction, bool signalised);

    const std::vector<glm::vec3>& nodes() const { return nodes_; }
    const std::vector<WalkEdge>& edges() const { return edges_; }
    const std::vector<Crossing>& crossings() const { return crossings_; }

    // A point on a pavement edge (never on a crossing) between minRadius and maxRadius of `centre`,
    // horizontally. Draws from the engine's random source, so tests can queue the choice of edge.
    std::optional<glm::vec3> randomPointInRing(const glm::vec3& centre, float minRadius,
                                               float maxRadius) const;
    // Groups of nodes joined by edges; one group when every pavement reaches every other.
    int componentCount() const;

private:
    std::vector<glm::vec3> nodes_;
    std::vector<WalkEdge> edges_;
    std::vector<Crossing> crossings_;
};

} // namespace packages
