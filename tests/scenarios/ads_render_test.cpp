/*
 * Plays the game from its launch scene into level 1 with the sandbox ad backend, renders single
 * frames to a shared window and judges the ads by the pixels read back. SetUp leaves the level
 * running with a loaded banner, so each test starts from the same state. A test moves time on with
 * step and then calls draw, which refreshes the pixel copy that at and anyIn read. Banner
 * placement is checked in a second way too, by comparing layout rectangles of the HUD with the
 * strip.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/GameManager.h"
#include "platform/graphics/scene_renderer.h"
#include "platform/object/game_object.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/ad_sandbox.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "services/AdsManager.h"
#include "services/InterstitialPacing.h"
#include "support/engine_fixture.h"
#include "support/shared_window.h"

using namespace platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Level 1 from the launch scene drawn at 720 x 1280 with the sandbox's banner and test ads,
// checked by the colours where they must be.
class AdsRender : public EngineTest {
  protected:
    static Window& window() { return sharedWindow(); }

    // A skip or a failed assertion here ends SetUp early and the test body does not run, but
    // TearDown still does.
    void SetUp() override {
        if (std::optional<std::string> why = openSharedWindow())
            GTEST_SKIP() << "no GL context: " << *why;
        renderer = std::make_unique<Renderer>(window());
        ASSERT_EQ(renderer->init(), std::nullopt);
        const glm::ivec2 size = window().drawableSize();
        // The canvas gets the real drawable size, so layout rectangles and pixel positions share
        // one scale.
        Canvas::setScreenSize(size.x, size.y);
        Prefs::deleteAll();
        InterstitialPacing::ResetSession();
        // Null has to select the sandbox, because the cast of backend() further down is unchecked.
        AdMediation::useBackend(nullptr);
        std::string error;
        ASSERT_TRUE(SceneManager::loadBuildList(error)) << error;
        std::vector<std::string> errors;
        ASSERT_TRUE(SceneManager::loadNow("0", errors)) << errors.front();
        // The first level runs and the banner has loaded.
        step(static_cast<int>(3.0f / kFrame));
        ASSERT_EQ(SceneManager::activeSceneBuildIndex(), 1);
        // Looked up only once level 1 is active, since the launch scene was the one loaded and the
        // game moved on by itself.
        ads = world.findObject("ReferenceLinker")->getComponent<AdsManager>();
        sandbox = static_cast<SandboxAdMediation*>(&AdMediation::backend());
        ASSERT_TRUE(sandbox->isBannerShowing());
    }
    // Also runs after a skipped SetUp, when renderer is still null; reset accepts that. The shared
    // static state is put back for the tests that follow.
    void TearDown() override {
        world.clearAll();
        renderer.reset();
        AdMediation::useBackend(nullptr);
        Canvas::setScreenSize(1080, 1920);
        Prefs::deleteAll();
        Time::timeScale(1);
    }

    // Stepping alone leaves pixels as they were, so a test has to draw again after time has passed
    // before it looks at colours.
    void draw() {
        SceneRenderer scene(*renderer);
        scene.draw();
        pixels = window().readPixels();
    }
    // Channels are scaled from 0-255 to 0-1, so the 0.05 limit of black admits values up to 12 and
    // the 0.9 limit of white starts at 230.
    glm::vec4 at(int x, int y) const { return glm::vec4(pixels.at(x, y)) / 255.0f; }
    // Whether some pixel of the box (x0, y0)-(x1, y1) passes the test.
    bool anyIn(int x0, int y0, int x1, int y1, const std::function<bool(glm::vec4)>& test) const {
        // Both corners are included. Searching a box instead of one point lets text and badges
        // shift by a few pixels without failing a test.
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (test(at(x, y))) return true;
        return false;
    }
    static bool black(glm::vec4 c) { return c.r < 0.05f && c.g < 0.05f && c.b < 0.05f; }
    // The low blue limit keeps white from counting as yellow.
    static bool yellow(glm::vec4 c) { return c.r > 0.9f && c.g > 0.75f && c.b < 0.3f; }
    static bool white(glm::vec4 c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; }

    // The screen rectangle of a drawn element, in pixels, y down.
    static UiRect onScreen(const GameObject& object) {
        return object.getComponent<RectTransform>()->canvasRect();
    }

    std::unique_ptr<Renderer> renderer;
    Pixels pixels;
    AdsManager* ads = nullptr;
    SandboxAdMediation* sandbox = nullptr;
};

TEST_F(AdsRender, TheBannerFillsTheBottomStripBelowEveryHudElement) {
    draw();
    // 130 of 1920 canvas units: the lowest 86 pixel rows, black with white text.
    EXPECT_TRUE(black(at(5, 1275)));
    // The strip's top edge lies near y = 1280 - 86.7 = 1193, so 1200 is just inside it and the
    // 1180 used below is just outside.
    EXPECT_TRUE(black(at(715, 1200)));
    EXPECT_TRUE(anyIn(200, 1200, 600, 1275, white)) << "its label";
    EXPECT_TRUE(anyIn(20, 1200, 120, 1275, yellow)) << "its test-ad badge";
    EXPECT_FALSE(black(at(5, 1180))) << "the level shows above it";

    const GameObject* strip = world.findObject("AdBanner");
    ASSERT_NE(strip, nullptr);
    const float bannerTop = onScreen(*strip).position.y;
    GameObject* hud = world.findObject("HUD/GamePlay");
    ASSERT_NE(hud, nullptr);
    int checked = 0;
    // A std::function rather than auto, because the lambda calls itself for the children.
    std::function<void(GameObject&)> visit = [&](GameObject& object) {
        // An inactive object ends the walk for its whole subtree, so hidden panels may overlap the
        // strip.
        if (!object.activeInHierarchy()) return;
        if (object.getComponent<Image>() || object.getComponent<Text>()) {
            const UiRect rect = onScreen(object);
            // With y growing downwards, position.y + size.y is the element's lower edge; touching
            // the strip is allowed.
            EXPECT_LE(rect.position.y + rect.size.y, bannerTop) << object.name;
            ++checked;
        }
        for (Transform* child : object.transform().children())
            visit(child->gameObject());
    };
    visit(*hud);
    // Keeps the test from passing on a walk that found hardly anything to compare.
    EXPECT_GT(checked, 10);
    // The joystick's base, drawn just above the strip, is not painted over.
    EXPECT_FALSE(black(at(173, 1185)));
}

TEST_F(AdsRender, TheTestInterstitialCoversTheGameAndItsCloseButtonComesAfterTheCountdown) {
    ads->ShowInterstitial();
    ASSERT_TRUE(sandbox->isShowing(AdFormat::Interstitial));
    step();
    draw();
    EXPECT_TRUE(anyIn(30, 45, 220, 100, yellow)) << "the TEST AD badge";
    EXPECT_TRUE(anyIn(150, 640, 570, 720, white)) << "its title";
    const glm::vec4 backdrop = at(100, 900);
    EXPECT_LT(backdrop.r, 0.15f);
    EXPECT_LT(backdrop.b, 0.25f);
    // The same pixel is black while the banner is uncovered, so another colour here shows that the
    // interstitial is painted over it.
    EXPECT_TRUE(black(at(5, 1275)) == false) << "the banner is under the ad";
    EXPECT_FALSE(anyIn(600, 30, 690, 120, white)) << "no close button yet";

    // About 186 frames, just over three seconds. The same box had no white before, so white now
    // can be put down to the close button.
    step(static_cast<int>(3.1f / kFrame));
    draw();
    EXPECT_TRUE(anyIn(600, 30, 690, 120, white)) << "the close button";
}

}  // namespace
