#include "platform/physics/physics_world.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "platform/app/log.h"
#include "platform/physics/bullet_world.h"

namespace platform {
namespace {

// Solid colliders closer than this are in contact; it exceeds the gap characters keep.
constexpr float kContactOffset = 0.02f;
// Bullet rounds box edges by the margin (0.04 by default); 1 cm keeps a box's sharp corners
// within the gap characters keep. Thinner boxes get a thinner margin so that they keep their size.
constexpr float kBoxMargin = 0.01f;
// Stands in for an infinite ray length, which the broadphase cannot take.
constexpr float kLongestRay = 1.0e6f;

ColliderShape sanitized(const ColliderShape& shape) {
    return std::visit(
        [](auto s) -> ColliderShape {
            using Shape = decltype(s);
            if constexpr (std::is_same_v<Shape, BoxShape>) {
                s.halfExtents = glm::abs(s.halfExtents);
            } else if constexpr (std::is_same_v<Shape, SphereShape>) {
                s.radius = std::max(s.radius, 0.0f);
            } else {
                s.radius = std::max(s.radius, 0.0f);
                s.height = std::max(s.height, 2.0f * s.radius);
            }
            return s;
        },
        shape);
}

std::unique_ptr<btCollisionShape> makeBulletShape(const ColliderShape& shape) {
    return std::visit(
        [](const auto& s) -> std::unique_ptr<btCollisionShape> {
            using Shape = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<Shape, BoxShape>) {
                auto box = std::make_unique<btBoxShape>(toBullet(s.halfExtents));
                const glm::vec3& h = s.halfExtents;
                box->setMargin(std::min({kBoxMargin, h.x, h.y, h.z}));
                return box;
            } else if constexpr (std::is_same_v<Shape, SphereShape>) {
                return std::make_unique<btSphereShape>(s.radius);
            } else {
                return std::make_unique<btCapsuleShape>(s.radius, s.height - 2.0f * s.radius);
            }
        },
        shape);
}

// A zero quaternion from bad data would poison every transform; it stands for no turn.
glm::quat unitRotation(const glm::quat& q) {
    const float length = glm::length(q);
    return length > 1e-6f ? q / length : glm::quat{1.0f, 0.0f, 0.0f, 0.0f};
}

int layerGroup(int layer) {
    return static_cast<int>(1u << layer);
}

// Calls visit(tree) with the query tree number of every layer in the mask, lowest layer first.
template <class Visit>
void forQueryTrees(LayerMask layers, TriggerQuery triggers, Visit visit) {
    for (LayerMask rest = layers; rest != 0; rest &= rest - 1) {
        const int layer = std::countr_zero(rest);
        visit(BulletWorld::queryTreeOf(layer, false));
        if (triggers == TriggerQuery::Include) visit(BulletWorld::queryTreeOf(layer, true));
    }
}

struct LeafCollector : btDbvt::ICollide {
    explicit LeafCollector(std::vector<std::uint32_t>& out) : indices(out) {}
    void Process(const btDbvtNode* leaf) override { indices.push_back(BulletWorld::indexOf(leaf)); }
    std::vector<std::uint32_t>& indices;
};

struct IndexCollector : btBroadphaseAabbCallback {
    explicit IndexCollector(std::vector<std::uint32_t>& out) : indices(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
        indices.push_back(
            BulletWorld::indexOf(static_cast<btCollisionObject*>(proxy->m_clientObject)));
        return true;
    }
    std::vector<std::uint32_t>& indices;
};

// Bullet's convex ray tests misplace hits near box edges by centimetres, and the vision cone's
// edge search needs exact answers: the broadphase picks the candidates, the shapes answer.
// Of equally near hits the lowest index wins, whatever order the trees are walked in.
// Which child is nearer, whether the farther one is kept and whether a hit beats the best so far
// are taken as values, not branches: each turns on the ray's direction, which a branch would
// often guess wrong.
struct ClosestRay {
    ClosestRay(const BulletWorld& bullet, const glm::vec3& from, const glm::vec3& unit,
               float length)
        : world(bullet), origin(from), direction(unit), maxDistance(length), reach(length) {
        for (int axis = 0; axis < 3; ++axis)
            inverse[axis] = direction[axis] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[axis];
    }

    // Until a hit is found the reach is the ray's length and any hit within it wins; then only
    // a nearer one does, or an equally near one with a lower index.
    void test(std::uint32_t index) {
        const auto hit = intersectRay(world.colliders[index].placed, origin, direction, reach);
        if (!hit) return;
        const bool better = hit->distance < reach || (hit->distance == reach && index < bestIndex);
        reach = better ? hit->distance : reach;
        bestIndex = better ? index : bestIndex;
        bestNormal = better ? hit->normal : bestNormal;
    }

