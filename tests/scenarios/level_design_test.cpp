#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "core/GameManager.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemyFieldOfView.h"
#include "hud/UIManager.h"
#include "platform/app/input.h"
#include "platform/nav/bezier_path.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/text.h"
#include "player/DirtySpotController.h"
#include "player/PlayerController.h"
#include "support/engine_fixture.h"

using platform::Input;
using platform::Prefs;
using platform::SceneManager;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// What each shipped level promises a player; a designer moving things around must keep it.
struct LevelDesign {
    const char* scene;
    std::size_t neighbours;
    std::size_t pathSegments;  // at least, on every neighbour's path
    std::size_t blockers;      // at least: furniture on the layer the cones cannot see through
    std::size_t actions;
    bool goldenCircle;
    bool stealth;     // actions rise in time and the nearest spot is watched part of the time
    bool noSafeSpot;  // every spot and the golden circle are watched part of the time
};

const LevelDesign kLevels[] = {
    {"Level1", 1, 1, 6, 2, false, false, false}, {"Level2", 1, 2, 8, 3, true, false, true},
    {"Level3", 2, 2, 8, 3, true, true, true},    {"Level4", 2, 3, 8, 4, true, true, true},
    {"Level5", 3, 2, 8, 4, true, true, true},
};

class LevelDesignTest : public EngineTest {
  protected:
    LevelDesignTest() {
        Prefs::deleteAll();
        Input::joystickAxes({0, 0});
        std::string error;
        EXPECT_TRUE(SceneManager::loadBuildList(error)) << error;
    }
    ~LevelDesignTest() override {
        Input::joystickAxes({0, 0});
        Prefs::deleteAll();
    }

    void load(const std::string& scene) {
        std::vector<std::string> errors;
        ASSERT_TRUE(SceneManager::loadNow(scene, errors)) << testing::PrintToString(errors);
        step(2);
        hub = GameManager::instance.get();
        ASSERT_NE(hub, nullptr);
        player = hub->player.get();
        ASSERT_NE(player, nullptr);
    }

    std::vector<DirtySpotController*> spots(bool golden) const {
        std::vector<DirtySpotController*> found;
        for (DirtySpotController* spot : world.findComponents<DirtySpotController>())
            if (spot->isGoldenCircle == golden) found.push_back(spot);
        return found;
    }

    DirtySpotController* nearestSpot() const {
        DirtySpotController* nearest = nullptr;
        float best = std::numeric_limits<float>::infinity();
        for (DirtySpotController* spot : spots(false)) {
            const float d =
                glm::distance(spot->transform().position(), player->transform().position());
            if (d < best) best = d, nearest = spot;
        }
        return nearest;
    }

    // Stands the player, who has never moved and so never acts, on a point while the
    // neighbours patrol, and reads the cones' own searches and the detection spheres: the share
    // of the time some neighbour sees or would hear the player, and the longest stretch none
    // does.
    struct Watch {
        float seenShare;
        float longestUnseen;
    };
    Watch watch(glm::vec3 point, float seconds) {
        player->transform().position(point);
        const int frames = static_cast<int>(seconds / kFrame);
        int seen = 0, run = 0, longest = 0;
        for (int frame = 0; frame < frames; ++frame) {
            step();
            bool listed = false;
            for (const auto& enemy : hub->Enemies) {
                const auto& targets = enemy->EnemySight->visibleTargets;
                listed = listed || enemy->playerInRange ||
                         std::find(targets.begin(), targets.end(), &player->transform()) !=
                             targets.end();
            }
            seen += listed ? 1 : 0;
            run = listed ? 0 : run + 1;
            longest = std::max(longest, run);
        }
        return {static_cast<float>(seen) / static_cast<float>(frames),
                static_cast<float>(longest) * kFrame};
    }

    // Long enough for every neighbour to walk its path there and back with its pauses.
    float patrolRounds(int rounds) const {
        float longest = 0;
        for (const auto& enemy : hub->Enemies)
            longest = std::max(longest, 2 * (enemy->EnemyPath->length() / enemy->MoveSpeed +
                                             enemy->waitTimeBeforeSwitchingDirectionMax +
                                             enemy->SwitchDirectionSpeed));
        return static_cast<float>(rounds) * longest;
    }

