/*
 * Builds a clip from a data node and then samples it. parse reads curves and events, reporting
 * problems through a reader built on the caller's error list, then sorts the events and works out
 * the length. Sampling goes through locate, which depends on what readCurve enforces: at least one
 * key, times that never decrease, and one value per time. passEvents depends on the sorting to
 * fire events in time order.
 */
#include "platform/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/asset_reader.h"

namespace platform {

namespace {

// Index of the key at or before time and the blend factor toward the next key.
std::pair<std::size_t, float> locate(const std::vector<float>& times, float time) {
    // Times outside the keys hold the first or last key. The blend of 0 tells callers not to read
    // a next key, which the last one does not have. An empty list must not get here, as front()
    // and back() need an element.
    if (time <= times.front()) return {0, 0.0f};
    if (time >= times.back()) return {times.size() - 1, 0.0f};
    // Finds the first key strictly later than time, so the one before it starts the segment. With
    // keys at 0, 1 and 3 and time 2, next is index 2, i is 1 and the blend is (2 - 1) / 2 = 0.5.
    // Equal times between the ends make a jump: with keys at 0, 1, 1 and 2, time 1 gives the
    // second of the pair.
    const auto next = std::upper_bound(times.begin(), times.end(), time);
    const std::size_t i = static_cast<std::size_t>(next - times.begin()) - 1;
    const float span = times[i + 1] - times[i];
    return {i, span > 0 ? (time - times[i]) / span : 0.0f};
}

bool readProperty(const DataNode& node, AnimatedProperty& property, AssetReader& reader) {
    // A node that is missing or not a string becomes empty text and ends in the same error as an
    // unknown word.
    const std::string text = node.isString() ? node.asString() : std::string();
    if (text == "position") {
        property = AnimatedProperty::Position;
    } else if (text == "rotation") {
        property = AnimatedProperty::Rotation;
    } else if (text == "scale") {
        property = AnimatedProperty::Scale;
    } else {
        reader.error(node, "'property' must be \"position\", \"rotation\" or \"scale\"");
        return false;
    }
    return true;
}

// Adds the curve to the clip whole or not at all, so the sampling code does not meet a half-read
// one.
void readCurve(const DataNode& node, AnimationClip& clip, AssetReader& reader) {
    if (!node.isObject()) {
        reader.error(node, "a curve must be an object");
        return;
    }
    reader.allowKeys(node, {"path", "property", "keys"});
    AnimationCurve curve;
    curve.path = reader.read<std::string>(node, "path", "");
    if (!readProperty(node.get("property"), curve.property, reader)) return;
    // A path and property pair may have one curve. The search covers accepted curves, so one
    // rejected earlier does not block a later one.
    for (const AnimationCurve& other : clip.curves)
        if (other.path == curve.path && other.property == curve.property) {
            reader.error(
                node, "a second curve for '" + curve.path + "' " + node.get("property").asString());
            return;
        }
    const DataNode keys = node.get("keys");
    if (!keys.isArray() || keys.size() == 0) {
        reader.error(keys, "'keys' must be a non-empty array");
        return;
    }
    // A bad key does not end the loop, so one pass reports the problems of all keys; any error
    // added since this count drops the curve.
    const std::size_t errorsBefore = reader.errorCount();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const DataNode key = keys.at(i);
        if (!key.isObject() || !key.get("t").isNumber() || !key.has("v")) {
            reader.error(key, "a key must be {\"t\": seconds, \"v\": [x, y, z]}");
            continue;
        }
        reader.allowKeys(key, {"t", "v"});
        const float time = reader.read<float>(key, "t", 0.0f);
        // Equal times are accepted, which allows a sudden change of value.
        if (time < 0 || (!curve.times.empty() && time < curve.times.back()))
            reader.error(key.get("t"), "key times must be 0 or more and never decrease");
        curve.times.push_back(time);
        // Fills one of the two lists, in step with times. A rotation curve therefore has no values
        // for valueAt, and the other kinds have no rotations for rotationAt.
        if (curve.property == AnimatedProperty::Rotation) {
            curve.rotations.push_back(reader.read<glm::quat>(key, "v", glm::quat(1, 0, 0, 0)));
        } else {
            curve.values.push_back(reader.read<glm::vec3>(key, "v", glm::vec3(0)));
        }
    }
    if (reader.errorCount() == errorsBefore) clip.curves.push_back(std::move(curve));
}

// Unlike a curve, an event object is added even when one of its fields was reported, so success
// has to be judged by the error list.
void readEvent(const DataNode& node, AnimationClip& clip, AssetReader& reader) {
    if (!node.isObject()) {
        reader.error(node, "an event must be an object");
        return;
    }
    reader.allowKeys(node, {"time", "call", "arg"});
    AnimationEvent event;
    // The default of -1 makes a missing time fail the same check as a negative one.
    event.time = reader.read<float>(node, "time", -1.0f);
    if (event.time < 0) reader.error(node, "'time' must be a number of seconds, 0 or more");
    event.call = reader.name(node, "call");
    const DataNode arg = node.get("arg");
    if (arg.isBool()) {
        event.arg = arg.asBool();
    } else if (arg.isNumber()) {
        const double number = arg.asNumber();
        // Whole numbers below a thousand million in size become int, which keeps the cast within
        // 32 bits; the rest become float. So 2.0 is passed as the int 2 and 2.5 as a float. An
        // absent argument leaves event.arg at its default.
        if (number == std::floor(number) && std::abs(number) < 1e9)
            event.arg = static_cast<int>(number);
        else
            event.arg = reader.read<float>(node, "arg", 0.0f);
    } else if (arg.isString()) {
        event.arg = arg.asString();
    } else if (!arg.isNull()) {
        reader.error(arg, "'arg' must be a boolean, a number or a text");
    }
    clip.events.push_back(std::move(event));
}

}  // namespace

