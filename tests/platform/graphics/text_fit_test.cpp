/*
 * Measures interface texts against their rectangles, without drawing a frame. For each scene of
 * the build list and each of three screen sizes, the test turns a text element into a draw item,
 * takes its style from that item and has the renderer measure the words in that style. Besides the
 * text the element holds, it measures the longer ones listed for its object name in
 * kWrittenInPlay. The renderer needs a GL context, so the test is skipped where none opens.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/scene_renderer.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"
#include "support/shared_window.h"

using namespace platform;

namespace {

// Every interface text of every shipped scene, shown or not yet shown (end screens, tutorial
// hints, the debug panel), fits its rectangle as drawn, at phone and landscape sizes.
class ShippedTextsFit : public EngineTest {
  protected:
    void SetUp() override {
        if (std::optional<std::string> why = openSharedWindow())
            GTEST_SKIP() << "no GL context: " << *why;
        renderer = std::make_unique<Renderer>(sharedWindow());
        ASSERT_EQ(renderer->init(), std::nullopt);
        // Scenes load with no stored preferences, and TearDown clears whatever they stored, so no
        // run depends on an earlier one.
        Prefs::deleteAll();
    }
    void TearDown() override {
        world.clearAll();
        renderer.reset();
        Canvas::setScreenSize(1080, 1920);
        Prefs::deleteAll();
    }

    // What the text element shows at that screen size: its rectangle in pixels and its style,
    // worked out as the interface draw list does for an element on screen.
    static UiDrawItem itemOf(const Text& text, const RectTransform& rect) {
        UiDrawItem item;
        item.text = &text;
        item.colour = text.colour;
        // The first two columns are the element's local x and y axes in screen pixels. Their
        // lengths are the scale along each axis, even when the element is turned.
        const glm::mat3 toScreen = rect.localToScreen();
        const glm::vec2 xAxis(toScreen[0]);
        const glm::vec2 yAxis(toScreen[1]);
        const UiRect local = rect.localRect();
        const glm::vec2 size = local.size * glm::vec2(glm::length(xAxis), glm::length(yAxis));
        // The rectangle is kept as corner and size, so half the size is taken off the centre. A
        // local size of 200 x 100 at scale 0.5 becomes 100 x 50 pixels; centred on (300, 400), its
        // corner is (250, 375).
        item.rect = {glm::vec2(toScreen * glm::vec3(local.centre(), 1)) - size * 0.5f, size};
        item.pixelScale = glm::length(yAxis);
        return item;
    }

    std::unique_ptr<Renderer> renderer;
};

// Texts the game writes at run time, at their longest.
const std::map<std::string, std::vector<std::string>> kWrittenInPlay = {
    {"GameOverText", {"U Got Caught!", "Oh Crap!", "Try Harder!", "AWESOME!"}},
    {"CoinsCountText", {"99999", "10.00M"}},  // the HUD shortens big balances
    {"CoinsText", {"999999"}},
    {"PopularityValueText", {"100"}},
    {"PopularityText", {"100"}},
    {"UnlockedItemPercentageText", {"100%"}},
    {"LevelText", {"LEVEL 5"}},
    {"KeyFateText", {"🔑 KEY KEPT", "🔑 KEY LOST", "NO KEY THIS TIME"}},
    {"ReasonText",
     {"Seen by a neighbour: popularity 100 → 95", "Caught by the neighbour: she saw it all!",
      "Never seen: all three stars!"}},
    {"RewardText", {"+100"}},
};

TEST_F(ShippedTextsFit, EveryTextFitsItsRectangleAtEverySupportedSize) {
    std::string error;
    ASSERT_TRUE(SceneManager::loadBuildList(error)) << error;
    int checked = 0;
    for (int index = 0; index < SceneManager::sceneCountInBuildSettings(); ++index) {
        std::vector<std::string> errors;
        ASSERT_TRUE(SceneManager::loadNow(std::to_string(index), errors))
            << testing::PrintToString(errors);
        // The texts are measured after two frames of the scene's own updates, not as they stand
        // right after loading.
        step(2);
        for (const glm::ivec2 screen :
             {glm::ivec2(720, 1280), glm::ivec2(1080, 1920), glm::ivec2(1920, 1080)}) {
            // No frame is stepped after the size changes, so the test counts on rectangles
            // answering for the new screen at once.
            Canvas::setScreenSize(screen.x, screen.y);
            for (const auto& object : World::current().objects()) {
                const auto* text = object->getComponent<Text>();
                const auto* rect = object->getComponent<RectTransform>();
                // Nothing here asks whether the object is active, so hidden screens are measured
                // too. A text outside a canvas has no screen rectangle to fit.
                if (!text || !rect || !rect->canvas()) continue;
                // Texts that pop in from a zero scale are judged at their full size.
                const glm::vec3 scale = object->transform().localScale();
                // At scale zero the rectangle would have no size and no words could fit. Only the
                // element's own scale is replaced, and it is put back right after measuring so
                // that the next screen size starts from the same state.
                object->transform().localScale(glm::vec3(1));
                const UiDrawItem item = itemOf(*text, *rect);
                object->transform().localScale(scale);
                const TextStyle style = interfaceTextStyle(item);
                std::vector<std::string> shown = {text->text};
                if (auto written = kWrittenInPlay.find(object->name);
                    written != kWrittenInPlay.end())
                    shown.insert(shown.end(), written->second.begin(), written->second.end());
                for (const std::string& words : shown) {
                    const glm::vec2 size = renderer->measureText(words, style, item.rect.size);
                    // The outline takes its width from both sides: an outline of 3 pixels leaves
                    // 194 x 44 of a 200 x 50 rectangle. The checks below allow half a pixel more.
                    const glm::vec2 room = item.rect.size - 2 * style.outlineWidth;
                    const std::string where =
                        SceneManager::activeSceneName() + " " + std::to_string(screen.x) + "x" +
                        std::to_string(screen.y) + " " + object->name + ": \"" + words + "\"";
                    EXPECT_LE(size.x, room.x + 0.5f) << where;
                    EXPECT_LE(size.y, room.y + 0.5f) << where;
                    ++checked;
                }
            }
        }
    }
    // Without this the test would pass when the build list is empty or no text is found.
    EXPECT_GT(checked, 0);
}

}  // namespace
