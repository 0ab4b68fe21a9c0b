#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "hud/ActionFillBar.h"
#include "hud/GameOverScreen.h"
#include "hud/UIManager.h"
#include "motion/ScaleSizeAlpha.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/scene_manager.h"
#include "platform/tween/ease.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "player/PlayerController.h"
#include "support/engine_fixture.h"
#include "support/test_folder.h"

namespace fs = std::filesystem;
using platform::GameObject;

namespace {

// A level of the real HUD prefab and two actions; the player component is disabled and the
// tests act for it by hand.
constexpr const char* kLevel = R"({"objects": [
    {"id": "gm", "name": "GameManager", "components": [
        {"type": "GameManager", "fields": {"player": "player", "uiManager": "hud",
         "timeManager": "gm", "popularity": 100, "coinsOn3Star": 30, "reminderTime": 1}},
        {"type": "TimeManager"}]},
    {"id": "player", "name": "Player", "tag": "Player", "components": [
        {"type": "PlayerController", "enabled": false, "fields": {
            "ActionIcon": "icon", "IgnoreDirtySpots": true, "playerActions": [
                {"type": 1, "TotalActionTime": 2, "ActionIcon": "💨",
                 "ContributionToTotalExpell": 0.5},
                {"type": 2, "TotalActionTime": 2, "ActionIcon": "💩",
                 "ContributionToTotalExpell": 0.5}]}}],
     "children": [{"id": "icon", "name": "ActionIcon", "active": false,
                   "components": [{"type": "SpriteRenderer"}]}]},
    {"id": "hud", "prefab": "prefabs/HUD.json"}]})";

class HudTiming : public EngineTest {
  protected:
    HudTiming() : dir(freshTestFolder("sneaky-hud-timing")) {
        // Preferences are wiped here and again in the destructor, so coins and keys stored by one
        // test do not reach the next.
        platform::Prefs::deleteAll();
        // The stream is a temporary that closes at the end of this statement, so the level is
        // fully written before it is loaded.
        std::ofstream(dir / "Level.json") << kLevel;
        std::vector<std::string> errors;
        EXPECT_TRUE(platform::SceneManager::loadNow((dir / "Level.json").string(), errors))
            << (errors.empty() ? "" : errors[0]);
        gm = GameManager::instance.get();
        player = gm->player.get();
        hud = gm->uiManager.get();
        screen = hud->gameOverScreen.get();
        // The HUD needs some frames after loading before it reacts to the player's events.
        step(12);
    }
    ~HudTiming() override {
        world.clearAll();
        fs::remove_all(dir);
        platform::Prefs::deleteAll();
    }

    // Time is counted in frames at 60 per second, and adding 0.5 rounds to the nearest: 0.95 s is
    // 57 frames and 0.25 s is 15.
    void seconds(float s) { step(static_cast<int>(s * 60.0f + 0.5f)); }

    // Both actions done: the level is won and its end screen comes 1.5 s later.
    void winAndWaitForTheEndScreen() {
        progress(0, 1);
        progress(1, 1);
        ASSERT_TRUE(gm->isGameOver);
        seconds(1.5f);
        step();
        ASSERT_TRUE(screen->gameObject().activeSelf());
    }

    // What the player's progress step does on a frame of acting.
    void progress(std::size_t index, float fill) {
        PlayerAction& action = player->playerActions[index];
        action.FillAmount = fill;
        // Completion is a latch: a later, lower fill does not take it back.
        action.ActionCompleted = action.ActionCompleted || fill >= 1;
        player->currentAction1 = &action;
        player->DoingAction.raise(player->playerActions, action);
    }

    fs::path dir;
    // These pointers do not own anything; the objects belong to the loaded scene and last until
    // the world is cleared.
    GameManager* gm = nullptr;
    PlayerController* player = nullptr;
    UIManager* hud = nullptr;
    GameOverScreen* screen = nullptr;
};

