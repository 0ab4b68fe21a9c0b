#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/joystick.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_input.h"
#include "ui_fixture.h"

using namespace platform;

namespace {

// Records callbacks as text in arrival order, so one comparison checks both which events came and
// their sequence. The click entry names the object in the event's hit, which may be a child of the
// object that holds the probe.
class Probe : public Component, public PointerHandler {
  public:
    std::vector<std::string> seen;
    void onPointerDown(const PointerEvent&) override { seen.push_back("down"); }
    void onPointerUp(const PointerEvent&) override { seen.push_back("up"); }
    void onPointerClick(const PointerEvent& e) override {
        seen.push_back("click on " + (e.hit ? e.hit->name : std::string("nothing")));
    }
    void onPointerDrag(const PointerEvent&) override { seen.push_back("drag"); }
};

using Seen = std::vector<std::string>;
// The middle of the fixture's 1080 x 1920 screen. At that size a canvas unit is one pixel, so
// offsets from here can be compared directly with element sizes.
const glm::vec2 kCentre{540, 960};

TEST_F(UiTest, HitsTheFrontMostTargetUnlessSkippedOrBlocked) {
    Image& back = image("Back", {400, 400});
    Image& child = image(back.gameObject(), "Child", {100, 100});
    Image& front = image("Front", {200, 200});
    auto hitName = [](glm::vec2 p) {
        GameObject* hit = UiInput::hitTest(p);
        return hit ? hit->name : std::string("nothing");
    };
    EXPECT_EQ(hitName(kCentre), "Front");  // a later sibling covers the earlier one's children
    // 150 to the left is within Back's half width of 200 but outside Front's 100 and Child's 50.
    EXPECT_EQ(hitName(kCentre + glm::vec2(-150, 0)), "Back");
    EXPECT_EQ(hitName({10, 10}), "nothing");

    front.raycastTarget = false;
    EXPECT_EQ(hitName(kCentre), "Child");  // a child is in front of its parent
    // The group sits on Back and also governs Child below it, so with Front switched off as a
    // target nothing is left at the centre.
    CanvasGroup& group = *back.gameObject().addComponent<CanvasGroup>();
    group.blocksRaycasts = false;
    EXPECT_EQ(hitName(kCentre), "nothing");
    // Front is a sibling of Back, outside the group, so it can be hit while the group lets
    // pointers through.
    front.raycastTarget = true;
    EXPECT_EQ(hitName(kCentre), "Front");
    group.blocksRaycasts = true;
    // An inactive object and a disabled image both drop out of the hit test, which leaves Back
    // alone at the centre.
    child.gameObject().setActive(false);
    front.enabled(false);
    EXPECT_EQ(hitName(kCentre), "Back");

    // Canvases stack by sort order, whatever their creation order.
    Canvas& overlay = makeCanvas("Overlay", 1);
    image(overlay.gameObject(), "Cover", {1080, 1920});
    EXPECT_EQ(hitName(kCentre), "Cover");
    // Raising this canvas from 0 to 2 puts it above Overlay's 1, so the order is read at hit time
    // and not fixed at creation.
    canvas.sortOrder = 2;
    EXPECT_EQ(hitName(kCentre), "Back");
}

TEST_F(UiTest, PointerEventsReachTheNearestHandlerAndClickNeedsTheSameObject) {
    Image& panel = image("Panel", {400, 400});
    image(panel.gameObject(), "Icon", {100, 100});
    // The probe is on the parent while the presses land on Icon, so the events have to climb one
    // level to reach it.
    Probe& probe = *panel.gameObject().addComponent<Probe>();

    UiInput::pointerDown(kCentre);
    // The pointer ends 20 from the centre, still within Icon's half width of 50, so press and
    // release share an object and the click follows the up.
    UiInput::pointerMove(kCentre + glm::vec2(20, 0));
    UiInput::pointerUp(kCentre + glm::vec2(20, 0));
    EXPECT_EQ(probe.seen, (Seen{"down", "drag", "up", "click on Icon"}));

    probe.seen.clear();
    UiInput::pointerDown(kCentre);
    // The handler that took the press still gets its up, even though the release point is far from
    // it.
    UiInput::pointerUp({10, 10});  // released off the panel: no click
    EXPECT_EQ(probe.seen, (Seen{"down", "up"}));

    probe.seen.clear();
    probe.enabled(false);
    UiInput::pointerDown(kCentre);
    UiInput::pointerUp(kCentre);
    EXPECT_TRUE(probe.seen.empty());
}

TEST_F(UiTest, TapByNameClicksAButtonThroughTheHitTest) {
    // Bar has no image of its own. It is there to carry the group above the button.
    GameObject& bar = element("Bar", {1080, 300}).gameObject();
    image(bar, "Play", {200, 100});
    auto& button = *world.findObject("Play")->addComponent<Button>();
    int clicks = 0;
    // The lambda holds a reference to the local counter, so taps may be raised only while this
    // test body is running.
    button.onClick.listeners().add(this, [&] { ++clicks; });

    Input::tapNamed().raise("Play");
    EXPECT_EQ(clicks, 1);

    CanvasGroup& group = *bar.addComponent<CanvasGroup>();
    // The group's flag and the button's own flag are switched off one at a time, so each must stop
    // a tap by itself. The count is read once after both and is still 1 from the first tap.
    group.interactable = false;
    Input::tapNamed().raise("Play");
    group.interactable = true;
    button.interactable = false;
    Input::tapNamed().raise("Play");
    button.interactable = true;
    EXPECT_EQ(clicks, 1);

    // A panel drawn over the button takes the tap, until its group lets pointers through.
    Image& cover = image("Cover", {1080, 1920});
    Input::tapNamed().raise("Play");
    EXPECT_EQ(clicks, 1);
    cover.gameObject().addComponent<CanvasGroup>()->blocksRaycasts = false;
    Input::tapNamed().raise("Play");
    EXPECT_EQ(clicks, 2);

    EXPECT_FALSE(UiInput::tapNamed("Missing"));
    // Play exists but was only tapped, so there is no held press to release.
    EXPECT_FALSE(UiInput::releaseNamed("Play"));
}

TEST_F(UiTest, EventTriggerAddedAtRunTimeHearsPointers) {
    // Half the reference size, so canvas points and pixels differ and the test can tell which of
    // them an event carries.
    Canvas::setScreenSize(540, 960);
    GameObject& area = image("DebugArea", {200, 200}).gameObject();
    auto* trigger = area.addComponent<EventTrigger>();
    std::vector<std::string> heard;
    std::vector<glm::vec2> clickedAt;
    trigger->downListeners.add(this, [&](const PointerEvent&) { heard.push_back("down"); });
    trigger->upListeners.add(this, [&](const PointerEvent&) { heard.push_back("up"); });
    trigger->clickListeners.add(this, [&](const PointerEvent& e) {
        heard.push_back("click");
        clickedAt.push_back(e.position);
    });
    int sceneClicks = 0;
    // A second route for the same click: this event must fire along with clickListeners, once per
    // tap.
    trigger->pointerClick.listeners().add(this, [&] { ++sceneClicks; });

    Input::tapAt().raise({540, 960});  // reference canvas point: the screen's centre
    EXPECT_EQ(heard, (Seen{"down", "up", "click"}));
    ASSERT_EQ(clickedAt.size(), 1u);
    // The tap was given in canvas units and the event reports pixels: (540, 960) times 0.5 is
    // (270, 480).
    EXPECT_EQ(clickedAt[0], glm::vec2(270, 480));
    EXPECT_EQ(sceneClicks, 1);

    heard.clear();
    // A named press stays down until the matching release, so up and click must not be heard yet.
    Input::pressNamed().raise("DebugArea");
    EXPECT_EQ(heard, (Seen{"down"}));
    Input::releaseNamed().raise("DebugArea");
    EXPECT_EQ(heard, (Seen{"down", "up", "click"}));

    heard.clear();
    // Far outside the 200-unit square at the centre, so the trigger must stay silent.
    Input::tapAt().raise({10, 10});
    EXPECT_TRUE(heard.empty());
}

}  // namespace

