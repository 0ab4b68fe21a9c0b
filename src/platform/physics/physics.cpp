/*
 * Links collider components to the physics world through user ids, which the world stores and
 * hands back in hits and contacts. Each fixed step first copies transforms into the world, then
 * steps it and passes the resulting events to the components on both sides. The static queries go
 * through the current world's scene and turn its answers back into components.
 */
#include "platform/physics/physics.h"

#include "platform/scene/world.h"

namespace platform {

// Rays and overlaps ask for the scene hundreds of times a frame, and finding a world's service by
// type hashes its name: the last one found is kept, and forgotten when it goes.
static PhysicsScene* lastFound = nullptr;

PhysicsScene::PhysicsScene(World& world) : owner_(world) {
    systemId_ = owner_.addSystem(FramePhase::FixedStep, [this] { fixedStep(); });
}

PhysicsScene::~PhysicsScene() {
    if (lastFound == this) lastFound = nullptr;
    // The system's callback holds this scene, so it must not outlive it.
    owner_.removeSystem(systemId_);
}

PhysicsScene& PhysicsScene::current() {
    World& world = World::current();
    if (!lastFound || &lastFound->owner_ != &world) lastFound = &world.extension<PhysicsScene>();
    return *lastFound;
}

Collider* PhysicsScene::colliderOf(std::uint32_t userId) const {
    // Ids start at 1, so 0 finds no collider; the slot of a removed collider gives null until its
    // id is reused.
    if (userId == 0 || userId > colliders_.size()) return nullptr;
    return colliders_[userId - 1].get();
}

void PhysicsScene::add(Collider& collider) {
    std::uint32_t userId;
    // The last freed id is reused first: with ids 1 to 3 and 2 removed, the next collider gets 2
    // and the list does not grow.
    if (!freeIds_.empty()) {
        userId = freeIds_.back();
        freeIds_.pop_back();
        colliders_[userId - 1] = &collider;
    } else {
        colliders_.push_back(&collider);
        userId = static_cast<std::uint32_t>(colliders_.size());
    }
    collider.id_ = collider.create(*this, userId);
    collider.created_ = true;
    // Shapes of one object move as one body and never touch each other.
    for (Collider* sibling : collider.gameObject().getComponents<Collider>())
        if (sibling != &collider && sibling->created_)
            physics_.ignoreCollision(collider.id_, sibling->id_);
}

void PhysicsScene::remove(Collider& collider) {
    if (!collider.created_) return;
    // The user id must be read before the world removes the collider, since its handle finds
    // nothing afterwards.
    if (std::optional<std::uint32_t> userId = physics_.userId(collider.id_)) {
        colliders_[*userId - 1] = nullptr;
        freeIds_.push_back(*userId);
    }
    physics_.remove(collider.id_);
    collider.created_ = false;
}

std::vector<Collider*> PhysicsScene::staticColliders() const {
    std::vector<Collider*> found;
    for (const Ref<Collider>& c : colliders_)
        if (Collider* collider = c.get(); collider && collider->isStatic && !collider->isTrigger)
            found.push_back(collider);
    return found;
}

// Hands a contact to every enabled component of the object, as the hooks promise.
template <class Hook>
static void notify(Collider& self, Hook hook) {
    GameObject& object = self.gameObject();
    const auto& components = object.components();
    // The check comes right before each call, so a component that an earlier hook disabled is
    // passed over.
    for (std::size_t i = 0; i < components.size(); ++i)
        if (components[i]->isActiveAndEnabled()) hook(*components[i]);
}

void PhysicsScene::fixedStep() {
    // Poses go in before the step so that contacts match the current transforms. Only position and
    // rotation are passed on; the shape stays as created.
    for (const Ref<Collider>& c : colliders_) {
        Collider* collider = c.get();
        if (!collider || collider->isStatic || !collider->isActiveAndEnabled()) continue;
        physics_.setPose(collider->id(), collider->worldCenter(), collider->transform().rotation());
    }
    // The events are a finished list, but hooks run between them, so both colliders are looked up
    // anew for each event and one removed meanwhile drops it.
    for (const ContactEvent& contact : physics_.step()) {
        Collider* a = colliderOf(contact.userA);
        Collider* b = colliderOf(contact.userB);
        if (!a || !b) continue;
        switch (contact.kind) {
            case ContactKind::TriggerEnter:
                notify(*a, [b](Component& c) { c.onTriggerEnter(*b); });
                if (Ref<Collider>(b)) notify(*b, [a](Component& c) { c.onTriggerEnter(*a); });
                break;
            case ContactKind::TriggerExit:
                notify(*a, [b](Component& c) { c.onTriggerExit(*b); });
                notify(*b, [a](Component& c) { c.onTriggerExit(*a); });
                break;
            // Solid pairs report only their start; the world emits exits for trigger pairs alone.
            case ContactKind::CollisionEnter:
                notify(*a, [b](Component& c) { c.onCollisionEnter(Collision{b}); });
                notify(*b, [a](Component& c) { c.onCollisionEnter(Collision{a}); });
                break;
        }
    }
}

// Distance is in world units whatever the length of direction: (0, 0, 5) with maxDistance 3
// reaches 3 units. A zero direction or a negative distance hits nothing.
std::optional<RaycastHit> Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                           LayerMask layers) {
    PhysicsScene& scene = PhysicsScene::current();
    const std::optional<RayHit> hit = scene.world().raycast(origin, direction, maxDistance, layers);
    if (!hit) return std::nullopt;
    Collider* collider = scene.colliderOf(hit->userId);
    if (!collider) return std::nullopt;
    return RaycastHit{hit->point, hit->normal, hit->distance, collider};
}

std::vector<Collider*> Physics::OverlapSphere(glm::vec3 center, float radius, LayerMask layers) {
    PhysicsScene& scene = PhysicsScene::current();
    std::vector<Collider*> found;
    // The world sorts its matches by collider index, so the order does not depend on distance. A
    // negative radius finds nothing.
    for (ColliderId id : scene.world().overlapSphere(center, radius, layers)) {
        const std::optional<std::uint32_t> userId = scene.world().userId(id);
        if (Collider* collider = userId ? scene.colliderOf(*userId) : nullptr)
            found.push_back(collider);
    }
    return found;
}

// The order of a and b does not matter. The setting survives disabling but is dropped when either
// collider is removed.
void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    PhysicsScene::current().world().ignoreCollision(a.id(), b.id(), ignore);
}

}  // namespace platform
