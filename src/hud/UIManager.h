#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/loop/routine.h"
#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/scene/prefab.h"
#include "platform/tween/tween_runner.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

class ActionFillBar;
class AudioManager;
class GameOverScreen;
class GameOverScreen_ChestLevel;
class PlayerController;
struct PlayerAction;

// The level's in-play interface: action bars and progress, popularity, coins, keys, the shame
// panel, the action-done pop-up and the action reminder. It decides the win and hands win and
// loss to the end screen. Reached as GameManager::instance->uiManager.
class UIManager : public platform::Component {
  public:
    platform::Ref<platform::Text> CollectedCoins;  // looked up by path when left empty
    platform::Ref<platform::GameObject> GameplayScreen;
    platform::Ref<platform::GameObject> activeKeySprite;
    platform::Ref<platform::Text> keyCountText;  // "1 / 3": the keys held of the three
    platform::Ref<platform::RectTransform> ShamePanel;
    platform::Ref<platform::GameObject> ActionDoneCheckmark;
    platform::Ref<platform::GameObject> NextText;
    platform::Ref<platform::Image> ActionButtonBlinkImage;
    platform::Ref<GameOverScreen> gameOverScreen;
    platform::Ref<GameOverScreen_ChestLevel> gameOverScreen_ChestLEvel;
    std::vector<platform::Ref<platform::GameObject>> keyImages;  // at least 3
    platform::Ref<platform::GameObject> DebugPanel;
    platform::Ref<platform::Image> ExpellMeter;
    platform::Ref<platform::Text> PopularityValueText;
    platform::Ref<platform::Image> topFillBar;
    // Templates of one bar and of the spacer between two; instances are named "...(Clone)".
    platform::Prefab ActionFillBar;
    platform::Prefab ActionFillerSpacer;                    // carries a canvas group
    platform::Prefab WinEffect;                             // set off over the character on a win
    std::vector<platform::Ref<::ActionFillBar>> FillBars;   // the built bars, in action order
    platform::Ref<platform::Transform> ActionBarContainer;  // carries a horizontal layout group
    platform::Ref<platform::Image> FadePanel;
    platform::Ref<platform::GameObject> CaughtBanner;  // shaken in when the character is caught
    platform::Ref<platform::Text> CoinsAddedText;      // "+N", popped by its own text animation
    platform::Ref<platform::Image> ActionButtonIcon;   // the icon of the action still to do
    bool KeyAlreadyCollected = false;
    platform::TweenHandle PopularityTextTween;
    bool AnimatingShamePanel = false;
    platform::RoutineHandle ReminderRoutine;

    void onEnable() override;
    void onStart() override;
    void onDisable() override;

    void UpdateCoins(int TotalCoinsEarned);
    platform::Routine SetUI();
    void UpdateUI();
    void UpdateKeys();
    void CheckKey();
    void Expelling(float val);
    void DoingAction(const std::vector<PlayerAction>& actions, PlayerAction& currentAction);
    void ResetFillBar();
    void OnGameOver();
    void ShowBonusLevelGameOver();
    void OnGameWin();
    void DoAction();
    void StopAction();
    void CheckForWin();
    void SetPopularityValue(int currentVal, int newVal);
    // 999 -> "999", 1500 -> "1.50K", 250000 -> "0.25M"; 99999 and from 9999999 up stay whole.
    static std::string GetFormattedNumber(int val);
    void AnimateShamePanel();
    void ShowCaughtBanner();
    void AnimateActionDoneCheckMark();
    void AnimateNextText();
    void SetActionReminder();
    platform::Routine RemindTiDoAction();

    static void Reflect(platform::TypeBuilder<UIManager>& type);

  private:
    void ShowKeyCount();
    void SubscribeToPlayer();
    void HideReminder();
    void StopReminder();
    void HideAnnouncements();
    void ShowCurrentActionIcon();
    void HideWhatTheBonusLevelHasNoUseFor();
    glm::vec2 ShamePanelHidden() const;
    void PlaySfx(platform::AudioClip AudioManager::*clip);

    platform::TweenHandle subscribeCall_;
    platform::Ref<PlayerController> subscribedPlayer_;
};
