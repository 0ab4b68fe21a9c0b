#pragma once

#include <cstdint>

#include "platform/loop/routine.h"
#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/object/scene_event.h"
#include "platform/ui/pointer_handler.h"

namespace platform {
class EventTrigger;
}

// Turns taps on its interface element into single, double and triple taps; each tap must come
// within timeLimit of the one before. The triple tap opens the hidden debug panel.
class DebugEnabler : public platform::Component {
  public:
    enum class InputButton : std::int32_t { Left = 0, Right = 1, Middle = 2 };
    struct OnAtLeastOneClick : platform::SceneEvent {};
    struct OnSingleClick : platform::SceneEvent {};
    struct OnDoubleClick : platform::SceneEvent {};
    struct OnTripleClick : platform::SceneEvent {};

    float timeLimit = 0.25f;                 // seconds of game time
    InputButton button = InputButton::Left;  // every click counts, whichever button
    OnAtLeastOneClick onAtLeastOneClick;
    OnSingleClick onSingleClick;
    OnDoubleClick onDoubleClick;
    OnTripleClick onTripleClick;

    void onStart() override;
    void onDestroy() override;
    void onClick(const platform::PointerEvent& eventData);
    // Shows the HUD's debug panel.
    void OnTripleClickEvent();

    static void Reflect(platform::TypeBuilder<DebugEnabler>& type);

  private:
    platform::Routine DelayedClick(platform::SceneEvent& event, float delay);

    int clickCount = 0;
    platform::RoutineHandle delayedClick;
    platform::Ref<platform::EventTrigger> clickSource;
};

template <>
struct platform::EnumRange<DebugEnabler::InputButton> {
    static constexpr auto first = DebugEnabler::InputButton::Left,
                          last = DebugEnabler::InputButton::Middle;
};
