/*
 * Runs listeners set in data by looking everything up at the moment of the call: the target, then
 * the component type by name, then the component on that target. readField fills the bindings and
 * reports bad data through the load context, while Invoke passes over a binding whose target or
 * component is missing and carries on with the rest. Listeners added by code are raised last.
 */
#include "platform/object/scene_event.h"

#include "platform/app/log.h"
#include "platform/object/game_object.h"

namespace platform {

void SceneEvent::Invoke() {
    const std::vector<Binding> copy = bindings_;  // a listener may rebind
    for (const Binding& binding : copy) {
        GameObject* target = binding.target.get();
        if (!target) {
            if (binding.keptTarget) continue;
            logError("scene event: the target of '" + binding.component + "." + binding.method +
                     "' is missing");
            continue;
        }
        const TypeInfo* type = TypeRegistry::find(binding.component);
        Component* component = type ? target->getComponent(*type) : nullptr;
        if (!component) {
            logError("scene event: '" + target->name + "' has no " + binding.component);
            continue;
        }
        component->callMethod(binding.method, binding.argument);
    }
    listeners_.raise();
}

void SceneEvent::readField(const DataNode& node, SceneEvent& value, LoadContext& context) {
    if (!node.isArray()) {
        context.error(node, "expected an array of bindings");
        return;
    }
    // Starts from fresh bindings, so reading into an event twice replaces its old ones instead of
    // adding to them.
    value.bindings_.assign(node.size(), Binding{});
    for (std::size_t i = 0; i < node.size(); ++i) {
        const DataNode entry = node.at(i);
        Binding& binding = value.bindings_[i];
        binding.component = entry.get("component").asString();
        binding.method = entry.get("method").asString();
        if (binding.method.empty()) context.error(entry, "a binding needs a method");
        const DataNode arg = entry.get("arg");
        if (arg.isBool())
            binding.argument = arg.asBool();
        else if (arg.isNumber())
            FieldCodec<float>::read(arg, std::get<float>(binding.argument = 0.0f), context);
        else if (arg.isString())
            binding.argument = arg.asString();
        const DataNode target = entry.get("target");
        binding.keptTarget = target.isString() && isKeptReference(target.asString());
        FieldCodec<Ref<GameObject>>::read(target, binding.target, context);
    }
}

}  // namespace platform
