#include "platform/ui/ui_input.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/app/input.h"
#include "platform/app/log.h"
#include "platform/object/game_object.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"

namespace platform {

namespace {

constexpr glm::vec2 kReferenceCanvas{1080.0f, 1920.0f};

// One pointer being held down. The world is only compared by address, never followed, so it may
// outlive the world it names.
struct Press {
    const World* world = nullptr;
    Ref<GameObject> receiver;
    glm::vec2 position{0.0f};
};

// Held pointers by id. A down that reached no handler is recorded too, with an empty receiver.
std::unordered_map<int, Press>& presses() {
    static std::unordered_map<int, Press> held;
    return held;
}

// Scripted pointers get ids of their own, far from those of fingers and the mouse.
int newScriptedPointer() {
    static int next = 1 << 20;
    return next++;
}

// Which scripted pointer holds each name, from pressNamed until releaseNamed.
std::unordered_map<std::string, int>& pressedByName() {
    static std::unordered_map<std::string, int> pointers;
    return pointers;
}

// The roots of the screens that cover the game now, in the order they opened.
std::vector<Ref<GameObject>>& captureRoots() {
    static std::vector<Ref<GameObject>> roots;
    return roots;
}

// An object counts as under itself, so the capture root stays reachable.
bool isUnder(const GameObject& object, const GameObject& root) {
    for (const Transform* at = &object.transform(); at; at = at->parent())
        if (&at->gameObject() == &root) return true;
    return false;
}

// Looks at the object's own enabled components only; findFrontHit has already ruled out inactive
// objects.
bool takesPointers(const GameObject& object) {
    for (const auto& component : object.components()) {
        if (!component->enabled()) continue;
        if (const auto* image = dynamic_cast<const Image*>(component.get()))
            if (image->raycastTarget) return true;
        if (dynamic_cast<const Joystick*>(component.get())) return true;
    }
    return false;
}

GameObject* receiverFor(GameObject* hit);

// What a pointer at a screen point finds, walking in drawing order so that later finds are
// further in front: the front-most element it lands on, and the front-most control (an element
// with a handler) whose touch area, grown to the minimum touch size, it lands on.
struct Finds {
    const GameObject* capturedBy = nullptr;  // a screen over the game keeps the rest out
    GameObject* drawn = nullptr;
    int drawnOrder = -1;
    GameObject* touched = nullptr;
    int touchedOrder = -1;
    int order = 0;
};

bool letsRaycastsThrough(const GameObject& object) {
    for (const CanvasGroup* group : object.getComponents<CanvasGroup>())
        if (group->enabled() && !group->blocksRaycasts) return true;
    return false;
}

// A nested layer is walked on its own, so the groups above it are read here.
bool blockedAbove(const GameObject& layer) {
    for (const Transform* at = layer.transform().parent(); at; at = at->parent())
        if (letsRaycastsThrough(at->gameObject())) return true;
    return false;
}

void findFrontHit(GameObject& object, glm::vec2 point, Finds& finds) {
    if (!object.activeInHierarchy() || letsRaycastsThrough(object)) return;
    const bool reachable = !finds.capturedBy || isUnder(object, *finds.capturedBy);
    if (reachable && takesPointers(object))
        if (const RectTransform* rect = object.getComponent<RectTransform>()) {
            const int order = finds.order++;
            if (rect->containsScreenPoint(point)) {
                finds.drawn = &object;
                finds.drawnOrder = order;
            }
            if (UiInput::touchArea(*rect).contains(point) && receiverFor(&object)) {
                finds.touched = &object;
                finds.touchedOrder = order;
            }
        }
    for (Transform* child : object.transform().children())
        if (!Canvas::startsOwnLayer(child->gameObject()))
            findFrontHit(child->gameObject(), point, finds);
}

// Where each object comes in the drawing of the interface, back to front.
void numberInDrawingOrder(const GameObject& object,
                          std::unordered_map<const GameObject*, int>& order) {
    order[&object] = static_cast<int>(order.size());
    for (const Transform* child : object.transform().children())
        if (!Canvas::startsOwnLayer(child->gameObject()))
            numberInDrawingOrder(child->gameObject(), order);
}

// Of several screens up at once, the one drawn in front takes the pointers.
GameObject* frontCapture() {
    std::vector<Ref<GameObject>>& roots = captureRoots();
    std::erase_if(roots, [](const Ref<GameObject>& root) { return !root; });
    if (roots.size() <= 1) return roots.empty() ? nullptr : roots.front().get();
    std::unordered_map<const GameObject*, int> order;
    for (const Canvas* canvas : Canvas::drawOrder())
        numberInDrawingOrder(canvas->gameObject(), order);
    GameObject* front = roots.front().get();
    int frontOrder = -1;
    for (const Ref<GameObject>& root : roots) {
        const auto it = order.find(root.get());
        const int at = it == order.end() ? -1 : it->second;
        if (at >= frontOrder) {
            front = root.get();
            frontOrder = at;
        }
    }
    return front;
}

bool hasHandler(const GameObject& object) {
    for (const auto& component : object.components())
        if (component->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(component.get()))
            return true;
    return false;
}

// Climbs from the hit to the nearest object with an active handler, the hit itself included. A
// null hit gives null.
GameObject* receiverFor(GameObject* hit) {
    for (Transform* at = hit ? &hit->transform() : nullptr; at; at = at->parent())
        if (hasHandler(at->gameObject())) return &at->gameObject();
    return nullptr;
}

// Calls one hook on each handler component of the receiver. The handlers are gathered first as
// references, then checked again just before each call, so one that an earlier handler destroyed
// or disabled is passed over.
void send(GameObject& receiver, void (PointerHandler::*hook)(const PointerEvent&),
          const PointerEvent& event) {
    // A handler may add or remove components, or destroy the receiver.
    std::vector<Ref<Component>> handlers;
    for (const auto& component : receiver.components())
        if (dynamic_cast<PointerHandler*>(component.get())) handlers.emplace_back(component.get());
    for (const Ref<Component>& handler : handlers) {
        Component* component = handler.get();
        if (component && component->isActiveAndEnabled())
            (dynamic_cast<PointerHandler*>(component)->*hook)(event);
    }
}

// Null for an unknown id and for a press begun in another world. The result points into presses(),
// so it must not be used after that entry is erased.
const Press* heldInThisWorld(int pointerId) {
    auto it = presses().find(pointerId);
    if (it == presses().end() || !World::exists() || it->second.world != &World::current())
        return nullptr;
    return &it->second;
}

// Returns only elements with a RectTransform, which centreOf relies on when it follows that
// pointer unchecked.
GameObject* namedElement(const std::string& name) {
    GameObject* object = World::exists() ? World::current().findObject(name) : nullptr;
    if (!object || !object->getComponent<RectTransform>()) {
        logError("ui: no active interface element named '" + name + "'");
        return nullptr;
    }
    return object;
}

glm::vec2 centreOf(const GameObject& element) {
    return element.getComponent<RectTransform>()->screenCentre();
}

// A script author wants to know when a named press cannot reach its element.
void noteIfCovered(const std::string& name, const GameObject& element, glm::vec2 point) {
    // A hit on a child of the element counts as reaching it, hence the climb. This only logs; the
    // press goes ahead either way.
    GameObject* hit = UiInput::hitTest(point);
    for (Transform* at = hit ? &hit->transform() : nullptr; at; at = at->parent())
        if (&at->gameObject() == &element) return;
    logLine("ui: a pointer at the centre of '" + name + "' reaches " +
            (hit ? "'" + hit->name + "'" : std::string("nothing")));
}

// Pointers held on what a screen now covers are let go; no hit, so the up clicks nothing.
void releaseCapturedAway() {
    std::vector<int> away;
    for (const auto& [pointerId, press] : presses())
        if (press.receiver && UiInput::isCapturedAway(*press.receiver)) away.push_back(pointerId);
    for (const int pointerId : away) {
        // An up handler may have let go of another of them, or destroyed its receiver.
        const auto it = presses().find(pointerId);
        if (it == presses().end()) continue;
        const Press press = it->second;
        presses().erase(it);
        if (GameObject* receiver = press.receiver.get())
            send(*receiver, &PointerHandler::onPointerUp,
                 {pointerId, press.position, press.position, nullptr});
    }
}

}  // namespace

void UiInput::install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The static's address serves as a unique owner key for the four subscriptions.
    const void* owner = &installed;
    Input::pressNamed().add(owner, [](const std::string& name) { pressNamed(name); });
    Input::releaseNamed().add(owner, [](const std::string& name) { releaseNamed(name); });
    Input::tapNamed().add(owner, [](const std::string& name) { tapNamed(name); });
    Input::tapAt().add(owner, [](glm::vec2 point) { tapAt(point); });
}

