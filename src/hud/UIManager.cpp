/*
 * Drives the HUD of a level from the player and the GameManager. onEnable schedules the
 * subscription to the player's events, and onStart begins building one fill bar per player action.
 * After that a DoingAction event copies the fills into the bars and the total, then tests for a
 * win. Winning and losing share gm->isGameOver, so whichever comes first shuts out the other. Once
 * the player is caught, announcements and reminders are refused and the caught banner takes over.
 * Most lookups tolerate a missing object, either skipping the step or reporting the unset field.
 */
#include "hud/UIManager.h"

#include <algorithm>
#include <cstddef>
#include <sstream>

#include "core/GameManager.h"
#include "core/LevelData.h"
#include "core/PreferenceManager.h"
#include "core/Vibration.h"
#include "hud/ActionFillBar.h"
#include "hud/GameOverScreen.h"
#include "hud/GameOverScreen_ChestLevel.h"
#include "hud/OffScreen.h"
#include "motion/UIShake.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/math/number_format.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/horizontal_layout_group.h"
#include "player/AudioManager.h"
#include "player/PlayerController.h"

using platform::Ref;
using platform::Tweens;

REGISTER_COMPONENT(UIManager);

namespace {

const glm::vec4 white(1, 1, 1, 1);
const glm::vec4 red(1, 0, 0, 1);
const glm::vec4 green(0, 1, 0, 1);
const char* const coinsTextPath = "GamePlay/TopBar/Coins/CoinsCountText";

GameManager* manager() {
    return GameManager::instance.get();
}

// Looked up afresh on each call, because tweens and routines run later, when the player or the
// manager may be gone. A player found here implies that a manager exists.
PlayerController* player() {
    GameManager* gm = manager();
    return gm ? gm->player.get() : nullptr;
}

bool isBonusLevel() {
    GameManager* gm = manager();
    return gm && gm->isBonusLevel;
}

// From the catch on, the caught banner alone speaks: the level announces nothing more.
bool playerCaught() {
    GameManager* gm = manager();
    PlayerController* p = player();
    // Either flag is enough: one sits on the manager and the other on the player, and they need
    // not be set at the same moment.
    return (gm && gm->CalledGameOver) || (p && p->isCaught);
}

}  // namespace

void UIManager::Reflect(platform::TypeBuilder<UIManager>& type) {
    type.field("CollectedCoins", &UIManager::CollectedCoins)
        .field("GameplayScreen", &UIManager::GameplayScreen)
        .field("activeKeySprite", &UIManager::activeKeySprite)
        .field("keyCountText", &UIManager::keyCountText)
        .field("ShamePanel", &UIManager::ShamePanel)
        .field("ActionDoneCheckmark", &UIManager::ActionDoneCheckmark)
        .field("NextText", &UIManager::NextText)
        .field("ActionButtonBlinkImage", &UIManager::ActionButtonBlinkImage)
        .field("gameOverScreen", &UIManager::gameOverScreen)
        .field("gameOverScreen_ChestLEvel", &UIManager::gameOverScreen_ChestLEvel)
        .field("keyImages", &UIManager::keyImages)
        .field("DebugPanel", &UIManager::DebugPanel)
        .field("ExpellMeter", &UIManager::ExpellMeter)
        .field("PopularityValueText", &UIManager::PopularityValueText)
        .field("topFillBar", &UIManager::topFillBar)
        .field("ActionFillBar", &UIManager::ActionFillBar)
        .field("ActionFillerSpacer", &UIManager::ActionFillerSpacer)
        .field("WinEffect", &UIManager::WinEffect)
        .field("ActionBarContainer", &UIManager::ActionBarContainer)
        .field("FadePanel", &UIManager::FadePanel)
        .field("CaughtBanner", &UIManager::CaughtBanner)
        .field("CoinsAddedText", &UIManager::CoinsAddedText)
        .field("ActionButtonIcon", &UIManager::ActionButtonIcon)
        .method("UpdateUI", &UIManager::UpdateUI)
        .method("UpdateKeys", &UIManager::UpdateKeys)
        .method("CheckKey", &UIManager::CheckKey)
        .method("UpdateCoins", &UIManager::UpdateCoins)
        .method("Expelling", &UIManager::Expelling)
        .method("ResetFillBar", &UIManager::ResetFillBar)
        .method("OnGameOver", &UIManager::OnGameOver)
        .method("ShowBonusLevelGameOver", &UIManager::ShowBonusLevelGameOver)
        .method("OnGameWin", &UIManager::OnGameWin)
        .method("DoAction", &UIManager::DoAction)
        .method("StopAction", &UIManager::StopAction)
        .method("CheckForWin", &UIManager::CheckForWin)
        .method("AnimateShamePanel", &UIManager::AnimateShamePanel)
        .method("ShowCaughtBanner", &UIManager::ShowCaughtBanner)
        .method("AnimateActionDoneCheckMark", &UIManager::AnimateActionDoneCheckMark)
        .method("AnimateNextText", &UIManager::AnimateNextText)
        .method("SetActionReminder", &UIManager::SetActionReminder);
}

