/*
 * Checks where UI elements land on screen, how a horizontal group places its children, and how a
 * scene file becomes a working interface. Tests set anchors, pivots, sizes or group fields on
 * elements under the fixture's canvas, then compare the resulting screen rectangles with numbers
 * worked out by hand. Canvas offsets grow upwards while screen rectangles are measured from the
 * top left, so a positive y offset lowers the expected screen y. Group tests change a field or
 * child first and then trigger a layout by a step, a direct call or re-enabling. Scene tests parse
 * JSON, build objects from it and read the components back.
 */
#include <gtest/gtest.h>

#include "platform/object/data_node.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/horizontal_layout_group.h"
#include "platform/ui/joystick.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

using namespace platform;

namespace {

// The vectors and scale are inputs; the screen rectangle is the expected result, given as top-left
// corner and then size. Anchors and pivot are fractions with y up, so {0, 1} is the top left.
struct RectCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    float scale;
    UiRect screen;
};

// For "bottom right", the anchor is the canvas corner and the offset puts the pivot at x 1070, 10
// above the bottom. The 100 by 50 box therefore starts at x 970 and its top is at 1920 - 60 =
// 1860.
TEST_F(UiTest, RectanglesFollowAnchorsPivotAndScale) {
    const RectCase cases[] = {
        {"centred",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {100, 100},
         {0, 0},
         1,
         {{490, 910}, {100, 100}}},
        {"top left", {0, 1}, {0, 1}, {0, 1}, {200, 50}, {10, -20}, 1, {{10, 20}, {200, 50}}},
        {"bottom right", {1, 0}, {1, 0}, {1, 0}, {100, 50}, {-10, 10}, 1, {{970, 1860}, {100, 50}}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {-40, -40},
         {0, 0},
         1,
         {{20, 20}, {1040, 1880}}},
        {"top strip", {0, 1}, {1, 1}, {.5f, 1}, {0, 200}, {0, 0}, 1, {{0, 0}, {1080, 200}}},
        {"doubled about a corner pivot",
         {0, 0},
         {0, 0},
         {0, 0},
         {100, 100},
         {0, 0},
         2,
         {{0, 1720}, {200, 200}}},
    };
    for (const RectCase& c : cases) {
        RectTransform& rect = element(c.name, {100, 100});
        rect.anchorMin(c.anchorMin);
        rect.anchorMax(c.anchorMax);
        rect.pivot(c.pivot);
        // The size delta is added to the span between the anchors. With both anchors on one point
        // it is the size itself; stretched over the canvas, -40 gives 1080 - 40 = 1040 by 1920 -
        // 40 = 1880.
        rect.sizeDelta(c.sizeDelta);
        rect.anchoredPosition(c.anchoredPosition);
        // Scaling keeps the pivot fixed. The doubled box has its pivot at the bottom-left corner,
        // so it grows right and up, and its top moves to 1920 - 200 = 1720.
        rect.transform().localScale({c.scale, c.scale, 1});
        EXPECT_TRUE(sameRect(rect.screenRect(), c.screen)) << c.name;
        EXPECT_TRUE(sameRect(rect.canvasRect(), c.screen)) << c.name;  // scale 1 screen
    }
}

TEST_F(UiTest, ParentsCarryTheirChildren) {
    RectTransform& panel = element("Panel", {400, 400});
    RectTransform& corner = element(panel.gameObject(), "Corner", {50, 50}, {-10, -10});
    corner.anchorMin({1, 1});
    corner.anchorMax({1, 1});
    corner.pivot({1, 1});
    corner.anchoredPosition({-10, -10});
    // The centred panel spans x 340 to 740 and y 760 to 1160. The child's top-right pivot sits 10
    // inside that corner, at (730, 770), so its left edge is 680.
    EXPECT_TRUE(sameRect(corner.screenRect(), {{680, 770}, {50, 50}}));

    // A resized parent keeps its children where they are anchored.
    panel.sizeDelta({600, 600});
    EXPECT_EQ(corner.anchoredPosition(), glm::vec2(-10, -10));
    // The panel's top-right corner is now (840, 660), which moves the child's pivot to (830, 670)
    // though its offset is unchanged.
    EXPECT_TRUE(sameRect(corner.screenRect(), {{780, 670}, {50, 50}}));

    // Moving the Transform is moving the anchored position.
    corner.transform().localPosition(corner.transform().localPosition() + glm::vec3(-5, 0, 0));
    EXPECT_EQ(corner.anchoredPosition(), glm::vec2(-15, -10));

    // Scale applies about the pivot, to the children too.
    panel.transform().localScale({0.5f, 0.5f, 1});
    EXPECT_TRUE(sameRect(panel.screenRect(), {{390, 810}, {300, 300}}));
    // The panel's right edge is now 690 and its top 810. The child's offset is halved along with
    // its size: 690 - 15 * 0.5 = 682.5 for its right edge, less 25 gives 657.5, and 810 + 5 = 815.
    EXPECT_TRUE(sameRect(corner.screenRect(), {{657.5f, 815}, {25, 25}}));
    EXPECT_TRUE(corner.containsScreenPoint({670, 820}));
    EXPECT_FALSE(corner.containsScreenPoint({650, 820}));
}