void UiInput::captureFor(GameObject& root) {
    std::vector<Ref<GameObject>>& roots = captureRoots();
    if (std::find(roots.begin(), roots.end(), Ref<GameObject>(&root)) == roots.end())
        roots.emplace_back(&root);
    releaseCapturedAway();
}

void UiInput::endCapture(GameObject& root) {
    std::erase(captureRoots(), Ref<GameObject>(&root));
    releaseCapturedAway();
}

bool UiInput::isCapturedAway(const GameObject& object) {
    const GameObject* root = frontCapture();
    return root && !isUnder(object, *root);
}

GameObject* UiInput::hitTest(glm::vec2 screenPoint) {
    const std::vector<Canvas*> canvases = Canvas::drawOrder();
    const GameObject* front = frontCapture();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if (blockedAbove((*it)->gameObject())) continue;
        Finds finds;
        finds.capturedBy = front;
        findFrontHit((*it)->gameObject(), screenPoint, finds);
        // A control drawn under the point keeps it; a small control's touch area takes it from
        // what lies behind that control, never from what is drawn in front of it.
        if (finds.drawn && receiverFor(finds.drawn)) return finds.drawn;
        if (finds.touched && finds.touchedOrder > finds.drawnOrder) return finds.touched;
        if (finds.drawn) return finds.drawn;
    }
    return nullptr;
}

