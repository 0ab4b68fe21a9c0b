#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/object/transform.h"

namespace platform {

class World;

// Plays a controller's state machine on this object's children: parameters set by the game pick
// the state, the state's clip poses the children and calls operations by name. Advances on game
// time after the frame's updates; at time scale 0 it stands still. Without a loaded controller
// it does nothing. Every property a clip of the controller animates is written each frame, from
// the playing clip or else from the pose the children had when the animator first ran.
class Animator : public Component {
  public:
    AnimatorController controller;  // "anim/Player.json"
    float speed = 1;                // playback rate for every state; below 0 counts as 0

    // An unknown name, or one of another type, logs one error line per name and does nothing;
    // the getters then answer false or 0.
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    // Stays set until a transition that tests it is taken, or it is reset.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);

    // The playing state; empty without a controller.
    std::string currentStateName() const;
    bool isInState(std::string_view name) const;

    static void Reflect(TypeBuilder<Animator>& type);

    void onEnable() override;
    void onDisable() override;

  private:
    friend class AnimatorSystem;

    struct ChannelValue {
        glm::vec3 value{0};
        glm::quat rotation{1, 0, 0, 0};
    };

    void advance(float seconds);
    // Starts over on the controller field's current value when it has changed.
    void sync();
    void bindTargets();
    void takeTransition();
    bool conditionsHold(const AnimatorTransition& transition) const;
    double normalizedTime() const;
    void applyPose();
    void fireEvents(const AnimatorController& current, double from, double to);
    // The parameter's index when it exists with this type; otherwise -1, reported once.
    int parameter(std::string_view name, ParameterType type) const;
    float value(std::string_view name, ParameterType type) const;
    void set(std::string_view name, ParameterType type, float value);
    void reportOnce(std::string_view name, const std::string& why) const;

    AnimatorController playing_;  // the controller the state below belongs to
    std::vector<float> values_;   // per parameter; bools and triggers as 0 or 1
    int state_ = -1;
    double stateTime_ = 0;     // seconds of clip time since the state began, not wrapped
    bool stateFresh_ = false;  // the state has not advanced yet: events at time 0 are due
    bool bound_ = false;
    std::vector<Ref<Transform>> targets_;  // per channel; absent when the child is missing
    std::vector<ChannelValue> restPose_;
    std::vector<ChannelValue> pose_;  // last written
    std::vector<ChannelValue> fadeFrom_;
    float fadeDuration_ = 0;  // 0 when not cross-fading
    float fadeElapsed_ = 0;
    World* world_ = nullptr;  // the world whose frame advances this animator
    mutable std::unordered_set<std::string> reported_;
};

}  // namespace platform
