#pragma once

#include "platform/object/component.h"
#include "platform/scene/prefab.h"

// A key the character collects by touching it (the pickup is the character's). A golden-circle
// key appears inside the character, so its capsule starts disabled in its template and is
// enabled 2 s after the key is made.
class CollectableKey : public platform::Component {
  public:
    bool isGoldenCircleKey = false;
    platform::Prefab collectedEffect;  // left where the key was taken; optional

    // Leaves the collected effect behind as the key goes.
    void Collected();

    void onStart() override;
    void EnableKeyCollider();

    static void Reflect(platform::TypeBuilder<CollectableKey>& type);
};