float UiInput::minTouchSize() {
    const glm::vec2 screen = Canvas::screenSize();
    // On a 1080 x 1920 screen this is 1080 * 48 / 360 = 144 pixels.
    return std::min(screen.x, screen.y) * kMinTouchDp / kShortSideDp;
}

UiRect UiInput::touchArea(const RectTransform& rect) {
    UiRect area = rect.screenRect();
    // Nothing drawn, nothing to touch: an element scaled to nothing stays out of reach.
    if (area.size.x <= 0 || area.size.y <= 0) return area;
    // Each side grows on its own and about the centre: with a minimum of 144, a 100 x 200 area
    // becomes 144 x 200 and its left edge moves 22 pixels left.
    const glm::vec2 grown = glm::max(area.size, glm::vec2(minTouchSize()));
    area.position -= (grown - area.size) * 0.5f;
    area.size = grown;
    return area;
}

GameObject* UiInput::receiverAt(glm::vec2 screenPoint) {
    return receiverFor(hitTest(screenPoint));
}

void UiInput::pointerDown(glm::vec2 screenPoint, int pointerId) {
    if (!World::exists()) return;
    if (presses().contains(pointerId)) pointerUp(screenPoint, pointerId);
    GameObject* hit = hitTest(screenPoint);
    GameObject* receiver = receiverFor(hit);
    if (receiver && isCapturedAway(*receiver)) receiver = nullptr;
    presses()[pointerId] = {&World::current(), receiver, screenPoint};
    if (receiver)
        send(*receiver, &PointerHandler::onPointerDown, {pointerId, screenPoint, screenPoint, hit});
}

