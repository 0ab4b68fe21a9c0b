#pragma once

#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/physics/physics_world.h"

namespace platform {

class PhysicsScene;

// A collision shape on an object. Level geometry is static (set isStatic): it never moves and
// the navigation mesh is built from it. Other colliders follow their transform every fixed step.
class Collider : public Component {
  public:
    glm::vec3 center{0};  // local offset of the shape
    bool isTrigger = false;
    bool isStatic = false;

    ColliderId id() const { return id_; }
    // The shape in world units, scaled by the object's scale.
    virtual ColliderShape worldShape() const = 0;
    glm::vec3 worldCenter() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    template <class T>
    static void reflectCollider(TypeBuilder<T>& type) {
        type.field("center", &Collider::center)
            .field("isTrigger", &Collider::isTrigger)
            .field("isStatic", &Collider::isStatic);
    }

  protected:
    friend class PhysicsScene;
    // Creates the collider in the world; a character controller makes its own kind.
    virtual ColliderId create(PhysicsScene& scene, std::uint32_t userId);

    ColliderId id_;
    bool created_ = false;
};

class BoxCollider : public Collider {
  public:
    glm::vec3 size{1};
    ColliderShape worldShape() const override;
    static void Reflect(TypeBuilder<BoxCollider>& type);
};

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;
    ColliderShape worldShape() const override;
    // Takes effect at once, also on a running collider.
    void setRadius(float value);
    static void Reflect(TypeBuilder<SphereCollider>& type);
};

class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2;  // caps included, along local y
    ColliderShape worldShape() const override;
    static void Reflect(TypeBuilder<CapsuleCollider>& type);
};

// A contact between two solid colliders, as the collision hook receives it.
struct Collision {
    Collider* collider;  // the other one
};

}  // namespace platform