void UIManager::onEnable() {
    Ref<UIManager> self(this);
    // GameManager must hold its player by the time this fires, or the player's events go unheard.
    // The handle is kept so that onDisable can call it off.
    subscribeCall_ = Tweens::delayedCall(gameObject(), 0.1f, [self] {
        if (self) self->SubscribeToPlayer();
    });

    // The path is only a fallback: a text set in the scene wins.
    if (!CollectedCoins) {
        platform::Transform* found = transform().find(coinsTextPath);
        if (found) CollectedCoins = found->gameObject().getComponent<platform::Text>();
        if (!CollectedCoins)
            reportLevelDataError(*this, "CollectedCoins",
                                 std::string("is unset and no text is at ") + coinsTextPath);
    }
}

void UIManager::SubscribeToPlayer() {
    if (PlayerController* p = player()) {
        p->DoingAction.add(this, &UIManager::DoingAction);
        p->Expelling.add(this, &UIManager::Expelling);
        // Remembered so that onDisable unsubscribes from this same player, even if the manager has
        // another one or none by then.
        subscribedPlayer_ = p;
    } else {
        reportLevelDataError(*this, "DoingAction", "no GameManager.instance.player to listen to");
    }
    // Outside the branch above, so a loss is still shown when no player was found.
    GameManager::OnGameOver.add(this, &UIManager::OnGameOver);
}

void UIManager::onDisable() {
    // A disable within the first 0.1 seconds would otherwise be followed by a subscription that
    // nobody removes.
    Tweens::cancel(subscribeCall_);
    if (PlayerController* p = subscribedPlayer_.get()) {
        p->Expelling.remove(this, &UIManager::Expelling);
        p->DoingAction.remove(this, &UIManager::DoingAction);
    }
    subscribedPlayer_ = nullptr;
    GameManager::OnGameOver.remove(this, &UIManager::OnGameOver);
}

void UIManager::onStart() {
    if (GameManager* gm = manager()) {
        // CheckKey compares this number with the stored list of levels, so it has to be set before
        // SetUI gets that far. The key flag stays down until CheckForWin raises it.
        gm->myLevelNumber = platform::SceneManager::activeSceneBuildIndex();
        gm->shouldEarnCurrentKey = false;
    } else {
        reportLevelDataError(*this, "myLevelNumber", "no GameManager.instance to set it on");
    }

    Ref<UIManager> self(this);
    // The screen clears from black over two seconds. Real time keeps the fade going even if the
    // game starts with its time scale at 0, which would otherwise leave the panel black.
    Tweens::value(gameObject(), 1, 0, 2, [self](float alpha) {
        if (self && self->FadePanel) self->FadePanel->colour = {0, 0, 0, alpha};
    }).realTime();

    if (isBonusLevel()) HideWhatTheBonusLevelHasNoUseFor();
    // The counter shows the balance the player holds from the first frame, in every level.
    if (CollectedCoins) CollectedCoins->text = std::to_string(PreferenceManager::TotalCoins());
    ShowCurrentActionIcon();

    startRoutine(SetUI());
}

