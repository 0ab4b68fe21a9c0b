#pragma once

#include "platform/object/component.h"
#include "platform/object/ref.h"

class FBManager;
class AdsManager;

// Holds the services that outlive every level; levels find it by the name "ReferenceLinker".
class ReferenceLinker : public platform::Component {
  public:
    platform::Ref<FBManager> fBManager;
    platform::Ref<AdsManager> adsManager;

    void onAwake() override;

    static void Reflect(platform::TypeBuilder<ReferenceLinker>& type);
};
