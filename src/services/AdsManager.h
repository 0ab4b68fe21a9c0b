#pragma once

#include "platform/object/component.h"

// The persistent ads component. Only what the levels read of it so far: the remote zone-rules
// switch, 0 when off.
class AdsManager : public platform::Component {
  public:
    int AB_Zone_Rule = 0;

    static void Reflect(platform::TypeBuilder<AdsManager>& type);
};
