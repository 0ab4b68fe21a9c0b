/*
 * Keeps one world's navigation mesh and crowd in step with its loaded scene and its registered
 * agents and obstacles. A rebuild turns the static colliders into boxes, builds the mesh, makes a
 * crowd on it and joins the registered components. After each update, component speeds and
 * obstacle positions go into the crowd, the crowd takes a step, and the agents' positions and
 * facings come back out to their transforms. Registration outlasts the mesh: a component may be
 * listed without a crowd id, and then the step skips it.
 */
#include "platform/nav/nav_scene.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <variant>

#include "platform/app/log.h"
#include "platform/loop/time.h"
#include "platform/math/number_format.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_geometry.h"
#include "platform/nav/nav_mesh_obstacle.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"

namespace platform {

namespace {

constexpr int kCrowdCapacity = 64;

// A missing key quietly gives the fallback; a value of the wrong type or one that does not fit a
// float is logged first, so a bad setting never stops the build.
float numberSetting(const DataNode& settings, std::string_view key, float fallback) {
    const DataNode value = settings.get(key);
    if (value.isNull()) return fallback;
    if (!value.isNumber()) {
        logError(
            value.describe("expected a number of world units; using " + formatShortest(fallback)));
        return fallback;
    }
    std::string why;
    if (!numberFits<float>(value.asNumber(), why)) {
        logError(value.describe(why + "; using " + formatShortest(fallback)));
        return fallback;
    }
    return static_cast<float>(value.asNumber());
}

// Round shapes block as their bounding boxes, so no agent walks through a pillar.
glm::vec3 halfExtentsOf(const ColliderShape& shape) {
    return std::visit(
        [](const auto& s) -> glm::vec3 {
            using S = std::decay_t<decltype(s)>;
            // The last case takes at least the radius as its half height: radius 0.5 with height 2
            // gives (0.5, 1, 0.5), with height 0.6 it gives (0.5, 0.5, 0.5).
            if constexpr (std::is_same_v<S, BoxShape>)
                return s.halfExtents;
            else if constexpr (std::is_same_v<S, SphereShape>)
                return glm::vec3(s.radius);
            else
                return glm::vec3(s.radius, std::max(s.height * 0.5f, s.radius), s.radius);
        },
        shape);
}

std::string describePosition(glm::vec3 p) {
    return "(" + formatShortest(p.x) + ", " + formatShortest(p.y) + ", " + formatShortest(p.z) +
           ")";
}

}  // namespace

NavScene::NavScene(World& world) : world_(world) {
    // Running after the update lets the crowd see the destinations and obstacle moves of the same
    // frame.
    systemId_ = world_.addSystem(FramePhase::AfterUpdate, [this] { advance(); });
    SceneManager::sceneLoaded().add(this, &NavScene::onSceneLoaded);
    SceneManager::sceneUnloading().add(this, &NavScene::onSceneUnloading);
}

NavScene::~NavScene() {
    SceneManager::sceneLoaded().remove(this, &NavScene::onSceneLoaded);
    SceneManager::sceneUnloading().remove(this, &NavScene::onSceneUnloading);
    world_.removeSystem(systemId_);
}

NavScene& NavScene::current() {
    return World::current().extension<NavScene>();
}

// The scene events are static and reach every NavScene, so only the one whose world is current
// reacts.
void NavScene::onSceneLoaded() {
    if (&World::current() == &world_) rebuild();
}

// The old mesh would place the new scene's agents, enabled before the load ends, at random.
void NavScene::onSceneUnloading() {
    if (&World::current() != &world_) return;
    drop();
    stale_ = false;
}

// The crowd goes first because it points into the mesh. Ids are cleared because a new crowd counts
// from 1 again, so an old id could name a different member. The lists stay, for the next rebuild
// to join from.
void NavScene::drop() {
    crowd_.reset();
    mesh_.reset();
    for (const Ref<NavMeshAgent>& agent : agents_)
        if (agent) agent->crowdId_.reset();
    for (const Ref<NavMeshObstacle>& obstacle : obstacles_)
        if (obstacle) obstacle->crowdId_.reset();
}

void NavScene::rebuild() {
    drop();
    // Cleared before the early returns below, so a failed or empty build is not repeated every
    // frame.
    stale_ = false;

    NavMeshGeometry geometry;
    int colliderCount = 0;
    for (Collider* collider : PhysicsScene::current().staticColliders()) {
        // Colliders disabled at this moment leave no mark on the mesh until another rebuild.
        if (!collider->isActiveAndEnabled()) continue;
        geometry.addBox(collider->worldCenter(), collider->transform().rotation(),
                        halfExtentsOf(collider->worldShape()));
        ++colliderCount;
    }
    // A scene without static colliders is no error: it simply has no mesh.
    if (colliderCount == 0) return;

    const DataNode& settingsNode = SceneManager::activeSceneSettings();
    NavMeshBuildSettings settings;
    settings.agentRadius = numberSetting(settingsNode, "navAgentRadius", settings.agentRadius);
    settings.agentHeight = numberSetting(settingsNode, "navAgentHeight", settings.agentHeight);
    NavMeshBuildResult built = NavMesh::build(geometry.vertices(), geometry.triangles(), settings);
    if (!built.mesh) {
        logError("scene '" + SceneManager::activeSceneName() + "': " + built.error);
        return;
    }
    // The mesh must be in place before the crowd, which borrows its data for as long as it lives.
    mesh_ = std::move(built.mesh);
    crowd_.emplace(*mesh_, kCrowdCapacity);
    // Agents join before obstacles, so they get the shared slots first when the crowd is nearly
    // full.
    for (const Ref<NavMeshAgent>& agent : agents_)
        if (agent) join(*agent);
    for (const Ref<NavMeshObstacle>& obstacle : obstacles_)
        if (obstacle) join(*obstacle);
}

// May rebuild, which replaces the crowd and ids too; the returned pointer holds only until the
// next rebuild or unload.
const NavMesh* NavScene::mesh() {
    if (stale_) rebuild();
    return mesh_ ? &*mesh_ : nullptr;
}

bool NavScene::calculatePath(glm::vec3 from, glm::vec3 to, NavPath& path) {
    if (const NavMesh* navMesh = mesh()) return navMesh->calculatePath(from, to, path);
    // Callers reuse paths, so corners from an earlier query must not linger.
    path.corners.clear();
    path.status = NavPathStatus::Invalid;
    return false;
}

void NavScene::add(NavMeshAgent& agent) {
    if (std::find(agents_.begin(), agents_.end(), &agent) != agents_.end()) return;
    agents_.push_back(&agent);
    // Building here could happen halfway through a scene's activation: wait for the load.
    if (crowd_) join(agent);
}

void NavScene::remove(NavMeshAgent& agent) {
    if (crowd_ && agent.crowdId_) crowd_->removeAgent(*agent.crowdId_);
    agent.crowdId_.reset();
    // Also sweeps out references whose agents are already gone.
    std::erase_if(agents_, [&agent](const Ref<NavMeshAgent>& a) { return !a || a == &agent; });
}

void NavScene::add(NavMeshObstacle& obstacle) {
    if (std::find(obstacles_.begin(), obstacles_.end(), &obstacle) != obstacles_.end()) return;
    obstacles_.push_back(&obstacle);
    if (crowd_) join(obstacle);
}

void NavScene::remove(NavMeshObstacle& obstacle) {
    if (crowd_ && obstacle.crowdId_) crowd_->removeAgent(*obstacle.crowdId_);
    obstacle.crowdId_.reset();
    std::erase_if(obstacles_,
                  [&obstacle](const Ref<NavMeshObstacle>& o) { return !o || o == &obstacle; });
}

void NavScene::join(NavMeshObstacle& obstacle) {
    const glm::vec3 at = obstacle.transform().position();
    obstacle.crowdId_ = crowd_->addObstacle(at, obstacle.radius, obstacle.height);
    obstacle.lastPosition_ = at;
    if (!obstacle.crowdId_)
        logError("NavMeshObstacle on '" + obstacle.gameObject().name + "': cannot join at " +
                 describePosition(at) + ": no navigation mesh within reach, or more than " +
                 std::to_string(kCrowdCapacity) + " agents");
}

void NavScene::join(NavMeshAgent& agent) {
    const Transform& transform = agent.transform();
    // On failure the id stays empty and the agent stays listed; joining is tried again at the next
    // rebuild or when it is re-enabled.
    agent.crowdId_ = crowd_->addAgent(transform.position(), agent.params(), transform.rotation());
    if (!agent.crowdId_)
        logError("NavMeshAgent on '" + agent.gameObject().name + "': cannot join at " +
                 describePosition(transform.position()) +
                 ": no navigation mesh within reach, or more than " +
                 std::to_string(kCrowdCapacity) + " agents");
}

void NavScene::advance() {
    if (stale_) rebuild();
    const float dt = Time::deltaTime();
    // A zero step also has to stop here because the obstacle velocity below divides by dt.
    if (!crowd_ || !(dt > 0)) return;
    for (const Ref<NavMeshAgent>& agent : agents_)
        if (agent && agent->crowdId_)
            crowd_->setSpeed(*agent->crowdId_, agent->isStopped() ? 0.0f : agent->speed);
    for (const Ref<NavMeshObstacle>& obstacle : obstacles_) {
        if (!obstacle || !obstacle->crowdId_) continue;
        const glm::vec3 at = obstacle->transform().position();
        // Velocity comes from the distance moved since the last step: 0.1 units in 0.02 s gives 5
        // units per second.
        crowd_->placeObstacle(*obstacle->crowdId_, at, (at - obstacle->lastPosition_) / dt);
        obstacle->lastPosition_ = at;
    }
    crowd_->update(dt);
    for (const Ref<NavMeshAgent>& agent : agents_) {
        if (!agent || !agent->crowdId_) continue;
        Transform& transform = agent->transform();
        // The crowd's position wins: whatever else moved the transform since the last step is
        // overwritten.
        transform.position(crowd_->position(*agent->crowdId_));
        if (agent->updateRotation) transform.rotation(crowd_->rotation(*agent->crowdId_));
    }
}

}  // namespace platform
