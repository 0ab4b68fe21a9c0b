#pragma once

#include "platform/object/component.h"

// Spins its object about its own z axis on game time.
class RotateMe : public platform::Component {
  public:
    float speed = 20;  // degrees per second

    void onUpdate() override;

    static void Reflect(platform::TypeBuilder<RotateMe>& type);
};
