#pragma once

#include "platform/object/component.h"
#include "platform/object/ref.h"

namespace platform {
class Text;
}

// The hidden debug panel: shows the remote zone-rules switch each time it opens.
class DebugPanel : public platform::Component {
  public:
    platform::Ref<platform::Text> ZoneRules;

    void onEnable() override;

    static void Reflect(platform::TypeBuilder<DebugPanel>& type);
};
