#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/glm.hpp>

#include "bot/ConeForecast.h"
#include "bot/LevelBot.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemyFieldOfView.h"
#include "platform/app/input.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics.h"
#include "player/DirtySpotController.h"
#include "support/level_scene.h"

using platform::Input;

namespace {

// The bot's own decisions in level 1, whose one neighbour patrols the far side of the room
// while the character starts by the first spot.
class BotJudgement : public LevelScene {
  protected:
    void SetUp() override {
        load("Level1");
        neighbour = gm->Enemies.at(0).get();
        ASSERT_NE(neighbour, nullptr);
    }

    // The character has moved once and now stands still until its action starts.
    void startActing() {
        walk({0, 1}, kFrame);
        ASSERT_GE(stepUntil([&] { return gm->doingAction; }, 3), 0);
    }

    // Stands the neighbour a few metres in front of the character, looking at it.
    void neighbourFacesTheCharacter() {
        const glm::vec3 at = player->transform().position();
        neighbour->transform().position(at + glm::vec3(0, 0, 2.5f));
        neighbour->transform().eulerAngles({0, 180, 0});
    }

    // Whether the neighbour's cone, as it stands, admits a character at point.
    bool coneAdmits(glm::vec3 point) const {
        const EnemyFieldOfView& sight = *neighbour->EnemySight;
        const glm::vec3 eye = sight.transform().position();
        const glm::vec3 to = point + glm::vec3(0, eye.y, 0) - eye;
        const float distance = glm::length(to);
        if (distance > sight.viewRadius) return false;
        const float angle = glm::degrees(std::acos(glm::clamp(
            glm::dot(glm::normalize(sight.transform().forward()), to / distance), -1.0f, 1.0f)));
        return angle < sight.viewAngle &&
               !platform::Physics::Raycast(eye, to / distance, distance, sight.obstacleMask);
    }

