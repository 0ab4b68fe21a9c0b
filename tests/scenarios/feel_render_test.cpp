#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/PreferenceManager.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemyFieldOfView.h"
#include "hud/PauseMenu.h"
#include "hud/UIManager.h"
#include "platform/graphics/scene_renderer.h"
#include "platform/particles/particle_emitter.h"
#include "platform/render/renderer.h"
#include "platform/scene/prefab.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "support/level_scene.h"
#include "support/shared_window.h"

using platform::Canvas;
using platform::Pixels;
using platform::RectTransform;
using platform::UiRect;
using platform::World;

namespace {

// Shipped scenes drawn at 720 x 1280 and read back: what a player sees of each moment.
class FeelRender : public LevelScene {
  protected:
    void SetUp() override {
        if (std::optional<std::string> why = openSharedWindow())
            GTEST_SKIP() << "no GL context: " << *why;
        platform::Window& window = sharedWindow();
        renderer = std::make_unique<platform::Renderer>(window);
        ASSERT_EQ(renderer->init(), std::nullopt);
        const glm::ivec2 size = window.drawableSize();
        Canvas::setScreenSize(size.x, size.y);
    }
    void TearDown() override {
        world.clearAll();
        renderer.reset();
        Canvas::setScreenSize(1080, 1920);
    }

    void draw() {
        platform::SceneRenderer scene(*renderer);
        scene.draw();
        pixels = sharedWindow().readPixels();
    }
    static UiRect rectOf(const char* name) {
        platform::GameObject* object = World::current().findObject(name);
        EXPECT_NE(object, nullptr) << name;
        return object ? object->getComponent<RectTransform>()->screenRect() : UiRect{};
    }
    glm::vec4 at(glm::vec2 p) const {
        return glm::vec4(pixels.at(static_cast<int>(p.x), static_cast<int>(p.y))) / 255.0f;
    }
    // Pixels of the box passing the test, the box clipped to the window.
    int count(glm::vec2 from, glm::vec2 to, const std::function<bool(glm::vec4)>& test) const {
        int found = 0;
        for (int y = std::max(0, int(from.y)); y < std::min(pixels.height, int(to.y)); ++y)
            for (int x = std::max(0, int(from.x)); x < std::min(pixels.width, int(to.x)); ++x)
                if (test(glm::vec4(pixels.at(x, y)) / 255.0f)) ++found;
        return found;
    }
    static bool near(glm::vec4 seen, glm::vec3 expected) {
        return glm::all(glm::lessThan(glm::abs(glm::vec3(seen) - expected), glm::vec3(0.08f)));
    }