TEST_F(UiTest, CanvasFitsTheScreenAndKeepsAnchoredElementsAtTheirEdges) {
    RectTransform& topLeft = element("TopLeft", {200, 50});
    topLeft.anchorMin({0, 1});
    topLeft.anchorMax({0, 1});
    topLeft.pivot({0, 1});
    topLeft.anchoredPosition({10, -20});
    RectTransform& bottom = element("Bottom", {100, 50});
    bottom.anchorMin({1, 0});
    bottom.anchorMax({1, 0});
    bottom.pivot({1, 0});
    bottom.anchoredPosition({-10, 10});

    // Half the reference size in both directions, so the factor is 0.5 whichever side decides it.
    // Screen rectangles halve while canvas rectangles stay in reference units.
    Canvas::setScreenSize(540, 960);
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 0.5f);
    EXPECT_TRUE(sameRect(topLeft.screenRect(), {{5, 10}, {100, 25}}));
    EXPECT_TRUE(sameRect(topLeft.canvasRect(), {{10, 20}, {200, 50}}));

    // A taller phone: the width sets the scale and the extra height goes to the middle.
    Canvas::setScreenSize(1080, 2340);
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1.0f);
    EXPECT_TRUE(sameRect(topLeft.screenRect(), {{10, 20}, {200, 50}}));
    EXPECT_TRUE(sameRect(bottom.screenRect(), {{970, 2280}, {100, 50}}));

    canvas.match = Canvas::ScaleMatch::Height;
    // Changing the match mode is a field assignment, so the fit is run again for the current
    // screen. The height now decides: 2340 / 1920 = 1.21875.
    canvas.fitScreen();
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 2340.0f / 1920.0f);
    // 110 and 60 are the element's size plus its 10 margin, so the far edges of the element are
    // scaled together with the gap to the screen corner.
    EXPECT_TRUE(sameRect(bottom.screenRect(),
                         {{1080 - 110 * 2340.0f / 1920.0f, 2340 - 60 * 2340.0f / 1920.0f},
                          {100 * 2340.0f / 1920.0f, 50 * 2340.0f / 1920.0f}}));
}

// Gives each test a fresh row of three cells, 100, 50 and 100 wide, already laid out with spacing
// 10 and left padding 5.
class LayoutGroupTest : public UiTest {
  protected:
    LayoutGroupTest() : row(element("Row", {400, 100})) {
        group = row.gameObject().addComponent<HorizontalLayoutGroup>();
        group->spacing = 10;
        group->paddingLeft = 5;
        for (glm::vec2 size : {glm::vec2(100, 100), glm::vec2(50, 60), glm::vec2(100, 100)})
            cells.push_back(&element(row.gameObject(), "Cell", size));
        // The step lets the group place the cells, so tests can read positions straight away.
        step();
    }
    float left(std::size_t cell) const { return cells[cell]->screenRect().position.x; }

    // A reference member, so it has to be bound in the initialiser list, before the constructor
    // body adds the group and cells to it.
    RectTransform& row;  // spans x 340..740, y 910..1010 on screen
    HorizontalLayoutGroup* group = nullptr;
    // Non-owning pointers in sibling order; the index passed to left() counts in this order,
    // inactive cells included.
    std::vector<RectTransform*> cells;
};

