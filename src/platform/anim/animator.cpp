/*
 * Runs state machines that pose child transforms and send timed messages. Enabling an animator
 * puts it in its world's registry, whose single frame system calls advance() on each registered
 * animator with the frame's game time. One advance picks up a changed controller, binds channels
 * to transforms, takes at most one transition, moves the clock, writes the pose and then fires
 * events, in that order. Everything per channel (targets_, restPose_, pose_, fadeFrom_) shares the
 * controller's channel index, and values_ shares its parameter index. These arrays belong to
 * playing_, so code that writes a parameter calls sync() first.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/app/log.h"
#include "platform/loop/time.h"
#include "platform/object/game_object.h"
#include "platform/scene/world.h"

namespace platform {

REGISTER_COMPONENT(Animator);

// The animators of each world that has any: one frame system per world, added with the world's
// first enabled animator and removed with its last (a world's teardown disables them all).
class AnimatorSystem {
  public:
    static void add(Animator& animator) {
        World& world = World::current();
        Registry* registry = find(world);
        if (!registry) {
            // Each registry has its own heap block because the system's lambda keeps a raw pointer
            // to it, and that pointer must stay good while the outer vector grows.
            registries().push_back(std::make_unique<Registry>());
            registry = registries().back().get();
            registry->world = &world;
            registry->systemId =
                world.addSystem(FramePhase::AfterUpdate, [registry] { run(*registry); });
        }
        registry->animators.push_back(&animator);
        animator.world_ = &world;
    }

    static void remove(Animator& animator) {
        // Looks up the world stored by add(), not World::current(), which may be another one by
        // now. An animator that was never added has no world_ and leaves here without effect.
        Registry* registry = animator.world_ ? find(*animator.world_) : nullptr;
        // run() tests this pointer, so clearing it also keeps an animator disabled in the middle
        // of a pass from being advanced later in that pass.
        animator.world_ = nullptr;
        if (!registry) return;
        std::erase(registry->animators, &animator);
        if (!registry->animators.empty()) return;
        // The system goes before the registry because its lambda points into it; the world and
        // system id are also read from the registry here, before the erase below destroys it.
        registry->world->removeSystem(registry->systemId);
        std::erase_if(registries(), [registry](const auto& r) { return r.get() == registry; });
    }

  private:
    struct Registry {
        World* world = nullptr;
        int systemId = 0;
        std::vector<Animator*> animators;
    };

    static std::vector<std::unique_ptr<Registry>>& registries() {
        static std::vector<std::unique_ptr<Registry>> all;
        return all;
    }

    static Registry* find(const World& world) {
        for (const auto& r : registries())
            if (r->world == &world) return r.get();
        return nullptr;
    }

    static void run(Registry& registry) {
        const float seconds = Time::deltaTime();
        // With no game time passing, nothing advances at all: no transition is taken and a set
        // trigger stays set until time moves again.
        if (seconds <= 0) return;
        // Events may disable animators or enable new ones; this frame advances those enabled now,
        // and the registry itself may go when the last one leaves.
        const std::vector<Ref<Animator>> pass(registry.animators.begin(), registry.animators.end());
        for (const Ref<Animator>& ref : pass)
            if (Animator* animator = ref.get(); animator && animator->world_)
                animator->advance(seconds);
    }
};

void Animator::Reflect(TypeBuilder<Animator>& type) {
    type.field("controller", &Animator::controller).field("speed", &Animator::speed);
}

void Animator::onEnable() {
    AnimatorSystem::add(*this);
}

void Animator::onDisable() {
    AnimatorSystem::remove(*this);
}

// Everything tied to the old controller is dropped together, since its indices mean nothing in the
// new one. Clearing reported_ lets a bad name be logged again for the new controller. When the
// field is now empty, state_ stays -1 and advance() stops before using it.
void Animator::sync() {
    if (playing_ == controller) return;
    playing_ = controller;
    bound_ = false;
    // Ends a running cross-fade, because fadeFrom_ is laid out by the old controller's channels.
    fadeDuration_ = 0;
    reported_.clear();
    values_.clear();
    state_ = -1;
    if (!playing_) return;
    for (const AnimatorParameter& p : playing_.parameters())
        values_.push_back(p.defaultValue);
    state_ = playing_.defaultState();
    stateTime_ = 0;
    stateFresh_ = true;
}

void Animator::bindTargets() {
    const std::vector<AnimatedChannel>& channels = playing_.channels();
    targets_.assign(channels.size(), nullptr);
    restPose_.assign(channels.size(), {});
    // Several channels can share one path, such as the position and rotation of one child, so this
    // set limits the log to one line per missing child.
    std::unordered_set<std::string> missing;
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const std::string& path = channels[i].path;
        Transform* target = path.empty() ? &transform() : transform().find(path);
        if (!target) {
            if (missing.insert(path).second)
                logError("Animator on '" + gameObject().name + "': no child '" + path +
                         "' for the clips of " + playing_.assetPath());
            // The target stays null and applyPose() skips the channel; the other channels still
            // play.
            continue;
        }
        targets_[i] = target;
        restPose_[i] = {target->localPosition(), target->localRotation()};
        if (channels[i].property == AnimatedProperty::Scale)
            restPose_[i].value = target->localScale();
    }
    // Gives pose_ its full size before the first transition, which may copy it into fadeFrom_.
    pose_ = restPose_;
    bound_ = true;
}

// The transition comes before the clock, so a newly entered state already moves by this frame's
// seconds. Events come last, so handlers see the children in the new pose.
void Animator::advance(float seconds) {
    sync();
    if (!playing_) return;
    // Held for the whole step: an event may change the controller field.
    const AnimatorController current = playing_;
    if (!bound_) bindTargets();
    takeTransition();

    const AnimatorState& state = current.states()[state_];
    // The three factors multiply: speed 1, state speed 2 and a parameter at 0.5 give rate 1. A
    // negative product is raised to 0 below, so a clip stands still and never runs backwards.
    double rate = static_cast<double>(speed) * state.speed;
    if (state.speedParameter >= 0) rate *= values_[state.speedParameter];
    const double from = stateTime_;
    stateTime_ += seconds * std::max(rate, 0.0);
    // A fade runs on game seconds and ignores the playback rate, so it finishes even when the
    // state's clip stands still.
    if (fadeDuration_ > 0) fadeElapsed_ += seconds;
    applyPose();
    fireEvents(current, from, stateTime_);
    // If a handler changed the controller and then set a parameter, sync() has already started a
    // new state, whose fresh mark must survive so that its events at time 0 fire.
    if (playing_ == current) stateFresh_ = false;
}

// Counts loops and does not wrap: 3.0 s into a 1.2 s clip gives 2.5. A state with no clip, or a
// clip of length 0, counts as finished at 1.0, so an exit time up to 1 lets it go at once.
double Animator::normalizedTime() const {
    const AnimatorState& state = playing_.states()[state_];
    const float length = state.clip >= 0 ? playing_.clips()[state.clip].length : 0.0f;
    return length > 0 ? stateTime_ / length : 1.0;
}

// Conditions are joined by "and"; an empty list holds, which leaves the exit time as the sole
// test.
bool Animator::conditionsHold(const AnimatorTransition& transition) const {
    for (const AnimatorCondition& c : transition.conditions) {
        const float v = values_[c.parameter];
        bool holds = false;
        switch (c.test) {
            case AnimatorCondition::Test::IsTrue:
            case AnimatorCondition::Test::Triggered:
                holds = v != 0;
                break;
            case AnimatorCondition::Test::IsFalse:
                holds = v == 0;
                break;
            case AnimatorCondition::Test::Greater:
                holds = v > c.threshold;
                break;
            case AnimatorCondition::Test::Less:
                holds = v < c.threshold;
                break;
            case AnimatorCondition::Test::Equals:
                holds = v == c.threshold;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

void Animator::takeTransition() {
    const std::vector<AnimatorTransition>& transitions = playing_.transitions();
    // Transitions from any state are tried first, wherever they stand in the file; within each
    // pass the file's order decides. One from any state is skipped when it leads to the current
    // state, otherwise a lasting condition would restart that state every frame. A transition
    // naming the current state as both ends may restart it.
    for (const bool fromAny : {true, false})
        for (const AnimatorTransition& t : transitions) {
            if (fromAny ? t.from != AnimatorController::kAnyState || t.to == state_
                        : t.from != state_)
                continue;
            if (t.exitTime && normalizedTime() < *t.exitTime) continue;
            if (!conditionsHold(t)) continue;
            // Triggers are used up only once the whole transition is accepted. One that is still
            // waiting for an exit time or another condition stays set.
            for (const AnimatorCondition& c : t.conditions)
                if (c.test == AnimatorCondition::Test::Triggered) values_[c.parameter] = 0;
            fadeDuration_ = t.duration;
            fadeElapsed_ = 0;
            // Copies the pose last written, which may itself be a blend, so a transition that
            // interrupts a fade goes on from what is on screen without a jump.
            if (fadeDuration_ > 0) fadeFrom_ = pose_;
            state_ = t.to;
            stateTime_ = 0;
            stateFresh_ = true;
            return;  // one transition per frame; chains follow on the next frames
        }
}

void Animator::applyPose() {
    const AnimatorState& state = playing_.states()[state_];
    // Starting from the rest pose returns channels this clip does not animate to rest, instead of
    // leaving them where the previous state put them.
    pose_ = restPose_;
    if (state.clip >= 0) {
        const AnimationClip& clip = playing_.clips()[state.clip];
        // At 3.0 s, a 1.2 s clip that loops is sampled at 0.6 s and one that does not is held at
        // 1.2 s. The length test keeps fmod from dividing by 0.
        const double wrapped = state.loop && clip.length > 0
                                   ? std::fmod(stateTime_, clip.length)
                                   : std::min<double>(stateTime_, clip.length);
        const float time = static_cast<float>(wrapped);
        for (const AnimationCurve& curve : clip.curves) {
            ChannelValue& out = pose_[curve.channel];
            if (curve.property == AnimatedProperty::Rotation)
                out.rotation = curve.rotationAt(time);
            else
                out.value = curve.valueAt(time);
        }
    }
    if (fadeDuration_ > 0) {
        // advance() has already added this frame's time, so with a duration of 0.2 s and a frame
        // of 0.05 s the first blended frame has weight 0.25. At 1 or more the new pose is used as
        // it is and the fade ends.
        const float weight = fadeElapsed_ / fadeDuration_;
        if (weight >= 1) {
            fadeDuration_ = 0;
        } else {
            for (std::size_t i = 0; i < pose_.size(); ++i) {
                pose_[i].value = glm::mix(fadeFrom_[i].value, pose_[i].value, weight);
                pose_[i].rotation = glm::slerp(fadeFrom_[i].rotation, pose_[i].rotation, weight);
            }
        }
    }
    const std::vector<AnimatedChannel>& channels = playing_.channels();
    for (std::size_t i = 0; i < channels.size(); ++i) {
        Transform* target = targets_[i].get();
        if (!target) continue;
        switch (channels[i].property) {
            case AnimatedProperty::Position:
                target->localPosition(pose_[i].value);
                break;
            case AnimatedProperty::Rotation:
                target->localRotation(pose_[i].rotation);
                break;
            case AnimatedProperty::Scale:
                target->localScale(pose_[i].value);
                break;
        }
    }
}

void Animator::fireEvents(const AnimatorController& current, double from, double to) {
    const AnimatorState& state = current.states()[state_];
    if (state.clip < 0) return;
    // Two pointers fit inside the callback without a heap block, for every animator every frame.
    current.clips()[state.clip].passEvents(from, to, stateFresh_, state.loop,
                                           [this, &current](const AnimationEvent& event) {
                                               gameObject().sendMessage(event.call, event.arg);
                                               // A handler may switch this animator off or give it
                                               // another controller; the rest of these events
                                               // belong to what it no longer plays.
                                               return isActiveAndEnabled() && playing_ == current;
                                           });
}

void Animator::reportOnce(std::string_view name, const std::string& why) const {
    if (reported_.insert(std::string(name)).second)
        logError("Animator on '" + gameObject().name + "': " + why);
}

// Looks in the controller field, not in playing_, so the index fits values_ only when both are the
// same.
int Animator::parameter(std::string_view name, ParameterType type) const {
    const std::string quoted = "'" + std::string(name) + "'";
    if (!controller) {
        reportOnce(name, "no controller, so no parameter " + quoted);
        return -1;
    }
    const int index = controller.findParameter(name);
    if (index < 0) {
        reportOnce(name, "no parameter " + quoted + " in " + controller.assetPath());
        return -1;
    }
    if (controller.parameters()[index].type != type) {
        reportOnce(name, "the parameter " + quoted + " of " + controller.assetPath() + " is a " +
                             parameterTypeName(controller.parameters()[index].type) + ", not a " +
                             parameterTypeName(type));
        return -1;
    }
    return index;
}

float Animator::value(std::string_view name, ParameterType type) const {
    const int index = parameter(name, type);
    if (index < 0) return 0;
    // A const getter cannot call sync(), so after a controller change it answers with the new
    // controller's default, the value sync() will load.
    return playing_ == controller ? values_[index] : controller.parameters()[index].defaultValue;
}

void Animator::set(std::string_view name, ParameterType type, float value) {
    // Syncing first makes the index fit values_; it also keeps the next advance() from resetting
    // the value just set.
    sync();
    const int index = parameter(name, type);
    if (index >= 0) values_[index] = value;
}

void Animator::setBool(std::string_view name, bool value) {
    set(name, ParameterType::Bool, value ? 1.0f : 0.0f);
}
bool Animator::getBool(std::string_view name) const {
    return value(name, ParameterType::Bool) != 0;
}
void Animator::setFloat(std::string_view name, float value) {
    set(name, ParameterType::Float, value);
}
float Animator::getFloat(std::string_view name) const {
    return value(name, ParameterType::Float);
}
void Animator::setInteger(std::string_view name, int value) {
    set(name, ParameterType::Int, static_cast<float>(value));
}
int Animator::getInteger(std::string_view name) const {
    return static_cast<int>(value(name, ParameterType::Int));
}
void Animator::setTrigger(std::string_view name) {
    set(name, ParameterType::Trigger, 1.0f);
}
void Animator::resetTrigger(std::string_view name) {
    set(name, ParameterType::Trigger, 0.0f);
}

std::string Animator::currentStateName() const {
    if (!controller) return {};
    // Until sync() has run for a new controller, state_ still belongs to the old one, so the state
    // about to start is named.
    const int index = playing_ == controller ? state_ : controller.defaultState();
    return controller.states()[index].name;
}

bool Animator::isInState(std::string_view name) const {
    // The controller test keeps an empty name from matching the empty answer given when there is
    // no controller.
    return controller && currentStateName() == name;
}

}  // namespace platform
