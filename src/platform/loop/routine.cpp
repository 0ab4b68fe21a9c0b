/*
 * Each co_await in a timed routine records its wait in the promise and then always suspends, so
 * whatever resumes the handle can read there when it is due.
 */
#include "platform/loop/routine.h"

#include "platform/loop/time.h"

namespace platform {

coro::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = {RoutineWait::Kind::NextFrame, 0, Time::frameCount()};
    return {};
}

coro::suspend_always Routine::promise_type::await_transform(EndOfFrame) {
    wait = {RoutineWait::Kind::EndOfFrame, 0, Time::frameCount()};
    return {};
}

coro::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    // Stored as an absolute clock value: 1.5 seconds awaited at game time 10 gives 11.5.
    wait = {RoutineWait::Kind::GameSeconds, Time::time() + w.seconds, Time::frameCount()};
    return {};
}

coro::suspend_always Routine::promise_type::await_transform(WaitRealSeconds w) {
    wait = {RoutineWait::Kind::RealSeconds, Time::unscaledTime() + w.seconds, Time::frameCount()};
    return {};
}

}  // namespace platform
