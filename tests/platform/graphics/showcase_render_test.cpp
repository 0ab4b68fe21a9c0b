#include <gtest/gtest.h>

#include <functional>

#include "platform/graphics/scene_renderer.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/canvas.h"
#include "support/engine_fixture.h"
#include "support/shared_window.h"

using namespace platform;

namespace {

// The showcase scene drawn at 720 x 1280, checked by the colours where things must be.
class ShowcaseRender : public EngineTest {
  protected:
    static Window& window() { return sharedWindow(); }

    void SetUp() override {
        if (std::optional<std::string> why = openSharedWindow())
            GTEST_SKIP() << "no GL context: " << *why;
        renderer = std::make_unique<Renderer>(window());
        ASSERT_EQ(renderer->init(), std::nullopt);
        std::string error;
        ASSERT_TRUE(SceneManager::loadBuildList(error)) << error;
        std::vector<std::string> errors;
        ASSERT_TRUE(
            SceneManager::loadNow(SceneManager::assetsDir() + "/scenes/Showcase.json", errors))
            << errors.front();
        const glm::ivec2 size = window().drawableSize();
        Canvas::setScreenSize(size.x, size.y);
        step(2);
        {
            SceneRenderer scene(*renderer);
            scene.draw();
            pixels = window().readPixels();
        }
    }
    void TearDown() override {
        world.clearAll();
        renderer.reset();
        Canvas::setScreenSize(1080, 1920);
    }

    // Whether some pixel of the box (x0, y0)-(x1, y1) passes the test.
    bool anyIn(int x0, int y0, int x1, int y1, const std::function<bool(glm::vec4)>& test) const {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (test(glm::vec4(pixels.at(x, y)) / 255.0f)) return true;
        return false;
    }
    glm::vec4 at(int x, int y) const { return glm::vec4(pixels.at(x, y)) / 255.0f; }

    std::unique_ptr<Renderer> renderer;
    Pixels pixels;
};

TEST_F(ShowcaseRender, FloorConeRingTextAndEmojiAreWhereTheyBelong) {
    ASSERT_EQ(pixels.width, 720);
    const glm::vec4 floor = at(660, 1240);  // the near edge of the room
    EXPECT_GT(floor.r, 0.8f);
    EXPECT_GT(floor.g, 0.7f);
    EXPECT_LT(floor.b, floor.g);

    // The cone blends its red over the floor: redder than the floor, not opaque red.
    const glm::vec4 cone = at(60, 700);
    EXPECT_GT(cone.r, 0.9f);
    EXPECT_LT(cone.g, floor.g - 0.1f);
    EXPECT_GT(cone.g, 0.3f);
    EXPECT_GT(cone.b, 0.4f) << "the cone's own red, not another material's";

    // The hero's yellow spot ring, unlit, drawn after lit meshes alone.
    const glm::vec4 spot = at(360, 880);
    EXPECT_GT(spot.r, 0.9f);
    EXPECT_GT(spot.g, 0.8f);
    EXPECT_LT(spot.b, 0.3f);

    // The pink ring is filled 70 % clockwise from the top: its upper-left quarter stays empty.
    auto pink = [](glm::vec4 c) { return c.r > 0.9f && c.g < 0.5f && c.b > 0.35f; };
    EXPECT_TRUE(pink(at(587 + 40, 1080 - 40)));
    EXPECT_TRUE(pink(at(587 - 40, 1080 + 40)));
    EXPECT_FALSE(pink(at(587 - 40, 1080 - 40)));

    // The yellow title and the brown emoji.
    EXPECT_TRUE(anyIn(150, 50, 570, 110,
                      [](glm::vec4 c) { return c.r > 0.9f && c.g > 0.75f && c.b < 0.35f; }));
    EXPECT_TRUE(anyIn(40, 135, 120, 215, [](glm::vec4 c) {
        return c.r > 0.35f && c.r < 0.8f && c.g < c.r - 0.1f && c.b < c.g;
    }));
}

}  // namespace
