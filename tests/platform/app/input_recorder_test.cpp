#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/app/input_recorder.h"
#include "platform/ui/button.h"
#include "platform/ui/joystick.h"
#include "platform/ui/ui_fixture.h"
#include "platform/ui/ui_input.h"
#include "support/test_folder.h"

using namespace platform;
using nlohmann::json;

namespace {

// Fingers in a window as the recorder hears them: a button pressed and let go by its name, or by
// its path when an earlier element has the name, and a drag on the stick as the stick's axes.
class InputRecorderTest : public UiTest {
  protected:
    InputRecorderTest() : dir(freshTestFolder("sneaky-recorder")) {}
    ~InputRecorderTest() override { std::filesystem::remove_all(dir); }

    json events() {
        recorder.close();
        std::ifstream in(dir / "rec.json");
        const json script = json::parse(in);
        EXPECT_EQ(script["seed"], 7);
        json kinds = json::array();
        for (json event : script["events"]) {
            event.erase("at");
            kinds.push_back(event);
        }
        return kinds;
    }

    // A finger as the window hands it on: the recorder hears whom it reaches, then the interface.
    void down(glm::vec2 at, int id) {
        recorder.pointerDown(id, UiInput::receiverAt(at));
        UiInput::pointerDown(at, id);
    }
    void up(glm::vec2 at, int id) {
        recorder.pointerUp(id);
        UiInput::pointerUp(at, id);
    }

    std::filesystem::path dir;
    InputRecorder recorder;
};

TEST_F(InputRecorderTest, FingersOnButtonsAreNamedAndADragOnTheStickIsItsAxes) {
    RectTransform& play = element("Play", {200, 200}, {0, 400});
    play.gameObject().addComponent<Image>();
    play.gameObject().addComponent<Button>();
    GameObject& panel = element("Panel", {400, 400}, {0, -200}).gameObject();
    RectTransform& inner = element(panel, "Play", {100, 100});  // found second by its name
    inner.gameObject().addComponent<Image>();
    inner.gameObject().addComponent<Button>();
    RectTransform& base = element("Stick", {300, 300}, {-300, -700});
    base.gameObject().addComponent<Joystick>()->handleRange = 100;

    std::string error;
    ASSERT_TRUE(recorder.open((dir / "rec.json").string(), "1", 7, error)) << error;
    down(play.screenCentre(), 0);
    recorder.afterInput();
    up(play.screenCentre(), 0);
    down(inner.screenCentre(), 1);
    up(inner.screenCentre(), 1);
    down(base.screenCentre(), 2);
    UiInput::pointerMove(base.screenCentre() + glm::vec2(50, 0), 2);
    recorder.afterInput();
    up(base.screenCentre(), 2);
    recorder.afterInput();

    const json expected = json::parse(R"([
        {"press": "Play"}, {"release": "Play"},
        {"press": "Canvas/Panel/Play"}, {"release": "Canvas/Panel/Play"},
        {"joystick": [0.5, 0.0]}, {"joystick": [0.0, 0.0]}])");
    EXPECT_EQ(events(), expected);
}

}  // namespace
