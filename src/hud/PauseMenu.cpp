#include "hud/PauseMenu.h"

#include "core/GameManager.h"
#include "core/LevelData.h"
#include "core/PreferenceManager.h"
#include "hud/OffScreen.h"
#include "motion/PanelSlideInAnim.h"
#include "motion/SettingButtonTween.h"
#include "platform/app/input.h"
#include "platform/audio/audio_source.h"
#include "platform/loop/time.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/rect_transform.h"
#include "player/AudioManager.h"

REGISTER_COMPONENT(PauseMenu);

namespace {

AudioManager* audio() {
    GameManager* gm = GameManager::instance.get();
    return gm ? gm->audioManager.get() : nullptr;
}

int flipped(int flag) {
    return flag == 1 ? 0 : 1;
}

void show(platform::Text* label, int flag) {
    if (label) label->text = flag == 1 ? "ON" : "OFF";
}

}  // namespace

void PauseMenu::Reflect(platform::TypeBuilder<PauseMenu>& type) {
    type.field("panel", &PauseMenu::panel)
        .field("settingButton", &PauseMenu::settingButton)
        .field("soundState", &PauseMenu::soundState)
        .field("musicState", &PauseMenu::musicState)
        .field("vibrationState", &PauseMenu::vibrationState)
        .field("motionState", &PauseMenu::motionState)
        .method("Pause", &PauseMenu::Pause)
        .method("Resume", &PauseMenu::Resume)
        .method("TogglePause", &PauseMenu::TogglePause)
        .method("Replay", &PauseMenu::Replay)
        .method("ToggleSound", &PauseMenu::ToggleSound)
        .method("ToggleMusic", &PauseMenu::ToggleMusic)
        .method("ToggleVibration", &PauseMenu::ToggleVibration)
        .method("ToggleReducedMotion", &PauseMenu::ToggleReducedMotion);
}

void PauseMenu::onEnable() {
    platform::Input::back().add(this, &PauseMenu::TogglePause);
}

void PauseMenu::onDisable() {
    platform::Input::back().remove(this, &PauseMenu::TogglePause);
}

void PauseMenu::onStart() {
    if (!panel) reportLevelDataError(*this, "panel", "is unset; the game cannot pause");
    if (settingButton) settingButton->GoDown();
    ShowStates();
}

void PauseMenu::Pause() {
    GameManager* gm = GameManager::instance.get();
    if (paused_ || !panel || (gm && gm->isGameOver)) return;
    paused_ = true;
    timeScaleBeforePause_ = platform::Time::timeScale();
    platform::Time::timeScale(0);
    ShowStates();

    PanelSlideInAnim& slide = *panel;
    if (platform::RectTransform* rect = slide.gameObject().getComponent<platform::RectTransform>())
        slide.resetPointX = offScreenLeftX(*rect);
    slide.shouldPlayOnPause = true;
    slide.shouldDisable = true;
    slide.gameObject().setActive(true);
    // Its own scheduled slide-in waits on game time, which now stands still.
    slide.cancelCall("PlayTween");
    slide.PlayTween();
}

void PauseMenu::Resume() {
    if (!paused_) return;
    paused_ = false;
    platform::Time::timeScale(timeScaleBeforePause_);
    if (panel) panel->SlideOut();
}

void PauseMenu::TogglePause() {
    if (paused_)
        Resume();
    else
        Pause();
}

void PauseMenu::Replay() {
    paused_ = false;
    platform::Time::timeScale(1);
    platform::SceneManager::LoadScene(platform::SceneManager::activeSceneName());
}

void PauseMenu::ToggleSound() {
    PreferenceManager::CanPlaySfx(flipped(PreferenceManager::CanPlaySfx()));
    if (PreferenceManager::CanPlaySfx() != 1)
        if (AudioManager* a = audio()) a->StopSfx();
    ShowStates();
}

void PauseMenu::ToggleMusic() {
    PreferenceManager::CanPlayMusic(flipped(PreferenceManager::CanPlayMusic()));
    if (AudioManager* a = audio()) {
        if (PreferenceManager::CanPlayMusic() == 1)
            a->PlayBgMusic();
        else
            a->StopBgMusic();
    }
    ShowStates();
}

void PauseMenu::ToggleVibration() {
    PreferenceManager::CanVibrate(flipped(PreferenceManager::CanVibrate()));
    ShowStates();
}

void PauseMenu::ToggleReducedMotion() {
    PreferenceManager::ReducedMotion(flipped(PreferenceManager::ReducedMotion()));
    ShowStates();
}

void PauseMenu::ShowStates() {
    show(soundState.get(), PreferenceManager::CanPlaySfx());
    show(musicState.get(), PreferenceManager::CanPlayMusic());
    show(vibrationState.get(), PreferenceManager::CanVibrate());
    show(motionState.get(), PreferenceManager::ReducedMotion());
}