TEST_F(HudTiming, TheReminderWaitsItsTimeThenBlinksEveryQuarterSecond) {
    platform::Image& button = *hud->ActionButtonBlinkImage;
    GameObject& icon = player->ActionIcon->gameObject();
    const glm::vec4 green(0, 1, 0, 1), white(1);
    player->currentAction1 = &player->playerActions[0];
    hud->SetActionReminder();
    // 57 frames, just short of the 60 that make up the level's reminderTime of 1 s.
    seconds(0.95f);
    EXPECT_NE(button.colour, green);
    EXPECT_FALSE(icon.activeSelf());

    // Six more frames make 63, just past the deadline, so the first green phase has begun.
    seconds(0.1f);
    EXPECT_EQ(button.colour, green);
    EXPECT_TRUE(icon.activeSelf());
    EXPECT_EQ(player->ActionIcon->sprite.name, "💨");
    // Steps of exactly one phase keep the samples at the same point within the blink, a few frames
    // after a colour change.
    for (int blink = 0; blink < 3; ++blink) {
        seconds(0.25f);
        EXPECT_EQ(button.colour, white) << blink;
        seconds(0.25f);
        EXPECT_EQ(button.colour, green) << blink;
    }
    EXPECT_TRUE(icon.activeSelf()) << "the icon stays up between blinks";
}

TEST_F(HudTiming, ABarAnnouncesItsCompletionOnce) {
    GameObject& checkmark = *hud->ActionDoneCheckmark;
    // Finishes the first action and leaves the second undone, so the level goes on.
    progress(0, 1);
    seconds(0.6f);
    EXPECT_EQ(checkmark.transform().localScale(), glm::vec3(1));
    // Up for 0.5 s, held 2 s, down in 0.5 s; the bar stays full all along.
    seconds(2.6f);
    EXPECT_EQ(checkmark.transform().localScale(), glm::vec3(0));
    // A bar that announced itself again while full would have the checkmark up or moving in this
    // time.
    seconds(3);
    EXPECT_EQ(checkmark.transform().localScale(), glm::vec3(0));
    EXPECT_EQ(hud->NextText->transform().localScale(), glm::vec3(0));
}

TEST_F(HudTiming, ABarCompletedWhileCurrentDropsBackToPlainScale) {
    ActionFillBar& bar = *hud->FillBars[0];
    progress(0, 0.5f);
    step();
    ASSERT_EQ(bar.transform().localScale(), glm::vec3(1.5f));
    // The same action stays current while it completes, which separates the effect of completion
    // on the scale from that of losing the turn.
    progress(0, 1);
    step();
    EXPECT_TRUE(bar.isCurrentAction);
    EXPECT_EQ(bar.transform().localScale(), glm::vec3(1));
    EXPECT_FALSE(bar.overlay->activeSelf());
}

TEST_F(HudTiming, AWinWithoutTheProgressAnimationSlidesTheNavigationInAfterAQuarterSecond) {
    screen->animateProgress = false;
    ASSERT_NO_FATAL_FAILURE(winAndWaitForTheEndScreen());
    platform::RectTransform& navigation = *screen->levelNavigationPanel;
    const float startY = navigation.anchoredPosition().y;
    ASSERT_NE(startY, 0);
    EXPECT_FALSE(screen->progressPanel->gameObject().activeSelf());
    EXPECT_EQ(screen->earningsPanel->anchoredPosition().x, 0);

    seconds(0.2f);
    EXPECT_EQ(navigation.anchoredPosition().y, startY);
    seconds(0.3f);
    EXPECT_NEAR(navigation.anchoredPosition().y, startY / 2, std::abs(startY) * 0.05f);
    seconds(0.3f);
    EXPECT_EQ(navigation.anchoredPosition().y, 0);
}

// The moments a player sees on the HUD and the end screen, with their times and eases.
class HudMoments : public HudTiming {};

// Action done: the check mark and its caption grow for 0.5 s, linearly, stay 2 s and shrink in
// 0.5 s.
TEST_F(HudMoments, TheCheckMarkAndItsCaptionGrowStayAndShrinkOnTheirTimes) {
    progress(0, 1);
    step();  // the bar sees its action full in its next frame
    const struct {
        float at;  // seconds after the bar announced the completion
        float scale;
    } timeline[] = {{0.25f, 0.5f}, {0.5f, 1}, {2.4f, 1}, {2.75f, 0.5f}, {3.05f, 0}};
    float now = 0;
    for (const auto& point : timeline) {
        SCOPED_TRACE(point.at);
        seconds(point.at - now);
        now = point.at;
        for (GameObject* object : {hud->ActionDoneCheckmark.get(), hud->NextText.get()})
            EXPECT_NEAR(object->transform().localScale().x, point.scale, 0.05f) << object->name;
    }
}

