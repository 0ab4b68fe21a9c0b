/*
 * Turns collider components into entries of the current PhysicsScene and follows their life: the
 * first enable adds the entry, later enables and disables only switch it on or off, and
 * destruction removes it. Concrete colliders supply their shape in world units, with the object's
 * scale applied.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics.h"

namespace platform {

REGISTER_COMPONENT(BoxCollider);
REGISTER_COMPONENT(SphereCollider);
REGISTER_COMPONENT(CapsuleCollider);

glm::vec3 Collider::worldCenter() const {
    return transform().transformPoint(center);
}

ColliderId Collider::create(PhysicsScene& scene, std::uint32_t userId) {
    ColliderDef def;
    def.shape = worldShape();
    def.position = worldCenter();
    def.rotation = transform().rotation();
    def.layer = gameObject().layer;
    def.isTrigger = isTrigger;
    def.motion = isStatic ? Motion::Static : Motion::Kinematic;
    def.userId = userId;
    return scene.world().add(def);
}

void Collider::onEnable() {
    PhysicsScene& scene = PhysicsScene::current();
    if (!created_)
        scene.add(*this);
    else
        scene.world().setEnabled(id_, true);
}

void Collider::onDisable() {
    // The world also forgets the pairs it was touching, so no trigger exit follows, and enabling
    // it again while it still overlaps reports a new enter.
    if (created_) PhysicsScene::current().world().setEnabled(id_, false);
}

void Collider::onDestroy() {
    if (created_) PhysicsScene::current().remove(*this);
}

static float maxAbs(float a, float b) {
    return std::max(std::abs(a), std::abs(b));
}

ColliderShape BoxCollider::worldShape() const {
    // A mirrored scale still gives positive extents: size (1, 2, 1) at scale (-2, 1, 1) becomes
    // (1, 1, 0.5).
    return BoxShape{glm::abs(size * transform().lossyScale()) * 0.5f};
}

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& type) {
    reflectCollider(type);
    type.field("size", &BoxCollider::size);
}

ColliderShape SphereCollider::worldShape() const {
    const glm::vec3 s = transform().lossyScale();
    // The largest axis decides: radius 0.5 at scale (1, -3, 2) gives 1.5.
    return SphereShape{radius * maxAbs(maxAbs(s.x, s.y), s.z)};
}

void SphereCollider::setRadius(float value) {
    radius = value;
    if (created_)
        PhysicsScene::current().world().setSphereRadius(id_,
                                                        std::get<SphereShape>(worldShape()).radius);
}

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& type) {
    reflectCollider(type);
    type.field("radius", &SphereCollider::radius);
}

ColliderShape CapsuleCollider::worldShape() const {
    const glm::vec3 s = transform().lossyScale();
    // The world raises the height to at least twice the radius: radius 0.5 and height 2 at scale
    // (3, 1, 1) give 1.5 and 2, stored as 1.5 and 3.
    return CapsuleShape{radius * maxAbs(s.x, s.z), height * std::abs(s.y)};
}

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& type) {
    reflectCollider(type);
    type.field("radius", &CapsuleCollider::radius).field("height", &CapsuleCollider::height);
}

}  // namespace platform
