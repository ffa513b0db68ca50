/*
 * Steers agents over the navigation mesh through one shared Detour crowd owned by NavMesh::Impl,
 * where each component holds only its settings and an index into that crowd. Awake registers an
 * agent, OnEnable joins it to the crowd, and OnDisable and OnDestroy take it out again. Each
 * updateCrowd first retries agents without a place, then carries outside Transform moves into the
 * crowd, refreshes the parameters, steps the simulation and writes positions and headings back. A
 * destination is snapped to the mesh and handed to requestTarget, which either leaves the search
 * to the crowd or installs a whole path itself. Growing the crowd means rebuilding it, so indices
 * and dtCrowdAgent pointers must not be kept across a call that may join an agent or raise a
 * radius.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/detail/NavMeshImpl.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

namespace engine {

namespace {

// Smallest capacity a crowd is made with; it doubles from here, so the 65th agent brings it to
// 128.
constexpr int kInitialCrowd = 64;
// Polygons of a path handed to an agent's corridor at once, well within the 256 the crowd's corridors
// hold; a longer path comes from the crowd's own queue.
constexpr int kDirectPathPolys = 128;
// Search steps a new destination may take at once before it is left to the crowd's path queue.
constexpr int kDirectSearchSteps = 2048;
// A new crowd is sized for at least this radius, so that ordinary radius changes do not force a
// rebuild. An agent of radius 3 does force one, and the new limit is then 3.
constexpr float kInitialMaxRadius = 2.0f;
// How far the Transform may drift from where the crowd put it before the agent follows it.
constexpr float kMovedEpsilon = 1e-3f;

glm::vec3 toVec(const float* p) {
    return {p[0], p[1], p[2]};
}

// Extents of the box searched for mesh round a point, with floors so that small agents still find
// ground. Radius 0.5 and height 1.8 give {1, 2, 1}; radius 0.8 widens it to {1.6, 2, 1.6}.
glm::vec3 placementExtents(float radius, float height) {
    const float h = std::max(radius * 2.0f, 1.0f);
    return {h, std::max(height, 2.0f), h};
}

// True while a target has been asked for but its path is not settled, whether the crowd has yet to
// start on it, to queue it or to receive the result.
bool pending(unsigned char targetState) {
    return targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// The crowd, inside the navigation mesh service.

const dtCrowdAgent* NavMesh::Impl::crowdAgent(const NavMeshAgent& a) const {
    // Detour hands out a slot for an index in range even when no agent occupies it, hence the
    // check of active. Callers take null to mean "not simulated".
    if (!crowd || a.crowdIndex_ < 0) return nullptr;
    const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex_);
    return ag && ag->active ? ag : nullptr;
}

dtCrowdAgent* NavMesh::Impl::editableAgent(const NavMeshAgent& a) {
    if (!crowd || a.crowdIndex_ < 0) return nullptr;
    dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
    return ag && ag->active ? ag : nullptr;
}

// A new crowd starts with Detour's default filters, so the slots in use are refilled from
// filterMasks. Each mask keeps its slot number, which keeps the queryFilterType of the agents
// meaningful.
void NavMesh::Impl::refreshCrowdFilters() {
    if (!crowd) return;
    for (int i = 0; i < filtersUsed; ++i)
        *crowd->getEditableFilter(i) = filterFor(filterMasks[static_cast<std::size_t>(i)]);
}

// True when every area in the mask has the same cost; an empty mask or a single area counts as
// alike. With costs 1 and 1 it is true, with 1 and 3 false. paramsOf and requestTarget both rely
// on it to decide whether Detour's cost-blind shortcuts are acceptable.
bool NavMesh::Impl::costsAlike(int areaMask) const {
    const auto mask = static_cast<std::uint32_t>(areaMask);
    // A negative value marks that no area of the mask has been met yet.
    float first = -1.0f;
    for (int area = 0; area <= NavArea::MaxArea; ++area) {
        if (!(mask & (1u << area))) continue;
        const float cost = areaCosts[static_cast<std::size_t>(area)];
        if (first < 0.0f) first = cost;
        if (cost != first) return false;
    }
    return true;
}

// Detour agents name their filter by a slot number, so agents with equal masks share one slot.
// Slots are handed out in order and not given back here, so each new mask uses one up for good;
// once they run out, slot 0 is returned.
int NavMesh::Impl::crowdFilterFor(int areaMask) {
    for (int i = 0; i < filtersUsed; ++i)
        if (filterMasks[static_cast<std::size_t>(i)] == areaMask) return i;
    if (filtersUsed == DT_CROWD_MAX_QUERY_FILTER_TYPE) {
        Debug::logWarning("Navigation: too many different agent area masks; this agent walks every area");
        return 0;
    }
    filterMasks[static_cast<std::size_t>(filtersUsed)] = areaMask;
    // Without a crowd the mask alone is recorded, and refreshCrowdFilters fills the slot when a
    // crowd is made.
    if (crowd) *crowd->getEditableFilter(filtersUsed) = filterFor(areaMask);
    return filtersUsed++;
}

// Makes the crowd, or replaces it when it is too small, because Detour fixes capacity and largest
// radius at init. Neither limit shrinks here. On failure crowd is null and every agent is left
// without an index, so callers must check again afterwards.
void NavMesh::Impl::ensureCrowd(int agentsWanted, float radius) {
    if (!mesh) return;
    if (crowd && agentsWanted <= crowdCapacity && radius <= crowdMaxRadius) return;
    int capacity = std::max(crowdCapacity, kInitialCrowd);
    while (capacity < agentsWanted)
        capacity *= 2;
    const float maxRadius = std::max({crowdMaxRadius, radius, kInitialMaxRadius});

    // Dropping the crowd drops its agents; they come back where they were, with their destinations.
    std::vector<std::pair<NavMeshAgent*, glm::vec3>> members;
    // Positions live in the old crowd and are found through crowdIndex_, so they are copied out
    // before the indices are cleared and the crowd is dropped.
    for (auto* a : agents)
        if (const auto* ag = crowdAgent(*a)) members.emplace_back(a, toVec(ag->npos));
    // Old indices mean nothing in the new crowd, and join would take an agent that still had one
    // for a member.
    for (auto* a : agents)
        a->crowdIndex_ = -1;
    crowd.reset(dtAllocCrowd());
    // Zeroed until init succeeds, so that a failed setup does not leave limits describing a crowd
    // that is gone.
    crowdCapacity = 0;
    crowdMaxRadius = 0;
    crowdSlots.clear();
    if (!crowd || !crowd->init(capacity, maxRadius, mesh.get())) {
        crowd.reset();
        Debug::logError("Navigation: the crowd could not be set up");
        return;
    }
    crowdCapacity = capacity;
    crowdMaxRadius = maxRadius;
    crowdSlots.assign(static_cast<std::size_t>(capacity), nullptr);
    // Starts from Detour's defaults and changes only the velocity sampling. Set 0 is the one
    // paramsOf selects for every agent.
    dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 7;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 3;
    crowd->setObstacleAvoidanceParams(0, &avoid);
    // Must come before the joins: a rejoining agent with a destination may search for its path at
    // once, using these filters.
    refreshCrowdFilters();
    // join calls ensureCrowd again, but the limits now cover these agents, so it returns early
    // instead of rebuilding a second time.
    for (auto& [a, pos] : members)
        join(*a, pos);
}

// True when the agent is within its stopping distance, which paramsOf turns into a speed of zero.
// A stopping distance of 0 switches this off.
bool NavMesh::Impl::arrived(const NavMeshAgent& a) const {
    const auto* ag = crowdAgent(a);
    if (!ag || !a.hasDestination_ || a.stoppingDistance_ <= 0.0f) return false;
    // While a path is pending, remainingDistance is a straight line, which could be short where
    // the walk is long; only a settled path may stop the agent.
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return false;
    return remainingDistance(a) <= a.stoppingDistance_;
}

dtCrowdAgentParams NavMesh::Impl::paramsOf(NavMeshAgent& a) {
    dtCrowdAgentParams p = {};
    p.radius = a.radius_;
    p.height = a.height_;
    p.maxAcceleration = a.acceleration_;
    // Stopping is done by speed alone, so the target and corridor survive and the agent can carry
    // on when it is released.
    p.maxSpeed = (a.isStopped_ || arrived(a)) ? 0.0f : a.speed_;
    // Both ranges grow with the agent: radius 0.5 looks for neighbours within 6 units and
    // optimises its path within 15.
    p.collisionQueryRange = a.radius_ * 12.0f;
    p.pathOptimizationRange = a.radius_ * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS;
    // Both of the crowd's path shortcuts know nothing of costs: the visibility one follows a straight ray,
    // the topology one takes the path to the furthest polygon of the corridor its short search touched,
    // however dear. With them an agent that sees the far pavement walks straight over an expensive road.
    // Only where every area it may walk costs the same are they the cheapest way.
    if (costsAlike(a.areaMask_)) p.updateFlags |= DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    // Detour weighs every neighbour alike; priorities are kept per agent instead: an agent steers round
    // others only while one of them matters as much as it does.
    bool yields = true;
    // The neighbours are those found by the last crowd update. With none known, avoidance stays
    // on, which also covers an agent that is just joining.
    if (const auto* ag = crowdAgent(a); ag && ag->nneis > 0) {
        yields = false;
        for (int i = 0; i < ag->nneis; ++i) {
            const NavMeshAgent* other = crowdSlots[static_cast<std::size_t>(ag->neis[i].idx)];
            // A lower number matters more. Beside each other, an agent of priority 20 ignores one
            // of 50, while the one of 50 steers round it; equal priorities make both give way.
            if (other && other->avoidancePriority_ <= a.avoidancePriority_) yields = true;
        }
    }
    if (yields) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = static_cast<unsigned char>(crowdFilterFor(a.areaMask_));
    p.userData = &a;
    return p;
}

// Places the agent on the mesh near the given point and returns whether it is in the crowd. An
// agent already in it stays where it is and gets true; one that does not want the crowd is
// refused.
bool NavMesh::Impl::join(NavMeshAgent& a, const glm::vec3& at) {
    if (!mesh || !a.wantsCrowd_ || a.crowdIndex_ >= 0) return a.crowdIndex_ >= 0;
    // Starts at one to count the agent that is about to join.
    int members = 1;
    for (auto* other : agents)
        if (other->crowdIndex_ >= 0) ++members;
    ensureCrowd(members, a.radius_);
    if (!crowd) return false;
    dtPolyRef ref = 0;
    glm::vec3 p;
    if (!nearest(at, placementExtents(a.radius_, a.height_), filterFor(a.areaMask_), ref, p)) {
        // updateCrowd tries again on every call, so the flag holds the warning to one until the
        // agent has been placed.
        if (!a.warnedOffMesh_)
            Debug::logWarning("Failed to create agent because it is not close enough to the NavMesh (" +
                              a.gameObject().name() + ")");
        a.warnedOffMesh_ = true;
        a.offMeshPosition_ = at;
        return false;
    }
    const dtCrowdAgentParams params = paramsOf(a);
    const int idx = crowd->addAgent(&p.x, &params);
    if (idx < 0) return false;
    a.crowdIndex_ = idx;
    crowdSlots[static_cast<std::size_t>(idx)] = &a;
    a.warnedOffMesh_ = false;
    // Records the Transform as it stands, not the snapped point, so that the snap itself is not
    // taken for an outside move by the next updateCrowd.
    a.lastWritten_ = a.transform().position();
    // A destination outlives a crowd rebuild or a jump, but its target does not, so it is looked
    // up and requested anew. It is dropped if no mesh is found near it.
    if (a.hasDestination_) {
        dtPolyRef target = 0;
        glm::vec3 tp;
        if (nearest(a.destination_, placementExtents(a.radius_, a.height_), filterFor(a.areaMask_), target,
                    tp))
            requestTarget(a, target, tp);
        else
            a.hasDestination_ = false;
    }
    return true;
}

// Saves the simulated position before the slot goes, so nextPosition() still has an answer. The
// destination is kept: moveAgentTo needs it for the rejoin, and callers that want it gone clear it
// themselves.
void NavMesh::Impl::leave(NavMeshAgent& a) {
    if (a.crowdIndex_ < 0) return;
    if (const auto* ag = crowdAgent(a)) a.offMeshPosition_ = toVec(ag->npos);
    if (crowd) {
        crowd->removeAgent(a.crowdIndex_);
        crowdSlots[static_cast<std::size_t>(a.crowdIndex_)] = nullptr;
    }
    a.crowdIndex_ = -1;
}

// Takes the agent to a position set from outside. Only the horizontal distance decides between
// sliding and jumping: radius 0.5 slides up to 2 units, radius 1 up to 4.
void NavMesh::Impl::moveAgentTo(NavMeshAgent& a, const glm::vec3& p) {
    dtCrowdAgent* ag = editableAgent(a);
    if (!ag) return;
    const float dx = p.x - ag->npos[0], dz = p.z - ag->npos[2];
    const float reach = std::max(a.radius_ * 4.0f, 2.0f);
    if (ag->state == DT_CROWDAGENT_STATE_WALKING && ag->corridor.getPathCount() > 0 &&
        dx * dx + dz * dz <= reach * reach) {
        // A short move slides along the surface and keeps the path.
        const dtQueryFilter* f = crowd->getFilter(ag->params.queryFilterType);
        ag->corridor.movePosition(&p.x, query.get(), f);
        // The corridor may have stopped at a mesh edge short of p, so the agent takes the position
        // actually reached.
        std::copy(ag->corridor.getPos(), ag->corridor.getPos() + 3, ag->npos);
        // The cached walls belong to the old position; clearing them makes the crowd gather them
        // afresh.
        ag->boundary.reset();
        return;
    }
    // A jump: place the agent afresh where it now is.
    leave(a);
    // join asks for the kept destination again from the new place.
    join(a, p);
}

void NavMesh::Impl::updateParams(NavMeshAgent& a) {
    if (a.crowdIndex_ < 0 || !crowd) return;
    if (a.radius_ > crowdMaxRadius) {
        ensureCrowd(static_cast<int>(agents.size()), a.radius_);
        // The rebuild rejoined the agents, and this one may have failed to find a place.
        if (a.crowdIndex_ < 0) return;
    }
    const dtCrowdAgentParams p = paramsOf(a);
    crowd->updateAgentParameters(a.crowdIndex_, &p);
}

// Length along the known corners. From the origin through (3,0,0) to (3,0,4) it is 7; if that
// corner is not the end and the target is (3,0,10), 6 more are added. Zero also means no
// destination, no simulated agent or a failed path, so it does not prove arrival by itself.
float NavMesh::Impl::remainingDistance(const NavMeshAgent& a) const {
    const auto* ag = crowdAgent(a);
    if (!ag || !a.hasDestination_) return 0.0f;
    const glm::vec3 pos = toVec(ag->npos);
    // Without corners, as before the crowd's next update, the straight line to the target is the
    // best estimate there is.
    if (pending(ag->targetState) || ag->ncorners == 0) return glm::distance(pos, toVec(ag->targetPos));
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return 0.0f;
    float d = 0;
    glm::vec3 prev = pos;
    for (int i = 0; i < ag->ncorners; ++i) {
        const glm::vec3 c = toVec(&ag->cornerVerts[i * 3]);
        d += glm::distance(prev, c);
        prev = c;
    }
    // Only the next few corners are known; the rest is estimated in a straight line.
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
        d += glm::distance(prev, toVec(ag->targetPos));
    return d;
}

// Needs an agent that is in the crowd. True means the request was accepted, not that the target
// can be reached.
bool NavMesh::Impl::requestTarget(NavMeshAgent& a, dtPolyRef ref, const glm::vec3& p) {
    if (!crowd->requestMoveTarget(a.crowdIndex_, ref, &p.x)) return false;
    // The crowd starts a new target with a search of a few steps and commits the agent to its best
    // guess, the polygon nearest the target; that guess knows nothing of costs, so across an expensive
    // road it is the road itself. Where costs differ the agent gets its whole path instead: at once when
    // a search of bounded effort finds it (and the frame's share of such searches is not spent),
    // otherwise from the crowd's path queue over the next frames (which searches with the agent's
    // filter, but only a hundred steps a frame for the whole crowd).
    if (costsAlike(a.areaMask_)) return true;
    dtCrowdAgent* ag = editableAgent(a);
    if (!ag) return true;
    // The corridor begins at the polygon the agent stands on, so both the direct search and the
    // queued one start there.
    const dtPolyRef start = ag->corridor.getFirstPoly();
    const dtQueryFilter* filter = crowd->getFilter(ag->params.queryFilterType);
    std::array<dtPolyRef, kDirectPathPolys> path{};
    int count = 0;
    // A search set going says it is in progress, not that it succeeded.
    const int steps = std::min(kDirectSearchSteps, directSearchStepsLeft);
    if (query && filter && steps > 0 &&
        !dtStatusFailed(query->initSlicedFindPath(start, ref, ag->npos, &p.x, filter))) {
        int taken = 0;
        const dtStatus searched = query->updateSlicedFindPath(steps, &taken);
        // Each search costs at least one step, so even trivial ones use up the frame's share.
        directSearchStepsLeft -= std::max(taken, 1);
        // A search still in progress has run out of steps, and its result so far would be only a
        // guess.
        if (dtStatusSucceed(searched) && !dtStatusInProgress(searched)) {
            const dtStatus found = query->finalizeSlicedFindPath(path.data(), &count, kDirectPathPolys);
            // Only a whole path ending in the target polygon is taken. A partial or cut-off one is
            // left to the crowd's queue.
            if (dtStatusSucceed(found) && !dtStatusDetail(found, DT_PARTIAL_RESULT) &&
                !dtStatusDetail(found, DT_BUFFER_TOO_SMALL) && count > 0 &&
                path[static_cast<std::size_t>(count - 1)] == ref) {
                ag->corridor.setCorridor(&p.x, path.data(), count);
                ag->boundary.reset();
                // Marked valid by hand, which keeps the crowd from running its own short first
                // search over this corridor.
                ag->targetState = DT_CROWDAGENT_TARGET_VALID;
                ag->targetReplanTime = 0;
                return true;
            }
        } else {
            query->finalizeSlicedFindPath(path.data(), &count, kDirectPathPolys); // ends the search
        }
    }
    // Reduced to the agent's own polygon, the corridor gives the queued search its start and
    // leaves no old route to follow meanwhile. Setting the waiting state by hand skips the crowd's
    // quick first search.
    ag->corridor.reset(start, ag->npos);
    ag->targetState = DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE;
    return true;
}

bool NavMesh::Impl::setDestination(NavMeshAgent& a, const glm::vec3& target) {
    // An enabled agent without a place gets one more chance here rather than waiting for the next
    // updateCrowd.
    if (a.crowdIndex_ < 0 && a.wantsCrowd_) join(a, a.transform().position());
    if (a.crowdIndex_ < 0 || !crowd) {
        Debug::logWarning(
            "\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.");
        return false;
    }
    dtPolyRef ref = 0;
    glm::vec3 p;
    // Destinations may lie twice as far off the mesh as agents: radius 0.5 and height 2 search {2,
    // 4, 2}.
    const glm::vec3 he = placementExtents(a.radius_, a.height_) * 2.0f;
    if (!nearest(target, he, filterFor(a.areaMask_), ref, p)) return false;
    if (!requestTarget(a, ref, p)) return false;
    // Set only once the request is accepted, so a refused target leaves the earlier destination
    // standing. What is stored is the snapped point, not the one asked for.
    a.hasDestination_ = true;
    a.destination_ = p;
    // An agent held at zero speed by its arrival gets its speed back at once.
    updateParams(a);
    return true;
}

// The mesh is searched first, so a failed warp changes nothing. A disabled agent is moved too and
// gets true, though it does not join the crowd.
bool NavMesh::Impl::warp(NavMeshAgent& a, const glm::vec3& position) {
    dtPolyRef ref = 0;
    glm::vec3 p;
    if (!nearest(position, placementExtents(a.radius_, a.height_), filterFor(a.areaMask_), ref, p))
        return false;
    leave(a);
    // Cleared before join, which would otherwise request the old destination from the new place.
    a.hasDestination_ = false;
    // The Transform must be set before join, which records it as the last written position.
    a.transform().setPosition(p);
    a.offMeshPosition_ = p;
    join(a, p);
    return true;
}

void NavMesh::Impl::updateCrowd(float dt) {
    // One allowance of direct search steps serves all agents until the next call, including
    // destinations set between calls.
    directSearchStepsLeft = kDirectSearchStepsPerFrame;
    crowdUpdateSeconds = 0.0;
    if (!mesh) return;
    // Agents that could not be placed try again where their objects now stand.
    for (std::size_t i = 0; i < agents.size(); ++i) {
        NavMeshAgent& a = *agents[i];
        if (a.wantsCrowd_ && a.crowdIndex_ < 0) join(a, a.transform().position());
    }
    if (!crowd) return;
    // A Transform moved by someone else (a parent, a script) takes its agent along.
    for (auto* a : agents) {
        if (a->crowdIndex_ < 0 || !a->updatePosition_) continue;
        const glm::vec3 p = a->transform().position();
        // Compared with what was last written, not with the crowd's own position; without the
        // tolerance, rounding in the Transform could pass for a move.
        if (glm::distance(p, a->lastWritten_) > kMovedEpsilon) moveAgentTo(*a, p);
    }
    // Refreshed each time because arrival and the neighbours' priorities change as agents walk,
    // even when no setter is called.
    for (auto* a : agents)
        updateParams(*a);
    if (dt > 0.0f) {
        const auto t0 = std::chrono::steady_clock::now();
        crowd->update(dt, nullptr);
        crowdUpdateSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }

    for (auto* a : agents) {
        const auto* ag = crowdAgent(*a);
        if (!ag) continue;
        Transform& t = a->transform();
        if (a->updatePosition_) {
            t.setPosition(toVec(ag->npos));
            // Read back from the Transform, since a parent's conversion may round the value and
            // the next comparison reads it the same way.
            a->lastWritten_ = t.position();
        }
        // The horizontal velocity, so v.y holds the z component; height plays no part in the
        // heading.
        const glm::vec2 v(ag->vel[0], ag->vel[2]);
        // Below this speed the direction is mostly noise, so the agent keeps facing as it was.
        if (a->updateRotation_ && dt > 0.0f && glm::length(v) > 1e-3f) {
            const glm::vec3 f = t.forward();
            const float current = glm::degrees(std::atan2(f.x, f.z));
            const float wanted = glm::degrees(std::atan2(v.x, v.y));
            // Brings the turn into -180 to 180 degrees, the short way round: from -170 to 170 the
            // difference of 340 becomes -20. At 120 degrees a second and a frame of 1/60 s the
            // agent then turns 2 of them.
            float delta = std::remainder(wanted - current, 360.0f);
            const float step = a->angularSpeed_ * dt;
            delta = std::clamp(delta, -step, step);
            t.setRotation(glm::angleAxis(glm::radians(current + delta), glm::vec3(0, 1, 0)));
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// The component.

void NavMeshAgent::Awake() {
    nav_ = &NavMesh::current();
    nav_->impl().agents.push_back(this);
    offMeshPosition_ = transform().position();
}

// The wish is recorded even if no mesh is near, which is what makes updateCrowd go on trying.
void NavMeshAgent::OnEnable() {
    wantsCrowd_ = true;
    if (nav_) nav_->impl().join(*this, transform().position());
}

// The destination is forgotten, so an agent enabled again stands still until it is given a new
// one.
void NavMeshAgent::OnDisable() {
    wantsCrowd_ = false;
    hasDestination_ = false;
    if (nav_) nav_->impl().leave(*this);
}

// Leaves the crowd before its pointer is removed from the list. With nav_ null, later queries
// return their defaults.
void NavMeshAgent::OnDestroy() {
    if (!nav_) return;
    nav_->impl().leave(*this);
    std::erase(nav_->impl().agents, this);
    nav_ = nullptr;
}

bool NavMeshAgent::setDestination(const glm::vec3& target) {
    return nav_ && nav_->impl().setDestination(*this, target);
}

// Drops the target but keeps the agent in the crowd, where others still steer round it.
void NavMeshAgent::resetPath() {
    hasDestination_ = false;
    if (nav_ && nav_->impl().crowd && crowdIndex_ >= 0) nav_->impl().crowd->resetMoveTarget(crowdIndex_);
}

bool NavMeshAgent::warp(const glm::vec3& position) {
    return nav_ && nav_->impl().warp(*this, position);
}

// The velocity the crowd chose after avoidance; velocity() gives the one reached within the
// acceleration limit.
glm::vec3 NavMeshAgent::desiredVelocity() const {
    const auto* ag = nav_ ? nav_->impl().crowdAgent(*this) : nullptr;
    return ag ? toVec(ag->nvel) : glm::vec3(0.0f);
}

glm::vec3 NavMeshAgent::velocity() const {
    const auto* ag = nav_ ? nav_->impl().crowdAgent(*this) : nullptr;
    return ag ? toVec(ag->vel) : glm::vec3(0.0f);
}

float NavMeshAgent::remainingDistance() const {
    return nav_ ? nav_->impl().remainingDistance(*this) : 0.0f;
}

bool NavMeshAgent::pathPending() const {
    const auto* ag = nav_ ? nav_->impl().crowdAgent(*this) : nullptr;
    return ag && hasDestination_ && pending(ag->targetState);
}

bool NavMeshAgent::hasPath() const {
    const auto* ag = nav_ ? nav_->impl().crowdAgent(*this) : nullptr;
    return ag && hasDestination_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavMeshAgent::isOnNavMesh() const {
    const auto* ag = nav_ ? nav_->impl().crowdAgent(*this) : nullptr;
    return ag && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

glm::vec3 NavMeshAgent::nextPosition() const {
    const auto* ag = nav_ ? nav_->impl().crowdAgent(*this) : nullptr;
    return ag ? toVec(ag->npos) : offMeshPosition_;
}

// The Transform is not touched here; with updatePosition_ on, the next updateCrowd writes the new
// place to it.
void NavMeshAgent::setNextPosition(const glm::vec3& position) {
    if (nav_ && crowdIndex_ >= 0)
        nav_->impl().moveAgentTo(*this, position);
    else
        offMeshPosition_ = position;
}

void NavMeshAgent::setSpeed(float v) {
    speed_ = std::max(v, 0.0f);
    if (nav_) nav_->impl().updateParams(*this);
}

void NavMeshAgent::setAcceleration(float v) {
    acceleration_ = std::max(v, 0.0f);
    if (nav_) nav_->impl().updateParams(*this);
}

// Kept above zero; a radius beyond the crowd's limit rebuilds the whole crowd through
// updateParams.
void NavMeshAgent::setRadius(float v) {
    radius_ = std::max(v, 0.01f);
    if (nav_) nav_->impl().updateParams(*this);
}

void NavMeshAgent::setHeight(float v) {
    height_ = std::max(v, 0.01f);
    if (nav_) nav_->impl().updateParams(*this);
}

// Needs no updateParams, because updateCrowd reads priorities afresh before each step.
void NavMeshAgent::setAvoidancePriority(int v) {
    avoidancePriority_ = std::clamp(v, 0, 99);
}

void NavMeshAgent::setUpdatePosition(bool v) {
    // Turning it back on picks the Transform up where the simulation is, as a fresh start.
    if (v && !updatePosition_) lastWritten_ = transform().position();
    updatePosition_ = v;
}

// Switches the agent to the filter of the new mask; a path already found is not searched again
// here.
void NavMeshAgent::setAreaMask(int mask) {
    areaMask_ = mask;
    if (nav_) nav_->impl().updateParams(*this);
}

} // namespace engine

using engine::NavMeshAgent;
// Exposes the component by name. Writes go through the setters, so their limits hold here too;
// properties with a getter alone report simulation state.
DT_REGISTER(NavMeshAgent, engine::Behaviour) {
    c.property(
        "destination", [](NavMeshAgent& a) { return a.destination(); },
        [](NavMeshAgent& a, glm::vec3 p) { a.setDestination(p); });
    c.property("remainingDistance", [](NavMeshAgent& a) { return a.remainingDistance(); });
    c.property(
        "speed", [](NavMeshAgent& a) { return a.speed(); }, [](NavMeshAgent& a, float v) { a.setSpeed(v); });
    c.property(
        "stoppingDistance", [](NavMeshAgent& a) { return a.stoppingDistance(); },
        [](NavMeshAgent& a, float v) { a.setStoppingDistance(v); });
    c.property("pathPending", [](NavMeshAgent& a) { return a.pathPending(); });
    c.property("hasPath", [](NavMeshAgent& a) { return a.hasPath(); });
    c.property("isOnNavMesh", [](NavMeshAgent& a) { return a.isOnNavMesh(); });
    c.property("velocity", [](NavMeshAgent& a) { return a.velocity(); });
    c.property("desiredVelocity", [](NavMeshAgent& a) { return a.desiredVelocity(); });
    c.property("nextPosition", [](NavMeshAgent& a) { return a.nextPosition(); });
    c.property(
        "angularSpeed", [](NavMeshAgent& a) { return a.angularSpeed(); },
        [](NavMeshAgent& a, float v) { a.setAngularSpeed(v); });
    c.property(
        "acceleration", [](NavMeshAgent& a) { return a.acceleration(); },
        [](NavMeshAgent& a, float v) { a.setAcceleration(v); });
    c.property(
        "radius", [](NavMeshAgent& a) { return a.radius(); },
        [](NavMeshAgent& a, float v) { a.setRadius(v); });
    c.property(
        "height", [](NavMeshAgent& a) { return a.height(); },
        [](NavMeshAgent& a, float v) { a.setHeight(v); });
    c.property(
        "avoidancePriority", [](NavMeshAgent& a) { return a.avoidancePriority(); },
        [](NavMeshAgent& a, int v) { a.setAvoidancePriority(v); });
    c.property(
        "updatePosition", [](NavMeshAgent& a) { return a.updatePosition(); },
        [](NavMeshAgent& a, bool v) { a.setUpdatePosition(v); });
    c.property(
        "updateRotation", [](NavMeshAgent& a) { return a.updateRotation(); },
        [](NavMeshAgent& a, bool v) { a.setUpdateRotation(v); });
    c.property(
        "areaMask", [](NavMeshAgent& a) { return a.areaMask(); },
        [](NavMeshAgent& a, int v) { a.setAreaMask(v); });
    c.property(
        "isStopped", [](NavMeshAgent& a) { return a.isStopped(); },
        [](NavMeshAgent& a, bool v) { a.setIsStopped(v); });
    c.op("SetDestination", &NavMeshAgent::setDestination);
    c.op("Warp", &NavMeshAgent::warp);
    c.op("ResetPath", &NavMeshAgent::resetPath);
}
