#include "services/AdsManager.h"

REGISTER_COMPONENT(AdsManager);

void AdsManager::Reflect(platform::TypeBuilder<AdsManager>& type) {
    type.field("AB_Zone_Rule", &AdsManager::AB_Zone_Rule);
}
