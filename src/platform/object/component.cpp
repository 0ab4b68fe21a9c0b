/*
 * Switches components on and off with their hooks in order, and hands timed calls and routines to
 * the current world, which keeps them by component.
 */
#include "platform/object/component.h"

#include "platform/app/log.h"
#include "platform/object/game_object.h"
#include "platform/scene/world.h"

namespace platform {

Transform& Component::transform() const {
    return owner_->transform();
}

void Component::enabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // On an inactive object only the flag changes and no hook runs here.
    if (!owner_ || !owner_->activeInHierarchy()) return;
    if (value && !live_) {
        // onAwake runs once in a component's life, before its first onEnable.
        if (!awoken_) {
            awoken_ = true;
            onAwake();
        }
        // Set before the hook, so a component that disables itself inside onEnable still gets its
        // onDisable.
        live_ = true;
        onEnable();
        owner_->world_->queueStart(*this);
    } else if (!value && live_) {
        live_ = false;
        onDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy();
}

void Component::callLater(const std::string& method, float delay) {
    // The -1 stands where callRepeating passes its period and marks a call that does not repeat.
    World::current().callLater(*this, method, delay, -1);
}

void Component::callRepeating(const std::string& method, float delay, float period) {
    World::current().callLater(*this, method, delay, period);
}

void Component::cancelCall(const std::string& method) {
    World::current().cancelCall(*this, method);
}
void Component::cancelAllCalls() {
    World::current().cancelAllCalls(*this);
}

bool Component::isCallPending(const std::string& method) const {
    return World::current().isCallPending(*this, method);
}

RoutineHandle Component::startRoutine(Routine routine) {
    return World::current().startRoutine(*this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle handle) {
    World::current().stopRoutine(handle);
}
void Component::stopAllRoutines() {
    World::current().stopRoutines(*this);
}

bool Component::callMethod(const std::string& method, const MethodArg& arg) {
    const MethodInfo* m = type_ ? type_->method(method) : nullptr;
    if (!m) {
        logError((owner_ ? owner_->name : std::string("?")) + ": " +
                 (type_ ? type_->name : std::string("component")) + " has no operation '" + method +
                 "'");
        return false;
    }
    m->call(this, arg);
    return true;
}

}  // namespace platform
