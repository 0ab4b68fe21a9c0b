#pragma once

#include <algorithm>
#include <string>

#include "enemies/EnemyController.h"
#include "enemies/EnemyFieldOfView.h"
#include "hud/UIManager.h"
#include "platform/ui/text.h"
#include "player/level_fixture.h"

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr int kPlayerLayer = 8;    // the cone prefab's targetMask
inline constexpr int kObstacleLayer = 9;  // the cone prefab's obstacleMask
inline constexpr int kSearchFrames = 12;  // 0.2 s

// A flat level with the hub, a bare HUD and the sounds; the player and the enemies come from
// their prefabs, each enemy on a straight path of its own.
class EnemyTest : public LevelTest {
  protected:
    EnemyTest() {
        hub->popularity = 100;
        hub->decreaseInPopularity = 5;
        platform::GameObject& hud = world.createObject("HUD");
        hub->uiManager = hud.addComponent<UIManager>();
        platform::GameObject& text = world.createObject("PopularityValueText");
        hub->uiManager->PopularityValueText = text.addComponent<platform::Text>();
        audioManager->MaleAlertSfx = platform::AudioClip::fromFile("audio/male_alert.wav");
        audioManager->MaleLaughSfx = platform::AudioClip::fromFile("audio/male_laugh.wav");
        audioManager->negativePopularity = platform::AudioClip::fromFile("audio/negative.wav");
    }

    // The player standing at `at`, on the layer the cones look for; colliders take their layer
    // when they are made, so it is set before the player wakes.
    PlayerController& placePlayer(glm::vec3 at) {
        platform::GameObject& holder = world.createObject("PlayerHolder");
        holder.setActive(false);
        platform::GameObject* object =
            platform::instantiate(load("prefabs/Player.json"), &holder.transform());
        object->layer = kPlayerLayer;
        object->transform().position(at);
        PlayerController& player = *object->getComponent<PlayerController>();
        player.playerActions = {action(ACTION_TYPE::FART, 60)};
        player.CooldownBeforeStartingAction = 0.1f;
        player.cameraFollowScript = cameraFollow;
        cameraFollow->target = &object->transform();
        hub->player = &player;
        holder.setActive(true);
        return player;
    }

    // Walks one frame and stands until the player acts on a spot made underfoot.
    void startActing() {
        push({0, 1}, 1);
        for (int i = 0; i < 60 && !hub->doingAction; ++i)
            step();
        ASSERT_TRUE(hub->doingAction);
    }

    // The prefab enemy at `at` facing +z, on a path from `at` to `at` + `pathEnd`; fields are
    // set before it wakes, as a level file sets them.
    EnemyController& makeEnemy(glm::vec3 at, glm::vec3 pathEnd, float moveSpeed,
                               float chasingSpeed) {
        platform::GameObject& pathObject = world.createUnconstructed("EnemyPath");
        pathObject.transform().position(at);
        auto* path = pathObject.addComponent<platform::BezierPath>();
        path->controlPoints = {glm::vec3(0), pathEnd / 3.0f, pathEnd * (2.0f / 3.0f), pathEnd};
        world.activate(pathObject);

        platform::GameObject& holder = world.createObject("Holder");
        holder.setActive(false);
        platform::GameObject* object =
            platform::instantiate(load("prefabs/Enemy.json"), &holder.transform());
        object->transform().position(at);
        EnemyController& enemy = *object->getComponent<EnemyController>();
        enemy.EnemyPath = path;
        enemy.MoveSpeed = moveSpeed;
        enemy.ChasingSpeed = chasingSpeed;
        enemy.waitTimeBeforeSwitchingDirectionMax = 0.5f;
        enemy.SwitchDirectionSpeed = 0.25f;
        holder.setActive(true);
        hub->Enemies.emplace_back(&enemy);
        return enemy;
    }

    void addWall(glm::vec3 at, glm::vec3 size) {
        platform::GameObject& wall = world.createUnconstructed("Wall");
        wall.layer = kObstacleLayer;
        wall.transform().position(at);
        auto* box = wall.addComponent<platform::BoxCollider>();
        box->size = size;
        box->isStatic = true;
        world.activate(wall);
    }

    int played(const std::string& clip) const {
        return static_cast<int>(std::count_if(sounds->started().begin(), sounds->started().end(),
                                              [&](const auto& s) { return s.clip == clip; }));
    }

    static bool chasing(const EnemyController& enemy) {
        return static_cast<bool>(enemy.PlayerToCatch);
    }
};
