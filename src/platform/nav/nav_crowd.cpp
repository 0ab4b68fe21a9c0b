#include "platform/nav/nav_crowd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/nav/nav_mesh_impl.h"

namespace platform {

namespace {

// Longer steps make the steering overshoot corners and agents push through each other.
constexpr float kMaxStep = 0.1f;
// Destinations closer than this (units) to the current one keep the current path.
constexpr float kSameDestination = 1e-3f;
// Destinations moved less than this (units) slide along without a new path search.
constexpr float kSlideRange = 1.0f;
// The crowd sizes its neighbour grid by the largest agent radius; zero would divide by zero.
constexpr float kMinGridRadius = 0.1f;
// Below this speed (units per second) the facing holds still instead of following jitter.
constexpr float kTurnMinSpeed = 0.05f;

struct CrowdDeleter {
    void operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }
};

dtCrowdAgentParams toDetour(const NavAgentParams& p) {
    dtCrowdAgentParams d{};
    d.radius = p.radius;
    d.height = p.height;
    d.maxAcceleration = p.acceleration;
    d.maxSpeed = p.speed;
    d.collisionQueryRange = p.radius * 8.0f;
    d.pathOptimizationRange = p.radius * 30.0f;
    // No separation push: it holds an agent short of a goal near another agent, and avoidance
    // already keeps them apart.
    d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    d.obstacleAvoidanceType = 0;
    d.queryFilterType = 0;
    return d;
}

float levelYaw(glm::quat rotation) {
    const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
    if (forward.x * forward.x + forward.z * forward.z < 1e-8f) return 0;
    return std::atan2(forward.x, forward.z);
}

}  // namespace

struct NavCrowd::Impl {
    struct Agent {
        NavAgentId id;
        int index;  // slot in the dtCrowd
        NavAgentParams params;
        float yaw;  // radians about +Y, 0 facing +Z
        bool hasDestination = false;
        glm::vec3 destination{0};
        bool obstacle = false;
        glm::vec3 placed{0};  // an obstacle's position, kept whatever the crowd does to it
        glm::vec3 placedVelocity{0};
    };

    const NavMesh::Impl* mesh;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    std::vector<Agent> agents;
    NavAgentId nextId = 1;

    Agent* find(NavAgentId id) {
        auto it =
            std::find_if(agents.begin(), agents.end(), [id](const Agent& a) { return a.id == id; });
        return it == agents.end() ? nullptr : &*it;
    }
    const Agent* find(NavAgentId id) const { return const_cast<Impl*>(this)->find(id); }
    const dtCrowdAgent& detour(const Agent& a) const { return *crowd->getAgent(a.index); }

    dtPolyRef snap(glm::vec3 point, glm::vec3& snapped) const {
        return snapToNavMesh(*crowd->getNavMeshQuery(), *crowd->getFilter(0), point, snapped);
    }

    // Moves a planned destination over open ground to `point` without replanning; false (the
    // path then needs replanning) when something is in the way.
    bool slideDestination(const Agent& a, glm::vec3 point) {
        dtCrowdAgent& d = *crowd->getEditableAgent(a.index);
        if (!a.hasDestination || d.targetState != DT_CROWDAGENT_TARGET_VALID || d.partial ||
            glm::distance(a.destination, point) > kSlideRange)
            return false;
        if (!d.corridor.moveTargetPosition(glm::value_ptr(point), mesh->query.get(),
                                           &mesh->filter) ||
            glm::distance(glm::make_vec3(d.corridor.getTarget()), point) > kSameDestination)
            return false;
        // Keep the crowd's own record in step, as its validity checks and replans read it.
        d.targetRef = d.corridor.getLastPoly();
        dtVcopy(d.targetPos, glm::value_ptr(point));
        return true;
    }

    float remaining(const Agent& a) const {
        if (!a.hasDestination) return 0;
        const dtCrowdAgent& d = detour(a);
        const glm::vec3 pos = glm::make_vec3(d.npos);
        if (d.targetState != DT_CROWDAGENT_TARGET_VALID) return glm::distance(pos, a.destination);
        float total = 0;
        glm::vec3 previous = pos;
        for (int i = 0; i < d.ncorners; ++i) {
            const glm::vec3 corner = glm::make_vec3(d.cornerVerts + 3 * i);
            total += glm::distance(previous, corner);
            previous = corner;
        }
        // The crowd looks only a few corners ahead; beyond them, count the straight rest.
        if (d.ncorners == 0 || !(d.cornerFlags[d.ncorners - 1] & DT_STRAIGHTPATH_END))
            total += glm::distance(previous, glm::make_vec3(d.corridor.getTarget()));
        return total;
    }

