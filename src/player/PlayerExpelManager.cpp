/*
 * Makes the component and its OnPuke method known to the platform by name.
 */
#include "player/PlayerExpelManager.h"

REGISTER_COMPONENT(PlayerExpelManager);

void PlayerExpelManager::Reflect(platform::TypeBuilder<PlayerExpelManager>& type) {
    type.method("OnPuke", &PlayerExpelManager::OnPuke);
}
