#pragma once

#include "platform/object/component.h"

// Inert: levels carry it, and its one operation does nothing.
class PlayerExpelManager : public platform::Component {
  public:
    void OnPuke() {}

    static void Reflect(platform::TypeBuilder<PlayerExpelManager>& type);
};
