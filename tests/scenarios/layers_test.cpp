#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/EnemyController.h"
#include "hud/GameOverScreen.h"
#include "hud/PauseMenu.h"
#include "hud/UIManager.h"
#include "platform/loop/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_input.h"
#include "support/level_scene.h"
#include "tutorial/TutorialManager.h"

using namespace platform;

namespace {

bool under(const GameObject* object, const std::string& name) {
    for (const Transform* at = object ? &object->transform() : nullptr; at; at = at->parent())
        if (at->gameObject().name == name) return true;
    return false;
}

// Where the first thing drawn of the named element comes in the drawing, back to front.
int drawnAt(const std::string& name) {
    const std::vector<UiDrawItem> items = buildUiDrawList();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Component* drawn = items[i].image ? static_cast<const Component*>(items[i].image)
                                                : static_cast<const Component*>(items[i].text);
        if (under(&drawn->gameObject(), name)) return static_cast<int>(i);
    }
    return -1;
}

class Layers : public LevelScene {};

// One order for the whole interface, upright and on its side: the HUD, the tutorial's hints, the
// announcements, the caught banner, the modal panels (a tutorial card, the end screen, the pause
// panel over them); what is drawn in front takes the pointers.
TEST_F(Layers, EveryPartOfTheInterfaceHasItsPlaceInOneOrder) {
    load("Level1");
    GameObject* tutorial = nullptr;
    for (const auto& object : World::current().objects())
        if (object->name == "Tutorial") tutorial = object.get();
    ASSERT_NE(tutorial, nullptr);
    tutorial->setActive(true);
    TutorialManager& steps = *tutorial->getComponent<TutorialManager>();
    ASSERT_GE(stepUntil([] { return World::current().findObject("GotIt") != nullptr; }, 2), 0);
    ASSERT_TRUE(UiInput::tapNamed("GotIt"));
    ASSERT_GE(stepUntil([] { return World::current().findObject("Tut_Panel_Move") != nullptr; }, 1),
              0);
    UIManager& hud = *gm->uiManager;
    hud.AnimateNextText();
    seconds(0.6f);
    hud.CaughtBanner->setActive(true);
    PauseMenu& pause = *World::current().findComponent<PauseMenu>();
    pause.Pause();
    ASSERT_TRUE(pause.IsPaused());
    steps.steps[4].objecctsToTurnOn[0]->setActive(true);  // a card that comes up while paused
    seconds(0.6f);

    for (const glm::ivec2 screen : {glm::ivec2(1080, 1920), glm::ivec2(1920, 1080)}) {
        SCOPED_TRACE(testing::PrintToString(screen));
        Canvas::setScreenSize(screen.x, screen.y);
        step();
        const std::vector<int> order = {drawnAt("Joystick"),       drawnAt("Tut_Panel_Move"),
                                        drawnAt("NextText"),       drawnAt("CaughtBanner"),
                                        drawnAt("Tut_Panel_Seen"), drawnAt("PausePanel")};
        for (std::size_t i = 0; i < order.size(); ++i) {
            EXPECT_GE(order[i], 0) << i;
            if (i > 0) {
                EXPECT_LT(order[i - 1], order[i]) << i;
            }
        }
        // The hint, the card's button and the HUD's buttons under the panel are out of reach.
        for (const char* covered : {"Tut_Panel_Move", "GotItSeen", "ActionButton"}) {
            const GameObject* element = World::current().findObject(covered);
            ASSERT_NE(element, nullptr) << covered;
            const glm::vec2 centre = element->getComponent<RectTransform>()->screenCentre();
            EXPECT_TRUE(under(UiInput::hitTest(centre), "PausePanel")) << covered;
        }
    }
    Canvas::setScreenSize(1080, 1920);

    // The end screen comes over the banner.
    pause.Resume();
    seconds(1);
    hud.gameOverScreen->gameObject().setActive(true);
    step();
    EXPECT_LT(drawnAt("CaughtBanner"), drawnAt("GameOverScreen"));
}

// From the catch on, only the banner speaks: the check mark and its caption go at once, the
// shame panel goes back, HOLD stops blinking and nothing of the level pops up again.
TEST_F(Layers, TheCatchSilencesEveryAnnouncement) {
    load("Level1");
    UIManager& hud = *gm->uiManager;
    gm->reminderTime = 0;
    gm->OnGameStart();  // with no tutorial, the reminder starts blinking
    EnemyController& enemy = *gm->Enemies.at(0);
    enemy.SetPlayerTarget(&player->transform());
    bool blinked = false;
    int frame = 0;
    ASSERT_GE(stepUntil(
                  [&] {
                      blinked = blinked || hud.ActionButtonBlinkImage->colour != glm::vec4(1);
                      if (!player->isCaught && frame++ % 30 == 0) {
                          hud.AnimateNextText();
                          hud.AnimateActionDoneCheckMark();
                          hud.AnimateShamePanel();
                      }
                      return player->isCaught;
                  },
                  20),
              0);
    EXPECT_TRUE(blinked);
    ASSERT_TRUE(hud.CaughtBanner->activeSelf());
    const glm::vec2 shameHidden = hud.ShamePanel->anchoredPosition();
    EXPECT_GT(shameHidden.y, 1800);
    for (int i = 0; i < 180; ++i) {
        if (i == 60) {
            hud.AnimateNextText();
            hud.AnimateActionDoneCheckMark();
            hud.AnimateShamePanel();
            hud.SetActionReminder();
        }
        step();
        ASSERT_EQ(hud.NextText->transform().localScale(), glm::vec3(0)) << i;
        ASSERT_EQ(hud.ActionDoneCheckmark->transform().localScale(), glm::vec3(0)) << i;
        ASSERT_EQ(hud.ShamePanel->anchoredPosition(), shameHidden) << i;
        ASSERT_EQ(hud.ActionButtonBlinkImage->colour, glm::vec4(1)) << i;
    }
}

}  // namespace
