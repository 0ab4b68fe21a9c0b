#include "tutorial/DebugPanel.h"

#include <string>

#include "core/GameManager.h"
#include "platform/app/log.h"
#include "platform/object/game_object.h"
#include "platform/ui/text.h"
#include "services/AdsManager.h"

REGISTER_COMPONENT(DebugPanel);

void DebugPanel::Reflect(platform::TypeBuilder<DebugPanel>& type) {
    type.field("ZoneRules", &DebugPanel::ZoneRules);
}

void DebugPanel::onEnable() {
    if (!ZoneRules) {
        platform::logError(gameObject().name + ": DebugPanel.ZoneRules is not set");
        return;
    }
    // A level started without the launch scene has no ads component: its zone rules are off.
    const GameManager* hub = GameManager::instance.get();
    const int rule = hub && hub->AdsManager ? hub->AdsManager->AB_Zone_Rule : 0;
    ZoneRules->text = std::to_string(rule);
}