// Builds the bars over several frames, with a spacer between neighbours: three actions give three
// bars and two spacers. The early exits and the normal end all call CheckKey, so the key display
// is filled in even when no bars can be made.
platform::Routine UIManager::SetUI() {
    co_await platform::EndOfFrame{};
    if (isBonusLevel()) {
        CheckKey();
        co_return;
    }
    if (!ActionBarContainer) {
        reportLevelDataError(*this, "ActionBarContainer", "is unset");
        CheckKey();
        co_return;
    }

    Ref<platform::CanvasGroup> previousSpacer;
    // The player and its list are re-read after every wait: either may be gone by then.
    for (std::size_t i = 0; player() && i < player()->playerActions.size(); ++i) {
        Ref<platform::GameObject> barObject =
            platform::instantiate(ActionFillBar, ActionBarContainer.get());
        Ref<::ActionFillBar> bar = barObject ? barObject->getComponent<::ActionFillBar>() : nullptr;
        if (!bar) {
            reportLevelDataError(*this, "ActionFillBar", "the template has no ActionFillBar");
            // The other actions use the same template and would fail alike, so the stray object is
            // removed and the loop ends.
            if (barObject) platform::World::current().destroy(*barObject);
            break;
        }
        // The first action counts as current until a DoingAction event says otherwise.
        if (i == 0) bar->isCurrentAction = true;
        barObject->transform().localScale(glm::vec3(1));

        PlayerAction& action = player()->playerActions[i];
        bar->type = action.type;
        // The bar points at the element inside playerActions and the element points back at its
        // bar. The list must therefore not grow or be reordered while the bars are in use.
        bar->action = &action;
        if (bar->ActionIconImage) bar->ActionIconImage->sprite = action.ActionIcon;
        action.fillBar = bar;
        FillBars.push_back(bar);

        // This is the spacer made in the round before, so bar 1 is linked to the spacer between
        // bars 0 and 1, and bar 0 has none.
        if (previousSpacer) bar->LinkedSpacer = previousSpacer;

        if (i + 1 < player()->playerActions.size()) {
            Ref<platform::GameObject> spacer =
                platform::instantiate(ActionFillerSpacer, ActionBarContainer.get());
            if (spacer) {
                spacer->setActive(false);
                co_await platform::EndOfFrame{};
                // The spacer may have been destroyed during the wait, so the reference is tested
                // again before use.
                if (spacer) {
                    spacer->setActive(true);
                    previousSpacer = spacer->getComponent<platform::CanvasGroup>();
                }
            } else {
                reportLevelDataError(*this, "ActionFillerSpacer", "the template cannot be made");
            }
        }

        // The wait for the spacer may have outlived the bar.
        if (!barObject) continue;
        barObject->setActive(false);
        co_await platform::EndOfFrame{};
        if (barObject) barObject->setActive(true);
    }

    previousSpacer = nullptr;
    CheckKey();
}

// The bonus scene has no popularity, no actions and no stink to fill.
void UIManager::HideWhatTheBonusLevelHasNoUseFor() {
    // With itsParent set, the object around the part is hidden, so whatever is grouped with the
    // text or the bar goes too. A part left unset is passed over.
    auto hide = [](platform::Component* part, bool itsParent) {
        if (!part) return;
        platform::Transform* at = itsParent ? part->transform().parent() : &part->transform();
        if (at) at->gameObject().setActive(false);
    };
    hide(PopularityValueText.get(), true);
    hide(topFillBar.get(), true);
    hide(ExpellMeter.get(), false);
    hide(ActionButtonBlinkImage.get(), false);
    // The key sprite is a game object and not a component, so hide cannot take it.
    if (platform::Transform* slot =
            activeKeySprite ? activeKeySprite->transform().parent() : nullptr)
        slot->gameObject().setActive(false);
}

