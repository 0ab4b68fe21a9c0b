#include "core/SplashScreen.h"

#include "platform/prefs/prefs_store.h"
#include "platform/scene/scene_manager.h"

REGISTER_COMPONENT(SplashScreen);

void SplashScreen::Reflect(platform::TypeBuilder<SplashScreen>& type) {
    // The delayed call in onStart uses this same text, so both change together.
    type.method("LoadNextScene", &SplashScreen::LoadNextScene);
}

void SplashScreen::onStart() {
    {
        // The found list goes with the count: a level listed in it gives no key, so a list kept
        // past the reset would keep those keys from ever being earned again. One batch, so that
        // a kill between the two writes cannot keep one without the other.
        platform::PrefsBatch batch;
        platform::Prefs::setInt("keysCollected", 0);
        platform::Prefs::setString("SceneKeysFound", "");
    }
    callLater("LoadNextScene", 1.0f);
}

void SplashScreen::LoadNextScene() {
    platform::SceneManager::LoadScene(1);
}
