#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

class PanelSlideInAnim;
class SettingButtonTween;

// The pause screen: the HUD's pause button (or the back key, or the player leaving the game)
// stops game time and slides the settings panel in; the panel resumes, replays the level and
// switches sound, music, vibration and reduced motion, each stored at once.
class PauseMenu : public platform::Component {
  public:
    platform::Ref<PanelSlideInAnim> panel;            // inactive until the game is paused
    platform::Ref<SettingButtonTween> settingButton;  // the pause button, brought down at start
    platform::Ref<platform::Text> soundState;
    platform::Ref<platform::Text> musicState;
    platform::Ref<platform::Text> vibrationState;
    platform::Ref<platform::Text> motionState;

    void onEnable() override;
    void onStart() override;
    void onUpdate() override;
    void onDisable() override;

    bool IsPaused() const { return paused_; }
    void Pause();
    void Resume();
    void TogglePause();
    void Replay();
    void ToggleSound();
    void ToggleMusic();
    void ToggleVibration();
    void ToggleReducedMotion();

    static void Reflect(platform::TypeBuilder<PauseMenu>& type);

  private:
    bool CanPause() const;
    void ShowStates();
    void FitCard();

    // The card and its buttons as the prefab lays them out, upright.
    struct Placement {
        platform::Ref<platform::RectTransform> rect;
        glm::vec2 size{0};
        glm::vec2 position{0};
    };
    std::vector<Placement> upright_;
    std::optional<bool> onItsSide_;

    bool paused_ = false;
    float timeScaleBeforePause_ = 1;
};