glm::vec3 AnimationCurve::valueAt(float time) const {
    const auto [i, blend] = locate(times, time);
    // Index i + 1 is read only for a blend above 0, which locate gives only between two keys.
    return blend > 0 ? glm::mix(values[i], values[i + 1], blend) : values[i];
}

glm::quat AnimationCurve::rotationAt(float time) const {
    const auto [i, blend] = locate(times, time);
    // Spherical interpolation keeps the result a unit rotation and the turning speed even between
    // two keys.
    return blend > 0 ? glm::slerp(rotations[i], rotations[i + 1], blend) : rotations[i];
}

// Appends to whatever the clip already holds, so pass an empty one for a fresh load.
void AnimationClip::parse(const DataNode& node, AnimationClip& clip,
                          std::vector<std::string>& errors) {
    AssetReader reader(errors);
    if (!node.isObject()) {
        reader.error(node, "a clip must be an object");
        return;
    }
    reader.allowKeys(node, {"length", "curves", "events"});
    const DataNode curves = node.get("curves");
    if (!curves.isNull() && !curves.isArray()) reader.error(curves, "'curves' must be an array");
    for (std::size_t i = 0; i < curves.size() && curves.isArray(); ++i)
        readCurve(curves.at(i), clip, reader);
    const DataNode events = node.get("events");
    if (!events.isNull() && !events.isArray()) reader.error(events, "'events' must be an array");
    for (std::size_t i = 0; i < events.size() && events.isArray(); ++i)
        readEvent(events.at(i), clip, reader);
    // Events at the same time keep their order from the data. The sort must precede the length
    // code, which takes the last event as the latest.
    std::stable_sort(
        clip.events.begin(), clip.events.end(),
        [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });

    float last = 0;
    // back() is valid here because readCurve rejects a curve without keys.
    for (const AnimationCurve& curve : clip.curves)
        last = std::max(last, curve.times.back());
    if (!clip.events.empty()) last = std::max(last, clip.events.back().time);
    // Without a stated length the clip ends at its last key or event: keys up to 1.5 and an event
    // at 2 give 2. A stated length replaces this and may cut curves short, but an event beyond it
    // is an error.
    clip.length = last;
    if (node.has("length")) {
        clip.length = reader.read<float>(node, "length", 0.0f);
        if (clip.length <= 0) reader.error(node.get("length"), "'length' must be more than 0");
        if (!clip.events.empty() && clip.events.back().time > clip.length)
            reader.error(node.get("length"), "an event lies after the clip's end");
    }
}

// Covers the times after from, up to and including to. A caller that passes each to as the next
// from thus meets an event on the boundary once; includeFrom is for a first step that should also
// catch events exactly at from. A false result from fire ends the whole pass.
void AnimationClip::passEvents(double from, double to, bool includeFrom, bool loop,
                               const std::function<bool(const AnimationEvent&)>& fire) const {
    if (events.empty() || to < from) return;
    const auto passed = [&](double at) {
        return (at > from || (includeFrom && at == from)) && at <= to;
    };
    // A length of 0 is treated as not looping, since the code below divides by it.
    if (!loop || length <= 0) {
        for (const AnimationEvent& event : events)
            if (passed(event.time) && !fire(event)) return;
        return;
    }
    // A long step can span several loops; each loop is one pass over every event.
    const double period = length;
    // Times keep counting up across loops. With length 2, an event at 0.5 and a step from 1.5 to
    // 4.75, loops 0 to 2 are visited and place the event at 0.5, 2.5 and 4.5; the first is before
    // the step, so it fires twice.
    const auto firstLoop = static_cast<long long>(std::floor(from / period));
    const auto lastLoop = static_cast<long long>(std::floor(to / period));
    for (long long loopIndex = std::max(0LL, firstLoop); loopIndex <= lastLoop; ++loopIndex)
        for (const AnimationEvent& event : events)
            if (passed(static_cast<double>(loopIndex) * period + event.time) && !fire(event))
                return;
}

}  // namespace platform
