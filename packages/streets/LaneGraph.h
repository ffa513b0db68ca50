#pragma once
// The directed lanes cars drive on: road lanes between junctions and the connector lanes that carry a
// movement through a junction (or round a turning circle), with the queries traffic and pursuit need:
// the nearest lane point, the lanes that follow a lane, and a route over lanes.
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace packages {

enum class LaneKind : std::uint8_t { Road, Connector, Turnaround };

struct Lane {
    LaneKind kind = LaneKind::Road;
    std::vector<glm::vec3> points; // in driving order, at least two
    float width = 3.0f;
    float speedLimit = 13.9f; // m/s
    int road = -1;            // the road a road lane belongs to; -1 for connectors
    int side = 1;             // road lanes: +1 along the road's own direction, -1 against it
    int index = 0;            // road lanes: 0 is next to the centre line, rising towards the kerb
    int junction = -1;        // connectors: the junction they cross; road lanes: the one they end at
    int from = -1, to = -1;   // connectors: the road lanes they join
    std::vector<int> next;    // lanes a car may take at this lane's end
    float length = 0.0f;      // filled by LaneGraph::add
};

// A place on a lane.
struct LanePoint {
    int lane = -1;
    float distance = 0.0f; // along the lane from its start
    glm::vec3 point{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f}; // unit, horizontal
    float offset = 0.0f;                   // horizontal distance from the queried position
    bool valid() const { return lane >= 0; }
};

class LaneGraph {
public:
    int add(Lane lane); // returns the new lane's id
    void connect(int from, int to);
    // Builds the spatial index the nearest-point query uses; call once the lanes are all in.
    void finish();

    std::size_t size() const { return lanes_.size(); }
    const Lane& lane(int id) const { return lanes_[static_cast<std::size_t>(id)]; }
    const std::vector<Lane>& lanes() const { return lanes_; }
    const std::vector<int>& nextLanes(int id) const { return lane(id).next; }

    // The lane point nearest to `position` (horizontally); invalid when there are no lanes.
    LanePoint nearest(const glm::vec3& position) const;
    // The nearest lane point where the lane runs within acos(minCos) of `facing` (horizontally), for a
    // vehicle knocked off its lane that must rejoin the traffic going its way; invalid when none does.
    LanePoint nearestFacing(const glm::vec3& position, const glm::vec3& facing, float minCos = 0.5f) const;
    LanePoint pointAt(int lane, float distance) const;

    // The lanes from `from`'s lane to `to`'s lane, both included, fastest first by length over speed
    // limit (A*). Empty when `to` cannot be reached.
    std::vector<int> route(const LanePoint& from, const LanePoint& to) const;
    // Driving time of a route between the two points, in seconds (as route() weighs it).
    float routeTime(const std::vector<int>& lanes, const LanePoint& from, const LanePoint& to) const;

private:
    struct Segment {
        int lane;
        int first; // index of the segment's first point
    };
    struct Cell {
        std::vector<Segment> segments;
    };
    std::vector<Lane> lanes_;
    std::vector<Cell> cells_;
    glm::vec3 origin_{0.0f};
    int columns_ = 0, rows_ = 0;
    float cellSize_ = 32.0f;
    float fastest_ = 1.0f;

    // `facing`, when given, keeps to the segments that run within acos(minCos) of it.
    void nearestOnLane(int lane, const glm::vec3& position, LanePoint& best,
                       const glm::vec3* facing = nullptr, float minCos = 0.0f) const;
    LanePoint search(const glm::vec3& position, const glm::vec3* facing, float minCos) const;
};

} // namespace packages
