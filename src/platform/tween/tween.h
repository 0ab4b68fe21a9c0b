#pragma once

#include <functional>
#include <glm/glm.hpp>

#include "platform/tween/ease.h"
#include "platform/tween/tween_runner.h"

namespace platform {

class GameObject;
class RectTransform;

// The options of a tween just started, set in the same statement:
//   TweenHandle h = Tweens::moveLocalX(panel, 0, 0.5f).ease(Ease::Spring).realTime();
// They take effect from the tween's first frame, so set them before the next frame runs.
class Tween {
  public:
    Tween& ease(Ease kind);
    // Seconds before the first run; the start value is read when it ends.
    Tween& delay(float seconds);
    // Runs in all, each from the start value; completion follows the last. Below 1 counts as 1.
    Tween& repeat(int runs);
    // Real time goes on at time scale 0; game time, the default, stands still.
    Tween& realTime(bool value = true);
    // An explicit start value instead of the one read when the tween starts moving.
    Tween& from(float start);
    Tween& from(glm::vec3 start);
    // Runs once after the last run; never for a cancelled tween or a destroyed target.
    Tween& onComplete(std::function<void()> done);

    TweenHandle handle() const { return handle_; }
    operator TweenHandle() const { return handle_; }

  private:
    friend class Tweens;
    explicit Tween(TweenHandle handle) : handle_(handle) {}

    TweenHandle handle_;
};

// Tweens of the current world. Each belongs to an object: it ends silently when that object is
// destroyed, and cancelAll(object) ends it. Durations are seconds of game time unless realTime().
class Tweens {
  public:
    // The object's world position.
    static Tween move(GameObject& target, glm::vec3 to, float seconds);
    static Tween moveLocalX(GameObject& target, float to, float seconds);
    static Tween moveLocalY(GameObject& target, float to, float seconds);
    static Tween scale(GameObject& target, glm::vec3 to, float seconds);
    // An interface rectangle's anchored position, one axis; its object owns the tween.
    static Tween moveAnchoredX(RectTransform& target, float to, float seconds);
    static Tween moveAnchoredY(RectTransform& target, float to, float seconds);
    // A float property of the target reached through get and set.
    static Tween custom(GameObject& target, std::function<float()> get,
                        std::function<void(float)> set, float to, float seconds);
    // From → to, handing each frame's value to onUpdate.
    static Tween value(GameObject& owner, float from, float to, float seconds,
                       std::function<void(float)> onUpdate);
    // Calls done after the given seconds.
    static Tween delayedCall(GameObject& owner, float seconds, std::function<void()> done);

    // Ends the tween at once, without its callback; a finished or empty handle is ignored.
    static void cancel(TweenHandle handle);
    static void cancelAll(const GameObject& target);
    // True from the start until the tween completes or is cancelled (its delay included).
    static bool isRunning(TweenHandle handle);

  private:
    static Tween start(GameObject& target, std::function<glm::vec3()> read,
                       std::function<void(glm::vec3)> write, glm::vec3 to, float seconds);
};

}  // namespace platform
