/*
 * Counts clicks from an EventTrigger on the same object and decides between single, double and
 * triple. The first two clicks start a delayed routine that the next click cancels, so a single or
 * double event is raised only once no further click has come in time. The third click has nothing
 * to wait for and raises its event at once.
 */
#include "tutorial/DebugEnabler.h"

#include "core/GameManager.h"
#include "hud/UIManager.h"
#include "platform/app/log.h"
#include "platform/object/game_object.h"
#include "platform/ui/event_trigger.h"

REGISTER_COMPONENT(DebugEnabler);

void DebugEnabler::Reflect(platform::TypeBuilder<DebugEnabler>& type) {
    type.field("timeLimit", &DebugEnabler::timeLimit)
        .field("button", &DebugEnabler::button)
        .field("onAtLeastOneClick", &DebugEnabler::onAtLeastOneClick)
        .field("onSingleClick", &DebugEnabler::onSingleClick)
        .field("onDoubleClick", &DebugEnabler::onDoubleClick)
        .field("onTripleClick", &DebugEnabler::onTripleClick)
        .method("OnTripleClickEvent", &DebugEnabler::OnTripleClickEvent);
}

void DebugEnabler::onStart() {
    auto* trigger = gameObject().getComponent<platform::EventTrigger>();
    // The trigger is added when the object has none, so the component works without one being set
    // up beforehand.
    if (!trigger) trigger = gameObject().addComponent<platform::EventTrigger>();
    trigger->clickListeners.add(this, &DebugEnabler::onClick);
    clickSource = trigger;
}

void DebugEnabler::onDestroy() {
    // The trigger may outlive this component on the same object.
    if (clickSource) clickSource->clickListeners.remove(this, &DebugEnabler::onClick);
}

void DebugEnabler::onClick(const platform::PointerEvent&) {
    // Holds the count before this click: 0 for the first, 1 for the second, 2 for the third.
    const int taps = clickCount++;
    if (taps == 0) {
        delayedClick = startRoutine(DelayedClick(onSingleClick, timeLimit));
        // Raised at the first click without waiting, so it precedes whichever of the other three
        // events follows.
        onAtLeastOneClick.Invoke();
    } else if (taps == 1) {
        stopRoutine(delayedClick);
        // The wait starts afresh. With a 0.25 s limit and clicks at 0 and 0.2, the double event
        // comes at about 0.45.
        delayedClick = startRoutine(DelayedClick(onDoubleClick, timeLimit));
    } else {
        stopRoutine(delayedClick);
        delayedClick = {};
        onTripleClick.Invoke();
        clickCount = 0;
    }
}

platform::Routine DebugEnabler::DelayedClick(platform::SceneEvent& event, float delay) {
    // stopRoutine during this wait is what keeps the single event from firing ahead of a double.
    co_await platform::WaitSeconds{delay};
    event.Invoke();
    clickCount = 0;
    delayedClick = {};
}

void DebugEnabler::OnTripleClickEvent() {
    GameManager* hub = GameManager::instance.get();
    UIManager* hud = hub ? hub->uiManager.get() : nullptr;
    if (!hud || !hud->DebugPanel) {
        platform::logError(
            gameObject().name +
            ": DebugEnabler.OnTripleClickEvent has no GameManager.uiManager.DebugPanel");
        return;
    }
    hud->DebugPanel->setActive(true);
}