    // Caps the speed so that braking at the agent's acceleration ends at the stopping distance.
    float arrivalSpeed(const Agent& a) const {
        if (!a.hasDestination) return a.params.speed;
        const float left = remaining(a) - a.params.stoppingDistance;
        if (left <= 0) return 0;
        return std::min(a.params.speed, std::sqrt(2.0f * a.params.acceleration * left));
    }

    // Puts an obstacle back where its owner placed it: the crowd integrates it and pushes it
    // apart from the agents like any member.
    void holdObstacle(const Agent& a) {
        dtCrowdAgent& d = *crowd->getEditableAgent(a.index);
        dtVcopy(d.npos, glm::value_ptr(a.placed));
        for (float* v : {d.vel, d.nvel, d.dvel})
            dtVcopy(v, glm::value_ptr(a.placedVelocity));
    }

    void turn(Agent& a, float dt) {
        const dtCrowdAgent& d = detour(a);
        const float vx = d.vel[0], vz = d.vel[2];
        if (vx * vx + vz * vz < kTurnMinSpeed * kTurnMinSpeed) return;
        const float delta = std::remainder(std::atan2(vx, vz) - a.yaw, 2.0f * glm::pi<float>());
        const float maxTurn = glm::radians(a.params.angularSpeed) * dt;
        a.yaw =
            std::remainder(a.yaw + std::clamp(delta, -maxTurn, maxTurn), 2.0f * glm::pi<float>());
    }
};

NavCrowd::NavCrowd(const NavMesh& mesh, int capacity) : impl_(std::make_unique<Impl>()) {
    impl_->mesh = mesh.impl_.get();
    impl_->crowd.reset(dtAllocCrowd());
    if (!impl_->crowd ||
        !impl_->crowd->init(capacity, std::max(mesh.settings().agentRadius, kMinGridRadius),
                            impl_->mesh->mesh.get())) {
        // Only running out of memory fails here; like any failed allocation, it ends the game.
        std::fputs("sneaky-stink: out of memory for the navigation crowd\n", stderr);
        std::abort();
    }
    // Fewer velocity samples than Detour's default: half the cost, steering still smooth.
    dtObstacleAvoidanceParams avoidance = *impl_->crowd->getObstacleAvoidanceParams(0);
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 2;
    impl_->crowd->setObstacleAvoidanceParams(0, &avoidance);
    impl_->agents.reserve(capacity);
}

NavCrowd::NavCrowd(NavCrowd&&) noexcept = default;
NavCrowd& NavCrowd::operator=(NavCrowd&&) noexcept = default;
NavCrowd::~NavCrowd() = default;

std::optional<NavAgentId> NavCrowd::addAgent(glm::vec3 position, const NavAgentParams& params,
                                             glm::quat rotation) {
    glm::vec3 snapped;
    if (impl_->snap(position, snapped) == 0) return std::nullopt;
    const dtCrowdAgentParams detourParams = toDetour(params);
    const int index = impl_->crowd->addAgent(glm::value_ptr(snapped), &detourParams);
    if (index < 0) return std::nullopt;
    impl_->agents.push_back({impl_->nextId++, index, params, levelYaw(rotation)});
    return impl_->agents.back().id;
}

std::optional<NavAgentId> NavCrowd::addObstacle(glm::vec3 position, float radius, float height) {
    glm::vec3 snapped;
    if (impl_->snap(position, snapped) == 0) return std::nullopt;
    NavAgentParams params;
    params.radius = radius;
    params.height = height;
    params.speed = 0;
    params.acceleration = 0;
    dtCrowdAgentParams detourParams = toDetour(params);
    detourParams.updateFlags = 0;  // no steering of its own
    const int index = impl_->crowd->addAgent(glm::value_ptr(snapped), &detourParams);
    if (index < 0) return std::nullopt;
    Impl::Agent& added = impl_->agents.emplace_back(Impl::Agent{impl_->nextId++, index, params, 0});
    added.obstacle = true;
    added.placed = snapped;
    return added.id;
}

