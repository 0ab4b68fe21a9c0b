#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/loop/time.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

using namespace platform;

namespace {

// Level 1's welcome card, met by a new player: it rises from below the screen into its place
// while the game stands still behind it.
class TutorialCards : public EngineTest {
  protected:
    TutorialCards() { Prefs::deleteAll(); }
    ~TutorialCards() override { Prefs::deleteAll(); }
};

TEST_F(TutorialCards, TheWelcomeCardSlidesUpIntoPlaceAndThePauseButtonIsWhole) {
    std::string error;
    ASSERT_TRUE(SceneManager::loadBuildList(error)) << error;
    std::vector<std::string> errors;
    ASSERT_TRUE(SceneManager::loadNow("Level1", errors)) << testing::PrintToString(errors);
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

}  // namespace
