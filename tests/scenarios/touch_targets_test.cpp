/*
 * Checks that a finger landing near a control's centre is received by that control, in each scene
 * of the build list and at six screen sizes. Each scene is loaded once and stepped, then its
 * controls and modal cards are gathered. For each size, every control still alive has its
 * ancestors switched on and unrelated cards switched off, is probed at five points through
 * UiInput, and has the touched objects put back. Putting them back matters because controls share
 * panels, and the same loaded scene serves all six sizes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/prefs/prefs_store.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/modal_panel.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_input.h"
#include "support/engine_fixture.h"

using namespace platform;

namespace {

// Walks up the parents, so an object reaches itself as well as its ancestors. A null object
// reaches nothing.
bool reaches(const GameObject* object, const GameObject& root) {
    for (const Transform* at = object ? &object->transform() : nullptr; at; at = at->parent())
        if (&at->gameObject() == &root) return true;
    return false;
}

// The cast finds a handler on a component of whatever class. The RectTransform is required because
// the test reads the control's screen centre from it.
bool isControl(const GameObject& object) {
    return object.getComponent<RectTransform>() &&
           std::any_of(object.components().begin(), object.components().end(),
                       [](const auto& c) { return dynamic_cast<PointerHandler*>(c.get()); });
}

// Every control of every shipped scene, shown or not yet shown (pause panel, end screens,
// tutorial, debug panel, ads' screens), takes a finger anywhere within 48 dp of its centre, at
// phone sizes upright and on their side. A dp is measured here on its own: the screen's short
// side spans 360 of them.
class TouchTargets : public EngineTest {
  protected:
    // Screen size and preferences are static state that would carry over into later tests. This
    // also runs when an ASSERT ends the test early.
    void TearDown() override {
        world.clearAll();
        Canvas::setScreenSize(1080, 1920);
        Prefs::deleteAll();
    }
};

TEST_F(TouchTargets, EveryShippedControlTakesAFingerWithin48DpOfItsCentreAtEveryPhoneSize) {
    std::string error;
    ASSERT_TRUE(SceneManager::loadBuildList(error)) << error;
    int checked = 0;
    for (int index = 0; index < SceneManager::sceneCountInBuildSettings(); ++index) {
        // Each scene starts without preferences left by the one before.
        Prefs::deleteAll();
        std::vector<std::string> errors;
        ASSERT_TRUE(SceneManager::loadNow(std::to_string(index), errors))
            << testing::PrintToString(errors);
        step(2);
        std::vector<Ref<GameObject>> controls;
        std::vector<Ref<GameObject>> cards;
        for (const auto& object : World::current().objects()) {
            if (isControl(*object)) controls.emplace_back(object.get());
            if (object->getComponent<ModalPanel>()) cards.emplace_back(object.get());
        }
        for (const glm::ivec2 screen :
             {glm::ivec2(1080, 1920), glm::ivec2(720, 1280), glm::ivec2(1080, 2400),
              glm::ivec2(1920, 1080), glm::ivec2(1280, 720), glm::ivec2(2400, 1080)}) {
            Canvas::setScreenSize(screen.x, screen.y);
            step();  // the canvases fit the new screen
            // Half of 48 dp in pixels: 1080 * 24 / 360 = 72 on a 1080x1920 screen, 48 on 720x1280.
            const float halfTarget = std::min(screen.x, screen.y) * 24.0f / 360.0f;
            for (const Ref<GameObject>& control : controls) {
                if (!control) continue;
                // Show the control as a player meets it: its panels up, popped to full size.
                struct Saved {
                    GameObject* object;
                    bool active;
                    glm::vec3 scale;
                };
                // Order matters: the control, its ancestors up to the root, then unrelated cards.
                // Raw pointers suffice, as no frame is stepped before the state is restored.
                std::vector<Saved> chain;
                for (Transform* at = &control->transform(); at; at = at->parent())
                    chain.push_back(
                        {&at->gameObject(), at->gameObject().activeSelf(), at->localScale()});
                // A card up elsewhere (level 1 opens on one) would hold every finger.
                for (const Ref<GameObject>& card : cards)
                    if (card && !reaches(control.get(), *card))
                        chain.push_back(
                            {card.get(), card->activeSelf(), card->transform().localScale()});
                // Backwards, so cards go down first, then the ancestors come up from the root to
                // the control.
                for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                    if (!reaches(control.get(), *it->object)) {
                        it->object->setActive(false);
                        continue;
                    }
                    it->object->setActive(true);
                    if (!it->object->getComponent<Canvas>())  // a canvas's scale fits the screen
                        it->object->transform().localScale(glm::vec3(1));
                }
                const std::string where = SceneManager::activeSceneName() + " " +
                                          std::to_string(screen.x) + "x" +
                                          std::to_string(screen.y) + " " + control->name;
                const glm::vec2 centre = control->getComponent<RectTransform>()->screenCentre();
                // Two pixels inside the edge, so 70 from the centre when halfTarget is 72.
                const float reach = halfTarget - 2;
                for (const glm::vec2 offset :
                     {glm::vec2(0), glm::vec2(reach, 0), glm::vec2(-reach, 0), glm::vec2(0, reach),
                      glm::vec2(0, -reach)}) {
                    // The receiver must be the control itself; a parent or child taking the touch
                    // fails.
                    GameObject* got = UiInput::receiverAt(centre + offset);
                    EXPECT_EQ(got, control.get())
                        << where << " at offset " << offset.x << "," << offset.y << " reaches "
                        << (got ? got->name : std::string("nothing"));
                }
                ++checked;
                for (const Saved& saved : chain) {
                    if (!saved.object->getComponent<Canvas>())
                        saved.object->transform().localScale(saved.scale);
                    saved.object->setActive(saved.active);
                }
            }
        }
    }
    // Counts control and size pairs, so empty lists cannot pass unnoticed. Nine controls at six
    // sizes give 54.
    EXPECT_GT(checked, 50);
}

}  // namespace