    GameManager* hub = nullptr;
    PlayerController* player = nullptr;
};

TEST_F(LevelDesignTest, TheBuildListRunsFromLaunchThroughFiveLevelsToTheBonusScene) {
    std::ifstream in(std::string(SNEAKY_ASSETS_DIR) + "/scenes/build.json");
    const auto build = nlohmann::json::parse(in);
    EXPECT_EQ(build["scenes"], nlohmann::json({"Launch", "Level1", "Level2", "Level3", "Level4",
                                               "Level5", "Keys+Chest_Scene"}));
}

TEST_F(LevelDesignTest, EachLevelKeepsItsNeighboursFurnitureActionsAndKey) {
    float previousLongest = 0;
    for (const LevelDesign& level : kLevels) {
        SCOPED_TRACE(level.scene);
        load(level.scene);
        EXPECT_EQ(hub->totalLevelsInGame, 5);

        ASSERT_EQ(hub->Enemies.size(), level.neighbours);
        int obstacleMask = -1;
        for (const auto& enemy : hub->Enemies) {
            ASSERT_TRUE(enemy->EnemyPath);
            ASSERT_TRUE(enemy->EnemySight);
            const std::size_t points = enemy->EnemyPath->controlPoints.size();
            EXPECT_GE((points - 1) / 3, level.pathSegments) << enemy->gameObject().name;
            if (level.pathSegments > 1) {
                // Curved: somewhere the walk bends well away from the line between its ends.
                const platform::BezierPath& path = *enemy->EnemyPath;
                const glm::vec3 start = path.GetPointAtDistance(0);
                const glm::vec3 line = glm::normalize(
                    path.GetPointAtDistance(path.length(), platform::BezierPath::EndRule::Stop) -
                    start);
                float bend = 0;
                for (float d = 0; d < path.length(); d += 0.25f) {
                    const glm::vec3 off = path.GetPointAtDistance(d) - start;
                    bend = std::max(bend, glm::length(off - glm::dot(off, line) * line));
                }
                EXPECT_GT(bend, 0.4f) << enemy->gameObject().name;
            }
            obstacleMask &= enemy->EnemySight->obstacleMask;
        }
        std::size_t blockers = 0;
        for (platform::BoxCollider* box : world.findComponents<platform::BoxCollider>()) {
            const std::string& name = box->gameObject().name;
            if (box->isTrigger || name.rfind("Wall", 0) == 0) continue;
            blockers += (obstacleMask >> box->gameObject().layer) & 1;
        }
        EXPECT_GE(blockers, level.blockers);

        ASSERT_EQ(player->playerActions.size(), level.actions);
        if (level.stealth) {
            float longest = 0;
            for (const PlayerAction& action : player->playerActions) {
                EXPECT_GT(action.TotalActionTime, longest) << "each action takes longer";
                longest = action.TotalActionTime;
            }
            EXPECT_GT(longest, previousLongest) << "the longest action grows level by level";
            previousLongest = longest;
        }

        const auto golden = spots(true);
        ASSERT_EQ(golden.size(), level.goldenCircle ? 1u : 0u);
        if (level.goldenCircle) {
            EXPECT_TRUE(golden[0]->keyObject);
            EXPECT_EQ(player->goldenCircleObject.get(), &golden[0]->transform())
                << "the opening shows where the key is";
        }
    }
}

// Each level starts with popularity to lose: a glimpse (the search that sees the character act
// and the one that finds it gone) costs some of it, not all, and the HUD counts up to it when
// play starts.
TEST_F(LevelDesignTest, EachLevelStartsWithPopularityThatOneGlimpseDoesNotEmpty) {
    for (const LevelDesign& level : kLevels) {
        SCOPED_TRACE(level.scene);
        std::vector<std::string> errors;
        ASSERT_TRUE(SceneManager::loadNow(level.scene, errors)) << testing::PrintToString(errors);
        // Level 1's tutorial would pause the count-up at its first hint.
        if (platform::GameObject* tutorial = world.findObject("Tutorial"))
            tutorial->setActive(false);
        step(2);
        GameManager& gm = *GameManager::instance;
        EXPECT_GT(gm.decreaseInPopularity, 0);
        EXPECT_GT(gm.popularity, 2 * gm.decreaseInPopularity);
        gm.OnGameStart();
        step(static_cast<int>(0.6f / kFrame));
        EXPECT_EQ(gm.popularityOriginal, gm.popularity);
        EXPECT_EQ(gm.uiManager->PopularityValueText->text,
                  UIManager::GetFormattedNumber(gm.popularity));
    }
}