void UIManager::UpdateUI() {
    UpdateKeys();
}

// Marks this level's key as held without consulting the stored list, unlike CheckKey, which lights
// the sprite only if the level is in it.
void UIManager::UpdateKeys() {
    if (activeKeySprite) activeKeySprite->setActive(true);
    KeyAlreadyCollected = true;
    ShowKeyCount();
}

void UIManager::ShowKeyCount() {
    if (keyCountText) keyCountText->text = std::to_string(GameManager::keysCollected()) + " / 3";
}

// Shows keys in one of two ways: the bonus level lights an icon for each key held, while other
// levels show the count and whether their own key is already taken.
void UIManager::CheckKey() {
    if (isBonusLevel()) {
        // All icons go dark first, so with two keys and three icons the third stays off.
        for (const Ref<platform::GameObject>& key : keyImages)
            if (key) key->setActive(false);
        for (int i = 0; i < GameManager::keysCollected(); ++i) {
            // More keys than icons is reported once, and the icons that exist stay lit.
            if (static_cast<std::size_t>(i) >= keyImages.size()) {
                reportLevelDataError(*this, "keyImages",
                                     std::to_string(keyImages.size()) + " icons for " +
                                         std::to_string(GameManager::keysCollected()) + " keys");
                break;
            }
            if (keyImages[i]) keyImages[i]->setActive(true);
        }
        return;
    }

    ShowKeyCount();
    GameManager* gm = manager();
    if (!gm) return;
    const std::string level = std::to_string(gm->myLevelNumber);
    std::istringstream list(GameManager::scenesKeysIHave());
    std::string piece;
    while (std::getline(list, piece, ',')) {
        // Whole entries are compared, not parts of the text: for level 2 the list "12,2" matches
        // at its second entry only. An entry with a space in it would not match.
        if (piece != level) continue;
        if (activeKeySprite) activeKeySprite->setActive(true);
        KeyAlreadyCollected = true;
    }
}

// Adds the coins to the stored balance at once while the counter catches up over half a second.
// With 120 held and 30 earned, 150 is stored immediately and the text runs from 120 to 150, so a
// scene change in between loses no coins.
void UIManager::UpdateCoins(int TotalCoinsEarned) {
    const int total = PreferenceManager::TotalCoins();
    Ref<UIManager> self(this);
    Tweens::value(gameObject(), static_cast<float>(total),
                  static_cast<float>(total) + static_cast<float>(TotalCoinsEarned), 0.5f,
                  [self](float value) {
                      if (self && self->CollectedCoins)
                          self->CollectedCoins->text = std::to_string(static_cast<int>(value));
                  });
    PreferenceManager::TotalCoins(total + TotalCoinsEarned);
    // Zero or a negative amount still changes the balance and the counter, but without the sound
    // and the "+" text.
    if (TotalCoinsEarned > 0) {
        PlaySfx(&AudioManager::coinSfx);
        if (CoinsAddedText) {
            CoinsAddedText->text = "+" + std::to_string(TotalCoinsEarned);
            // Showing it again restarts its pop from the beginning.
            CoinsAddedText->gameObject().setActive(false);
            CoinsAddedText->gameObject().setActive(true);
        }
    }
    CheckKey();
}

void UIManager::Expelling(float val) {
    if (ExpellMeter) ExpellMeter->fillAmount(val);
}

