/*
 * Ends a normal level in two stages: OnGameOver hides the gameplay HUD and schedules the object's
 * activation, and onEnable then runs ShowScreen. That settles the key, turns the rating into
 * stars, headline and coins, and rebuilds the HUD's action row as a still summary. With
 * shouldEarnCurrentKey and animateProgress both set, AnimateProgress, SlidePanelsIn and PayReward
 * follow one another; otherwise the panels are placed and the reward paid at once. These steps
 * share coinsBefore and reward, and the new total is written before any of them plays. OnGameOver
 * must come first, because it records the shouldEarnCurrentKey that ShowScreen branches on.
 */
#include "hud/GameOverScreen.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/LevelData.h"
#include "core/PreferenceManager.h"
#include "core/TimeManager.h"
#include "hud/ActionFillBar.h"
#include "hud/LevelResultCard.h"
#include "hud/OffScreen.h"
#include "hud/UIManager.h"
#include "platform/math/number_format.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/prefab.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/horizontal_layout_group.h"
#include "services/FBManager.h"

using platform::GameObject;
using platform::Ref;
using platform::Transform;
using platform::Tweens;

REGISTER_COMPONENT(GameOverScreen);

namespace {

const char* const bonusSceneName = "Keys+Chest_Scene";
// SetActionBarUI finds bars by this exact name, while copyActionBars finds them by component.
// Spacers are matched by name in both, so renaming a HUD template means changing these strings
// too.
const char* const barCloneName = "ActionFillBar(Clone)";
const char* const spacerCloneName = "ActionSpacer(Clone)";

// Null when no GameManager is present, so each caller checks the result before using it.
GameManager* manager() {
    return GameManager::instance.get();
}

void copyCanvasGroupAlpha(const GameObject& from, GameObject& to) {
    const auto* source = from.getComponent<platform::CanvasGroup>();
    auto* target = to.getComponent<platform::CanvasGroup>();
    // Without a group on both sides the copy keeps the alpha of its template.
    if (source && target) target->alpha = source->alpha;
}

// The engine copies objects only from template files, so the HUD's bar row is rebuilt from the
// HUD's own templates with each bar's state carried over. Children of the row that are neither
// bars nor spacers are not copied.
GameObject* copyActionBars(const UIManager& hud, Transform& row, Transform& parent) {
    // The row starts as an empty object, so only what is set below carries over; a layout property
    // not listed here is lost in the summary.
    GameObject& copy = platform::World::current().createObject(row.gameObject().name + "(Clone)");
    copy.transform().setParent(&parent, false);
    copy.transform().localRotation(row.localRotation());
    // Added even when the row has none, because ShowScreen uses the copy's RectTransform without a
    // null check.
    auto* rect = copy.addComponent<platform::RectTransform>();
    if (const auto* source = row.gameObject().getComponent<platform::RectTransform>()) {
        rect->anchorMin(source->anchorMin());
        rect->anchorMax(source->anchorMax());
        rect->pivot(source->pivot());
    }
    // A row without a layout group yields a copy without one, and SetActionBarUI then has no
    // spacing to set.
    if (const auto* source = row.gameObject().getComponent<platform::HorizontalLayoutGroup>()) {
        auto* layout = copy.addComponent<platform::HorizontalLayoutGroup>();
        layout->spacing = source->spacing;
        layout->paddingLeft = source->paddingLeft;
        layout->paddingRight = source->paddingRight;
        layout->paddingTop = source->paddingTop;
        layout->paddingBottom = source->paddingBottom;
        layout->childAlignment = source->childAlignment;
        layout->childForceExpandWidth = source->childForceExpandWidth;
    }

    for (Transform* child : row.children()) {
        GameObject& original = child->gameObject();
        if (const auto* bar = original.getComponent<ActionFillBar>()) {
            GameObject* made = platform::instantiate(hud.ActionFillBar, &copy.transform());
            auto* copied = made ? made->getComponent<ActionFillBar>() : nullptr;
            if (!copied) continue;
            // Disabled before its first frame: the summary shows the state as it was.
            copied->enabled(false);
            copied->type = bar->type;
            copied->action = bar->action;
            // SetActionBarUI reads this value to choose between check mark and cross, so it has to
            // be copied before that call.
            copied->FillAmount = bar->FillAmount;
            copied->isCurrentAction = bar->isCurrentAction;
            if (bar->ActionIconImage && copied->ActionIconImage)
                copied->ActionIconImage->sprite = bar->ActionIconImage->sprite;
            copyCanvasGroupAlpha(original, *made);
            made->transform().localScale(original.transform().localScale());
            // A bar or spacer hidden in the HUD stays hidden in its copy.
            made->setActive(original.activeSelf());
        } else if (original.name == spacerCloneName) {
            GameObject* made = platform::instantiate(hud.ActionFillerSpacer, &copy.transform());
            if (!made) continue;
            copyCanvasGroupAlpha(original, *made);
            made->setActive(original.activeSelf());
        }
    }
    return &copy;
}

}  // namespace

