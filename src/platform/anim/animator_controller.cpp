/*
 * Turns a controller's JSON file into tables that the animator can play by index, and hands out
 * controllers that read one shared asset. Loading runs in a fixed order, because names are
 * resolved against what was read before: parameters and clips, then states, then the default state
 * and transitions, and finally channels. The readers collect errors and carry on, so one load can
 * report many faults, and a single error refuses the whole asset. Only an asset without errors
 * enters the cache, where later loads of the same path find it.
 */
#include "platform/anim/animator_controller.h"

#include <map>

#include "platform/anim/asset_reader.h"
#include "platform/scene/asset_file.h"
#include "platform/scene/scene_manager.h"

namespace platform {

// Entries refer to each other by position in these vectors: a state holds clip and parameter
// indices, a transition holds state indices, a curve holds a channel index. Reordering or removing
// an entry after load would therefore break those links.
struct AnimatorControllerAsset {
    std::string assetPath;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<AnimationClip> clips;
    std::vector<AnimatedChannel> channels;
    // The first state listed starts unless the file names another.
    int defaultState = 0;

    // The first match wins and -1 means none. The readers also use this to detect a name already
    // taken, so it must be called before the new entry is added.
    int parameterIndex(std::string_view name) const {
        for (std::size_t i = 0; i < parameters.size(); ++i)
            if (parameters[i].name == name) return static_cast<int>(i);
        return -1;
    }
    int stateIndex(std::string_view name) const {
        for (std::size_t i = 0; i < states.size(); ++i)
            if (states[i].name == name) return static_cast<int>(i);
        return -1;
    }
};

// These words are also the spelling accepted in files, since readParameters() compares "type" with
// them; changing one changes the file format as well as the messages.
const char* parameterTypeName(ParameterType type) {
    switch (type) {
        case ParameterType::Bool:
            return "bool";
        case ParameterType::Float:
            return "float";
        case ParameterType::Int:
            return "int";
        case ParameterType::Trigger:
            return "trigger";
    }
    return "";
}

namespace {

using Asset = AnimatorControllerAsset;

// Parsed once per file; keyed by the full path so a different assets folder is a different file.
std::map<std::string, AnimatorController>& cache() {
    // Built on first use. No code here removes an entry, so a file changed on disk is not read
    // again once its controller has loaded.
    static std::map<std::string, AnimatorController> controllers;
    return controllers;
}

// Empty when the file parsed; otherwise why not, naming the file.
std::string readFile(const std::string& assetPath, DataNode& root) {
    std::string error;
    const std::optional<std::string> file = assetFile(assetPath, error);
    // The first failure means the path gave no file, the second that its content did not parse.
    // Both come back as text, so that each caller can attach it to the place that named the file.
    if (!file) return "animation asset " + error;
    if (!DataNode::parseFile(*file, root, error)) return error;
    return {};
}

void readParameters(const DataNode& list, Asset& asset, AssetReader& reader) {
    // A missing list is fine and leaves the controller with no parameters.
    if (list.isNull()) return;
    if (!list.isArray()) {
        reader.error(list, "'parameters' must be an array");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const DataNode node = list.at(i);
        if (!node.isObject()) {
            reader.error(node, "a parameter must be an object");
            continue;
        }
        reader.allowKeys(node, {"name", "type", "default"});
        AnimatorParameter parameter;
        parameter.name = reader.name(node, "name");
        if (!parameter.name.empty() && asset.parameterIndex(parameter.name) >= 0)
            reader.error(node.get("name"),
                         "the parameter '" + parameter.name + "' is declared twice");
        // A missing type is read as "", which equals none of the four type names and so ends in
        // the error below.
        const std::string type = reader.read<std::string>(node, "type", "");
        bool known = false;
        for (ParameterType t : {ParameterType::Bool, ParameterType::Float, ParameterType::Int,
                                ParameterType::Trigger})
            if (type == parameterTypeName(t)) {
                parameter.type = t;
                known = true;
            }
        if (!known) {
            reader.error(node.get("type"),
                         "'type' must be \"bool\", \"float\", \"int\" or \"trigger\"");
            continue;
        }
        const DataNode fallback = node.get("default");
        if (parameter.type == ParameterType::Bool || parameter.type == ParameterType::Trigger) {
            if (!fallback.isNull() && !fallback.isBool())
                reader.error(fallback, "the default of a bool or trigger is true or false");
            // Every type is stored as a float so that one array can hold an animator's values; a
            // bool or trigger becomes 0 or 1, and no default means 0.
            parameter.defaultValue = fallback.isBool() && fallback.asBool() ? 1.0f : 0.0f;
        } else {
            parameter.defaultValue = reader.read<float>(node, "default", 0.0f);
            // Drops the fraction towards zero: 2.7 becomes 2 and -2.7 becomes -2, so an int
            // parameter starts at a whole number.
            if (parameter.type == ParameterType::Int)
                parameter.defaultValue =
                    static_cast<float>(static_cast<int>(parameter.defaultValue));
        }
        asset.parameters.push_back(std::move(parameter));
    }
}

void readClips(const DataNode& clips, Asset& asset, AssetReader& reader) {
    if (clips.isNull()) return;
    if (!clips.isObject()) {
        reader.error(clips, "'clips' must be an object of named clips");
        return;
    }
    for (const std::string& name : clips.keys()) {
        AnimationClip clip;
        clip.name = name;
        // Kept even when malformed (the asset is refused anyway), so states naming it do not
        // add errors of their own.
        AnimationClip::parse(clips.get(name), clip, reader.errors());
        asset.clips.push_back(std::move(clip));
    }
}

// Matches inline clips by their key and file clips by their path, since resolveClip() stores the
// path as the name.
int findClip(const Asset& asset, const std::string& name) {
    for (std::size_t i = 0; i < asset.clips.size(); ++i)
        if (asset.clips[i].name == name) return static_cast<int>(i);
    return -1;
}

// An inline clip by name, or a clip file ("anim/clips/Wave.json") read once per controller.
int resolveClip(const DataNode& node, Asset& asset, AssetReader& reader) {
    const std::string reference = node.asString();
    // Already known clips come first, so an inline clip wins even if its name ends in .json, and a
    // second state using the same file gets the same index without another read.
    if (const int named = findClip(asset, reference); named >= 0) return named;
    if (!reference.ends_with(".json")) {
        reader.error(node, "no clip named '" + reference + "' in 'clips'");
        return -1;
    }
    DataNode root;
    if (const std::string failure = readFile(reference, root); !failure.empty()) {
        // The error is placed at the state's "clip" entry, because the file that failed gives no
        // node to point to.
        reader.error(node, failure);
        return -1;
    }
    AnimationClip clip;
    clip.name = reference;
    AnimationClip::parse(root, clip, reader.errors());
    asset.clips.push_back(std::move(clip));
    // The new clip is last: with two inline clips at 0 and 1, the first clip file gets index 2.
    return static_cast<int>(asset.clips.size()) - 1;
}

void readStates(const DataNode& list, Asset& asset, AssetReader& reader) {
    // Unlike the other lists, this one is required: an animator needs a state to start in, and a
    // missing or empty list refuses the asset.
    if (!list.isArray() || list.size() == 0) {
        reader.error(list, "'states' must be a non-empty array");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const DataNode node = list.at(i);
        if (!node.isObject()) {
            reader.error(node, "a state must be an object");
            continue;
        }
        reader.allowKeys(node, {"name", "clip", "speed", "loop", "speedParameter"});
        AnimatorState state;
        state.name = reader.name(node, "name");
        // stateReference() reads "any" as every state before it looks at names, so a state called
        // that could not be told apart as the source of a transition.
        if (state.name == "any")
            reader.error(node.get("name"),
                         "'any' names every state in transitions; pick another name");
        else if (!state.name.empty() && asset.stateIndex(state.name) >= 0)
            reader.error(node.get("name"), "the state '" + state.name + "' is declared twice");
        // A state may have no clip; it then keeps the index below 0 and shows the rest pose.
        if (node.has("clip")) {
            if (node.get("clip").isString())
                state.clip = resolveClip(node.get("clip"), asset, reader);
            else
                reader.error(node.get("clip"), "'clip' must name a clip");
        }
        state.speed = reader.read<float>(node, "speed", 1.0f);
        state.loop = reader.read<bool>(node, "loop", true);
        if (node.has("speedParameter")) {
            const std::string name = reader.read<std::string>(node, "speedParameter", "");
            state.speedParameter = asset.parameterIndex(name);
            // The index is tested first so that an unknown name never reaches the lookup in
            // parameters. Only numeric types pass, as the value is multiplied into the playback
            // rate.
            if (state.speedParameter < 0 ||
                (asset.parameters[state.speedParameter].type != ParameterType::Float &&
                 asset.parameters[state.speedParameter].type != ParameterType::Int)) {
                reader.error(node.get("speedParameter"),
                             "'speedParameter' must name a float or int parameter");
                state.speedParameter = -1;
            }
        }
        // A named state is stored even after an error in it, so transitions that mention it do not
        // report it as unknown too.
        asset.states.push_back(std::move(state));
    }
}

// Adds the condition only when it is complete; each faulty form returns early with an error. The
// parameter's declared type, not the keys present, decides which form is expected.
void readCondition(const DataNode& node, AnimatorTransition& transition, const Asset& asset,
                   AssetReader& reader) {
    if (!node.isObject()) {
        reader.error(node, "a condition must be an object");
        return;
    }
    reader.allowKeys(node, {"param", "is", "greater", "less", "equals"});
    const std::string name = reader.name(node, "param");
    if (name.empty()) return;
    AnimatorCondition condition;
    condition.parameter = asset.parameterIndex(name);
    if (condition.parameter < 0) {
        reader.error(node.get("param"), "no parameter named '" + name + "'");
        return;
    }
    const ParameterType type = asset.parameters[condition.parameter].type;
    // Each has() adds 0 or 1. {"greater": 1, "less": 5} counts 2 and is refused; a range is
    // written as two conditions on the same parameter, which must both hold.
    const int comparisons = node.has("greater") + node.has("less") + node.has("equals");
    switch (type) {
        case ParameterType::Bool:
            if (!node.get("is").isBool() || comparisons > 0) {
                reader.error(node, "a bool condition is {\"param\": ..., \"is\": true or false}");
                return;
            }
            condition.test = node.get("is").asBool() ? AnimatorCondition::Test::IsTrue
                                                     : AnimatorCondition::Test::IsFalse;
            break;
        case ParameterType::Trigger:
            if (node.has("is") || comparisons > 0) {
                reader.error(node, "a trigger condition is {\"param\": ...} alone");
                return;
            }
            condition.test = AnimatorCondition::Test::Triggered;
            break;
        case ParameterType::Float:
        case ParameterType::Int: {
            // Only an int may be tested for an exact match; a float condition with "equals" is
            // refused here, so a fractional parameter value is never compared that way.
            const bool equalsAllowed = type == ParameterType::Int;
            if (node.has("is") || comparisons != 1 || (node.has("equals") && !equalsAllowed)) {
                reader.error(node,
                             equalsAllowed
                                 ? "an int condition has one of \"greater\", \"less\" or \"equals\""
                                 : "a float condition has one of \"greater\" or \"less\"");
                return;
            }
            // Exactly one of the three keys is present at this point, so the order of these tests
            // does not matter.
            const char* key = node.has("greater") ? "greater"
                              : node.has("less")  ? "less"
                                                  : "equals";
            if (!node.get(key).isNumber()) {
                reader.error(node.get(key), "the threshold must be a number");
                return;
            }
            condition.threshold = reader.read<float>(node, key, 0.0f);
            condition.test = node.has("greater") ? AnimatorCondition::Test::Greater
                             : node.has("less")  ? AnimatorCondition::Test::Less
                                                 : AnimatorCondition::Test::Equals;
            break;
        }
    }
    transition.conditions.push_back(condition);
}

// Returns the state's index, kAnyState, or -2 on failure. Each -2 comes with an error, so load()
// refuses the asset and no animator gets to use that value as an index.
int stateReference(const DataNode& node, const Asset& asset, AssetReader& reader, bool anyAllowed) {
    if (!node.isString()) {
        reader.error(node, "expected a state name");
        return -2;
    }
    // Only "from" allows this. In "to" or "defaultState" the word is looked up like another name
    // and fails, as playing needs one definite state.
    if (anyAllowed && node.asString() == "any") return AnimatorController::kAnyState;
    const int index = asset.stateIndex(node.asString());
    if (index < 0) reader.error(node, "no state named '" + node.asString() + "'");
    return index < 0 ? -2 : index;
}

void readTransitions(const DataNode& list, Asset& asset, AssetReader& reader) {
    if (list.isNull()) return;
    if (!list.isArray()) {
        reader.error(list, "'transitions' must be an array");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const DataNode node = list.at(i);
        if (!node.isObject()) {
            reader.error(node, "a transition must be an object");
            continue;
        }
        reader.allowKeys(node, {"from", "to", "conditions", "exitTime", "duration"});
        AnimatorTransition transition;
        transition.from = stateReference(node.get("from"), asset, reader, true);
        transition.to = stateReference(node.get("to"), asset, reader, false);
        const DataNode conditions = node.get("conditions");
        if (!conditions.isNull() && !conditions.isArray())
            reader.error(conditions, "'conditions' must be an array");
        // The array test is part of the loop condition, so missing conditions, or ones of the
        // wrong kind, give no passes and leave the list empty.
        for (std::size_t c = 0; conditions.isArray() && c < conditions.size(); ++c)
            readCondition(conditions.at(c), transition, asset, reader);
        if (node.has("exitTime")) {
            // Measured in clip lengths, not seconds: 0.9 on a 1.2 s clip waits until 1.08 s, and
            // 2.5 waits for the middle of the third loop. Without the key the optional stays empty
            // and the transition does not wait.
            transition.exitTime = reader.read<float>(node, "exitTime", 0.0f);
            if (*transition.exitTime < 0)
                reader.error(node.get("exitTime"), "'exitTime' must be 0 or more");
        }
        // Seconds of cross-fade; the default 0 switches to the new pose at once.
        transition.duration = reader.read<float>(node, "duration", 0.0f);
        if (transition.duration < 0)
            reader.error(node.get("duration"), "'duration' must be 0 or more");
        // File order is kept because it is the priority: the animator takes the first transition
        // that fits.
        asset.transitions.push_back(std::move(transition));
    }
}

// Gives every (path, property) that any clip animates one channel index.
void assignChannels(Asset& asset) {
    // Clips share channels so that poses from different clips line up when they are blended. If
    // two clips both rotate "ArmL", both curves get the same index, while its position gets
    // another. This has to run after readStates(), which may still add clips from files.
    for (AnimationClip& clip : asset.clips)
        for (AnimationCurve& curve : clip.curves) {
            // A curve starts at -1, and the test in the loop condition ends the search as soon as
            // a match has set its channel.
            for (std::size_t i = 0; i < asset.channels.size() && curve.channel < 0; ++i)
                if (asset.channels[i].path == curve.path &&
                    asset.channels[i].property == curve.property)
                    curve.channel = static_cast<int>(i);
            if (curve.channel < 0) {
                // The size is read before the push, so it is the index the new channel is about to
                // get.
                curve.channel = static_cast<int>(asset.channels.size());
                asset.channels.push_back({curve.path, curve.property});
            }
        }
}

}  // namespace

AnimatorController AnimatorController::load(const std::string& assetPath,
                                            std::vector<std::string>& errors) {
    const std::string key = SceneManager::assetsDir() + "/" + assetPath;
    // A hit returns before anything is read and adds nothing to errors.
    if (auto cached = cache().find(key); cached != cache().end()) return cached->second;

    DataNode root;
    if (const std::string failure = readFile(assetPath, root); !failure.empty()) {
        errors.push_back(failure);
        return {};
    }
    // The caller's list may already hold lines from elsewhere, so success is judged by whether it
    // grew, not by whether it is empty.
    const std::size_t errorsBefore = errors.size();
    AssetReader reader(errors);
    auto asset = std::make_shared<Asset>();
    asset->assetPath = assetPath;
    if (!root.isObject()) {
        reader.error(root, "a controller must be one object");
        return {};
    }
    reader.allowKeys(root, {"parameters", "clips", "states", "defaultState", "transitions"});
    readParameters(root.get("parameters"), *asset, reader);
    readClips(root.get("clips"), *asset, reader);
    readStates(root.get("states"), *asset, reader);
    if (root.has("defaultState")) {
        asset->defaultState = stateReference(root.get("defaultState"), *asset, reader, false);
    }
    readTransitions(root.get("transitions"), *asset, reader);
    // Leaves before channels are assigned or the cache is touched, so a refused file is read
    // afresh the next time it is asked for.
    if (errors.size() != errorsBefore) return {};
    assignChannels(*asset);

    AnimatorController controller;
    controller.asset_ = std::move(asset);
    cache().emplace(key, controller);
    return controller;
}

// A null node clears the field, a node of the wrong kind leaves it as it was, and a path that
// fails to load empties it, since load() then returns an empty controller.
void AnimatorController::readField(const DataNode& node, AnimatorController& value,
                                   LoadContext& context) {
    if (node.isNull()) {
        value = {};
        return;
    }
    if (!node.isString()) {
        context.error(node, "expected a controller path such as \"anim/Player.json\"");
        return;
    }
    // Gathered in a local list so that each line can be reported at the field that named the
    // controller.
    std::vector<std::string> errors;
    value = load(node.asString(), errors);
    for (const std::string& error : errors)
        context.error(node, error);
}

// Like the accessors below, this reads through asset_ without testing it, so the controller must
// be loaded; Animator checks for an empty one before calling them. The reference points into the
// shared asset and must not outlive it.
const std::string& AnimatorController::assetPath() const {
    return asset_->assetPath;
}
const std::vector<AnimatorParameter>& AnimatorController::parameters() const {
    return asset_->parameters;
}
const std::vector<AnimatorState>& AnimatorController::states() const {
    return asset_->states;
}
const std::vector<AnimatorTransition>& AnimatorController::transitions() const {
    return asset_->transitions;
}
const std::vector<AnimationClip>& AnimatorController::clips() const {
    return asset_->clips;
}
const std::vector<AnimatedChannel>& AnimatorController::channels() const {
    return asset_->channels;
}
int AnimatorController::defaultState() const {
    return asset_->defaultState;
}
// Gives -1 for an unknown name, which callers must test before using the result as an index.
int AnimatorController::findParameter(std::string_view name) const {
    return asset_->parameterIndex(name);
}
int AnimatorController::findState(std::string_view name) const {
    return asset_->stateIndex(name);
}

}  // namespace platform