    // Walks one tree nearer boxes first, and never into a box that starts past the nearest hit
    // so far: a collider lies inside its box, so nothing there could be nearer. A box that
    // starts exactly at the nearest hit is still entered, for the lowest index among equals.
    void walk(const std::vector<BulletWorld::RayNode>& tree,
              std::vector<BulletWorld::RayStep>& stack) {
        if (tree.empty()) return;
        // No walk holds more boxes to visit than the tree has nodes.
        if (stack.size() < tree.size()) stack.resize(tree.size());
        std::size_t pending = 0;
        BulletWorld::RayStep step{0, entry(tree[0])};
        for (;;) {
            if (step.entry <= reach) {
                const BulletWorld::RayNode& node = tree[step.node];
                if (!node.isLeaf()) {
                    const BulletWorld::RayStep first{step.node + 1, entry(tree[step.node + 1])};
                    const BulletWorld::RayStep second{node.second, entry(tree[node.second])};
                    const bool secondNearer = second.entry < first.entry;
                    const BulletWorld::RayStep near = secondNearer ? second : first;
                    const BulletWorld::RayStep far = secondNearer ? first : second;
                    // A box out of reach now stays out: the reach only shrinks.
                    stack[pending] = far;
                    pending += far.entry <= reach ? 1 : 0;
                    step = near;
                    continue;
                }
                test(node.collider);
            }
            if (pending == 0) return;
            step = stack[--pending];
        }
    }

    // Tests the candidates nearest first, up to the first that lies past the nearest hit; the
    // answer is the walk's, whatever the order.
    void testEach(const std::vector<BulletWorld::RayCandidate>& candidates) {
        for (const BulletWorld::RayCandidate& candidate : candidates) {
            if (candidate.nearest > reach) return;
            if (entry(candidate.leaf) <= reach) test(candidate.leaf.collider);
        }
    }

    std::optional<RayHit> result() const {
        if (bestIndex == kNone) return std::nullopt;
        return RayHit{origin + direction * reach, bestNormal, reach, world.idOf(bestIndex),
                      world.colliders[bestIndex].userId};
    }

    // Where the ray enters the node's box, or infinity when it misses it.
    float entry(const BulletWorld::RayNode& node) const {
        const glm::vec3 toLow = (node.low - origin) * inverse;
        const glm::vec3 toHigh = (node.high - origin) * inverse;
        const glm::vec3 in = glm::min(toLow, toHigh);
        const glm::vec3 out = glm::max(toLow, toHigh);
        const float enter = std::max({0.0f, in.x, in.y, in.z});
        const float leave = std::min({maxDistance, out.x, out.y, out.z});
        return enter <= leave ? enter : std::numeric_limits<float>::infinity();
    }

    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    const BulletWorld& world;
    glm::vec3 origin;
    glm::vec3 direction;
    glm::vec3 inverse;
    float maxDistance;
    float reach;  // the nearest hit so far, or the ray's length
    std::uint32_t bestIndex = kNone;
    glm::vec3 bestNormal{0.0f};
};

// Bullet's narrow phase, asked whether two colliders are within `threshold` of each other.
struct TouchTest : btCollisionWorld::ContactResultCallback {
    explicit TouchTest(float threshold) { m_closestDistanceThreshold = threshold; }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (point.getDistance() <= m_closestDistanceThreshold) touching = true;
        return 0;
    }
    bool touching = false;
};

}  // namespace

BulletWorld::BulletWorld() {
    // Nothing reads broadphase pairs, so moving a collider need not look for them.
    broadphase.m_deferedcollide = true;
}

BulletWorld::~BulletWorld() {
    // The collision world still points at its objects until they leave it.
    for (auto& collider : colliders) {
        if (collider.object && collider.enabled) world.removeCollisionObject(collider.object.get());
    }
}

BulletWorld::Collider* BulletWorld::find(ColliderId id) {
    if (id.index >= colliders.size()) return nullptr;
    Collider& collider = colliders[id.index];
    return collider.object && collider.generation == id.generation ? &collider : nullptr;
}

const BulletWorld::Collider* BulletWorld::find(ColliderId id) const {
    return const_cast<BulletWorld*>(this)->find(id);
}

std::uint64_t BulletWorld::pairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

bool BulletWorld::isIgnored(std::uint32_t a, std::uint32_t b) const {
    return !ignoredPairs.empty() && ignoredPairs.count(pairKey(a, b)) != 0;
}

