#pragma once

#include <cstdint>

#include "platform/object/component.h"
#include "platform/object/ref.h"

namespace platform {
class Animator;
}

// A golden toilet of the bonus level: the character walking into its trigger opens it once,
// spends one stored key and pays its coins; without a stored key it stays shut.
class GoldenToiletHandler : public platform::Component {
  public:
    bool isOpened = false;
    platform::Ref<platform::Animator> toiletAnimator;  // receives the trigger "Open"
    std::int32_t coinsToAdd = 0;                       // dealt by the game manager
    platform::Ref<platform::GameObject> openEffect;    // shown as the lid opens; optional

    void onTriggerEnter(platform::Collider& other) override;

    static void Reflect(platform::TypeBuilder<GoldenToiletHandler>& type);
};
