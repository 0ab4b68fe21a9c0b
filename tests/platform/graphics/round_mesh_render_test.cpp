#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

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

// Spheres and capsules are built with fewer sides the smaller they show: a ball must still cover
// the disc it projects to, near or far.
class RoundMeshRender : public EngineTest {
  protected:
    static Window& window() { return sharedWindow(); }

    void SetUp() override {
        if (std::optional<std::string> why = openSharedWindow())
            GTEST_SKIP() << "no GL context: " << *why;
        renderer = std::make_unique<Renderer>(window());
        ASSERT_EQ(renderer->init(), std::nullopt);
        const glm::ivec2 size = window().drawableSize();
        Canvas::setScreenSize(size.x, size.y);
        SceneCamera& camera = *world.createObject("Camera").addComponent<SceneCamera>();
        camera.background = {0, 0, 0, 1};
    }
    void TearDown() override {
        world.clearAll();
        renderer.reset();
        Canvas::setScreenSize(1080, 1920);
    }

    // Pixels of the frame that are not the black background.
    int coveredPixels() {
        {
            SceneRenderer scene(*renderer);
            scene.draw();
        }
        const Pixels pixels = window().readPixels();
        int covered = 0;
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                if (pixels.at(x, y).r > 40) ++covered;
        return covered;
    }

    std::unique_ptr<Renderer> renderer;
};

TEST_F(RoundMeshRender, BallsCoverTheDiscTheyProjectToNearAndFar) {
    GameObject& ball = world.createObject("Ball");
    MeshFilter& filter = *ball.addComponent<MeshFilter>();
    filter.primitive = MeshFilter::Primitive::Sphere;
    filter.radius = 0.5f;
    ball.addComponent<MeshRenderer>()->material = {{1, 1, 1, 1}, false};
    const float focal = static_cast<float>(window().drawableSize().y) * 0.5f /
                        std::tan(glm::radians(SceneCamera().fieldOfView) * 0.5f);
    for (float distance : {2.0f, 6.0f, 20.0f, 60.0f}) {
        SCOPED_TRACE(distance);
        ball.transform().position({0, 0, distance});
        // The outline of a ball seen from outside is a circle of this many pixels' radius.
        const float radius =
            focal * filter.radius / std::sqrt(distance * distance - filter.radius * filter.radius);
        const float disc = glm::pi<float>() * radius * radius;
        // Within a few hundredths of the disc, less whatever a one-pixel rim leaves unsure.
        EXPECT_NEAR(coveredPixels(), disc, 0.02f * disc + 2.0f * glm::pi<float>() * radius);
    }
}

}  // namespace
