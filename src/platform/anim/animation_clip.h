#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "platform/object/data_node.h"
#include "platform/object/reflection.h"

namespace platform {

enum class AnimatedProperty { Position, Rotation, Scale };  // all local to the parent

// One property of one transform over time, linearly interpolated between keys (rotations by
// slerp) and held before the first key and after the last.
struct AnimationCurve {
    std::string path;  // child path relative to the animator's object, "" for the object itself
    AnimatedProperty property = AnimatedProperty::Position;
    int channel = -1;               // the controller's index for (path, property)
    std::vector<float> times;       // seconds, non-decreasing
    std::vector<glm::vec3> values;  // position and scale keys
    std::vector<glm::quat> rotations;

    glm::vec3 valueAt(float time) const;
    glm::quat rotationAt(float time) const;
};

// An operation called by name on the animator's object when the playhead passes its time.
struct AnimationEvent {
    float time = 0;  // seconds from the clip's start
    std::string call;
    MethodArg arg;
};

// Keyframed child transforms and timed events. Whether it loops is the playing state's choice.
//
// File form: {"length": 1.2, "curves": [{"path": "ArmL", "property": "rotation",
//   "keys": [{"t": 0, "v": [30, 0, 0]}, ...]}], "events": [{"time": 0.4, "call": "Fart"}]}
// Rotation keys are Euler degrees; "length" defaults to the last key or event time.
class AnimationClip {
  public:
    // Fills clip from a file node; what is malformed adds a located line to errors.
    static void parse(const DataNode& node, AnimationClip& clip, std::vector<std::string>& errors);

    std::string name;
    float length = 0;  // seconds
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;  // by time

    // Calls fire for every event the playhead passes going from `from` to `to` (seconds since
    // the state began, not wrapped), in time order and once per pass; `includeFrom` also counts
    // events exactly at `from`. A looping clip passes its events once per loop. Stops early
    // when fire returns false.
    void passEvents(double from, double to, bool includeFrom, bool loop,
                    const std::function<bool(const AnimationEvent&)>& fire) const;
};

}  // namespace platform
