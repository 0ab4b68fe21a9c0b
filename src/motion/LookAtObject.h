#pragma once

#include "platform/object/component.h"
#include "platform/object/ref.h"

// A billboard: keeps its forward axis on a target, the main camera unless one is set.
class LookAtObject : public platform::Component {
  public:
    platform::Ref<platform::Transform> target;

    void onStart() override;
    void onUpdate() override;

    static void Reflect(platform::TypeBuilder<LookAtObject>& type);
};
