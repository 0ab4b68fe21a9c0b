/*
 * Checks the limits on an image's fill amount and the flat list of draw items built from the
 * canvases: its order, inherited alpha and screen placement. The tests call buildUiDrawList again
 * after each change, so a new alpha, enabled or active state must show in the next list. Items are
 * matched by the image or text they point to.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_draw_list.h"
#include "ui_fixture.h"

using namespace platform;

namespace {

TEST_F(UiTest, FillAmountStaysWithinZeroAndOne) {
    Image& bar = image("Bar", {100, 20});
    for (Image::FillMethod method : {Image::FillMethod::Horizontal, Image::FillMethod::Radial360}) {
        bar.fillMethod = method;
        // NaN compares false with every number, so a clamp made only of comparisons can let it
        // through. Here it must read back as 0.
        const std::pair<float, float> cases[] = {{-0.5f, 0}, {0.25f, 0.25f}, {1.7f, 1}, {NAN, 0}};
        for (const auto& [set, read] : cases) {
            bar.fillAmount(set);
            EXPECT_EQ(bar.fillAmount(), read) << "set " << set;
        }
        // A running total saturates, as the progress bar's weighted sum relies on.
        bar.fillAmount(0.8f);
        // 0.8 + 0.5 is 1.3, which must be stored as exactly 1.
        bar.fillAmount(bar.fillAmount() + 0.5f);
        EXPECT_EQ(bar.fillAmount(), 1.0f);
    }
}

TEST_F(UiTest, DrawListIsBackToFrontWithGroupAlphaInherited) {
    Canvas& overlay = makeCanvas("Overlay", 1);
    // Popup is created before the panel yet expected last, so creation order cannot explain the
    // result.
    Image& popup = image(overlay.gameObject(), "Popup", {100, 100});
    Image& panel = image("Panel", {400, 400});
    Image& icon = image(panel.gameObject(), "Icon", {100, 100});
    icon.colour = {1, 1, 1, 0.8f};
    auto* caption = element("Caption", {200, 50}).gameObject().addComponent<Text>();

    CanvasGroup& outer = *panel.gameObject().addComponent<CanvasGroup>();
    CanvasGroup& inner = *icon.gameObject().addComponent<CanvasGroup>();
    outer.alpha = 0.5f;
    inner.alpha = 0.5f;

    std::vector<UiDrawItem> items = buildUiDrawList();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].image, &panel);  // the lower sort order first, parents before children
    EXPECT_EQ(items[1].image, &icon);
    EXPECT_EQ(items[2].text, caption);
    EXPECT_EQ(items[3].image, &popup);
    EXPECT_FLOAT_EQ(items[0].colour.a, 0.5f);
    // The icon's own 0.8 times both groups: 0.8 * 0.5 * 0.5 = 0.2. The panel is under the outer
    // group alone and stays at 0.5.
    EXPECT_FLOAT_EQ(items[1].colour.a, 0.2f);
    // Only the groups count here, 0.5 * 0.5, without the icon's colour.
    EXPECT_FLOAT_EQ(CanvasGroup::alphaAt(icon.gameObject()), 0.25f);

    inner.enabled(false);
    // A disabled group no longer multiplies, so 0.8 * 0.5 = 0.4 remains.
    EXPECT_FLOAT_EQ(buildUiDrawList()[1].colour.a, 0.4f);
    outer.alpha = 1.5f;  // clamped
    EXPECT_FLOAT_EQ(buildUiDrawList()[1].colour.a, 0.8f);
    outer.alpha = 0;  // a transparent subtree is left out
    // Panel and Icon both go, leaving the caption and the popup.
    EXPECT_EQ(buildUiDrawList().size(), 2u);
    icon.gameObject().setActive(false);
    outer.alpha = 1;
    // The panel is back but its icon is inactive: panel, caption and popup.
    EXPECT_EQ(buildUiDrawList().size(), 3u);
}

TEST_F(UiTest, DrawItemsCarryScreenPlacement) {
    Canvas::setScreenSize(540, 960);
    Image& dial = image("Dial", {200, 100}, {100, 0});
    dial.transform().localRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    // The centre falls on pixel (320, 480). Taking off half of the 100 x 50 pixel size gives the
    // corner (270, 455).
    const UiDrawItem item = buildUiDrawList().at(0);
    // Centre at (540 + 100, 960) canvas units, halved on this screen; the size before rotation.
    EXPECT_TRUE(sameRect(item.rect, {{270, 455}, {100, 50}}));
    EXPECT_NEAR(item.rotation, 90, 1e-3);
    EXPECT_FLOAT_EQ(item.pixelScale, 0.5f);
}

}  // namespace