void UiInput::pointerMove(glm::vec2 screenPoint, int pointerId) {
    const Press* press = heldInThisWorld(pointerId);
    GameObject* receiver = press ? press->receiver.get() : nullptr;
    if (!receiver) return;
    // The start position is copied into the event here, since a handler may erase the press that
    // it came from.
    const PointerEvent event{pointerId, screenPoint, press->position, hitTest(screenPoint)};
    send(*receiver, &PointerHandler::onPointerDrag, event);
}

void UiInput::pointerUp(glm::vec2 screenPoint, int pointerId) {
    const Press* held = heldInThisWorld(pointerId);
    // The copy outlives the erase below. A press from another world becomes an empty one: its
    // entry is dropped and no handler hears of it.
    const Press press = held ? *held : Press{};
    presses().erase(pointerId);
    if (!press.receiver) return;
    const PointerEvent event{pointerId, screenPoint, press.position, hitTest(screenPoint)};
    send(*press.receiver, &PointerHandler::onPointerUp, event);
    GameObject* pressed = press.receiver.get();  // the up handler may have destroyed it
    // A click needs the release to lead to the same receiver, not the same hit: down on a button's
    // image and up on another of its children still clicks.
    if (pressed && receiverFor(event.hit) == pressed)
        send(*pressed, &PointerHandler::onPointerClick, event);
}

bool UiInput::pressNamed(const std::string& name) {
    GameObject* element = namedElement(name);
    if (!element) return false;
    // One name holds one pointer at a time, so a repeated press first releases the earlier one.
    if (pressedByName().contains(name)) releaseNamed(name);
    const glm::vec2 centre = centreOf(*element);
    noteIfCovered(name, *element, centre);
    const int pointer = newScriptedPointer();
    // Stored before the down is sent, so a handler can already release this name.
    pressedByName()[name] = pointer;
    pointerDown(centre, pointer);
    return true;
}

bool UiInput::releaseNamed(const std::string& name) {
    auto it = pressedByName().find(name);
    if (it == pressedByName().end()) {
        logError("ui: release of '" + name + "', which was not pressed by name");
        return false;
    }
    const int pointer = it->second;
    // Erased before the up is sent, so a handler may press the same name again without meeting the
    // old entry.
    pressedByName().erase(it);
    // Released where the element is now, or where it was pressed if it has gone.
    GameObject* element = World::exists() ? World::current().findObject(name) : nullptr;
    const Press* press = heldInThisWorld(pointer);
    glm::vec2 point = press ? press->position : glm::vec2(0);
    if (element && element->getComponent<RectTransform>()) point = centreOf(*element);
    pointerUp(point, pointer);
    return true;
}

bool UiInput::tapNamed(const std::string& name) {
    GameObject* element = namedElement(name);
    if (!element) return false;
    const glm::vec2 centre = centreOf(*element);
    noteIfCovered(name, *element, centre);
    const int pointer = newScriptedPointer();
    // Down and up follow within one call. The pointer is not entered in pressedByName, so a tap
    // leaves a press held under the same name alone.
    pointerDown(centre, pointer);
    pointerUp(centre, pointer);
    return true;
}

void UiInput::tapAt(glm::vec2 referencePoint) {
    const glm::vec2 point = referenceToScreen(referencePoint);
    const int pointer = newScriptedPointer();
    pointerDown(point, pointer);
    pointerUp(point, pointer);
}

glm::vec2 UiInput::referenceToScreen(glm::vec2 referencePoint) {
    // Each axis scales on its own: (270, 480) is a quarter of the way along both, which is (180,
    // 320) on a 720 x 1280 screen.
    return referencePoint / kReferenceCanvas * Canvas::screenSize();
}

}  // namespace platform
