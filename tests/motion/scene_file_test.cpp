/*
 * Loads a JSON scene holding the motion components and checks that its values reach the right
 * fields, then plays it and taps a button wired up by name. The fixture writes the text to a
 * temporary file first, because the scene manager loads from a path. Loading fills the world, the
 * test looks the components up there, and stepping runs their tweens, so a misread delay, distance
 * or binding shows up as a wrong position as well as a wrong field.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "motion/PanelSlideInAnim.h"
#include "motion/PanelSlideUpAnim.h"
#include "motion/ScaleSizeAlpha.h"
#include "motion/SettingButtonTween.h"
#include "motion/TextScaleAnimation.h"
#include "motion/UIShake.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/ui_input.h"
#include "support/engine_fixture.h"

namespace fs = std::filesystem;

namespace {

// Every component as a designer writes it: fields by name, eases by name, and a button bound to
// an operation by name.
const char* const kScene = R"({"name": "Motion", "objects": [
  {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": "panel", "name": "Panel", "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [400, 300]}},
      {"type": "PanelSlideInAnim", "fields": {"delayToAnimate": 0.2, "timeToAnimate": 0.4,
        "tweenType": "OutBack", "resetPointX": -800, "targetPointX": 10, "shouldDisable": true,
        "shouldDestroy": false, "shouldPlayOnPause": true, "shouldResetOnLaunch": true,
        "isAttachedWithTarget": true}}]},
    {"id": "sheet", "name": "Sheet", "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [400, 300]}},
      {"type": "PanelSlideUpAnim", "fields": {"delayToAnimate": 0, "timeToAnimate": 0.3,
        "tweenType": "InQuad", "resetPointY": -900, "targetPointY": 5, "shouldDisable": false,
        "shouldDestroy": true, "shouldPlayOnPause": false, "shouldResetOnLaunch": true,
        "scaleAnim": "pop", "isPausePanel": false}}]},
    {"id": "pop", "name": "Pop", "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [100, 100]}},
      {"type": "Image"},
      {"type": "ScaleSizeAlpha", "fields": {"targetTransform": "pop", "isAttachedWithTarget": false,
        "scaleVectorUp": [1, 1, 1], "scaleVectorDown": [0.5, 0.5, 0.5], "timeToScale": 0.3,
        "shouldReset": true, "shouldRepeat": false, "playOnPause": false, "shouldDisable": false,
        "shoulDestroy": false, "shouldGoScaleDown": false, "tweenType": "OutElastic",
        "tweenDownType": "InBack", "timeToStay": 1.5, "shouldChangeAPlha": true,
        "shouldIncrease": true, "sprite": "pop", "delay": 0.2, "isPausePanel": false}}]},
    {"id": "close", "name": "Close", "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [100, 100], "anchoredPosition": [0, -700]}},
      {"type": "Image"},
      {"type": "Button", "fields": {"onClick": [
        {"target": "panel", "component": "PanelSlideInAnim", "method": "SlideOut"},
        {"target": "close", "component": "SettingButtonTween", "method": "GoUp"}]}},
      {"type": "SettingButtonTween", "fields": {"target": "canvas", "timeToTween": 0.3,
        "tweenType": "OutBounce", "tweenTypeUp": "InSine", "delay": 0.1, "delayUp": 0.2}},
      {"type": "UIShake", "fields": {"scaleDown": [0.9, 0.9, 0.9], "scaleUp": [1.1, 1.1, 1.1],
        "timeToShate": 0.2, "repeateCount": 3, "easeType": "Punch"}},
      {"type": "TextScaleAnimation", "enabled": false, "fields": {"SizeUp": [1.2, 1.2, 1.2],
        "SizeDown": [0, 0, 0], "SizeShake": [1, 1, 1], "tweenSizeType": "OutQuad",
        "tweenShakeType": "Shake", "speed": 0.3, "delayForScaleDown": 0.25, "hasHeptic": true}}]}]},
  {"name": "Marker", "components": [
    {"type": "ScaleRepeate", "fields": {"scaleVectorUp": [2, 2, 2], "scaleVectorDown": [1, 1, 1],
      "timeToScale": 0.4, "delay": 0.1, "shouldRepeat": true, "shouldDisable": false,
      "tweenType": "InOutSine"}},
    {"type": "RotateMe", "fields": {"speed": 45}},
    {"type": "LookAtObject", "fields": {"target": "canvas"}},
    {"type": "Destroy", "fields": {"timeToDestroy": 30}}]}]})";

// Keeps the scene file on disk for the duration of one test: written in the constructor, removed
// in the destructor.
class MotionSceneTest : public EngineTest {
  protected:
    // The process id in the name keeps test processes running side by side from overwriting each
    // other's file. Within one process the name repeats, which works because each fixture removes
    // its file before the next is built.
    MotionSceneTest()
        : path(fs::temp_directory_path() / ("motion_" + std::to_string(getpid()) + ".json")) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before the test loads it.
        std::ofstream(path) << kScene;
    }
    ~MotionSceneTest() override { fs::remove(path); }

    fs::path path;
};

TEST_F(MotionSceneTest, EveryFieldReadsByNameAndButtonsReachTheOperations) {
    std::vector<std::string> errors;
    ASSERT_TRUE(platform::SceneManager::loadNow(path.string(), errors));
    // The message is evaluated only when the check fails, which means the list is not empty and
    // errors[0] exists.
    EXPECT_TRUE(errors.empty()) << errors[0];

    auto* slide = world.findComponent<PanelSlideInAnim>();
    auto* sheet = world.findComponent<PanelSlideUpAnim>();
    auto* pop = world.findComponent<ScaleSizeAlpha>();
    // This component is marked as not enabled in the scene, and it is expected to be present with
    // its fields filled all the same.
    auto* text = world.findObject("Canvas/Close")->getComponent<TextScaleAnimation>();
    // Ends the test here if a lookup failed, since the checks below dereference all four pointers.
    ASSERT_TRUE(slide && sheet && pop && text);
    EXPECT_EQ(slide->tweenType, platform::Ease::OutBack);
    EXPECT_TRUE(slide->shouldPlayOnPause);
    // The sheet names the id "pop", which appears later in the scene, so references must be
    // resolved after the objects have been created. The result has to be the very component found
    // above, not a copy.
    EXPECT_EQ(sheet->scaleAnim.get(), pop);
    EXPECT_EQ(pop->tweenDownType, platform::Ease::InBack);
    // The sprite is given as an object id too and arrives as the image on that object. The
    // lower-case "pop" is the id, "Pop" the object's name.
    EXPECT_EQ(pop->sprite->gameObject().name, "Pop");
    EXPECT_EQ(text->tweenShakeType, platform::Ease::Shake);
    EXPECT_EQ(text->SizeUp, glm::vec3(1.2f));

    // 40 frames of 1/60 s are about 0.67 s, just over the panel's delay plus slide, 0.2 + 0.4 =
    // 0.6 s.
    step(40);
    EXPECT_EQ(slide->transform().localPosition().x, 10);
    // The click runs two bindings, SlideOut on the panel and GoUp on the button itself; the checks
    // below follow the panel.
    ASSERT_TRUE(platform::UiInput::tapNamed("Close"));
    step(40);
    // The exit mirrors resetPointX, -800 giving 800, and shouldDisable from the scene then hides
    // the panel.
    EXPECT_EQ(slide->transform().localPosition().x, 800);
    EXPECT_FALSE(slide->gameObject().activeSelf());
}

}  // namespace