    EnemyController* neighbour = nullptr;
};

TEST_F(BotJudgement, GivesUpAnActionWhenAConeIsAboutToLook) {
    ASSERT_NO_FATAL_FAILURE(startActing());
    LevelBot bot(LevelBot::Mode::Win);
    bot.beforeFrame();
    EXPECT_EQ(Input::joystickAxes(), glm::vec2(0)) << "no cone near: it keeps acting";

    neighbourFacesTheCharacter();
    bot.beforeFrame();
    EXPECT_GT(glm::length(Input::joystickAxes()), 0.5f) << "a full deflection stops the action";
    step();
    EXPECT_FALSE(gm->doingAction);
}

TEST_F(BotJudgement, KeepsActingBesideANeighbourSwitchedOff) {
    neighbour->Active = false;
    step();
    ASSERT_FALSE(neighbour->EnemySight->gameObject().activeSelf()) << "its cone is hidden";
    ASSERT_NO_FATAL_FAILURE(startActing());
    neighbourFacesTheCharacter();
    LevelBot bot(LevelBot::Mode::Win);
    bot.beforeFrame();
    EXPECT_EQ(Input::joystickAxes(), glm::vec2(0));
}

TEST_F(BotJudgement, TheForecastLeavesOutANeighbourSwitchedOff) {
    neighbourFacesTheCharacter();
    const glm::vec3 at = player->transform().position();
    EXPECT_TRUE(ConeForecast(1).seenDuring(at, 0, 1, {}));
    neighbour->Active = false;
    EXPECT_FALSE(ConeForecast(1).seenDuring(at, 0, 1, {}));
}

// A point on the neighbour's patrol, just ahead of it: watched now, clear once it has walked
// past, watched again when it comes back. The window the forecast gives is one the real cone
// leaves alone.
TEST_F(BotJudgement, WaitsForAWindowTheConeReallyLeavesClear) {
    step(30);
    const EnemyFieldOfView& sight = *neighbour->EnemySight;
    const glm::vec3 eye = sight.transform().position();
    const glm::vec3 ahead =
        glm::normalize(glm::vec3(sight.transform().forward().x, 0, sight.transform().forward().z));
    const glm::vec3 point =
        glm::vec3(eye.x, player->transform().position().y, eye.z) + ahead * 2.0f;
    ASSERT_TRUE(coneAdmits(point)) << "watched now";

    const ConeForecast::Margin startMargin{0.7f, 20.0f};
    const float duration = 2;
    const ConeForecast forecast(20);
    const std::optional<float> window = forecast.firstClearWindow(point, 0, duration, startMargin);
    ASSERT_TRUE(window) << "the neighbour walks on and leaves the point";
    EXPECT_GT(*window, 0.5f) << "not while it still looks";
    EXPECT_TRUE(forecast.seenDuring(point, 0, 0.2f, startMargin));

    seconds(*window);
    for (int frame = 0; frame < static_cast<int>(duration / kFrame); ++frame) {
        ASSERT_FALSE(coneAdmits(point))
            << "seen " << static_cast<float>(frame) * kFrame << " s into the window";
        step();
    }
}

// A designer has switched level 2's neighbour off and left it standing by the golden circle:
// nobody looks, so the bot takes the circle's key and wins without waiting for anyone.
class BotWithANeighbourOff : public LevelScene {};

TEST_F(BotWithANeighbourOff, WinsWhereTheNeighbourStands) {
    load("Level2");
    EnemyController& neighbour = *gm->Enemies.at(0);
    neighbour.Active = false;
    DirtySpotController* circle = nullptr;
    for (DirtySpotController* spot : world.findComponents<DirtySpotController>())
        if (spot->isGoldenCircle) circle = spot;
    ASSERT_NE(circle, nullptr);
    ASSERT_TRUE(
        neighbour.navMeshAgent->Warp(circle->transform().position() + glm::vec3(1.0f, 0, 0)));
    LevelBot bot(LevelBot::Mode::Win);
    ASSERT_GE(stepUntil(
                  [&] {
                      bot.beforeFrame();
                      return gm->isGameOver;
                  },
                  60),
              0)
        << "stalled";
    EXPECT_FALSE(player->isCaught);
    EXPECT_EQ(GameManager::keysCollected(), 1) << "the golden circle's key";
    EXPECT_EQ(gm->popularity, gm->popularityOriginal);
}

// Looking to be caught, the bot heads for a neighbour that can see it, not for the nearest
// one, which is switched off.
TEST_F(BotWithANeighbourOff, TheCaughtBotHeadsForANeighbourThatLooks) {
    load("Level3");
    ASSERT_EQ(gm->Enemies.size(), 2u);
    EnemyController& off = *gm->Enemies.at(0);
    const EnemyFieldOfView& looking = *gm->Enemies.at(1)->EnemySight;
    off.Active = false;
    const glm::vec3 here = player->transform().position();
    ASSERT_TRUE(off.navMeshAgent->Warp(here + glm::vec3(0, 0, 1.5f)));
    step();
    // Where a player would stand to be seen: just in front of the looking cone.
    const glm::vec3 forward = looking.transform().forward();
    const glm::vec3 eye = looking.transform().position();
    const glm::vec3 ahead =
        glm::vec3(eye.x, here.y, eye.z) +
        glm::normalize(glm::vec3(forward.x, 0, forward.z)) * std::min(2.0f, looking.viewRadius / 2);
    platform::NavPath route;
    ASSERT_TRUE(platform::Navigation::CalculatePath(here, ahead, route));
    glm::vec3 corner = ahead;
    for (const glm::vec3& c : route.corners)
        if (glm::distance(glm::vec2(c.x, c.z), glm::vec2(here.x, here.z)) > 0.15f) {
            corner = c;
            break;
        }
    const glm::vec2 toward = glm::normalize(glm::vec2(corner.x - here.x, corner.z - here.z));

    LevelBot bot(LevelBot::Mode::Caught);
    bot.beforeFrame();
    const glm::vec2 stick = Input::joystickAxes();
    ASSERT_GT(glm::length(stick), 0.1f) << "it sets off";
    EXPECT_GT(glm::dot(glm::normalize(stick), toward), 0.95f);
}

}  // namespace
