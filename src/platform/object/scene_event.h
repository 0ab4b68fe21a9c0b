#pragma once

#include <string>
#include <vector>

#include "platform/object/event.h"
#include "platform/object/reflection.h"

namespace platform {

class GameObject;

// A parameterless event whose listeners are set in a scene file as (object, component type,
// operation, optional argument), plus listeners added by code.
class SceneEvent {
  public:
    struct Binding {
        Ref<GameObject> target;
        std::string component;
        std::string method;
        MethodArg argument;
        // Names an object kept across loads; absent when the game was started without it,
        // which its file's load has already reported.
        bool keptTarget = false;
    };

    void Invoke();
    void addBinding(Binding binding) { bindings_.push_back(std::move(binding)); }
    const std::vector<Binding>& bindings() const { return bindings_; }
    Event<>& listeners() { return listeners_; }

    // Reads [{"target": id, "component": "Type", "method": "Name", "arg": value?}, ...].
    static void readField(const DataNode& node, SceneEvent& value, LoadContext& context);

  private:
    std::vector<Binding> bindings_;
    Event<> listeners_;
};

}  // namespace platform
