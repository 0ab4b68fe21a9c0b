/*
 * Builds tweens and hands them to the current world's TweenRunner, which does the moving. Every
 * factory goes through start(), which packs a reader, a writer, an end value and a duration into
 * an entry; the returned Tween holds only its handle. The option setters look the entry up again
 * by that handle, so on an ended tween they do nothing. Single-number tweens carry their value in
 * x, whichever axis they drive.
 */
#include "platform/tween/tween.h"

#include <algorithm>

#include "platform/object/game_object.h"
#include "platform/ui/rect_transform.h"

namespace platform {

namespace {

// Null without a world or runner, or once the tween has ended. Use the pointer at once and don't
// keep it: the runner erases ended entries after each pass.
TweenRunner::Entry* runningEntry(TweenHandle handle) {
    TweenRunner* runner = TweenRunner::find();
    return runner ? runner->running(handle) : nullptr;
}

// One axis of the local position, read and written. Holding the transform itself is safe: the
// runner drops the tween before its object goes.
struct LocalAxis {
    Transform* transform;
    int axis;

    glm::vec3 operator()() const { return glm::vec3(transform->localPosition()[axis], 0, 0); }
    void operator()(glm::vec3 v) const {
        // Reads the whole position afresh each time, so tweens on different axes of one object
        // don't undo each other.
        glm::vec3 p = transform->localPosition();
        p[axis] = v.x;
        transform->localPosition(p);
    }
};

// One axis of a rectangle's anchored position. The rectangle is a component and could go before
// its object: then nothing is written.
struct AnchoredAxis {
    Ref<RectTransform> rect;
    int axis;

    glm::vec3 operator()() const {
        // The 0 only fills in for a rectangle that has gone; the writer then does nothing.
        return glm::vec3(rect ? rect->anchoredPosition()[axis] : 0, 0, 0);
    }
    void operator()(glm::vec3 v) const {
        if (!rect) return;
        glm::vec2 p = rect->anchoredPosition();
        p[axis] = v.x;
        rect->anchoredPosition(p);
    }
};

}  // namespace

Tween& Tween::ease(Ease kind) {
    if (auto* entry = runningEntry(handle_)) entry->ease = kind;
    return *this;
}

Tween& Tween::delay(float seconds) {
    if (auto* entry = runningEntry(handle_)) entry->delay = std::max(seconds, 0.0f);
    return *this;
}

Tween& Tween::repeat(int runs) {
    if (auto* entry = runningEntry(handle_)) entry->runs = std::max(runs, 1);
    return *this;
}

Tween& Tween::realTime(bool value) {
    if (auto* entry = runningEntry(handle_)) entry->realTime = value;
    return *this;
}

Tween& Tween::from(float start) {
    return from(glm::vec3(start, 0, 0));
}

// startGiven keeps the runner from replacing this with a value read when the delay ends.
Tween& Tween::from(glm::vec3 start) {
    if (auto* entry = runningEntry(handle_)) {
        entry->start = start;
        entry->startGiven = true;
    }
    return *this;
}

Tween& Tween::onComplete(std::function<void()> done) {
    if (auto* entry = runningEntry(handle_)) entry->onComplete = std::move(done);
    return *this;
}

// Needs a current world, since current() may have to install a runner. A duration of 0 or less
// finishes on the first step after the delay, whatever the repeat count.
Tween Tweens::start(GameObject& target, std::function<glm::vec3()> read,
                    std::function<void(glm::vec3)> write, glm::vec3 to, float seconds) {
    TweenRunner::Entry entry;
    entry.target = &target;
    entry.read = std::move(read);
    entry.write = std::move(write);
    entry.end = to;
    entry.seconds = seconds;
    return Tween(TweenRunner::current().add(std::move(entry)));
}

Tween Tweens::move(GameObject& target, glm::vec3 to, float seconds) {
    Transform* t = &target.transform();
    return start(
        target, [t] { return t->position(); }, [t](glm::vec3 v) { t->position(v); }, to, seconds);
}

Tween Tweens::moveLocalX(GameObject& target, float to, float seconds) {
    // One object serves as both reader and writer; the std::function signatures pick the matching
    // call operator.
    const LocalAxis x{&target.transform(), 0};
    return start(target, x, x, glm::vec3(to, 0, 0), seconds);
}

Tween Tweens::moveLocalY(GameObject& target, float to, float seconds) {
    const LocalAxis y{&target.transform(), 1};
    return start(target, y, y, glm::vec3(to, 0, 0), seconds);
}

Tween Tweens::scale(GameObject& target, glm::vec3 to, float seconds) {
    Transform* t = &target.transform();
    return start(
        target, [t] { return t->localScale(); }, [t](glm::vec3 v) { t->localScale(v); }, to,
        seconds);
}

Tween Tweens::moveAnchoredX(RectTransform& target, float to, float seconds) {
    const AnchoredAxis x{&target, 0};
    // The tween belongs to the rectangle's object, so cancelAll() on that object ends it too.
    return start(target.gameObject(), x, x, glm::vec3(to, 0, 0), seconds);
}

Tween Tweens::moveAnchoredY(RectTransform& target, float to, float seconds) {
    const AnchoredAxis y{&target, 1};
    return start(target.gameObject(), y, y, glm::vec3(to, 0, 0), seconds);
}

Tween Tweens::custom(GameObject& target, std::function<float()> get, std::function<void(float)> set,
                     float to, float seconds) {
    return start(
        target, [get = std::move(get)] { return glm::vec3(get(), 0, 0); },
        [set = std::move(set)](glm::vec3 v) { set(v.x); }, glm::vec3(to, 0, 0), seconds);
}

// There is nothing to read, so from() must supply the start. Going from 10 to 20 with Linear hands
// 15 to onUpdate at half time.
Tween Tweens::value(GameObject& owner, float from, float to, float seconds,
                    std::function<void(float)> onUpdate) {
    return start(
               owner, nullptr, [update = std::move(onUpdate)](glm::vec3 v) { update(v.x); },
               glm::vec3(to, 0, 0), seconds)
        .from(from);
}

// With neither reader nor writer the entry only counts time. The callback can be attached after
// start() because a tween first advances in a later frame.
Tween Tweens::delayedCall(GameObject& owner, float seconds, std::function<void()> done) {
    return start(owner, nullptr, nullptr, glm::vec3(0), seconds).onComplete(std::move(done));
}

void Tweens::cancel(TweenHandle handle) {
    // Uses find() so that cancelling doesn't install a runner. The entry is only marked as ended,
    // which lets callbacks cancel tweens while the runner is still walking its list.
    if (TweenRunner* runner = TweenRunner::find()) runner->cancel(handle);
}

void Tweens::cancelAll(const GameObject& target) {
    if (TweenRunner* runner = TweenRunner::find()) runner->cancelAll(target);
}

// Becomes false before onComplete runs, since the runner marks the entry as ended first.
bool Tweens::isRunning(TweenHandle handle) {
    return runningEntry(handle) != nullptr;
}

}  // namespace platform