    std::unique_ptr<platform::Renderer> renderer;
    Pixels pixels;
};

const auto titleYellow = [](glm::vec4 c) { return c.r > 0.9f && c.g > 0.75f && c.b < 0.35f; };

TEST_F(FeelRender, TheLaunchSceneShowsTheTitleOverItsArt) {
    std::vector<std::string> errors;
    ASSERT_TRUE(platform::SceneManager::loadNow("Launch", errors));
    step(2);
    draw();
    const UiRect title = rectOf("TitleText");
    EXPECT_GT(count(title.position, title.position + title.size, titleYellow), 4000);
    // The backdrop is the game's purple, not a blank clear colour.
    EXPECT_TRUE(near(at({20, 20}), {0.42f, 0.18f, 0.78f}));
}

TEST_F(FeelRender, ThePausePanelTheCaughtBannerAndTheCaughtScreensOneButtonShow) {
    PreferenceManager::TotalCoins(4321);
    load("Level1");
    seconds(2);  // past the fade-in
    draw();
    const UiRect coins = rectOf("CoinsCountText");
    const auto light = [](glm::vec4 c) { return c.r > 0.85f && c.g > 0.8f; };
    const int digitsShown = count(coins.position, coins.position + coins.size, light);

    gm->uiManager->ShowCaughtBanner();
    seconds(0.5f);
    draw();
    const UiRect banner = rectOf("CaughtBanner");
    EXPECT_TRUE(near(at(banner.position + glm::vec2(12, banner.size.y / 2)), {0.9f, 0.1f, 0.15f}));

    platform::GameObject* menu = World::current().findObject("PauseMenu");
    ASSERT_NE(menu, nullptr);
    menu->getComponent<PauseMenu>()->Pause();
    step(60);  // the slide runs in real time
    draw();
    const UiRect resume = rectOf("ResumeButton");
    EXPECT_TRUE(near(at(resume.position + glm::vec2(12, resume.size.y / 2)), {0.2f, 0.75f, 0.3f}));

    // A four-digit balance puts more of the counter's light digits on screen than a nought.
    menu->getComponent<PauseMenu>()->Resume();
    PreferenceManager::TotalCoins(0);
    load("Level1");
    seconds(2);
    draw();
    EXPECT_GT(digitsShown, count(coins.position, coins.position + coins.size, light) * 2);

    player->isCaught = true;
    gm->GameOver();
    seconds(4);
    draw();
    const UiRect replay = rectOf("ReplayButton");
    const int row = static_cast<int>(replay.position.y + 8);
    int left = pixels.width, right = -1;
    for (int x = 0; x < pixels.width; ++x)
        if (near(glm::vec4(pixels.at(x, row)) / 255.0f, {1, 0.5f, 0.12f})) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    ASSERT_GE(right, left) << "no button drawn";
    EXPECT_NEAR((left + right) / 2.0f, pixels.width / 2.0f, 3);
}

// The neighbour's cone in level 1 as it turns suspicious, then alarmed: its dark rim comes in
// dashes, then whole, so the state shows to a player who cannot tell its colours apart.
TEST_F(FeelRender, TheConesRimShowsItsStateWithoutItsColour) {
    load("Level1");
    seconds(2);
    EnemyController& neighbour = *gm->Enemies.at(0);
    // The interface would hide parts of the cone, so the count would follow the HUD's layout.
    platform::GameObject* interface = platform::World::current().findObject("GamePlay");
    ASSERT_NE(interface, nullptr);
    interface->setActive(false);
    const auto brightness = [](glm::vec4 c) { return c.r + c.g + c.b; };
    // The rim's pixels: much darker with it drawn than without.
    platform::GameObject& outline = neighbour.EnemySight->outlineMeshFilter->gameObject();
    const auto rimPixels = [&] {
        draw();
        const Pixels with = pixels;
        outline.setActive(false);
        draw();
        outline.setActive(true);
        int found = 0;
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                if (brightness(glm::vec4(pixels.at(x, y)) / 255.0f) -
                        brightness(glm::vec4(with.at(x, y)) / 255.0f) >
                    1.0f)
                    ++found;
        return found;
    };
    const int calm = rimPixels();
    neighbour.RunToPlayerPosition();
    step();
    const int suspicious = rimPixels();
    neighbour.SetPlayerTarget(&player->transform());
    step();
    const int alarmed = rimPixels();
    EXPECT_EQ(calm, 0);
    EXPECT_GT(suspicious, 300);
    EXPECT_GT(alarmed, suspicious + 300);
}

// A fart let off in front of the showcase camera: a green cloud, and nothing once it is over.
TEST_F(FeelRender, AnActionsParticlesShowThenGo) {
    std::vector<std::string> errors;
    ASSERT_TRUE(platform::SceneManager::loadNow(
        platform::SceneManager::assetsDir() + "/scenes/Showcase.json", errors));
    step();
    std::string error;
    const platform::Prefab fart = platform::Prefab::load("prefabs/FartParticles.json", error);
    ASSERT_TRUE(fart) << error;
    const auto fartGreen = [](glm::vec4 c) { return c.g > c.r + 0.05f && c.g > c.b + 0.3f; };
    draw();
    const int before = count({0, 0}, {720, 1280}, fartGreen);

    platform::GameObject* cloud = platform::instantiate(fart, {1.5f, 1.5f, -3}, {1, 0, 0, 0});
    ASSERT_NE(cloud, nullptr);
    seconds(0.3f);
    draw();
    EXPECT_GT(count({0, 0}, {720, 1280}, fartGreen), before + 2000);

    seconds(3);
    draw();
    EXPECT_EQ(count({0, 0}, {720, 1280}, fartGreen), before);
}

}  // namespace