// shouldEarnCurrentKey, coinsBefore and reward are left out because OnGameOver and ShowScreen set
// them at run time.
void GameOverScreen::Reflect(platform::TypeBuilder<GameOverScreen>& type) {
    type.field("animateProgress", &GameOverScreen::animateProgress)
        .field("earningsPanel", &GameOverScreen::earningsPanel)
        .field("progressPanel", &GameOverScreen::progressPanel)
        .field("levelNavigationPanel", &GameOverScreen::levelNavigationPanel)
        .field("AbilityUnlockedText", &GameOverScreen::AbilityUnlockedText)
        .field("UnlockedItem", &GameOverScreen::UnlockedItem)
        .field("UnlockedItemPercentageText", &GameOverScreen::UnlockedItemPercentageText)
        .field("howMuchToFillProgressFrom", &GameOverScreen::howMuchToFillProgressFrom)
        .field("howMuchToFillProgressTo", &GameOverScreen::howMuchToFillProgressTo)
        .field("CollectedCoins", &GameOverScreen::CollectedCoins)
        .field("stars", &GameOverScreen::stars)
        .field("popularityText", &GameOverScreen::popularityText)
        .field("GameOverText", &GameOverScreen::GameOverText)
        .field("actionTranform", &GameOverScreen::actionTranform)
        .field("nextLevelButton", &GameOverScreen::nextLevelButton)
        .field("resultCard", &GameOverScreen::resultCard)
        .method("OnGameOver", &GameOverScreen::OnGameOver)
        .method("OnNextLevel", &GameOverScreen::OnNextLevel)
        .method("OnReplay", &GameOverScreen::OnReplay)
        .method("OnNext", &GameOverScreen::OnNext);
}

void GameOverScreen::OnGameOver() {
    GameManager* gm = manager();
    if (!gm) {
        reportLevelDataError(*this, "OnGameOver", "no GameManager.instance");
        return;
    }
    if (gm->uiManager && gm->uiManager->GameplayScreen)
        gm->uiManager->GameplayScreen->setActive(false);
    else
        reportLevelDataError(*this, "OnGameOver", "no UIManager.GameplayScreen to hide");
    // ShowScreen uses this copy rather than the manager's flag, so the outcome is fixed now and a
    // change during the delay has no effect.
    shouldEarnCurrentKey = gm->shouldEarnCurrentKey;

    // The callback holds a Ref and tests it, since the object may be gone when the delay ends, for
    // example after a scene change.
    Ref<GameObject> screen(&gameObject());
    Tweens::delayedCall(gameObject(), 1.5f, [screen] {
        if (screen) screen->setActive(true);
    });

    if (gm->FBManager) gm->FBManager->FBLevelCompleteEvent(std::to_string(gm->myLevelNumber));
}

