#include "services/FBManager.h"

REGISTER_COMPONENT(FBManager);

void FBManager::Reflect(platform::TypeBuilder<FBManager>&) {}
