/*
 * Loads five scenes in turn, puts each through four screen sizes and compares the pause button's
 * screen rectangle with those of the active action bars. A scene is loaded once and resized in
 * place, with one step after each change before anything is measured. The screen size is static
 * state of Canvas, so the fixture puts it back after the test.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "support/level_scene.h"

using namespace platform;

namespace {

// Strict comparisons let rectangles share an edge: x spans 0 to 10 and 10 to 20 fail on 10 < 10.
bool overlap(const UiRect& a, const UiRect& b) {
    return a.position.x < b.position.x + b.size.x && b.position.x < a.position.x + a.size.x &&
           a.position.y < b.position.y + b.size.y && b.position.y < a.position.y + a.size.y;
}

class HudLayout : public LevelScene {
  protected:
    void TearDown() override { Canvas::setScreenSize(1080, 1920); }
};

// The pause button, once slid into place, sits clear of the row of actions in every level, with
// the longest list, upright and on its side.
TEST_F(HudLayout, ThePauseButtonLeavesTheActionRowClearInEveryLevel) {
    for (const char* scene : {"1", "2", "3", "4", "5"}) {
        SCOPED_TRACE(std::string("scene ") + scene);
        load(scene);
        seconds(2);
        GameObject* pause = World::current().findObject("PauseButton");
        ASSERT_NE(pause, nullptr);
        for (const glm::ivec2 screen : {glm::ivec2(1080, 1920), glm::ivec2(720, 1280),
                                        glm::ivec2(1080, 2400), glm::ivec2(1920, 1080)}) {
            Canvas::setScreenSize(screen.x, screen.y);
            step();
            const UiRect button = pause->getComponent<RectTransform>()->screenRect();
            const UiRect onScreen{{0, 0}, glm::vec2(screen)};
            // A button still off screen would overlap no bar and pass the check below for the
            // wrong reason.
            EXPECT_TRUE(onScreen.contains(button.centre()))
                << screen.x << "x" << screen.y << ": the button is not in place";
            int bars = 0;
            for (const auto& object : World::current().objects()) {
                if (object->name != "ActionFillBar(Clone)" || !object->activeInHierarchy())
                    continue;
                ++bars;
                EXPECT_FALSE(overlap(button, object->getComponent<RectTransform>()->screenRect()))
                    << screen.x << "x" << screen.y << ": over " << object->name;
            }
            // With no active bar found, the loop would have compared nothing and still passed.
            EXPECT_GE(bars, 1);
        }
    }
}

}  // namespace