std::uint32_t BulletWorld::indexOf(const btCollisionObject* object) {
    return static_cast<std::uint32_t>(object->getUserIndex());
}

void BulletWorld::placeForQueries(std::uint32_t index) {
    Collider& collider = colliders[index];
    const btBroadphaseProxy& proxy = *collider.object->getBroadphaseHandle();
    btDbvtVolume bounds = btDbvtVolume::FromMM(proxy.m_aabbMin, proxy.m_aabbMax);
    const std::size_t tree = queryTreeOf(collider.layer, collider.isTrigger);
    rayTreeStale[tree] = true;
    ++queryTreesVersion;
    if (collider.queryLeaf) {
        queryTrees[tree].update(collider.queryLeaf, bounds);
        return;
    }
    collider.queryLeaf = queryTrees[tree].insert(
        bounds, reinterpret_cast<void*>(static_cast<std::uintptr_t>(index)));
    queryTreeGrown[tree] = true;
}

const btDbvt& BulletWorld::queryTree(std::size_t tree) {
    if (queryTreeGrown[tree]) {
        queryTrees[tree].optimizeTopDown();
        queryTreeGrown[tree] = false;
    }
    return queryTrees[tree];
}

namespace {

void appendRayNodes(const btDbvtNode* node, std::vector<BulletWorld::RayNode>& nodes) {
    const std::size_t at = nodes.size();
    nodes.push_back({toGlm(node->volume.Mins()), 0, toGlm(node->volume.Maxs()), 0});
    if (node->isleaf()) {
        nodes[at].collider = BulletWorld::indexOf(node);
        return;
    }
    appendRayNodes(node->childs[0], nodes);
    nodes[at].second = static_cast<std::uint32_t>(nodes.size());
    appendRayNodes(node->childs[1], nodes);
}

}  // namespace

const std::vector<BulletWorld::RayNode>& BulletWorld::rayTree(std::size_t tree) {
    const btDbvt& source = queryTree(tree);
    if (rayTreeStale[tree]) {
        rayTrees[tree].clear();
        if (source.m_root) appendRayNodes(source.m_root, rayTrees[tree]);
        rayTreeStale[tree] = false;
    }
    return rayTrees[tree];
}

void BulletWorld::dropFromQueries(std::uint32_t index) {
    Collider& collider = colliders[index];
    if (!collider.queryLeaf) return;
    const std::size_t tree = queryTreeOf(collider.layer, collider.isTrigger);
    queryTrees[tree].remove(collider.queryLeaf);
    rayTreeStale[tree] = true;
    ++queryTreesVersion;
    collider.queryLeaf = nullptr;
}

void BulletWorld::dropTouching(std::uint32_t index) {
    std::erase_if(touching, [index](const TouchingPair& pair) {
        return (pair.key >> 32) == index || (pair.key & 0xFFFFFFFFu) == index;
    });
}

PhysicsWorld::PhysicsWorld() : bullet_(std::make_unique<BulletWorld>()) {}

PhysicsWorld::~PhysicsWorld() = default;

