#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/object/data_node.h"
#include "platform/object/load_context.h"

namespace platform {

struct AnimatorControllerAsset;

enum class ParameterType { Bool, Float, Int, Trigger };
// "bool", "float", "int" or "trigger", as files write them.
const char* parameterTypeName(ParameterType type);

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Bool;
    float defaultValue = 0;  // bools and triggers as 0 or 1
};

struct AnimatorCondition {
    enum class Test { IsTrue, IsFalse, Greater, Less, Equals, Triggered };
    int parameter = 0;
    Test test = Test::IsTrue;
    float threshold = 0;
};

struct AnimatorTransition {
    int from = 0;  // a state index, or AnimatorController::kAnyState
    int to = 0;
    std::vector<AnimatorCondition> conditions;  // all must hold; triggers among them are consumed
    std::optional<float> exitTime;  // normalised time of `from` to wait for (1 = one pass)
    float duration = 0;             // seconds of cross-fade; 0 snaps
};

struct AnimatorState {
    std::string name;
    int clip = -1;  // into clips(); -1 plays nothing and keeps the rest pose
    float speed = 1;
    bool loop = true;
    int speedParameter = -1;  // a float or int parameter scaling the speed, or -1
};

// One animated property of one child; every clip of a controller writes into the same list.
struct AnimatedChannel {
    std::string path;
    AnimatedProperty property = AnimatedProperty::Position;
};

// A state machine asset: parameters, states playing clips, and transitions between them.
// A cheap handle: copies share one parsed file, loaded once per path.
//
// File form (assets/anim/*.json):
//   {"parameters": [{"name": "Walk", "type": "bool"|"float"|"int"|"trigger", "default": false}],
//    "clips": {"Walk": {clip}},
//    "states": [{"name": "Walk", "clip": "Walk" or "anim/clips/X.json", "speed": 1, "loop": true,
//                "speedParameter": "WalkSpeed"}],
//    "defaultState": "Idle",
//    "transitions": [{"from": "Idle" or "any", "to": "Walk", "exitTime": 0.9, "duration": 0.1,
//                     "conditions": [{"param": "Walk", "is": true}, {"param": "Speed", "greater":
//                     2},
//                                    {"param": "Count", "equals": 3}, {"param": "Open"}]}]}
// Transitions from "any" are tried first, in file order, and never re-enter the current state;
// then those of the current state.
class AnimatorController {
  public:
    static constexpr int kAnyState = -1;

    AnimatorController() = default;
    // A file under the assets folder, e.g. "anim/Player.json"; empty with located errors when
    // the file is missing or malformed.
    static AnimatorController load(const std::string& assetPath, std::vector<std::string>& errors);
    // Scene files name the controller file.
    static void readField(const DataNode& node, AnimatorController& value, LoadContext& context);

    explicit operator bool() const { return asset_ != nullptr; }
    bool operator==(const AnimatorController& other) const { return asset_ == other.asset_; }

    // The accessors below need a loaded controller.
    const std::string& assetPath() const;
    const std::vector<AnimatorParameter>& parameters() const;
    const std::vector<AnimatorState>& states() const;
    const std::vector<AnimatorTransition>& transitions() const;
    const std::vector<AnimationClip>& clips() const;
    const std::vector<AnimatedChannel>& channels() const;
    int defaultState() const;
    int findParameter(std::string_view name) const;  // -1 when absent
    int findState(std::string_view name) const;      // -1 when absent

  private:
    std::shared_ptr<const AnimatorControllerAsset> asset_;
};

}  // namespace platform
