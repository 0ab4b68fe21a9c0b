/*
 * Counts the lit pixels of rendered frames to check that a scene renderer picks up objects and
 * components as they are added and destroyed. SetUp builds the renderer, a camera with a black
 * background and then the scene renderer, or skips the test where no GL context opens. Each count
 * steps the world, draws, and reads the window back, so the test can compare one frame with the
 * next.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/graphics/mesh_filter.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/graphics/scene_camera.h"
#include "platform/graphics/scene_renderer.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "support/engine_fixture.h"
#include "support/shared_window.h"

using namespace platform;

namespace {

// One scene renderer kept across frames, as the game keeps it, while objects and their drawing
// components come and go: what it draws follows the world's contents from one frame to the next.
class SceneGatherRender : public EngineTest {
  protected:
    static Window& window() { return sharedWindow(); }

    void SetUp() override {
        if (std::optional<std::string> why = openSharedWindow())
            GTEST_SKIP() << "no GL context: " << *why;
        renderer = std::make_unique<Renderer>(window());
        ASSERT_EQ(renderer->init(), std::nullopt);
        const glm::ivec2 size = window().drawableSize();
        Canvas::setScreenSize(size.x, size.y);
        world.createObject("Camera").addComponent<SceneCamera>()->background = {0, 0, 0, 1};
        scene = std::make_unique<SceneRenderer>(*renderer);
    }
    // The scene renderer was built on the renderer, so it goes first. This also runs after a
    // skipped SetUp, when both pointers are still null and resetting them does nothing.
    void TearDown() override {
        scene.reset();
        world.clearAll();
        renderer.reset();
        Canvas::setScreenSize(1080, 1920);
    }

    GameObject& box(float x) {
        GameObject& object = world.createObject("Box");
        object.transform().position({x, 0, 8});
        object.addComponent<MeshFilter>()->primitive = MeshFilter::Primitive::Box;
        return object;
    }

    // Pixels of the next frame that are not the black background.
    int coveredPixels() {
        step();
        scene->draw();
        const Pixels pixels = window().readPixels();
        int covered = 0;
        // Red alone tells a white box from the black background.
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                if (pixels.at(x, y).r > 40) ++covered;
        return covered;
    }

    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<SceneRenderer> scene;
};

TEST_F(SceneGatherRender, ObjectsAndRenderersAddedOrDestroyedShowFromTheNextFrame) {
    EXPECT_EQ(coveredPixels(), 0);
    GameObject& left = box(-1.5f);
    EXPECT_EQ(coveredPixels(), 0) << "a mesh filter alone draws nothing";

    left.addComponent<MeshRenderer>()->material = {{1, 1, 1, 1}, false};
    const int one = coveredPixels();
    EXPECT_GT(one, 0);

    GameObject& right = box(1.5f);
    right.addComponent<MeshRenderer>()->material = {{1, 1, 1, 1}, false};
    // The boxes mirror each other about x = 0, so the count should double: if one box covers 5000
    // pixels, two must cover 10000, give or take 500.
    EXPECT_NEAR(coveredPixels(), 2 * one, one / 10);

    world.destroy(left);
    EXPECT_NEAR(coveredPixels(), one, one / 10);

    // The object and its mesh filter stay; losing the renderer component alone must empty the
    // picture.
    world.destroy(*right.getComponent<MeshRenderer>());
    EXPECT_EQ(coveredPixels(), 0);
}

}  // namespace
