#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#if __has_include(<coroutine>)
#include <coroutine>
namespace platform {
namespace coro = std;
}
#else
// libc++ 13 (the browser build's) has coroutines only under their experimental name.
#include <experimental/coroutine>
namespace platform {
namespace coro = std::experimental;
}
#endif

namespace platform {

// What a suspended routine is waiting for.
struct RoutineWait {
    enum class Kind { NextFrame, EndOfFrame, GameSeconds, RealSeconds };
    Kind kind = Kind::NextFrame;
    double until = 0;     // the game or real clock value at which a timed wait ends
    long long frame = 0;  // the frame in which the wait began; a wait never ends in it
};

// Awaitables of a timed routine: co_await NextFrame{}; co_await WaitSeconds{1.5f}; ...
struct NextFrame {};
struct EndOfFrame {};
struct WaitSeconds {
    float seconds;  // game time; frozen while the time scale is 0
};
struct WaitRealSeconds {
    float seconds;  // real time
};

// A timed routine: a coroutine the frame loop resumes when its wait is over.
class Routine {
  public:
    struct promise_type {
        RoutineWait wait;

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        coro::suspend_always await_transform(NextFrame);
        coro::suspend_always await_transform(EndOfFrame);
        coro::suspend_always await_transform(WaitSeconds wait);
        coro::suspend_always await_transform(WaitRealSeconds wait);
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }

  private:
    Handle handle_;
};

// Identifies a started routine so that it can be stopped; 0 is no routine.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace platform