TEST_F(LayoutGroupTest, LaysOutActiveChildrenLeftToRightAgainAfterEachChange) {
    // The first cell starts at 340 + 5. Each later one adds the previous width and the spacing:
    // 345 + 100 + 10 = 455, then 455 + 50 + 10 = 515.
    EXPECT_FLOAT_EQ(left(0), 345);
    EXPECT_FLOAT_EQ(left(1), 455);
    EXPECT_FLOAT_EQ(left(2), 515);
    EXPECT_FLOAT_EQ(cells[1]->screenRect().position.y, 910);

    cells[1]->gameObject().setActive(false);
    step();
    // An inactive child takes up neither width nor spacing, so the third cell moves into the
    // second one's place.
    EXPECT_FLOAT_EQ(left(2), 455);

    cells[1]->gameObject().setActive(true);
    cells.push_back(&element(row.gameObject(), "Added", {40, 40}));
    step();
    // The reactivated cell returns to its old place between its siblings, and the added one
    // follows at 515 + 100 + 10 = 625.
    EXPECT_FLOAT_EQ(left(2), 515);
    EXPECT_FLOAT_EQ(left(3), 625);

    // Disabling and re-enabling the group lays out at once, without waiting for a frame.
    group->spacing = -20;
    group->enabled(false);
    group->enabled(true);
    // Negative spacing overlaps neighbours: 345 + 100 - 20 = 425.
    EXPECT_FLOAT_EQ(left(1), 425);
}

TEST_F(LayoutGroupTest, AlignsTheRowOrSharesSpareWidth) {
    group->childAlignment = UiAlignment::MiddleCentre;
    group->layout();
    // 395 inside the padding, 270 used: the row starts 62.5 in; the short cell is centred.
    EXPECT_FLOAT_EQ(left(0), 340 + 5 + 62.5f);
    // The 60-high cell has 40 spare in the 100-high row, so it starts 20 below the row's top at
    // 910.
    EXPECT_FLOAT_EQ(cells[1]->screenRect().position.y, 930);

    group->childAlignment = UiAlignment::UpperLeft;
    group->childForceExpandWidth = true;
    group->layout();
    // The 125 left over from 395 - 270 is split equally among the three cells, about 41.67 each.
    // Each cell starts at the left of its widened slot, so the first does not move and the third
    // is pushed by two shares.
    const float extra = 125.0f / 3;
    EXPECT_FLOAT_EQ(left(0), 345);
    EXPECT_NEAR(left(1), 345 + 100 + extra + 10, 1e-3);
    EXPECT_NEAR(left(2), 345 + 150 + 2 * extra + 20, 1e-3);
}