// The order of the checks matters: popularity 0 gives -1 even if the time is over too, and time
// over gives 0 however much popularity is left.
int GameOverScreen::GetStarsBasedOnPerformance() {
    const GameManager* gm = manager();
    if (!gm) return -1;
    if (gm->popularity == 0) return -1;
    if (gm->timeManager && gm->timeManager->timeOver) return 0;
    // The ratio is cut to a whole number, so the slightest loss counts. 80 of 100 gives 0 and one
    // star, 100 of 100 gives 1 and three stars. An original popularity of 0 would divide by zero
    // and is treated as nothing kept. A rating of 2 cannot occur.
    const int kept = gm->popularityOriginal == 0 ? 0 : gm->popularity / gm->popularityOriginal;
    return kept <= 0 ? 1 : 3;
}

// Each activation runs all of ShowScreen, payout included, so the object must be activated once
// per level; a second time would add the reward again.
void GameOverScreen::onEnable() {
    ShowScreen();
}

// Relies on onEnable having run, since ShowScreen sets coinsBefore; until then, or without a
// GameManager, it is 0.
void GameOverScreen::onStart() {
    // The total before this level's reward, which then counts in.
    if (CollectedCoins) CollectedCoins->text = std::to_string(coinsBefore);
}

void GameOverScreen::ShowScreen() {
    const platform::PrefsBatch winWrites;  // the key and the coins are kept together or not at all
    GameManager* gm = manager();
    if (!gm) {
        reportLevelDataError(*this, "OnGameOver", "no GameManager.instance");
        return;
    }
    UIManager* hud = gm->uiManager.get();
    // NeighbourArrows hides its arrows while this is set.
    gm->isGameOver = true;

    if (popularityText && hud && hud->PopularityValueText)
        popularityText->text = hud->PopularityValueText->text;

    using KeyFate = LevelResultCard::KeyFate;
    const bool keyWon = hud && hud->KeyAlreadyCollected;
    // Worked out before the manager is told of the key's fate below, so it reflects the keys as
    // the level ended. A failed level reports Lost only if there were keys to lose: with
    // keysCollected at 0 it reports None.
    const KeyFate keyFate = shouldEarnCurrentKey ? (keyWon ? KeyFate::Kept : KeyFate::None)
                            : GameManager::keysCollected() > 0 ? KeyFate::Lost
                                                               : KeyFate::None;
    if (shouldEarnCurrentKey)
        gm->OnKeySaved();
    else
        gm->OnKeyLost();
    if (nextLevelButton) nextLevelButton->setActive(shouldEarnCurrentKey);

    const int rating = GetStarsBasedOnPerformance();
    // Ratings -1 and 0 skip the loop. Stars are only switched on here, never off, so they have to
    // start inactive. A list that is too short is reported once and the stars it does have stay
    // lit.
    for (int i = 0; i < rating; ++i) {
        if (static_cast<std::size_t>(i) >= stars.size()) {
            reportLevelDataError(
                *this, "stars",
                std::to_string(stars.size()) + " stars for a rating of " + std::to_string(rating));
            break;
        }
        if (stars[i]) stars[i]->setActive(true);
    }

    std::string headline;
    // Ratings -1 and 0 leave this at 0, so the total is written back unchanged and the counter has
    // nothing to add.
    reward = 0;
    switch (rating) {
        case -1:
            headline = "U Got Caught!";
            break;
        case 0:
            headline = "Oh Crap!";
            break;
        case 1:
            headline = "Try Harder!";
            reward = gm->coinsOn1Star;
            break;
        case 3:
            headline = "AWESOME!";
            reward = gm->coinsOn3Star;
            break;
    }
    if (GameOverText) GameOverText->text = headline;
    if (resultCard) resultCard->Describe(*gm, rating, keyFate);

    if (hud && hud->ActionBarContainer && actionTranform) {
        // The copy is normalised after parenting: scale 1, a 100 by 100 size on top of its
        // anchors, and no offset from them. SetActionBarUI comes last because it works on the
        // children made by the copy.
        GameObject* summary = copyActionBars(*hud, *hud->ActionBarContainer, *actionTranform);
        auto* rect = summary->getComponent<platform::RectTransform>();
        summary->transform().localScale(glm::vec3(1));
        rect->sizeDelta({100, 100});
        rect->anchoredPosition({0, 0});
        SetActionBarUI(summary->transform());
    } else {
        reportLevelDataError(*this, "actionTranform",
                             "the summary needs it and UIManager.ActionBarContainer");
    }

    // The old total is read before the new one is written, because the counter starts from it.
    // With 200 coins and a reward of 50, 250 is stored here while the text still counts from 200
    // to 250. The animations only display the sum, so cutting them short costs no coins.
    coinsBefore = PreferenceManager::TotalCoins();
    PreferenceManager::TotalCoins(coinsBefore + reward);

    // In this branch PayReward is left to SlidePanelsIn, hence the early return; falling through
    // would start the count before the results are in view.
    if (shouldEarnCurrentKey && animateProgress) {
        // The results wait beyond the right edge, however wide the window makes the canvas.
        if (earningsPanel)
            earningsPanel->anchoredPosition(
                {std::max(earningsPanel->anchoredPosition().x, offScreenRightX(*earningsPanel)),
                 earningsPanel->anchoredPosition().y});
        if (UnlockedItem) UnlockedItem->fillAmount(howMuchToFillProgressFrom);
        if (UnlockedItemPercentageText)
            UnlockedItemPercentageText->text =
                platform::formatShortest(howMuchToFillProgressFrom * 100) + "%";
        // The reward flies in once the results card has arrived.
        if (CollectedCoins) CollectedCoins->text = std::to_string(coinsBefore);
        AnimateProgress();
        return;
    }
    // Without the unlock animation the end state is set directly: progress panel off, results at x
    // 0, reward counting at once.
    PayReward();
    if (progressPanel) progressPanel->gameObject().setActive(false);
    if (earningsPanel) earningsPanel->anchoredPosition({0, earningsPanel->anchoredPosition().y});
    if (!levelNavigationPanel) return;
    if (shouldEarnCurrentKey)
        Tweens::moveAnchoredY(*levelNavigationPanel, 0, 0.5f).delay(0.25f);
    else
        levelNavigationPanel->anchoredPosition({levelNavigationPanel->anchoredPosition().x, 0});
}

