/*
 * Resets the stored "keysCollected" count at launch and, after a delay, loads scene 1.
 */
#include "core/SplashScreen.h"

#include "platform/prefs/prefs_store.h"
#include "platform/scene/scene_manager.h"

REGISTER_COMPONENT(SplashScreen);

void SplashScreen::Reflect(platform::TypeBuilder<SplashScreen>& type) {
    // The delayed call in onStart uses this same text, so both change together.
    type.method("LoadNextScene", &SplashScreen::LoadNextScene);
}

void SplashScreen::onStart() {
    platform::Prefs::setInt("keysCollected", 0);
    callLater("LoadNextScene", 1.0f);
}

void SplashScreen::LoadNextScene() {
    platform::SceneManager::LoadScene(1);
}
