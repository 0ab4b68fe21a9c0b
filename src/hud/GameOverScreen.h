#pragma once

#include <string>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

class LevelResultCard;

// The end screen of a normal level, won or lost: stars, coin reward, popularity, the action
// summary, the unlock progress, the level's key, and replay / next level. Starts inactive; the
// HUD asks for it, and it shows itself 1.5 s later.
class GameOverScreen : public platform::Component {
  public:
    // Between the rings of the action summary, in canvas units.
    static constexpr float kSummarySpacing = 16;

    bool animateProgress = true;
    platform::Ref<platform::RectTransform> earningsPanel;
    platform::Ref<platform::RectTransform> progressPanel;
    platform::Ref<platform::RectTransform> levelNavigationPanel;
    platform::Ref<platform::GameObject> AbilityUnlockedText;
    platform::Ref<platform::Image> UnlockedItem;
    platform::Ref<platform::Text> UnlockedItemPercentageText;
    float howMuchToFillProgressFrom = 0;  // 0..1, unlock progress before this level
    float howMuchToFillProgressTo = 0;    // 0..1, after it
    platform::Ref<platform::Text> CollectedCoins;
    std::vector<platform::Ref<platform::GameObject>> stars;  // at least 3, inactive at first
    platform::Ref<platform::Text> popularityText;
    platform::Ref<platform::Text> GameOverText;
    platform::Ref<platform::Transform> actionTranform;  // parent of the action summary
    platform::Ref<platform::GameObject> nextLevelButton;
    platform::Ref<LevelResultCard> resultCard;  // level number, key, reason, reward flight

    void onEnable() override;
    void onStart() override;

    void OnGameOver();
    // -1 caught (popularity 0), 0 time over, 1 popularity lost, 3 popularity kept.
    int GetStarsBasedOnPerformance();
    void SetActionBarUI(platform::Transform& actionTrans);
    void OnNextLevel();
    void OnReplay();
    void OnNext(std::string sceneName);

    static void Reflect(platform::TypeBuilder<GameOverScreen>& type);

  private:
    void ShowScreen();
    void AnimateProgress();
    void SlidePanelsIn();
    void PayReward();

    bool shouldEarnCurrentKey = false;
    int coinsBefore = 0;  // the stored total before this level's reward
    int reward = 0;
};