// Timeline from the call: 0.5 s pause, 0.5 s fill, 1.5 s to read it, then SlidePanelsIn at about
// 2.5 s. Every callback tests its Ref again, because the screen may disappear between any two
// steps.
void GameOverScreen::AnimateProgress() {
    Ref<GameOverScreen> self(this);
    Tweens::delayedCall(gameObject(), 0.5f, [self] {
        if (!self) return;
        Tweens::value(self->gameObject(), self->howMuchToFillProgressFrom,
                      self->howMuchToFillProgressTo, 0.5f,
                      [self](float value) {
                          if (!self) return;
                          if (self->UnlockedItem) self->UnlockedItem->fillAmount(value);
                          // The cast drops the fraction, so a value of 0.458 reads 45%.
                          if (self->UnlockedItemPercentageText)
                              self->UnlockedItemPercentageText->text =
                                  std::to_string(static_cast<int>(value * 100)) + "%";
                      })
            .onComplete([self] {
                if (!self) return;
                // Compares the configured target, not the animated value, so the text appears only
                // when that field is exactly 1; 0.99 leaves it hidden.
                if (self->AbilityUnlockedText)
                    self->AbilityUnlockedText->setActive(self->howMuchToFillProgressTo == 1.0f);
                Tweens::delayedCall(self->gameObject(), 1.5f, [self] {
                    if (self) self->SlidePanelsIn();
                });
            });
    });
}

