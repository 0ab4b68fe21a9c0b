/*
 * Keeps each object's pose relative to its parent and derives the world pose on demand. Setters
 * write local values and call moved, which marks the cached world matrix and rotation stale down
 * the subtree; the next read rebuilds what it needs, asking the parent first, up to the root.
 * World setters convert into the parent's space and then store locally. Cached values depend on
 * the parent links, so a change of parent marks them stale too.
 */
#include "platform/object/transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/object/game_object.h"

namespace platform {

namespace {

glm::quat fromEuler(glm::vec3 degrees) {
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Maps onto 0 up to 360: -90 becomes 270 and 725 becomes 5. Values within rounding of a full turn,
// such as 359.99995, come back as 0, so a tiny negative angle does not read as nearly 360.
float wrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) wrapped += 360.0f;
    return wrapped >= 359.9999f ? 0.0f : wrapped;
}

glm::vec3 toEuler(glm::quat q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m = Ry * Rx * Rz; column-major: m[col][row].
    const float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
    // In this product m[2][1] is -sin(pitch); the clamp above keeps rounding from pushing it past
    // 1, where asin gives NaN. Pitch thus lies between -90 and 90 before wrapping.
    const float pitch = std::asin(sinPitch);
    float yaw, roll;
    if (std::abs(sinPitch) < 0.9999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0;
    }
    return {wrapDegrees(glm::degrees(pitch)), wrapDegrees(glm::degrees(yaw)),
            wrapDegrees(glm::degrees(roll))};
}

}  // namespace

std::weak_ptr<const char> Transform::lifeToken() const {
    return owner_.lifeToken();
}

glm::vec3 Transform::localEulerAngles() const {
    return toEuler(localRotation_);
}
void Transform::localEulerAngles(glm::vec3 degrees) {
    localRotation_ = fromEuler(degrees);
    moved();
}

void Transform::localPosition(glm::vec3 value) {
    localPosition_ = value;
    moved();
}

void Transform::localRotation(glm::quat value) {
    localRotation_ = glm::normalize(value);
    moved();
}

void Transform::localScale(glm::vec3 value) {
    localScale_ = value;
    moved();
}

// A clean transform has clean ancestors (computing it computes theirs first), so a stale one
// has stale descendants and the walk can stop there.
void Transform::moved() {
    // The two caches are filled separately, so one may be clean while the other is stale; the walk
    // may stop only when both are stale.
    if (matrixStale_ && rotationStale_) return;
    matrixStale_ = true;
    rotationStale_ = true;
    for (Transform* child : children_)
        child->moved();
}

glm::mat4 Transform::localToWorldMatrix() const {
    if (matrixStale_) {
        const glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) *
                                glm::mat4_cast(localRotation_) *
                                glm::scale(glm::mat4(1), localScale_);
        worldMatrix_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        matrixStale_ = false;
    }
    return worldMatrix_;
}

glm::vec3 Transform::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

void Transform::position(glm::vec3 world) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
    moved();
}

glm::quat Transform::rotation() const {
    if (rotationStale_) {
        worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
        rotationStale_ = false;
    }
    return worldRotation_;
}

void Transform::rotation(glm::quat world) {
    world = glm::normalize(world);
    // World rotation is parent times local, so the parent's inverse goes on the left.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world;
    moved();
}

glm::vec3 Transform::eulerAngles() const {
    return toEuler(rotation());
}
void Transform::eulerAngles(glm::vec3 degrees) {
    rotation(fromEuler(degrees));
}

glm::vec3 Transform::lossyScale() const {
    // Multiplied axis by axis with rotations ignored, so it is only approximate when a rotated
    // child sits under an unevenly scaled parent.
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::lookAt(glm::vec3 target, glm::vec3 worldUp) {
    const glm::vec3 direction = target - position();
    if (glm::dot(direction, direction) < 1e-12f) return;
    const glm::vec3 forward = glm::normalize(direction);
    glm::vec3 right = glm::cross(worldUp, forward);
    if (glm::dot(right, right) < 1e-12f) {
        // Looking straight along up: any right axis will do, keep the current one.
        right = glm::normalize(glm::cross(this->up(), forward));
        // If the current up also lies along forward, the cross product is zero and normalising it
        // gives NaN; the rotation is then left as it was.
        if (!std::isfinite(right.x)) return;
    } else {
        right = glm::normalize(right);
    }
    const glm::vec3 up = glm::cross(forward, right);
    rotation(glm::quat_cast(glm::mat3(right, up, forward)));
}

glm::vec3 Transform::transformPoint(glm::vec3 local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1));
}

glm::vec3 Transform::inverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(world, 1));
}

void Transform::setParent(Transform* parent, bool keepWorldPose) {
    if (parent == parent_ || parent == this) return;
    for (Transform* up = parent; up; up = up->parent_)
        if (up == this) return;  // would make a cycle
    // Read before the links change, since these values come through the old parent.
    const glm::vec3 worldPosition = position();
    const glm::quat worldRotation = rotation();
    const glm::vec3 worldScale = lossyScale();
    if (parent_) parent_->detachChild(this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    moved();
    if (keepWorldPose) {
        position(worldPosition);
        rotation(worldRotation);
        // Undoes the new parent's scale: a world scale of 6 under a parent scaled by 2 is stored
        // as 3.
        const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1);
        localScale(worldScale / parentScale);
    }
    owner_.onParentChanged();
}

Transform* Transform::child(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// "A/B" looks for A among this transform's children, then B among A's. Among siblings of one name
// the first wins, and an empty path gives this transform itself.
Transform* Transform::find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (const Transform* c : current->children_) {
            if (c->owner_.name == name) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

Transform& Transform::root() {
    Transform* top = this;
    while (top->parent_)
        top = top->parent_;
    return *top;
}

void Transform::loseParent() {
    parent_ = nullptr;
    moved();
}

void Transform::detachChild(Transform* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

}  // namespace platform