// The nearest spot and the golden circle are watched part of the time, and a player who waits
// for the cones to turn away has time to act there unseen.
TEST_F(LevelDesignTest, TheNearestSpotAndTheGoldenCircleTakeTimingButGiveTheTimeNeeded) {
    for (const LevelDesign& level : kLevels) {
        if (!level.stealth) continue;
        SCOPED_TRACE(level.scene);
        load(level.scene);
        // Copied: the second load below destroys this player.
        const float firstActionTime = player->playerActions.front().TotalActionTime;
        const float settle = player->CooldownBeforeStartingAction;

        DirtySpotController* spot = nearestSpot();
        ASSERT_NE(spot, nullptr);
        const Watch atSpot = watch(spot->transform().position(), patrolRounds(2));
        EXPECT_GT(atSpot.seenShare, 0.1f) << spot->gameObject().name;
        EXPECT_GT(atSpot.longestUnseen, settle + firstActionTime + 1) << spot->gameObject().name;

        load(level.scene);
        DirtySpotController* circle = spots(true).at(0);
        const Watch atCircle = watch(circle->transform().position(), patrolRounds(2));
        EXPECT_GT(atCircle.seenShare, 0.1f);
        EXPECT_GT(atCircle.longestUnseen,
                  settle + firstActionTime / circle->fillSpeedForGoldenCircle + 1);
    }
}

// No spot is a safe corner: a player who waits on any of them, the golden circle too, sees a
// neighbour look there or come within earshot while the patrols go round.
TEST_F(LevelDesignTest, EverySpotIsWatchedPartOfTheTime) {
    for (const LevelDesign& level : kLevels) {
        if (!level.noSafeSpot) continue;
        SCOPED_TRACE(level.scene);
        load(level.scene);
        std::vector<std::pair<std::string, glm::vec3>> places;
        for (DirtySpotController* spot : world.findComponents<DirtySpotController>())
            places.emplace_back(spot->gameObject().name, spot->transform().position());
        ASSERT_FALSE(places.empty());
        const float rounds = patrolRounds(2);
        for (const auto& [name, point] : places) {
            const Watch atSpot = watch(point, rounds);
            EXPECT_GT(atSpot.seenShare, 0.05f) << name << " is never watched";
        }
    }
}

// Walking straight to the nearest spot and standing there for every action is seen and caught.
TEST_F(LevelDesignTest, ACarelessPlayerWhoIgnoresTheNeighboursIsCaught) {
    for (const LevelDesign& level : kLevels) {
        if (!level.stealth) continue;
        SCOPED_TRACE(level.scene);
        load(level.scene);
        const glm::vec3 target = nearestSpot()->transform().position();
        // Through the opening camera flight to the golden circle, then straight on.
        for (int frame = 0; frame < static_cast<int>(30 / kFrame); ++frame) {
            const glm::vec3 to = target - player->transform().position();
            const glm::vec2 flat(to.x, to.z);
            Input::joystickAxes(glm::length(flat) > 0.3f ? glm::normalize(flat) : glm::vec2(0));
            step();
            if (glm::length(flat) <= 0.3f) break;
        }
        Input::joystickAxes({0, 0});
        for (int frame = 0; frame < static_cast<int>(60 / kFrame) && !hub->isGameOver; ++frame)
            step();
        EXPECT_TRUE(hub->isGameOver);
        EXPECT_TRUE(player->isCaught);
        ASSERT_FALSE(player->playerActions.empty());
        EXPECT_FALSE(player->playerActions.back().ActionCompleted);
    }
}

}  // namespace
