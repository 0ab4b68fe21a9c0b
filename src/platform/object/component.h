#pragma once

#include <string>

#include "platform/loop/routine.h"
#include "platform/object/object.h"
#include "platform/object/reflection.h"

namespace platform {

class GameObject;
class Transform;
class Collider;
struct Collision;

// A piece of behaviour on a game object. The engine calls the hooks below; a component overrides
// the ones it needs. Hooks run only while the component is enabled and its object active.
class Component : public Object {
  public:
    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    void enabled(bool value);
    bool isActiveAndEnabled() const;
    // The per-frame hooks its type overrides.
    std::uint8_t frameHooks() const { return frameHooks_; }

    // Delayed calls of an operation registered by name, in seconds of game time. A delay of 0
    // runs in the next frame; a negative one counts as 0.
    void callLater(const std::string& method, float delay);
    void callRepeating(const std::string& method, float delay, float period);
    void cancelCall(const std::string& method);
    void cancelAllCalls();
    bool isCallPending(const std::string& method) const;

    // Starts a timed routine; it runs at once up to its first wait. Routines stop when the
    // object is deactivated or destroyed, not when only this component is disabled.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

    // Calls an operation registered by name; false (and an error line) when the type has none.
    bool callMethod(const std::string& method, const MethodArg& arg = {});

    virtual void onAwake() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onFixedUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}

  private:
    friend class GameObject;
    friend class World;

    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // enable hook has run and disable has not
    bool started_ = false;
    bool startQueued_ = false;
    std::uint8_t frameHooks_ = kAllFrameHooks;  // those its type overrides
};

}  // namespace platform

// Components and their objects go together; reference fields need the full object type.
#include "platform/object/game_object.h"  // IWYU pragma: export
