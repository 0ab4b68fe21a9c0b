#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "enemies/EnemyController.h"
#include "platform/graphics/scene_camera.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "support/level_scene.h"

using namespace platform;

namespace {

// The interface's controls and strips that a character must never stand under.
const char* const kHudParts[] = {"TopBar", "ActionBarContainer", "PauseButton", "Joystick",
                                 "ActionButton"};

class Framing : public LevelScene {
  protected:
    void TearDown() override { Canvas::setScreenSize(1080, 1920); }

    glm::vec3 nearestNeighbour() const {
        glm::vec3 nearest(0);
        float best = -1;
        for (const auto& enemy : gm->Enemies) {
            const glm::vec3 at = enemy->transform().position();
            const float distance = glm::distance(at, player->transform().position());
            if (best < 0 || distance < best) best = distance, nearest = at;
        }
        return nearest;
    }
};

// From the first frames through the opening flight to the golden circle and back, the character
// stays on screen and clear of the interface, and the nearest neighbour with it once play is
// under way, in every level at every phone size.
TEST_F(Framing, TheCharacterAndTheNearestNeighbourStayClearOfTheInterfaceAtEveryPhoneSize) {
    for (const glm::ivec2 screen :
         {glm::ivec2(1080, 1920), glm::ivec2(720, 1280), glm::ivec2(1080, 2400),
          glm::ivec2(1920, 1080), glm::ivec2(1280, 720), glm::ivec2(2400, 1080)}) {
        for (const char* scene : {"1", "2", "3", "4", "5"}) {
            SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y) + " level " +
                         scene);
            Canvas::setScreenSize(screen.x, screen.y);
            load(scene);
            for (int check = 0; check < 32; ++check) {
                seconds(0.25f);
                const float time = 0.25f * static_cast<float>(check + 1);
                const SceneCamera* camera = SceneCamera::main();
                ASSERT_NE(camera, nullptr);
                std::vector<std::pair<std::string, glm::vec3>> shown = {
                    {"the character", player->transform().position()}};
                // Once the opening flight is over, the nearest neighbour is in the picture too.
                if (time >= 4.5f) shown.emplace_back("the nearest neighbour", nearestNeighbour());
                for (const auto& [who, feet] : shown) {
                    const std::optional<glm::vec2> at =
                        camera->worldToScreen(feet + glm::vec3(0, 1, 0), glm::vec2(screen));
                    ASSERT_TRUE(at) << who;
                    EXPECT_TRUE(UiRect({0, 0}, glm::vec2(screen)).contains(*at))
                        << who << " off screen at " << time << " s";
                    for (const char* part : kHudParts) {
                        GameObject* object = World::current().findObject(part);
                        ASSERT_NE(object, nullptr) << part;
                        EXPECT_FALSE(
                            object->getComponent<RectTransform>()->screenRect().contains(*at))
                            << who << " under " << part << " at " << time << " s";
                    }
                }
            }
        }
    }
}

// A neighbour the camera leaves out shows an arrow at the edge of the free part of the screen on
// its side; one in the picture shows none.
TEST_F(Framing, ANeighbourOutOfThePictureShowsAnArrowOnItsSide) {
    for (const glm::ivec2 screen : {glm::ivec2(1080, 1920), glm::ivec2(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        Canvas::setScreenSize(screen.x, screen.y);
        load("3");
        seconds(6);
        EnemyController& neighbour = *gm->Enemies.at(0);
        neighbour.Active = false;
        neighbour.navMeshAgent->enabled(false);
        GameObject* arrow = World::current().findObject("NeighbourArrow1");
        ASSERT_NE(arrow, nullptr);

        neighbour.transform().position(player->transform().position() + glm::vec3(-40, 0, 0));
        step(2);
        ASSERT_TRUE(arrow->activeSelf());
        EXPECT_EQ(arrow->getComponent<Image>()->sprite.name, "⬅️");
        const UiRect shown = arrow->getComponent<RectTransform>()->screenRect();
        EXPECT_LT(shown.centre().x, static_cast<float>(screen.x) * 0.15f);
        for (const char* part : kHudParts) {
            const UiRect hud =
                World::current().findObject(part)->getComponent<RectTransform>()->screenRect();
            EXPECT_FALSE(hud.contains(shown.centre())) << "under " << part;
        }

        neighbour.transform().position(player->transform().position() + glm::vec3(1.5f, 0, 0));
        step(2);
        EXPECT_FALSE(arrow->activeSelf());
    }
}

}  // namespace
