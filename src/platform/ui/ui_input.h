#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/ui/ui_rect.h"

namespace platform {

class GameObject;
class RectTransform;

// Routes pointers to the interface of the current world. Window touches and the mouse come in
// as screen pixels (origin top left); scripted presses and taps come from Input, by element name
// or as a point of the reference canvas, and go through the same hit test, so an element covered
// by another one, or in a group that lets raycasts through, stays out of reach.
class UiInput {
  public:
    // Connects Input's named presses, releases and taps and its point taps; done once, when the
    // first canvas is enabled.
    static void install();

    // pointerId tells fingers apart; a second down on a held id releases it first.
    static void pointerDown(glm::vec2 screenPoint, int pointerId = 0);
    static void pointerMove(glm::vec2 screenPoint, int pointerId = 0);
    static void pointerUp(glm::vec2 screenPoint, int pointerId = 0);

    // The front-most element under a screen point that pointers can hit: an enabled Image with
    // raycastTarget, or a Joystick; failing a control drawn there, one whose touch area is. Later
    // siblings and children are in front of earlier ones and of their parents; canvases with a
    // higher sortOrder in front of the others.
    static GameObject* hitTest(glm::vec2 screenPoint);
    // Touch targets are at least 48 dp each way, centred on what is drawn: a control drawn
    // smaller takes pointers that land within that size of it. The screen's short side is taken
    // as 360 dp, the narrowest phone's, whatever the window.
    static constexpr float kMinTouchDp = 48.0f;
    static constexpr float kShortSideDp = 360.0f;
    static float minTouchSize();  // in screen pixels
    static UiRect touchArea(const RectTransform& rect);

    // The element whose handlers a pointer going down at this screen point would reach.
    static GameObject* receiverAt(glm::vec2 screenPoint);

    // A pointer at the centre of the active element with this name (or "Root/Child" path); false
    // and an error line when there is none, or when releasing one not pressed by name.
    static bool pressNamed(const std::string& name);
    static bool releaseNamed(const std::string& name);
    static bool tapNamed(const std::string& name);
    // While a screen covers the game (a card, a panel, a test ad, a question), pointers reach
    // only the interface under its root: pointers held elsewhere are let go without a click and
    // the joystick reads (0, 0). Of several screens up at once, the one drawn in front has them;
    // a destroyed root ends its capture.
    static void captureFor(GameObject& root);
    static void endCapture(GameObject& root);
    // Pointers and the keyboard's axes are kept from this object by such a screen.
    static bool isCapturedAway(const GameObject& object);

    // A tap at a point of the 1080 x 1920 reference canvas, origin top left.
    static void tapAt(glm::vec2 referencePoint);
    // The screen pixel at the same fraction of the screen as a reference-canvas point.
    static glm::vec2 referenceToScreen(glm::vec2 referencePoint);
};

}  // namespace platform