// Win: the screen comes 1.5 s after the last action; the unlock fill waits 0.5 s, runs 0.5 s,
// then the panels hold 1.5 s before they slide, the navigation a quarter second after them.
TEST_F(HudMoments, AfterTheUnlockFillThePanelsHoldOneAndAHalfSecondsThenSlide) {
    ASSERT_TRUE(screen->animateProgress);
    ASSERT_NO_FATAL_FAILURE(winAndWaitForTheEndScreen());
    platform::RectTransform& progress = *screen->progressPanel;
    platform::RectTransform& earnings = *screen->earningsPanel;
    platform::RectTransform& navigation = *screen->levelNavigationPanel;
    const float progressX = progress.anchoredPosition().x;
    const float earningsX = earnings.anchoredPosition().x;
    const float navigationY = navigation.anchoredPosition().y;
    ASSERT_NE(earningsX, 0) << "the earnings come in from the side";
    ASSERT_NE(navigationY, 0) << "the navigation comes up from below";

    seconds(2.4f);  // the fill's wait and run, and most of the hold
    EXPECT_EQ(progress.anchoredPosition().x, progressX);
    EXPECT_EQ(earnings.anchoredPosition().x, earningsX);
    EXPECT_EQ(navigation.anchoredPosition().y, navigationY);

    seconds(0.35f);  // a quarter second into the slide
    EXPECT_NEAR(earnings.anchoredPosition().x, earningsX / 2, std::abs(earningsX) * 0.2f);
    EXPECT_LT(progress.anchoredPosition().x, progressX);
    EXPECT_NEAR(navigation.anchoredPosition().y, navigationY, std::abs(navigationY) * 0.1f)
        << "it follows a quarter second late";

    seconds(0.35f);
    EXPECT_EQ(earnings.anchoredPosition().x, 0);
    EXPECT_LE(progress.anchoredPosition().x, -1500);
    EXPECT_LT(std::abs(navigation.anchoredPosition().y), std::abs(navigationY) * 0.6f);
    EXPECT_GT(std::abs(navigation.anchoredPosition().y), 0);
    seconds(0.3f);
    EXPECT_EQ(navigation.anchoredPosition().y, 0);
}

// Win: the stars pop up one after another, each on its own delay, time and ease as the screen
// sets them.
TEST_F(HudMoments, TheStarsPopUpEachOnItsOwnDelayAndEase) {
    gm->OnGameStart();  // no popularity lost: three stars
    progress(0, 1);
    progress(1, 1);
    seconds(1.5f);
    step();
    ASSERT_TRUE(screen->gameObject().activeSelf());
    struct Star {
        const ScaleSizeAlpha* motion;
        const GameObject* object;
        std::vector<float> scales;  // one per frame from the screen's showing
    };
    std::vector<Star> stars;
    for (const auto& star : screen->stars) {
        ASSERT_TRUE(star->activeSelf()) << "three stars";
        const auto* motion = star->getComponent<ScaleSizeAlpha>();
        ASSERT_NE(motion, nullptr) << star->name;
        stars.push_back({motion, star.get(), {}});
    }
    float last = 0;
    for (const Star& star : stars)
        last = std::max(last, star.motion->delay + star.motion->timeToScale);
    for (int frame = 0; frame <= static_cast<int>((last + 0.5f) * 60); ++frame) {
        for (Star& star : stars)
            star.scales.push_back(star.object->transform().localScale().x);
        step();
    }
    for (const Star& star : stars) {
        SCOPED_TRACE(star.object->name);
        const ScaleSizeAlpha& m = *star.motion;
        const auto at = [&](float seconds) {
            return star.scales.at(static_cast<std::size_t>(std::lround(seconds * 60)));
        };
        const float down = m.scaleVectorDown.x, up = m.scaleVectorUp.x;
        EXPECT_NEAR(at(m.delay - 0.1f), down, 1e-4f) << "waits its delay";
        // Half way through its pop, within a few frames of where its ease puts it.
        bool onCurve = false;
        for (int off = -3; off <= 3 && !onCurve; ++off) {
            const float t = 0.5f + static_cast<float>(off) / 60 / m.timeToScale;
            const float expected = down + (up - down) * platform::evaluate(m.tweenType, t);
            onCurve = std::abs(at(m.delay + m.timeToScale * 0.5f) - expected) < 0.02f;
        }
        EXPECT_TRUE(onCurve) << at(m.delay + m.timeToScale * 0.5f);
        EXPECT_NEAR(at(m.delay + m.timeToScale + 0.1f), up, 1e-4f);
    }
}

}  // namespace