ColliderId PhysicsWorld::add(const ColliderDef& def) {
    BulletWorld& w = *bullet_;
    std::uint32_t index;
    if (w.freeIndices.empty()) {
        index = static_cast<std::uint32_t>(w.colliders.size());
        w.colliders.emplace_back();
    } else {
        index = w.freeIndices.back();
        w.freeIndices.pop_back();
    }
    BulletWorld::Collider& collider = w.colliders[index];
    int layer = def.layer;
    if (layer < 0 || layer > 31) {
        logError("Collider layer " + std::to_string(layer) + " is outside 0-31; using 0");
        layer = 0;
    }
    collider.placed = {sanitized(def.shape), def.position, unitRotation(def.rotation)};
    collider.shape = makeBulletShape(collider.placed.shape);
    collider.userId = def.userId;
    collider.layer = layer;
    collider.isTrigger = def.isTrigger;
    collider.isKinematic = def.motion == Motion::Kinematic;
    collider.enabled = true;

    collider.object = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *collider.object;
    object.setCollisionShape(collider.shape.get());
    object.setWorldTransform(
        btTransform(toBullet(collider.placed.rotation), toBullet(collider.placed.position)));
    object.setUserIndex(static_cast<int>(index));
    int flags = collider.isKinematic ? btCollisionObject::CF_KINEMATIC_OBJECT
                                     : btCollisionObject::CF_STATIC_OBJECT;
    if (collider.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object.setCollisionFlags(flags);
    w.world.addCollisionObject(&object, layerGroup(layer), -1);
    // Adding skips the contact margin that later moves add; every box must carry it alike.
    w.world.updateSingleAabb(&object);
    w.placeForQueries(index);
    return {index, collider.generation};
}

void PhysicsWorld::remove(ColliderId id) {
    BulletWorld& w = *bullet_;
    BulletWorld::Collider* collider = w.find(id);
    if (!collider) return;
    if (collider->enabled) w.world.removeCollisionObject(collider->object.get());
    w.dropFromQueries(id.index);
    w.dropTouching(id.index);
    std::erase_if(w.ignoredPairs, [&](std::uint64_t key) {
        return (key >> 32) == id.index || (key & 0xFFFFFFFFu) == id.index;
    });
    collider->object.reset();
    collider->shape.reset();
    ++collider->generation;
    w.freeIndices.push_back(id.index);
}

bool PhysicsWorld::contains(ColliderId id) const {
    return bullet_->find(id) != nullptr;
}

std::optional<std::uint32_t> PhysicsWorld::userId(ColliderId id) const {
    const BulletWorld::Collider* collider = bullet_->find(id);
    if (!collider) return std::nullopt;
    return collider->userId;
}

void PhysicsWorld::setPose(ColliderId id, const glm::vec3& position, const glm::quat& rotation) {
    BulletWorld::Collider* collider = bullet_->find(id);
    if (!collider) return;
    collider->placed.position = position;
    collider->placed.rotation = unitRotation(rotation);
    collider->object->setWorldTransform(
        btTransform(toBullet(collider->placed.rotation), toBullet(position)));
    if (collider->enabled) {
        bullet_->world.updateSingleAabb(collider->object.get());
        bullet_->placeForQueries(id.index);
    }
}

void PhysicsWorld::setSphereRadius(ColliderId id, float radius) {
    BulletWorld::Collider* collider = bullet_->find(id);
    if (!collider) return;
    auto* sphere = std::get_if<SphereShape>(&collider->placed.shape);
    if (!sphere) return;
    sphere->radius = std::max(radius, 0.0f);
    static_cast<btSphereShape*>(collider->shape.get())->setUnscaledRadius(sphere->radius);
    if (collider->enabled) {
        bullet_->world.updateSingleAabb(collider->object.get());
        bullet_->placeForQueries(id.index);
    }
}

void PhysicsWorld::setEnabled(ColliderId id, bool enabled) {
    BulletWorld& w = *bullet_;
    BulletWorld::Collider* collider = w.find(id);
    if (!collider || collider->enabled == enabled) return;
    collider->enabled = enabled;
    if (enabled) {
        w.world.addCollisionObject(collider->object.get(), layerGroup(collider->layer), -1);
        w.world.updateSingleAabb(collider->object.get());
        w.placeForQueries(id.index);
    } else {
        w.world.removeCollisionObject(collider->object.get());
        w.dropFromQueries(id.index);
        w.dropTouching(id.index);
    }
}

bool PhysicsWorld::isEnabled(ColliderId id) const {
    const BulletWorld::Collider* collider = bullet_->find(id);
    return collider && collider->enabled;
}

void PhysicsWorld::ignoreCollision(ColliderId a, ColliderId b, bool ignore) {
    BulletWorld& w = *bullet_;
    if (!w.find(a) || !w.find(b) || a == b) return;
    const std::uint64_t key = BulletWorld::pairKey(a.index, b.index);
    if (!ignore) {
        w.ignoredPairs.erase(key);
        return;
    }
    w.ignoredPairs.insert(key);
    std::erase_if(w.touching,
                  [key](const BulletWorld::TouchingPair& pair) { return pair.key == key; });
}

std::optional<RayHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, LayerMask layers,
                                            TriggerQuery triggers) const {
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance >= 0.0f)) return std::nullopt;
    const glm::vec3 unit = direction / length;
    const float reach = std::min(maxDistance, kLongestRay);
    BulletWorld& w = *bullet_;
    ClosestRay ray(w, origin, unit, reach);
    BulletWorld::RayRun& run = w.rayRun;
    if (run.origin != origin || run.layers != layers || run.triggers != triggers ||
        run.version != w.queryTreesVersion) {
        run = {origin, layers, triggers, w.queryTreesVersion, -1.0f, std::move(run.candidates)};
        forQueryTrees(layers, triggers,
                      [&](std::size_t tree) { ray.walk(w.rayTree(tree), w.rayStack); });
        return ray.result();
    }
    if (reach > run.reach) {
        // Every point of the ray lies in this cube; the pad keeps rounding from losing a box
        // that the ray only grazes.
        const glm::vec3 half{reach * 1.001f + 1e-3f};
        const btDbvtVolume cube =
            btDbvtVolume::FromMM(toBullet(origin - half), toBullet(origin + half));
        std::vector<std::uint32_t>& indices = w.rayLeaves;
        indices.clear();
        LeafCollector collect(indices);
        forQueryTrees(layers, triggers, [&](std::size_t tree) {
            const btDbvt& walked = w.queryTree(tree);
            walked.collideTV(walked.m_root, cube, collect);
        });
        run.candidates.clear();
        for (std::uint32_t index : indices) {
            const btDbvtVolume& box = w.colliders[index].queryLeaf->volume;
            const glm::vec3 low = toGlm(box.Mins());
            const glm::vec3 high = toGlm(box.Maxs());
            const float nearest = glm::length(glm::clamp(origin, low, high) - origin);
            run.candidates.push_back({nearest * 0.999f - 1e-3f, {low, 0, high, index}});
        }
        std::sort(run.candidates.begin(), run.candidates.end(),
                  [](const auto& a, const auto& b) { return a.nearest < b.nearest; });
        run.reach = reach;
    }
    ray.testEach(run.candidates);
    return ray.result();
}