bool NavCrowd::placeObstacle(NavAgentId id, glm::vec3 position, glm::vec3 velocity) {
    Impl::Agent* a = impl_->find(id);
    if (!a || !a->obstacle) return false;
    glm::vec3 snapped;
    const dtPolyRef ref = impl_->snap(position, snapped);
    if (ref == 0) return false;
    a->placed = snapped;
    a->placedVelocity = {velocity.x, 0, velocity.z};
    impl_->crowd->getEditableAgent(a->index)->corridor.reset(ref, glm::value_ptr(snapped));
    impl_->holdObstacle(*a);
    return true;
}

void NavCrowd::removeAgent(NavAgentId id) {
    Impl::Agent* a = impl_->find(id);
    if (!a) return;
    impl_->crowd->removeAgent(a->index);
    impl_->agents.erase(impl_->agents.begin() + (a - impl_->agents.data()));
}

bool NavCrowd::setDestination(NavAgentId id, glm::vec3 point) {
    Impl::Agent* a = impl_->find(id);
    if (!a || a->obstacle) return false;
    glm::vec3 snapped;
    const dtPolyRef ref = impl_->snap(point, snapped);
    if (ref == 0) return false;
    // Callers re-send the destination every frame, the same or a little moved; replanning each
    // time would be the main cost of the crowd.
    const unsigned char state = impl_->detour(*a).targetState;
    const bool unchanged = a->hasDestination && state != DT_CROWDAGENT_TARGET_FAILED &&
                           glm::distance(a->destination, snapped) < kSameDestination;
    if (!unchanged && !impl_->slideDestination(*a, snapped) &&
        !impl_->crowd->requestMoveTarget(a->index, ref, glm::value_ptr(snapped)))
        return false;
    a->hasDestination = true;
    a->destination = snapped;
    return true;
}

void NavCrowd::setSpeed(NavAgentId id, float speed) {
    if (Impl::Agent* a = impl_->find(id)) a->params.speed = speed;
}

void NavCrowd::stop(NavAgentId id) {
    Impl::Agent* a = impl_->find(id);
    if (!a) return;
    impl_->crowd->resetMoveTarget(a->index);
    a->hasDestination = false;
}

bool NavCrowd::warp(NavAgentId id, glm::vec3 position) {
    Impl::Agent* a = impl_->find(id);
    if (!a || a->obstacle) return false;
    glm::vec3 snapped;
    if (impl_->snap(position, snapped) == 0) return false;
    // The crowd keeps a corridor and neighbours per agent: moving one means adding it anew.
    const dtCrowdAgentParams params = impl_->detour(*a).params;
    impl_->crowd->removeAgent(a->index);
    // Cannot fail: a slot was just freed. It may be another one, hence the stored index.
    a->index = impl_->crowd->addAgent(glm::value_ptr(snapped), &params);
    if (a->hasDestination) {
        glm::vec3 target;
        const dtPolyRef ref = impl_->snap(a->destination, target);
        a->hasDestination =
            ref != 0 && impl_->crowd->requestMoveTarget(a->index, ref, glm::value_ptr(target));
    }
    return true;
}

glm::vec3 NavCrowd::position(NavAgentId id) const {
    const Impl::Agent* a = impl_->find(id);
    return a ? glm::make_vec3(impl_->detour(*a).npos) : glm::vec3(0);
}

glm::vec3 NavCrowd::velocity(NavAgentId id) const {
    const Impl::Agent* a = impl_->find(id);
    return a ? glm::make_vec3(impl_->detour(*a).vel) : glm::vec3(0);
}

glm::quat NavCrowd::rotation(NavAgentId id) const {
    const Impl::Agent* a = impl_->find(id);
    return a ? glm::angleAxis(a->yaw, glm::vec3(0, 1, 0)) : glm::quat(1, 0, 0, 0);
}

float NavCrowd::remainingDistance(NavAgentId id) const {
    const Impl::Agent* a = impl_->find(id);
    return a ? impl_->remaining(*a) : 0;
}

void NavCrowd::update(float dt) {
    if (!(dt > 0)) return;
    dt = std::min(dt, kMaxStep);
    for (const Impl::Agent& a : impl_->agents) {
        if (a.obstacle) continue;
        dtCrowdAgentParams params = impl_->detour(a).params;
        params.maxSpeed = impl_->arrivalSpeed(a);
        impl_->crowd->updateAgentParameters(a.index, &params);
    }
    impl_->crowd->update(dt, nullptr);
    for (Impl::Agent& a : impl_->agents)
        if (a.obstacle)
            impl_->holdObstacle(a);
        else
            impl_->turn(a, dt);
}

}  // namespace platform
