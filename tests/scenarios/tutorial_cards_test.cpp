#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "hud/PauseMenu.h"
#include "platform/app/input.h"
#include "platform/loop/time.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/joystick.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_input.h"
#include "player/DirtySpotController.h"
#include "player/PlayerController.h"
#include "support/engine_fixture.h"
#include "tutorial/TutorialManager.h"

using namespace platform;

namespace {

const char* const kPanels[] = {"Tut_Panel_Welcome", "Tut_Panel_Move", "Tut_Panel_Still",
                               "Tut_Panel_Seen"};

// Level 1's tutorial, met by a new player: its welcome card rises from below the screen into its
// place while the game stands still behind it.
class TutorialCards : public EngineTest {
  protected:
    TutorialCards() {
        Prefs::deleteAll();
        Input::joystickAxes({0, 0});
    }
    ~TutorialCards() override {
        Input::joystickAxes({0, 0});
        Prefs::deleteAll();
    }

    void loadLevel1() {
        std::string error;
        ASSERT_TRUE(SceneManager::loadBuildList(error)) << error;
        std::vector<std::string> errors;
        ASSERT_TRUE(SceneManager::loadNow("Level1", errors)) << testing::PrintToString(errors);
    }
    static bool shown(const char* name) { return World::current().findObject(name) != nullptr; }
    static std::vector<std::string> panelsShown() {
        std::vector<std::string> names;
        for (const char* panel : kPanels)
            if (shown(panel)) names.push_back(panel);
        return names;
    }
    static int spotsLeft() {
        return static_cast<int>(World::current().findComponents<DirtySpotController>().size());
    }
};

TEST_F(TutorialCards, TheWelcomeCardSlidesUpIntoPlaceAndThePauseButtonIsWhole) {
    loadLevel1();
    GameObject* card = nullptr;
    for (int frame = 0; frame < 300 && !card; ++frame) {
        step();
        card = World::current().findObject("Tut_Panel_Welcome");
    }
    ASSERT_NE(card, nullptr);
    const RectTransform& rect = *card->getComponent<RectTransform>();
    EXPECT_LT(rect.anchoredPosition().y, -1000);  // below the screen as it appears
    step(40);                                     // the slide runs on real time
    EXPECT_NEAR(rect.anchoredPosition().y, -200, 1);

    // The pause button behind it has come down into its spot all the same, whole.
    ASSERT_EQ(Time::timeScale(), 0);
    step(60);
    const GameObject* button = World::current().findObject("PauseButton");
    const GameObject* spot = World::current().findObject("PauseButtonSpot");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(spot, nullptr);
    EXPECT_NEAR(glm::distance(button->transform().position(), spot->transform().position()), 0,
                0.5f);
}

// Space, HOLD, the stick and the back key under the welcome card: nothing starts, no spot goes,
// no pause; only the card's own button takes the tap.
TEST_F(TutorialCards, NothingReachesTheGameUnderACard) {
    loadLevel1();
    ASSERT_GE(stepUntil([] { return shown("Tut_Panel_Welcome"); }, 2), 0);
    GameManager& gm = *GameManager::instance;
    const int spots = spotsLeft();

    Input::pressNamed().raise("ActionButton");  // what Space does
    Input::joystickAxes({1, 0});
    step(30);
    EXPECT_FALSE(gm.doingAction);
    EXPECT_EQ(gm.player->joystickControl->Horizontal(), 0);
    Input::releaseNamed().raise("ActionButton");
    UiInput::tapNamed("ActionButton");
    Input::back().raise();
    UiInput::tapNamed("PauseButton");
    EXPECT_FALSE(World::current().findComponent<PauseMenu>()->IsPaused());
    step(10);
    EXPECT_FALSE(gm.doingAction);
    EXPECT_EQ(spotsLeft(), spots);
    EXPECT_EQ(spots, 4);
    Input::joystickAxes({0, 0});

    // Its own button still takes the tap, and the game has the stick back at once: a thumb put
    // on it walks while the card is still sliding away.
    ASSERT_TRUE(UiInput::tapNamed("GotIt"));
    Input::joystickAxes({0, 1});
    step();
    EXPECT_TRUE(shown("Tut_Panel_Welcome"));
    EXPECT_EQ(gm.player->joystickControl->Vertical(), 1);
    Input::joystickAxes({0, 0});
    ASSERT_GE(stepUntil([] { return shown("Tut_Panel_Move"); }, 1), 0);
    Input::joystickAxes({1, 0});
    step();
    EXPECT_EQ(gm.player->joystickControl->Horizontal(), 1);
}

// One card or hint at a time, and no game time behind a card, whatever a quick player does:
// walking off at once, holding HOLD from the first frame, walking off or acting the moment GOT IT
// is tapped. Each card's button is tapped as soon as a player could read it.
TEST_F(TutorialCards, OneCardAtATimeHoweverFastThePlayerIs) {
    struct Timed {
        float at;
        std::function<void()> act;
    };
    auto stick = [](glm::vec2 axes) { return [axes] { Input::joystickAxes(axes); }; };
    auto press = [] { UiInput::pressNamed("ActionButton"); };
    auto release = [] { UiInput::releaseNamed("ActionButton"); };
    struct Case {
        const char* player;
        std::vector<Timed> inputs;
    };
    const std::vector<Case> cases = {
        {"walks from the first frame on", {{0, stick({0, 1})}, {1.8f, stick({0, 0})}}},
        {"holds HOLD from the first frame",
         {{0.02f, press}, {3, release}, {3.2f, stick({0, 1})}, {3.8f, stick({0, 0})}}},
        {"walks off as GOT IT goes", {{1.4f, stick({0, 1})}, {2, stick({0, 0})}}},
        {"acts in the start zone, then walks off",
         {{1.4f, press}, {1.85f, release}, {1.86f, stick({1, 0})}, {2.7f, stick({0, 0})}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player);
        Time::reset();
        Input::joystickAxes({0, 0});
        loadLevel1();
        std::size_t next = 0;
        double cardSince = -1;
        double gameTimeBehindCards = 0;
        int welcomes = 0, warnings = 0;
        bool welcomeWasUp = false, warningWasUp = false;
        for (int frame = 0; frame < static_cast<int>(12 / kFrame); ++frame) {
            const double now = Time::unscaledTime();
            for (; next < c.inputs.size() && c.inputs[next].at <= now; ++next)
                c.inputs[next].act();
            const bool cardBefore = shown("Tut_Panel_Welcome") || shown("Tut_Panel_Seen");
            const double gameTimeBefore = Time::time();
            step();
            const bool welcome = shown("Tut_Panel_Welcome"), warning = shown("Tut_Panel_Seen");
            welcomes += welcome && !welcomeWasUp;
            warnings += warning && !warningWasUp;
            welcomeWasUp = welcome;
            warningWasUp = warning;
            ASSERT_LE(panelsShown().size(), 1u)
                << testing::PrintToString(panelsShown()) << " at " << now << " s";
            if (cardBefore && (welcome || warning))
                gameTimeBehindCards += Time::time() - gameTimeBefore;
            if (!welcome && !warning) {
                cardSince = -1;
            } else if (cardSince < 0) {
                cardSince = now;
            } else if (now - cardSince > 0.6) {  // read: tap its button
                UiInput::tapNamed(welcome ? "GotIt" : "GotItSeen");
                cardSince = 1e9;
            }
        }
        // The hand-over to the next step takes one frame of play; more is play behind a card.
        EXPECT_LT(gameTimeBehindCards, 2.5 * kFrame);
        EXPECT_EQ(welcomes, 1);
        EXPECT_EQ(warnings, 1);
        EXPECT_TRUE(panelsShown().empty()) << testing::PrintToString(panelsShown());
        EXPECT_EQ(Time::timeScale(), 1);
    }
}

}  // namespace