// Rebuilds the total from zero on each event, so it cannot drift. Fills of 1 and 0.5 with
// contributions of 0.6 and 0.4 give 0.6 + 0.2 = 0.8.
void UIManager::DoingAction(const std::vector<PlayerAction>& actions, PlayerAction&) {
    PlayerController* p = player();
    if (topFillBar) topFillBar->fillAmount(0);
    for (const PlayerAction& action : actions) {
        // An action filled past 1 must not add more than its own share to the total.
        const float fill = std::clamp(action.FillAmount, 0.0f, 1.0f);
        // Until the bars are built the total still counts the action's own fill.
        if (::ActionFillBar* bar = action.fillBar.get()) {
            // The current action is recognised by its address, so the event has to pass the
            // player's own list; in a copy no bar would be marked.
            bar->isCurrentAction = p && p->currentAction1.get() == &action;
            bar->FillAmount = fill;
        }
        if (topFillBar)
            topFillBar->fillAmount(topFillBar->fillAmount() +
                                   fill * action.ContributionToTotalExpell);
    }

    platform::HorizontalLayoutGroup* layout =
        ActionBarContainer
            ? ActionBarContainer->gameObject().getComponent<platform::HorizontalLayoutGroup>()
            : nullptr;
    if (layout) {
        // Off and on again asks the layout group to arrange the bars anew, now that another one
        // may be current.
        layout->enabled(false);
        layout->enabled(true);
    }

    ShowCurrentActionIcon();
    // Tested last, so the bars already show the final fill when the win begins.
    CheckForWin();
}

// Does not end at empty: the total is cleared and then summed again from the player's list, so
// progress the actions still hold stays visible.
void UIManager::ResetFillBar() {
    if (isBonusLevel() || !topFillBar) return;
    PlayerController* p = player();
    if (!p) return;
    topFillBar->fillAmount(0);
    for (const PlayerAction& action : p->playerActions)
        topFillBar->fillAmount(topFillBar->fillAmount() +
                               action.FillAmount * action.ContributionToTotalExpell);
}

void UIManager::CheckForWin() {
    PlayerController* p = player();
    if (!p) return;
    // One unfinished action is enough to stop here. A player without actions passes the loop.
    for (const PlayerAction& action : p->playerActions)
        if (!action.ActionCompleted) return;
    // The manager needs no test, since player() found the player through it. The flag goes up
    // before OnGameWin, so the end screen can already read it.
    manager()->shouldEarnCurrentKey = true;
    OnGameWin();
}

void UIManager::OnGameWin() {
    GameManager* gm = manager();
    if (!gm || gm->isGameOver) return;
    // Raised before anything else, because CheckForWin runs on every DoingAction event and would
    // otherwise repeat the sound, the effect and the screen.
    gm->isGameOver = true;
    PlaySfx(&AudioManager::winSfx);
    Vibration::Pulse(platform::HapticStrength::Medium);
    if (PlayerController* p = player(); p && WinEffect)
        platform::instantiate(WinEffect, p->transform().position(), glm::quat(1, 0, 0, 0));
    if (gameOverScreen)
        gameOverScreen->OnGameOver();
    else
        reportLevelDataError(*this, "gameOverScreen", "is unset");
}

// Ends the level as lost, unless it is already over. Here the flag is raised after the screen is
// called, whereas OnGameWin raises it before, so gameOverScreen finds isGameOver false on a loss
// and true on a win. Changing either order changes what the screen sees.
void UIManager::OnGameOver() {
    GameManager* gm = manager();
    if (!gm || gm->isGameOver) return;
    PlaySfx(&AudioManager::loseSfx);
    if (gameOverScreen)
        gameOverScreen->OnGameOver();
    else
        reportLevelDataError(*this, "gameOverScreen", "is unset");
    gm->isGameOver = true;
}

// Only opens the chest level's screen; isGameOver is left as it was.
void UIManager::ShowBonusLevelGameOver() {
    if (gameOverScreen_ChestLEvel)
        gameOverScreen_ChestLEvel->gameObject().setActive(true);
    else
        reportLevelDataError(*this, "gameOverScreen_ChestLEvel", "is unset");
}

void UIManager::SetPopularityValue(int currentVal, int newVal) {
    if (isBonusLevel()) return;
    // Two tweens running together would both write the text, and the number would jump between
    // them.
    if (PopularityTextTween) Tweens::cancel(PopularityTextTween);
    if (!PopularityValueText) {
        reportLevelDataError(*this, "PopularityValueText", "is unset");
        return;
    }
    // The colour swaps on each call, whichever way the value moves, so a run of changes makes the
    // number flash.
    PopularityValueText->colour = PopularityValueText->colour != red ? red : white;

    Ref<UIManager> self(this);
    PopularityTextTween = Tweens::value(gameObject(), static_cast<float>(currentVal),
                                        static_cast<float>(newVal), 0.5f, [self](float value) {
                                            if (self && self->PopularityValueText)
                                                self->PopularityValueText->text =
                                                    GetFormattedNumber(static_cast<int>(value));
                                        });
}

