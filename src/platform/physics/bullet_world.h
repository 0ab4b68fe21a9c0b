#pragma once

// Private to physics/: the Bullet side of PhysicsWorld, shared with CharacterMover.

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "platform/physics/physics_world.h"
#include "platform/physics/shape_queries.h"

namespace platform {

inline btVector3 toBullet(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion toBullet(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::vec3 toGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

struct BulletWorld {
    struct Collider {
        PlacedShape placed;
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btCollisionObject> object;  // null once removed
        btDbvtNode* queryLeaf = nullptr;            // in its query tree while enabled
        std::uint32_t generation = 0;
        std::uint32_t userId = 0;
        int layer = 0;
        bool isTrigger = false;
        bool isKinematic = false;
        bool enabled = true;
    };

    struct TouchingPair {
        std::uint64_t key;
        bool isTrigger;
    };

    BulletWorld();
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    Collider* find(ColliderId id);
    const Collider* find(ColliderId id) const;
    ColliderId idOf(std::uint32_t index) const { return {index, colliders[index].generation}; }
    bool isIgnored(std::uint32_t a, std::uint32_t b) const;
    static std::uint64_t pairKey(std::uint32_t a, std::uint32_t b);
    static std::uint32_t indexOf(const btCollisionObject* object);
    void dropTouching(std::uint32_t index);

    // Queries name layers and skip triggers or not, so they walk one tree per layer and kind and
    // never descend into colliders they would only reject: an enemy's cone rays look for
    // obstacles and pass by every enemy's own colliders.
    static std::size_t queryTreeOf(int layer, bool isTrigger) {
        return static_cast<std::size_t>(layer) * 2 + (isTrigger ? 1 : 0);
    }
    static std::uint32_t indexOf(const btDbvtNode* leaf) {
        return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(leaf->data));
    }
    // Puts the collider in its query tree, or moves it there, with its broadphase bounds.
    void placeForQueries(std::uint32_t index);
    void dropFromQueries(std::uint32_t index);
    // A tree grown one collider at a time is lopsided; it is rebuilt once before the next query.
    const btDbvt& queryTree(std::size_t tree);

    // A query tree laid out for ray walks: its nodes in one array, depth first, so that a parent
    // is followed by its first child, and each box stored beside its links. The cone's hundreds
    // of rays a frame walk the same few static boxes; Bullet's nodes lie scattered on the heap.
    struct RayNode {
        glm::vec3 low;
        std::uint32_t second;  // index of the second child; 0 for a leaf
        glm::vec3 high;
        std::uint32_t collider;  // a leaf's collider index
        bool isLeaf() const { return second == 0; }
    };
    // Copied again from its query tree after a collider there was added, moved or dropped.
    const std::vector<RayNode>& rayTree(std::size_t tree);

    // Rays cast one after another from one origin, as a cone casts its fan: from the second ray
    // on, the colliders within reach of the origin are gathered once and each ray tests only
    // those, instead of walking the trees again.
    struct RayCandidate {
        float nearest;  // no nearer the origin than this, a little under the exact distance
        RayNode leaf;
    };
    struct RayRun {
        glm::vec3 origin{0.0f};
        LayerMask layers = 0;
        TriggerQuery triggers = TriggerQuery::Ignore;
        std::uint64_t version = 0;  // of the query trees, when the run began
        float reach = -1.0f;        // the candidates hold every leaf this near; none below 0
        std::vector<RayCandidate> candidates;  // nearest first
    };
    RayRun rayRun;
    std::uint64_t queryTreesVersion = 1;  // counts changes to the query trees

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    // Contacts and queries ask the broadphase tree directly; caching pairs would only grow.
    btNullPairCache pairCache;
    btDbvtBroadphase broadphase{&pairCache};
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};

    std::array<btDbvt, 64> queryTrees;  // see queryTreeOf
    std::array<bool, 64> queryTreeGrown{};
    std::array<std::vector<RayNode>, 64> rayTrees;  // see rayTree
    std::array<bool, 64> rayTreeStale{};
    // A node a ray walk has still to visit, and where the ray enters its box.
    struct RayStep {
        std::uint32_t node;
        float entry;
    };
    std::vector<RayStep> rayStack;         // scratch for ray walks
    std::vector<std::uint32_t> rayLeaves;  // scratch for gathering a run's candidates

    std::vector<Collider> colliders;
    std::vector<std::uint32_t> freeIndices;
    std::unordered_set<std::uint64_t> ignoredPairs;
    std::vector<TouchingPair> touching;  // sorted by key
};

}  // namespace platform
