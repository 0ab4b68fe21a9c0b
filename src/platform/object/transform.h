#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string_view>
#include <vector>

namespace platform {

class GameObject;

// Position, rotation and scale of an object relative to its parent. The world matrix and
// rotation are kept until this transform or one above it moves; every setter marks the subtree.
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }
    // A transform lives and dies with its object.
    std::weak_ptr<const char> lifeToken() const;

    glm::vec3 localPosition() const { return localPosition_; }
    void localPosition(glm::vec3 value);
    glm::quat localRotation() const { return localRotation_; }
    void localRotation(glm::quat value);
    glm::vec3 localScale() const { return localScale_; }
    void localScale(glm::vec3 value);
    // Degrees, applied yaw (y) then pitch (x) then roll (z).
    glm::vec3 localEulerAngles() const;
    void localEulerAngles(glm::vec3 degrees);

    glm::vec3 position() const;
    void position(glm::vec3 world);
    glm::quat rotation() const;
    void rotation(glm::quat world);
    glm::vec3 eulerAngles() const;
    void eulerAngles(glm::vec3 degrees);
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    // Turns so that forward points at the target, keeping up as close to worldUp as possible.
    void lookAt(glm::vec3 target, glm::vec3 worldUp = glm::vec3(0, 1, 0));
    glm::mat4 localToWorldMatrix() const;
    // The inverse of localToWorldMatrix, for taking many world points into local space at once.
    glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    glm::vec3 transformPoint(glm::vec3 local) const;
    glm::vec3 inverseTransformPoint(glm::vec3 world) const;
    glm::vec3 transformDirection(glm::vec3 local) const { return rotation() * local; }

    Transform* parent() const { return parent_; }
    // Re-parents; keeping the world pose by default, as a designer dragging an object expects.
    void setParent(Transform* parent, bool keepWorldPose = true);
    const std::vector<Transform*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    Transform* child(std::size_t index) const;
    int siblingIndex() const;
    // A descendant by a "/"-separated path of names ("GamePlay/TopBar/Coins"), or null.
    Transform* find(std::string_view path) const;
    Transform& root();

  private:
    friend class GameObject;
    void detachChild(Transform* child);
    // The parent's object is gone: this becomes a root where it stands in the parent's space.
    void loseParent();
    // Drops the cached world values here and below.
    void moved();

    GameObject& owner_;
    glm::vec3 localPosition_{0};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable glm::mat4 worldMatrix_{1};
    mutable glm::quat worldRotation_{1, 0, 0, 0};
    mutable bool matrixStale_ = true;
    mutable bool rotationStale_ = true;
};

}  // namespace platform