// Shortens large values: 1500 is divided to 1.5 and gets a K, and 250000 becomes 0.25 with an M.
// Numbers below 1000, negative ones included, are written out in full.
std::string UIManager::GetFormattedNumber(int val) {
    if (val >= 1000 && val <= 99998)
        return platform::formatFixed2(static_cast<float>(val) / 1000.0f) + "K";
    if (val >= 100000 && val <= 9999998)
        return platform::formatFixed2(static_cast<float>(val) / 1000000.0f) + "M";
    return std::to_string(val);
}

// Above the screen at (-400, 1900), or higher where a tall window shows more of the canvas.
glm::vec2 UIManager::ShamePanelHidden() const {
    return {-400, ShamePanel ? std::max(1900.0f, offScreenTopY(*ShamePanel)) : 1900.0f};
}

// Brings the panel in from above: 0.25 seconds sideways to the centre while still out of sight, 3
// seconds down, 1 second at rest, then a jump back to hiding. Calls during those 4.25 seconds are
// dropped, because the flag is cleared only at the end.
void UIManager::AnimateShamePanel() {
    if (AnimatingShamePanel || playerCaught()) return;
    if (!ShamePanel) {
        reportLevelDataError(*this, "ShamePanel", "is unset");
        return;
    }
    AnimatingShamePanel = true;
    // Set again on every showing, as the hidden height depends on the present size of the canvas.
    ShamePanel->anchoredPosition(ShamePanelHidden());

    Ref<UIManager> self(this);
    Tweens::moveAnchoredX(*ShamePanel, 0, 0.25f).onComplete([self] {
        if (!self || !self->ShamePanel) return;
        Tweens::moveAnchoredY(*self->ShamePanel, 0, 3).onComplete([self] {
            if (!self) return;
            Tweens::delayedCall(self->gameObject(), 1, [self] {
                if (!self) return;
                if (self->ShamePanel) self->ShamePanel->anchoredPosition(self->ShamePanelHidden());
                self->AnimatingShamePanel = false;
            });
        });
    });
}

void UIManager::ShowCaughtBanner() {
    // Sound and vibration come before the banner is looked for, so the catch is noticed even if
    // the banner is unset.
    PlaySfx(&AudioManager::caughtSfx);
    Vibration::Pulse(platform::HapticStrength::Heavy);
    if (!CaughtBanner) {
        reportLevelDataError(*this, "CaughtBanner", "is unset");
        return;
    }
    // The reminder and the announcements are cleared first, so the banner does not share the
    // screen with them.
    StopReminder();
    HideAnnouncements();
    CaughtBanner->setActive(true);
    UIShake* shake = CaughtBanner->getComponent<UIShake>();
    if (shake && PreferenceManager::ReducedMotion() != 1) shake->ShakeIt();
}

// Takes a pointer to member, so callers can name a clip without holding an AudioManager; the clip
// is read only once the manager is known to exist.
void UIManager::PlaySfx(platform::AudioClip AudioManager::*clip) {
    GameManager* gm = manager();
    if (gm && gm->audioManager) gm->audioManager->PlaySfxOneShot(gm->audioManager.get()->*clip);
}

// The button shows what standing still will do next: the first action not yet completed.
void UIManager::ShowCurrentActionIcon() {
    PlayerController* p = player();
    if (!ActionButtonIcon || !p) return;
    for (const PlayerAction& action : p->playerActions) {
        if (action.ActionCompleted) continue;
        ActionButtonIcon->sprite = action.ActionIcon;
        // When every action is completed the loop runs out, and the last icon stays on the button.
        return;
    }
}

