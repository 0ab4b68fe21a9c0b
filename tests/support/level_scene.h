#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "platform/app/input.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "player/PlayerController.h"
#include "support/engine_fixture.h"

// A shipped scene loaded as the game loads it, with a fresh store, played through the input the
// joystick and the buttons give.
class LevelScene : public EngineTest {
  protected:
    LevelScene() {
        platform::Prefs::deleteAll();
        platform::Input::joystickAxes({0, 0});
        std::string error;
        EXPECT_TRUE(platform::SceneManager::loadBuildList(error)) << error;
    }
    ~LevelScene() override {
        platform::Input::joystickAxes({0, 0});
        platform::Prefs::deleteAll();
    }

    void load(const std::string& scene) {
        std::vector<std::string> errors;
        ASSERT_TRUE(platform::SceneManager::loadNow(scene, errors))
            << testing::PrintToString(errors);
        // Level 1's tutorial would pause play at its hints: these tests time the level itself.
        if (platform::GameObject* tutorial = platform::World::current().findObject("Tutorial"))
            tutorial->setActive(false);
        step(2);
        gm = GameManager::instance.get();
        ASSERT_NE(gm, nullptr);
        player = gm->player.get();
    }

    void seconds(float s) { step(static_cast<int>(s / kFrame + 0.5f)); }

    void walk(glm::vec2 axes, float s) {
        platform::Input::joystickAxes(axes);
        seconds(s);
        platform::Input::joystickAxes({0, 0});
    }

    GameManager* gm = nullptr;
    PlayerController* player = nullptr;
};