namespace {

// 48 dp on the 1080-wide screen, whose short side spans 360 dp: 144 pixels.
TEST_F(UiTest, ASmallControlTakesFingersWithin48DpOfItsCentreUnlessSomethingIsDrawnInFront) {
    image("Backdrop", {1080, 1920});  // no handler: it only stops pointers
    Image& small = image("Small", {60, 60});
    small.gameObject().addComponent<Probe>();
    Image& neighbour = image("Neighbour", {200, 200}, {150, 0});  // drawn from 590 to 790
    neighbour.gameObject().addComponent<Probe>();
    const auto hitName = [](glm::vec2 p) {
        GameObject* hit = UiInput::hitTest(p);
        return hit ? hit->name : std::string("nothing");
    };
    EXPECT_FLOAT_EQ(UiInput::minTouchSize(), 144);
    EXPECT_EQ(hitName(kCentre + glm::vec2(0, 70)), "Small");      // past its 30 drawn, within 72
    EXPECT_EQ(hitName(kCentre + glm::vec2(0, 75)), "Backdrop");   // beyond 72
    // At x 600 the point is within Small's reach, which ends at 612, but also past 590, where
    // Neighbour begins.
    EXPECT_EQ(hitName(kCentre + glm::vec2(60, 0)), "Neighbour");  // drawn there, so it keeps it

    // In landscape the short side is the height: 1080 pixels, 144 again.
    Canvas::setScreenSize(1920, 1080);
    EXPECT_FLOAT_EQ(UiInput::minTouchSize(), 144);
    // The centre is asked for because kCentre is the middle of the portrait screen only.
    const glm::vec2 centre = small.gameObject().getComponent<RectTransform>()->screenCentre();
    EXPECT_EQ(hitName(centre + glm::vec2(0, 70)), "Small");  // drawn 34 pixels wide here
    Canvas::setScreenSize(1080, 1920);

    // A panel drawn in front keeps the finger; so does nothing, for a control scaled to nothing.
    Image& panel = image("Panel", {1080, 200}, {0, -140});  // covers 1000 to 1200
    // The point is at y 1030, inside both the panel and Small's reach, which ends at 1032.
    // Anchored y grows upwards and screen y downwards, so -140 puts the panel's centre at 1100.
    EXPECT_EQ(hitName(kCentre + glm::vec2(0, 70)), "Panel");
    panel.gameObject().setActive(false);
    small.gameObject().transform().localScale(glm::vec3(0));
    // 20 from the centre is well within 72, so it is the zero scale that keeps Small from taking
    // the finger.
    EXPECT_EQ(hitName(kCentre + glm::vec2(0, 20)), "Backdrop");
}

// A nested canvas that overrides sorting is hit and drawn at its own sort order, not in its place
// among its parent's children; the groups above it still count.
TEST_F(UiTest, ANestedLayerIsHitAndDrawnAtItsOwnSortOrder) {
    Image& banner = image("Banner", {400, 400});
    banner.gameObject().setActive(false);
    Canvas& layer = *banner.gameObject().addComponent<Canvas>();
    layer.overrideSorting = true;
    layer.sortOrder = 5;
    banner.gameObject().setActive(true);
    Canvas& overlay = makeCanvas("Overlay", 1);
    Image& cover = image(overlay.gameObject(), "Cover", {1080, 1920});
    EXPECT_EQ(UiInput::hitTest(kCentre), &banner.gameObject());
    const std::vector<UiDrawItem> items = buildUiDrawList();
    EXPECT_EQ(items.back().image, &banner);
    EXPECT_EQ(std::count_if(items.begin(), items.end(),
                            [&](const UiDrawItem& item) { return item.image == &banner; }),
              1);
    layer.sortOrder = 0;
    EXPECT_EQ(UiInput::hitTest(kCentre), &cover.gameObject());
    EXPECT_EQ(buildUiDrawList().back().image, &cover);

    layer.sortOrder = 5;
    canvas.gameObject().addComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(UiInput::hitTest(kCentre), &cover.gameObject());
}

// Of several screens that hold the pointers, the one drawn in front has them, whichever opened
// last; a finger held on what they cover is let go without a click, and the joystick reads zero.
TEST_F(UiTest, TheScreenDrawnInFrontTakesThePointers) {
    Image& play = image("Play", {200, 200});
    Probe& probe = *play.gameObject().addComponent<Probe>();
    Joystick& stick =
        *element("Stick", {300, 300}, {0, -700}).gameObject().addComponent<Joystick>();
    Input::joystickAxes({1, 0});
    GameObject& card =
        image(makeCanvas("Cards", 5).gameObject(), "Card", {300, 300}, {0, 500}).gameObject();
    GameObject& sheet =
        image(makeCanvas("Sheets", 3).gameObject(), "Sheet", {1080, 600}, {0, -500}).gameObject();
    const glm::vec2 cardCentre = card.getComponent<RectTransform>()->screenCentre();
    const glm::vec2 sheetCentre = sheet.getComponent<RectTransform>()->screenCentre();

    UiInput::pointerDown(kCentre);
    UiInput::captureFor(card);
    EXPECT_EQ(probe.seen, (Seen{"down", "up"}));
    EXPECT_EQ(stick.axes(), glm::vec2(0));
    UiInput::captureFor(sheet);  // opened later, drawn behind
    EXPECT_EQ(UiInput::hitTest(cardCentre), &card);
    EXPECT_EQ(UiInput::hitTest(sheetCentre), nullptr);
    UiInput::endCapture(card);
    EXPECT_EQ(UiInput::hitTest(sheetCentre), &sheet);
    EXPECT_EQ(UiInput::hitTest(kCentre), nullptr);
    UiInput::endCapture(sheet);
    EXPECT_EQ(UiInput::hitTest(kCentre), &play.gameObject());
    EXPECT_EQ(stick.axes(), glm::vec2(1, 0));
}

}  // namespace
