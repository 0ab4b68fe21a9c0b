/*
 * Holds back the collider of a golden-circle key for a moment and spawns the effect that marks a
 * pickup.
 */
#include "player/CollectableKey.h"

#include "core/LevelData.h"
#include "platform/physics/collider.h"

REGISTER_COMPONENT(CollectableKey);

void CollectableKey::Reflect(platform::TypeBuilder<CollectableKey>& type) {
    type.field("isGoldenCircleKey", &CollectableKey::isGoldenCircleKey)
        .field("collectedEffect", &CollectableKey::collectedEffect)
        .method("EnableKeyCollider", &CollectableKey::EnableKeyCollider);
}

void CollectableKey::onStart() {
    // Other keys skip this and keep the collider state they were made with.
    if (isGoldenCircleKey) callLater("EnableKeyCollider", 2.0f);
}

void CollectableKey::Collected() {
    // The quaternion is the identity (w first), so the effect ignores the key's own rotation.
    if (collectedEffect)
        platform::instantiate(collectedEffect, transform().position(), glm::quat(1, 0, 0, 0));
}

void CollectableKey::EnableKeyCollider() {
    if (auto* capsule = gameObject().getComponent<platform::CapsuleCollider>())
        capsule->enabled(true);
    else
        reportLevelDataError(*this, "isGoldenCircleKey", "the key has no capsule collider");
}
