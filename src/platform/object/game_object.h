#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/object.h"
#include "platform/object/transform.h"

namespace platform {

class World;

// A named thing in a scene: a transform, components, a tag, a layer and an active flag.
class GameObject : public Object {
  public:
    explicit GameObject(std::string objectName = "GameObject");
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  // 0..31

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool compareTag(std::string_view value) const { return tag == value; }
    // Destroy has been requested; the object goes at the end of the frame.
    bool destroyPending() const { return destroyPending_; }
    // Marked (as a root) to survive scene loads.
    bool keptAcrossLoads() const { return keepAcrossLoads_; }

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* match = dynamic_cast<T*>(c.get())) return match;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_)
            if (auto* match = dynamic_cast<T*>(c.get())) found.push_back(match);
        return found;
    }
    // This object's first T, then its active descendants' in depth-first order.
    template <class T>
    T* getComponentInChildren() const {
        if (T* own = getComponent<T>()) return own;
        for (const Transform* child : transform_.children()) {
            const GameObject& c = child->gameObject();
            if (!c.activeInHierarchy()) continue;
            if (T* found = c.getComponentInChildren<T>()) return found;
        }
        return nullptr;
    }
    Component* getComponent(const TypeInfo& type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // The per-frame hooks of every component it has held.
    std::uint8_t frameHooks() const { return frameHooks_; }

    template <class T>
    T* addComponent() {
        auto component = std::make_unique<T>();
        T* added = component.get();
        attach(std::move(component), TypeRegistry::of<T>(), frameHooksOf<T>());
        return added;
    }
    Component* addComponent(const TypeInfo& type);

    // Calls the named operation on every component of this object that has it.
    void sendMessage(const std::string& method, const MethodArg& arg = {});
    // The same on this object, then on each parent up to the root.
    void sendMessageUpwards(const std::string& method, const MethodArg& arg = {});

  private:
    friend class Transform;
    friend class World;
    friend class Component;

    void attach(std::unique_ptr<Component> component, const TypeInfo& type,
                std::uint8_t frameHooks);
    void onParentChanged();
    void refreshActivation();
    void deactivateTree();

    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
    World* world_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool constructed_ = false;  // lifecycle hooks wait until a loader has set every field
    bool destroyPending_ = false;
    bool keepAcrossLoads_ = false;
    std::uint8_t frameHooks_ = 0;  // of every component it has held
};

template <class T>
T* FieldCodec<Ref<T>>::pick(GameObject& target) {
    if constexpr (std::is_same_v<T, GameObject>)
        return &target;
    else if constexpr (std::is_same_v<T, Transform>)
        return &target.transform();
    else
        return target.getComponent<T>();
}

}  // namespace platform
