#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "enemies/EnemyController.h"
#include "enemies/EnemyFieldOfView.h"
#include "hud/UIManager.h"
#include "platform/physics/collider.h"
#include "platform/ui/rect_transform.h"
#include "support/level_scene.h"

namespace {

constexpr float kBodyRadius = 0.4f;  // the character's capsule

// A neighbour of a shipped level hears the character act behind its back: within its detection
// sphere it comes to look and the shame panel slides in; a little further off nothing happens.
class Hearing : public LevelScene {
  protected:
    // The neighbour stands where its patrol starts, its back to the character, whose body ends
    // `beyond` metres outside the detection sphere (inside it when negative); the character
    // walks a step toward it and stands, which starts an action.
    void actBehindTheNeighbour(float beyond) {
        load("Level2");
        seconds(5);  // the opening flight to the golden circle holds the character
        ASSERT_EQ(gm->Enemies.size(), 1u);
        enemy = gm->Enemies[0].get();
        enemy->MoveSpeed = 0;
        seconds(1);
        glm::vec3 forward = enemy->transform().forward();
        forward.y = 0;
        forward = glm::normalize(forward);
        const float behind = enemy->PlayerDetectionRadius + kBodyRadius + beyond;
        player->transform().position(enemy->transform().position() - forward * behind);
        walk({forward.x * 0.3f, forward.z * 0.3f}, 1.0f / 60);
        for (int frame = 0; frame < 120 && !gm->doingAction; ++frame)
            step();
        ASSERT_TRUE(gm->doingAction);
    }

    bool shamePanelOnScreen() const {
        const platform::RectTransform& panel = *gm->uiManager->ShamePanel;
        return gm->uiManager->AnimatingShamePanel && glm::abs(panel.anchoredPosition().x) < 1;
    }

    EnemyController* enemy = nullptr;
};

TEST_F(Hearing, ActingInsideTheRadiusOutOfSightBringsTheNeighbourToLookAndTheShamePanelIn) {
    actBehindTheNeighbour(-0.8f);
    EXPECT_TRUE(enemy->playerInRange);
    EXPECT_EQ(enemy->playerObjectInRange.get(), player);
    EXPECT_TRUE(enemy->EnemySight->visibleTargets.empty()) << "heard, not seen";
    EXPECT_TRUE(enemy->followPosition);
    EXPECT_TRUE(enemy->yellowAlert->activeSelf());
    EXPECT_TRUE(enemy->hearingRing->gameObject().activeInHierarchy());
    // The panel slides in at once; the neighbour, come to look, sees the act and catches the
    // character, whose banner then takes the panel away.
    bool panelCameIn = false;
    for (int frame = 0; frame < 0.5f / kFrame; ++frame) {
        step();
        panelCameIn = panelCameIn || shamePanelOnScreen();
    }
    EXPECT_TRUE(panelCameIn);
    EXPECT_TRUE(player->isCaught) << "acting right behind it is caught";
    glm::vec3 toPlayer = player->transform().position() - enemy->transform().position();
    toPlayer.y = 0;
    EXPECT_GT(glm::dot(enemy->transform().forward(), glm::normalize(toPlayer)), 0.5f)
        << "the neighbour turned to look";

    // Walking away out of earshot clears what the sphere set.
    walk({0, 1}, 0.1f);
    player->transform().position(enemy->transform().position() + glm::vec3(0, 0, 6));
    seconds(0.2f);
    EXPECT_FALSE(enemy->playerInRange);
    EXPECT_FALSE(enemy->playerObjectInRange);
    EXPECT_FALSE(enemy->hearingRing->gameObject().activeInHierarchy());
}

TEST_F(Hearing, ActingJustOutsideTheRadiusIsNotHeard) {
    actBehindTheNeighbour(0.4f);
    EXPECT_TRUE(enemy->hearingRing->gameObject().activeInHierarchy()) << "it warns first";
    seconds(2);
    EXPECT_TRUE(gm->doingAction);
    EXPECT_FALSE(enemy->playerInRange);
    EXPECT_FALSE(enemy->followPosition);
    EXPECT_FALSE(enemy->PlayerToCatch);
    EXPECT_FALSE(gm->uiManager->AnimatingShamePanel);
}

}  // namespace
