#pragma once

#include "platform/object/component.h"

// The persistent analytics component; its events arrive with the analytics service.
class FBManager : public platform::Component {
public:
    static void Reflect(platform::TypeBuilder<FBManager>& type);
};
