#pragma once

#include "platform/object/component.h"

// The particles, props and sounds of the character's actions, called by name from its action
// animations ("StopVomitting" also by the message that ends a PUKE action). The effects
// themselves arrive later; the names are registered now so the animations and the message find
// them.
class ActionsEffects : public platform::Component {
  public:
    void Fart() {}
    void Vomiting() {}
    void StopVomitting() {}
    void Pooping() {}
    void Burping() {}

    static void Reflect(platform::TypeBuilder<ActionsEffects>& type);
};