namespace {

// Pops the object up to full size, then shrinks it away again two seconds later.
void popUp(platform::GameObject& target) {
    // Held as a reference because the object may be destroyed during the first half second; the
    // shrink is then skipped.
    Ref<platform::GameObject> object(&target);
    Tweens::scale(target, glm::vec3(1), 0.5f).onComplete([object] {
        if (object) Tweens::scale(*object, glm::vec3(0), 0.5f).delay(2);
    });
}

}  // namespace

// The check mark, its caption and the shame panel go at once, halfway or not.
void UIManager::HideAnnouncements() {
    for (const Ref<platform::GameObject>& popped : {ActionDoneCheckmark, NextText}) {
        if (!popped) continue;
        // Cancelled before the scale is set, or a tween still running would enlarge the object
        // again on its next step.
        Tweens::cancelAll(*popped);
        popped->transform().localScale(glm::vec3(0));
    }
    if (ShamePanel) {
        Tweens::cancelAll(ShamePanel->gameObject());
        ShamePanel->anchoredPosition(ShamePanelHidden());
    }
}

void UIManager::AnimateActionDoneCheckMark() {
    if (playerCaught()) return;
    if (ActionDoneCheckmark)
        popUp(*ActionDoneCheckmark);
    else
        reportLevelDataError(*this, "ActionDoneCheckmark", "is unset");
}

void UIManager::AnimateNextText() {
    if (playerCaught()) return;
    if (NextText)
        popUp(*NextText);
    else
        reportLevelDataError(*this, "NextText", "is unset");
}

// Undoes both signs of the reminder, whichever half of the blink it was in.
void UIManager::HideReminder() {
    if (ActionButtonBlinkImage) ActionButtonBlinkImage->colour = white;
    PlayerController* p = player();
    if (p && p->ActionIcon) p->ActionIcon->gameObject().setActive(false);
}

void UIManager::StopReminder() {
    if (!ReminderRoutine) return;
    stopRoutine(ReminderRoutine);
    // An empty handle means there is no reminder to tidy up, which the test at the top relies on.
    ReminderRoutine = {};
    HideReminder();
}

void UIManager::SetActionReminder() {
    // The old routine goes first, so only one blinks at a time and the wait starts again from
    // zero.
    StopReminder();
    if (playerCaught()) return;
    ReminderRoutine = startRoutine(RemindTiDoAction());
}

// Waits for reminderTime, then turns the button green and white for a quarter of a second each,
// two flashes a second. The loop has no end of its own: it runs until StopReminder or DoAction
// stops the routine.
platform::Routine UIManager::RemindTiDoAction() {
    GameManager* gm = manager();
    co_await platform::WaitSeconds{gm ? gm->reminderTime : 0.0f};
    while (true) {
        if (ActionButtonBlinkImage) ActionButtonBlinkImage->colour = green;
        // Read again in each round, so the icon over the player follows a change of action while
        // the blinking goes on.
        PlayerController* p = player();
        if (p && p->ActionIcon) {
            if (const PlayerAction* current = p->currentAction1.get())
                p->ActionIcon->sprite = current->ActionIcon;
            p->ActionIcon->gameObject().setActive(true);
        }
        co_await platform::WaitSeconds{0.25f};
        if (ActionButtonBlinkImage) ActionButtonBlinkImage->colour = white;
        co_await platform::WaitSeconds{0.25f};
    }
}

void UIManager::DoAction() {
    if (ReminderRoutine) {
        // The handle stays set, so the next SetActionReminder tidies up once more.
        stopRoutine(ReminderRoutine);
        HideReminder();
    }
    PlayerController* p = player();
    // The reminder above is cleared even for a caught player, but no new action starts.
    if (p && !p->isCaught) p->DoAction();
}

void UIManager::StopAction() {
    PlayerController* p = player();
    if (!p || p->isCaught) return;
    p->StopAction();
    // Letting go leaves the player idle, so the countdown to the next reminder begins here.
    SetActionReminder();
}
