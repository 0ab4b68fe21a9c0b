/*
 * Freezes and releases the game around the settings panel. Pause saves the time scale, sets it to
 * 0, captures input for the panel and slides it in; Resume undoes this in turn, and paused_ keeps
 * either from running twice. Replay leaves the pause by reloading the scene instead. The toggles
 * write a preference first, then act on the stored value and redraw the labels from it. Apart from
 * all that, the card is laid out again whenever the screen turns.
 */
#include "hud/PauseMenu.h"

#include <string>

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
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_input.h"
#include "player/AudioManager.h"
#include "player/PlayerController.h"
#include "services/FBManager.h"

REGISTER_COMPONENT(PauseMenu);

namespace {

AudioManager* audio() {
    GameManager* gm = GameManager::instance.get();
    return gm ? gm->audioManager.get() : nullptr;
}

int flipped(int flag) {
    // A stored value other than 1 counts as off, here and in show, so the first flip of such a
    // value gives 1.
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
    // Leaving the game is bound to Pause, not to the toggle, so that leaving it while already
    // paused does not resume play.
    platform::Input::suspended().add(this, &PauseMenu::Pause);
}

void PauseMenu::onDisable() {
    platform::Input::back().remove(this, &PauseMenu::TogglePause);
    platform::Input::suspended().remove(this, &PauseMenu::Pause);
    // A menu disabled while paused may not reach Resume, so the capture taken in Pause is given
    // back here as well.
    if (panel) platform::UiInput::endCapture(panel->gameObject());
}

void PauseMenu::onStart() {
    if (!panel) reportLevelDataError(*this, "panel", "is unset; the game cannot pause");
    if (settingButton) settingButton->GoDown();
    ShowStates();
}

void PauseMenu::onUpdate() {
    // Checked every frame because the screen can turn at any moment; FitCard returns at once while
    // the orientation stays the same.
    FitCard();
}

// Upright, the card stacks its six buttons. On a screen on its side the canvas shrinks to the
// height, which would squeeze them below a finger's 48 dp, so they go in two columns of three
// rows, each row tall enough for one.
void PauseMenu::FitCard() {
    const glm::vec2 screen = platform::Canvas::screenSize();
    const bool onItsSide = screen.x > screen.y;
    // The optional starts empty, so the first call gets past this test in either orientation. A
    // square screen counts as upright.
    if (onItsSide_ == onItsSide) return;
    onItsSide_ = onItsSide;
    // The prefab's layout is recorded once, before the first change to it, since later sizes may
    // already be the sideways ones. The order of the paths matters: the loop below takes index 0
    // as the card, 1 as the title and the rest as buttons.
    if (upright_.empty()) {
        for (const char* path :
             {"PausePanel/Card", "PausePanel/Card/Title", "PausePanel/Card/ResumeButton",
              "PausePanel/Card/ReplayButton", "PausePanel/Card/SoundToggle",
              "PausePanel/Card/MusicToggle", "PausePanel/Card/VibrationToggle",
              "PausePanel/Card/MotionToggle"}) {
            platform::Transform* found = transform().find(path);
            platform::RectTransform* rect =
                found ? found->gameObject().getComponent<platform::RectTransform>() : nullptr;
            if (!rect) {
                reportLevelDataError(*this, path, "is missing; the card keeps its layout");
                // A half-filled list would pass for a complete one at the next turn. Cleared, it
                // is gathered again then, and not on every frame, because onItsSide_ is already
                // set.
                upright_.clear();
                return;
            }
            upright_.push_back({rect, rect->sizeDelta(), rect->anchoredPosition()});
        }
    }
    for (std::size_t i = 0; i < upright_.size(); ++i) {
        platform::RectTransform* rect = upright_[i].rect.get();
        if (!rect) continue;
        if (!onItsSide) {
            rect->sizeDelta(upright_[i].size);
            rect->anchoredPosition(upright_[i].position);
        } else if (i == 0) {
            rect->sizeDelta({1760, 1240});
            rect->anchoredPosition({0, 0});
        } else if (i == 1) {
            rect->anchoredPosition({0, 500});
        } else {
            const std::size_t button = i - 2;
            rect->sizeDelta({760, 270});
            // Buttons 0 to 2 fill the left column and 3 to 5 the right, with rows at y 190, -110
            // and -410. Button 4 lands at x 410 and y 190 - 300 * 1 = -110. Rows 300 apart leave
            // 30 between buttons 270 tall.
            rect->anchoredPosition(
                {button < 3 ? -410.0f : 410.0f, 190.0f - 300.0f * static_cast<float>(button % 3)});
        }
    }
}

// Once caught the loss stands: no pause, so no replay or resume dodges it. Nor once the level is
// over, nor under a card or an ad, which holds every input until it goes.
bool PauseMenu::CanPause() const {
    if (!panel || platform::UiInput::isCapturedAway(panel->gameObject())) return false;
    GameManager* gm = GameManager::instance.get();
    // Without a GameManager there is no ending or catch to respect, so pausing is allowed.
    if (!gm) return true;
    const PlayerController* player = gm->player.get();
    return !gm->isGameOver && !gm->CalledGameOver && !(player && player->isCaught);
}

void PauseMenu::Pause() {
    // A second Pause would save the frozen scale of 0 as the one to restore, and Resume would then
    // leave the game standing still.
    if (paused_ || !CanPause()) return;
    paused_ = true;
    // Kept so that Resume brings back a slowed game, at 0.5 say, instead of forcing it to 1.
    timeScaleBeforePause_ = platform::Time::timeScale();
    platform::Time::timeScale(0);
    ShowStates();

    PanelSlideInAnim& slide = *panel;
    // Worked out at every pause, because the window may have changed size since the last one.
    if (platform::RectTransform* rect = slide.gameObject().getComponent<platform::RectTransform>())
        slide.resetPointX = offScreenLeftX(*rect);
    slide.shouldPlayOnPause = true;
    slide.shouldDisable = true;
    slide.gameObject().setActive(true);
    platform::UiInput::captureFor(slide.gameObject());
    // Its own scheduled slide-in waits on game time, which now stands still.
    slide.cancelCall("PlayTween");
    slide.PlayTween();
}

void PauseMenu::Resume() {
    if (!paused_) return;
    paused_ = false;
    // A tutorial card that came up meanwhile keeps the game frozen behind it.
    const GameManager* gm = GameManager::instance.get();
    platform::Time::timeScale(gm && gm->PausedForTutorial ? 0.0f : timeScaleBeforePause_);
    // Play is back at once; the panel only slides away.
    if (panel) {
        platform::UiInput::endCapture(panel->gameObject());
        panel->SlideOut();
    }
}

void PauseMenu::TogglePause() {
    if (paused_)
        Resume();
    else
        Pause();
}

void PauseMenu::Replay() {
    const GameManager* gm = GameManager::instance.get();
    if (gm && gm->FBManager) gm->FBManager->FBLevelReplayEvent(std::to_string(gm->myLevelNumber));
    // The saved scale is dropped and 1 set instead, so the reloaded level does not start frozen.
    // The replay event goes out first, while the level number is still at hand.
    paused_ = false;
    platform::Time::timeScale(1);
    platform::SceneManager::LoadScene(platform::SceneManager::activeSceneName());
}

void PauseMenu::ToggleSound() {
    PreferenceManager::CanPlaySfx(flipped(PreferenceManager::CanPlaySfx()));
    // Switching sound off also silences effects already playing; switching it on has nothing to
    // start.
    if (PreferenceManager::CanPlaySfx() != 1)
        if (AudioManager* a = audio()) a->StopSfx();
    ShowStates();
}

void PauseMenu::ToggleMusic() {
    PreferenceManager::CanPlayMusic(flipped(PreferenceManager::CanPlayMusic()));
    if (AudioManager* a = audio()) {
        // Music runs on its own, so unlike the effects it has to be started again when switched
        // on.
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
