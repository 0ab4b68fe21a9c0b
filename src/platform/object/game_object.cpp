/*
 * Runs the lifecycle of an object's components and passes activation down the transform tree. An
 * object is active in the hierarchy when its own flag is set and its parent, if any, is active; a
 * change of flag or parent recomputes this, and a different result fires the hooks. A component
 * attached to an active object goes through the same awake and enable steps at once. Hooks can
 * call back into the object, so the loops that run them go by index.
 */
#include "platform/object/game_object.h"

#include "platform/app/log.h"
#include "platform/scene/world.h"

namespace platform {

GameObject::GameObject(std::string objectName) : name(std::move(objectName)) {}

GameObject::~GameObject() {
    if (Transform* parent = transform_.parent_) parent->detachChild(&transform_);
    for (Transform* child : transform_.children_)
        child->loseParent();
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActivation();
}

void GameObject::refreshActivation() {
    // Until both are set, setActive only records the flag and no hook fires.
    if (!constructed_ || !world_) return;
    const Transform* parent = transform_.parent();
    const bool shouldBeActive = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    // An unchanged state ends the walk here, without visiting the children.
    if (shouldBeActive == activeInHierarchy_) return;
    if (!shouldBeActive) {
        deactivateTree();
        return;
    }
    activeInHierarchy_ = true;
    for (std::size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
        Component& c = *components_[i];
        if (!c.awoken_) {
            // Set before the hook, so a nested activation from inside onAwake cannot wake the
            // component twice. Disabled components are awoken too.
            c.awoken_ = true;
            c.onAwake();
        }
        // Tested after onAwake, which may have disabled the component, deactivated the object or
        // already brought the component live.
        if (c.enabled_ && !c.live_ && activeInHierarchy_) {
            c.live_ = true;
            c.onEnable();
            world_->queueStart(c);
        }
    }
    for (std::size_t i = 0; i < transform_.children_.size() && activeInHierarchy_; ++i)
        transform_.children_[i]->gameObject().refreshActivation();
}

void GameObject::deactivateTree() {
    if (!activeInHierarchy_) return;
    // Cleared first, so onDisable sees the object as inactive and a nested call returns at once.
    activeInHierarchy_ = false;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        // Only a component whose enable hook was begun gets a disable, which keeps the two paired.
        if (c.live_) {
            c.live_ = false;
            c.onDisable();
        }
    }
    if (world_) world_->stopRoutines(*this);
    for (std::size_t i = 0; i < transform_.children_.size(); ++i)
        transform_.children_[i]->gameObject().deactivateTree();
}

void GameObject::onParentChanged() {
    if (world_) world_->contentsChanged();
    refreshActivation();
}

Component* GameObject::getComponent(const TypeInfo& type) const {
    // Compares the exact type by address; the template version also finds derived types.
    for (const auto& c : components_)
        if (c->type_ == &type) return c.get();
    return nullptr;
}

Component* GameObject::addComponent(const TypeInfo& type) {
    if (!type.create) {
        logError("GameObject '" + name + "': type '" + type.name + "' is not a component");
        return nullptr;
    }
    std::unique_ptr<Component> component = type.create();
    Component* added = component.get();
    attach(std::move(component), type, type.frameHooks);
    return added;
}

void GameObject::attach(std::unique_ptr<Component> component, const TypeInfo& type,
                        std::uint8_t frameHooks) {
    // Stays valid after the move below, which hands over the pointer and leaves the component
    // where it is.
    Component& c = *component;
    c.owner_ = this;
    c.type_ = &type;
    c.frameHooks_ = frameHooks;
    // Bits are only added: an update component (2) and a late-update one (4) give 6.
    frameHooks_ |= frameHooks;
    components_.push_back(std::move(component));
    if (world_) world_->contentsChanged();
    // On an inactive object the hooks wait for refreshActivation.
    if (activeInHierarchy_) {
        c.awoken_ = true;
        c.onAwake();
        if (c.enabled_ && activeInHierarchy_ && !c.live_) {
            c.live_ = true;
            c.onEnable();
            world_->queueStart(c);
        }
    }
}

void GameObject::sendMessage(const std::string& method, const MethodArg& arg) {
    bool handled = false;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (const MethodInfo* m = c.type_->method(method)) {
            m->call(&c, arg);
            handled = true;
        }
    }
    if (!handled) logError("GameObject '" + name + "': no component handles '" + method + "'");
}

void GameObject::sendMessageUpwards(const std::string& method, const MethodArg& arg) {
    // The parent is read after the object's handlers have run, so a handler that reparents it
    // changes the route. Unlike sendMessage, finding no handler is not logged.
    for (Transform* t = &transform_; t; t = t->parent()) {
        GameObject& object = t->gameObject();
        for (std::size_t i = 0; i < object.components_.size(); ++i) {
            Component& c = *object.components_[i];
            if (const MethodInfo* m = c.type_->method(method)) m->call(&c, arg);
        }
    }
}

}  // namespace platform