std::vector<ColliderId> PhysicsWorld::overlapSphere(const glm::vec3& center, float radius,
                                                    LayerMask layers, TriggerQuery triggers) const {
    std::vector<ColliderId> found;
    if (!(radius >= 0.0f)) return found;
    BulletWorld& w = *bullet_;
    std::vector<std::uint32_t> candidates;
    LeafCollector collect(candidates);
    const btDbvtVolume reach = btDbvtVolume::FromMM(toBullet(center - glm::vec3{radius}),
                                                    toBullet(center + glm::vec3{radius}));
    forQueryTrees(layers, triggers, [&](std::size_t tree) {
        const btDbvt& walked = w.queryTree(tree);
        walked.collideTV(walked.m_root, reach, collect);
    });
    std::sort(candidates.begin(), candidates.end());
    for (std::uint32_t index : candidates) {
        if (overlapsSphere(w.colliders[index].placed, center, radius)) {
            found.push_back(w.idOf(index));
        }
    }
    return found;
}

std::vector<ContactEvent> PhysicsWorld::step() {
    BulletWorld& w = *bullet_;
    std::vector<BulletWorld::TouchingPair> now;
    std::vector<std::uint32_t> candidates;
    for (std::uint32_t i = 0; i < w.colliders.size(); ++i) {
        const BulletWorld::Collider& self = w.colliders[i];
        if (!self.object || !self.enabled || !self.isKinematic) continue;
        candidates.clear();
        IndexCollector collect(candidates);
        const btBroadphaseProxy* proxy = self.object->getBroadphaseHandle();
        w.broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, collect);
        for (std::uint32_t j : candidates) {
            const BulletWorld::Collider& other = w.colliders[j];
            // A pair of kinematic colliders is tested once, from its lower index.
            if (j == i || (other.isKinematic && j < i) || w.isIgnored(i, j)) continue;
            const bool isTrigger = self.isTrigger || other.isTrigger;
            TouchTest test(isTrigger ? 0.0f : kContactOffset);
            w.world.contactPairTest(self.object.get(), other.object.get(), test);
            if (test.touching) now.push_back({BulletWorld::pairKey(i, j), isTrigger});
        }
    }
    std::sort(now.begin(), now.end(), [](const auto& a, const auto& b) { return a.key < b.key; });

    std::vector<ContactEvent> events;
    auto emit = [&](ContactKind kind, std::uint64_t key) {
        const auto a = static_cast<std::uint32_t>(key >> 32);
        const auto b = static_cast<std::uint32_t>(key & 0xFFFFFFFFu);
        events.push_back(
            {kind, w.idOf(a), w.idOf(b), w.colliders[a].userId, w.colliders[b].userId});
    };
    std::size_t before = 0;
    std::size_t after = 0;
    while (before < w.touching.size() || after < now.size()) {
        if (after == now.size() ||
            (before < w.touching.size() && w.touching[before].key < now[after].key)) {
            if (w.touching[before].isTrigger)
                emit(ContactKind::TriggerExit, w.touching[before].key);
            ++before;
        } else if (before == w.touching.size() || now[after].key < w.touching[before].key) {
            emit(now[after].isTrigger ? ContactKind::TriggerEnter : ContactKind::CollisionEnter,
                 now[after].key);
            ++after;
        } else {
            ++before;
            ++after;
        }
    }
    w.touching = std::move(now);
    return events;
}

}  // namespace platform