TEST_F(UiTest, SceneFileBuildsAnInterface) {
    const std::string scene = R"({"name": "Hud", "objects": [
        {"id": "canvas", "name": "HudCanvas", "components": [
            {"type": "Canvas", "fields": {"sortOrder": 2}}],
         "children": [
            {"name": "TopBar", "components": [
                {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1],
                    "pivot": [0.5, 1], "sizeDelta": [-20, 100], "anchoredPosition": [0, -10]}},
                {"type": "CanvasGroup", "fields": {"alpha": 0.5, "blocksRaycasts": false}},
                {"type": "HorizontalLayoutGroup", "fields": {"spacing": -20, "childAlignment": 4}}],
             "children": [
                {"name": "Meter", "components": [
                    {"type": "RectTransform", "fields": {"sizeDelta": [80, 80]}},
                    {"type": "Image", "fields": {"colour": [1, 0, 0, 1], "sprite": "💨",
                        "fillMethod": 2, "fillAmount": 1.5, "raycastTarget": false}}]},
                {"name": "Coins", "components": [
                    {"type": "RectTransform", "fields": {"anchorMin": [0, 0]}},
                    {"type": "Text", "fields": {"text": "12", "fontSize": 48, "alignment": 5,
                        "bold": true, "outline": true}}]}]},
            {"name": "Stick", "components": [
                {"type": "RectTransform", "fields": {"sizeDelta": [300, 300]}},
                {"type": "Joystick", "fields": {"handleRange": 150, "knob": "knob"}}],
             "children": [{"id": "knob", "name": "Knob", "components": [{"type": "RectTransform"}]}]},
            {"name": "Play", "components": [
                {"type": "RectTransform"}, {"type": "Image"},
                {"type": "Button", "fields": {"interactable": false,
                    "onClick": [{"target": "canvas", "component": "Canvas", "method": "Ping"}]}},
                {"type": "EventTrigger", "fields": {"pointerClick": []}}]}]}]})";
    DataNode root;
    std::string error;
    ASSERT_TRUE(DataNode::parse(scene, "Hud.json", root, error)) << error;
    SceneLoader loader(world);
    ASSERT_TRUE(loader.buildScene(root)) << ::testing::PrintToString(loader.errors());
    // Activation comes after a successful build, when the whole tree from the file exists.
    loader.activateBuilt();

    const GameObject* topBar = world.findObject("HudCanvas/TopBar");
    ASSERT_NE(topBar, nullptr);
    const RectTransform& bar = *topBar->getComponent<RectTransform>();
    // Stretched across the width, 1080 - 20 = 1060 leaves 10 on each side, and the offset of -10
    // from the top edge puts the bar at y 10.
    EXPECT_TRUE(sameRect(bar.screenRect(), {{10, 10}, {1060, 100}}));
    EXPECT_EQ(bar.anchoredPosition(), glm::vec2(0, -10));
    EXPECT_FLOAT_EQ(topBar->getComponent<CanvasGroup>()->alpha, 0.5f);
    EXPECT_FLOAT_EQ(topBar->getComponent<HorizontalLayoutGroup>()->spacing, -20);

    const Image& meter = *world.findObject("Meter")->getComponent<Image>();
    EXPECT_EQ(meter.sprite.name, "💨");
    EXPECT_FALSE(meter.sprite.isAsset());
    EXPECT_EQ(meter.fillMethod, Image::FillMethod::Radial360);
    // The file asks for 1.5; the fill amount is held to 1.
    EXPECT_EQ(meter.fillAmount(), 1.0f);
    EXPECT_FALSE(meter.raycastTarget);
    EXPECT_EQ(meter.colour, glm::vec4(1, 0, 0, 1));

    const Text& coins = *world.findObject("Coins")->getComponent<Text>();
    EXPECT_EQ(coins.text, "12");
    EXPECT_EQ(coins.alignment, UiAlignment::MiddleRight);
    EXPECT_TRUE(coins.bold && coins.outline);

    const Joystick& stick = *world.findObject("Stick")->getComponent<Joystick>();
    EXPECT_FLOAT_EQ(stick.handleRange, 150);
    // The file names the knob by object id, and the loader turns that into the component of the
    // type the field wants, even though the object is declared after the joystick.
    EXPECT_EQ(stick.knob.get(), world.findObject("Knob")->getComponent<RectTransform>());
    const GameObject& play = *world.findObject("Play");
    EXPECT_FALSE(play.getComponent<Button>()->interactable);
    EXPECT_EQ(play.getComponent<Button>()->onClick.bindings().size(), 1u);
    EXPECT_NE(play.getComponent<EventTrigger>(), nullptr);
    // Calling back() on an empty list is undefined, so the test stops here if no canvas is
    // registered.
    ASSERT_FALSE(Canvas::drawOrder().empty());
    EXPECT_EQ(Canvas::drawOrder().back()->sortOrder, 2);
}

TEST_F(UiTest, BadInterfaceFieldsAreReportedWithTheirPlace) {
    const std::string scene = R"({"name": "Bad", "objects": [{"name": "C", "components": [
        {"type": "Canvas"}, {"type": "Image", "fields": {"sprite": 5}},
        {"type": "RectTransform", "fields": {"anchoredPosition": [1]}}]}]})";
    DataNode root;
    std::string error;
    // The text is well-formed JSON, so parsing succeeds; the wrong field values only surface when
    // the scene is built.
    ASSERT_TRUE(DataNode::parse(scene, "Bad.json", root, error)) << error;
    SceneLoader loader(world);
    EXPECT_FALSE(loader.buildScene(root));
    // Both mistakes are collected in one build instead of stopping at the first. The count is
    // asserted because the checks below index the list.
    ASSERT_EQ(loader.errors().size(), 2u);
    // The message carries the source name given to parse and a zero-based path, so components[1]
    // is the Image.
    EXPECT_NE(loader.errors()[0].find("Bad.json: $.objects[0].components[1].fields.sprite"),
              std::string::npos)
        << loader.errors()[0];
    EXPECT_NE(loader.errors()[1].find("fields.anchoredPosition"), std::string::npos)
        << loader.errors()[1];
    // A failed build leaves no object from the file to be found in the world.
    EXPECT_EQ(world.findObject("C"), nullptr);
}

}  // namespace
