#pragma once

#include "platform/object/component.h"

// Destroys its own object a set time after it starts.
class Destroy : public platform::Component {
  public:
    float timeToDestroy = 0;  // seconds of game time

    void onStart() override;

    static void Reflect(platform::TypeBuilder<Destroy>& type);
};
