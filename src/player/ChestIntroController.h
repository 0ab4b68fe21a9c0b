#pragma once

#include "platform/object/component.h"
#include "platform/object/ref.h"

// Hands over from the chest bonus scene's intro to play.
class ChestIntroController : public platform::Component {
  public:
    platform::Ref<platform::GameObject> camera;  // carries the gameplay camera
    platform::Ref<platform::GameObject> character;
    platform::Ref<platform::GameObject> canvas;

    // Bound in the level to the end of the intro.
    void EnableCamera();

    static void Reflect(platform::TypeBuilder<ChestIntroController>& type);
};
