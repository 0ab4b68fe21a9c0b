#pragma once

#include "platform/object/component.h"
#include "platform/object/event.h"

// An enemy. Only what the level hub reaches so far; patrol and pursuit arrive later.
class EnemyController : public platform::Component {
  public:
    platform::Event<> OnCaughtPlayer;  // raised when the caught sequence ends the level

    void PlayEndAnimation() {}

    static void Reflect(platform::TypeBuilder<EnemyController>& type);
};