// Display only, as ShowScreen has already stored the total. With a result card the reward flies in
// first; without one the counter simply counts up over 0.5 s.
void GameOverScreen::PayReward() {
    if (!CollectedCoins) return;
    if (resultCard) {
        resultCard->PayIn(*CollectedCoins, coinsBefore, reward);
        return;
    }
    Ref<GameOverScreen> self(this);
    Tweens::value(gameObject(), static_cast<float>(coinsBefore),
                  static_cast<float>(coinsBefore + reward), 0.5f, [self](float value) {
                      if (self && self->CollectedCoins)
                          self->CollectedCoins->text = std::to_string(static_cast<int>(value));
                  });
}

void GameOverScreen::SlidePanelsIn() {
    // -1500 leaves a landscape window showing part of the panel: go as far as the screen needs.
    if (progressPanel)
        Tweens::moveAnchoredX(*progressPanel, std::min(-1500.0f, offScreenLeftX(*progressPanel)),
                              0.5f);
    Ref<GameOverScreen> self(this);
    // The reward is paid when the panel lands, so the count happens in view. With no panel there
    // is no landing to wait for, and it is paid right away.
    if (earningsPanel)
        Tweens::moveAnchoredX(*earningsPanel, 0, 0.5f).onComplete([self] {
            if (self) self->PayReward();
        });
    else
        PayReward();
    if (levelNavigationPanel) Tweens::moveAnchoredY(*levelNavigationPanel, 0, 0.5f).delay(0.25f);
}

// Turns a copied row into a static result: rings, overlays and spacers go, and each bar gets a
// check mark at a fill of 1 or more and a cross below that. Children with other names are left
// alone.
void GameOverScreen::SetActionBarUI(Transform& actionTrans) {
    // Apart, not overlapping: each ring carries its tick or cross at its corner.
    if (auto* layout = actionTrans.gameObject().getComponent<platform::HorizontalLayoutGroup>())
        layout->spacing = kSummarySpacing;
    for (Transform* child : actionTrans.children()) {
        GameObject& object = child->gameObject();
        if (object.name == barCloneName) {
            // Undoes the enlargement copied from the bar that was current when the level ended.
            child->localScale(glm::vec3(1));
            auto* bar = object.getComponent<ActionFillBar>();
            if (!bar) continue;
            if (bar->CheckMark) bar->CheckMark->gameObject().setActive(bar->FillAmount >= 1);
            bar->enabled(false);
            if (bar->overlay) bar->overlay->setActive(false);
            if (bar->FillerRing) bar->FillerRing->gameObject().setActive(false);
            if (bar->FillAmount < 1 && bar->Cross) bar->Cross->setActive(true);
        } else if (object.name == spacerCloneName) {
            object.setActive(false);
        }
    }
}

// With three or more keys the bonus scene comes next, and the level number is stored so that
// GameOverScreen_ChestLevel can find the way back: entered from level 7, it goes on to scene 8.
// Otherwise the next scene in build order loads, and after the last level scene 1.
void GameOverScreen::OnNextLevel() {
    const GameManager* gm = manager();
    if (!gm) return;
    if (GameManager::keysCollected() >= 3) {
        PreferenceManager::currentLevelBeforeBonusLevel(gm->myLevelNumber);
        platform::SceneManager::LoadScene(bonusSceneName);
    } else if (gm->myLevelNumber < gm->totalLevelsInGame) {
        platform::SceneManager::LoadScene(platform::SceneManager::activeSceneBuildIndex() + 1);
    } else {
        platform::SceneManager::LoadScene(1);
    }
}

void GameOverScreen::OnReplay() {
    const GameManager* gm = manager();
    // Sent before the reload replaces the scene; without a manager the replay still goes ahead.
    if (gm && gm->FBManager) gm->FBManager->FBLevelReplayEvent(std::to_string(gm->myLevelNumber));
    platform::SceneManager::LoadScene(platform::SceneManager::activeSceneBuildIndex());
}

void GameOverScreen::OnNext(std::string sceneName) {
    platform::SceneManager::LoadScene(sceneName);
}
