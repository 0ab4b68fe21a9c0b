#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/loop/routine.h"
#include "platform/object/game_object.h"
#include "platform/object/ref.h"

namespace platform {

// The moments of a frame at which engine systems (physics, navigation, tweens, animation,
// rendering) run, in frame order.
enum class FramePhase { FixedStep, AfterUpdate, Tweens, AfterLateUpdate, Render };

// Every object of the running game and the frame loop that drives them. One world is current at
// a time; the game reaches it through World::current().
class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& current();
    static bool exists();

    // A new active root object whose hooks run as soon as components are added.
    GameObject& createObject(std::string name = "GameObject");
    // An object that loaders fill in first; activate() then runs its hooks and its children's.
    GameObject& createUnconstructed(std::string name);
    void activate(GameObject& root);

    // Destroy takes effect at the end of the frame (or after a delay in seconds of game time).
    void destroy(GameObject& object, float delay = 0);
    void destroy(Component& component);
    // Runs the destroy hooks of the object and its children at once; refs read absent.
    void destroyImmediate(GameObject& object);
    // The object (a root, or the root above it) survives scene loads.
    void keepAcrossLoads(GameObject& object);
    // Destroys at once every object not kept across loads (a scene change); objects a loader
    // is still building stay.
    void clearScene();
    // Destroys everything now, kept objects included.
    void clearAll();

    // The first active object with this name; a "/" path is matched from a root.
    GameObject* findObject(std::string_view nameOrPath) const;
    GameObject* findWithTag(std::string_view tag) const;
    template <class T>
    T* findComponent() const {
        for (const auto& object : objects_) {
            if (!object->activeInHierarchy() || object->destroyPending()) continue;
            if (T* found = object->getComponent<T>()) return found;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> findComponents() const {
        std::vector<T*> found;
        for (const auto& object : objects_) {
            if (!object->activeInHierarchy() || object->destroyPending()) continue;
            for (T* c : object->getComponents<T>())
                found.push_back(c);
        }
        return found;
    }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    // Changes whenever an object or a component joins or leaves or an object changes parent,
    // and never repeats across worlds: what is kept about the world's contents keys on it.
    std::uint64_t contentsVersion() const { return contentsVersion_; }
    std::vector<GameObject*> roots() const;

    // One frame: starts, fixed steps, update, routines and delayed calls, tweens, late update,
    // render, end-of-frame routines, then destruction and deferred work.
    void step(float realDelta);
    // Runs once at the end of the current frame (or the next step, if none is running).
    void atEndOfFrame(std::function<void()> work);
    // A system hook; the returned id removes it.
    int addSystem(FramePhase phase, std::function<void()> run);
    void removeSystem(int id);

    // A per-world engine service (physics, navigation...), made on first use and destroyed with
    // the world after its objects.
    template <class T>
    T& extension() {
        std::shared_ptr<void>& slot = extensions_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>(*this);
        return *static_cast<T*>(slot.get());
    }

    // Delayed calls and routines of components (the component forwards here).
    void callLater(Component& owner, const std::string& method, float delay, float period);
    void cancelCall(const Component& owner, const std::string& method);
    void cancelAllCalls(const Component& owner);
    bool isCallPending(const Component& owner, const std::string& method) const;
    RoutineHandle startRoutine(Component& owner, Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopRoutines(const Component& owner);
    void stopRoutines(const GameObject& owner);

  private:
    friend class GameObject;
    void contentsChanged();

    friend class Component;

    struct DelayedCall {
        Ref<Component> owner;
        const Component* ownerKey;
        std::string method;
        double due;
        float period;  // < 0 for a single call
        long long scheduledFrame;
    };
    struct RunningRoutine {
        std::uint64_t id;
        Ref<Component> owner;
        const Component* ownerKey;
        const GameObject* objectKey;
        Routine::Handle handle;
    };
    struct PendingDestroy {
        Ref<GameObject> object;
        double due;
    };
    struct System {
        int id;
        FramePhase phase;
        std::function<void()> run;
    };

    GameObject& adopt(std::unique_ptr<GameObject> object, bool constructed);
    void queueStart(Component& component);
    void runStarts();
    void runSystems(FramePhase phase);
    void runDelayedCalls();
    void resumeRoutines(bool endOfFrame);
    void resumeById(std::uint64_t id);
    void destroyNow(GameObject& object);
    void removeDestroyed();
    void destroyComponentNow(Component& component);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<DelayedCall> delayedCalls_;
    std::vector<RunningRoutine> routines_;
    std::unordered_set<std::uint64_t> resuming_;
    std::vector<PendingDestroy> pendingDestroys_;
    std::vector<Ref<Component>> pendingComponentDestroys_;
    std::vector<std::function<void()>> endOfFrameWork_;
    std::vector<System> systems_;
    double fixedAccumulator_ = 0;
    std::uint64_t nextRoutineId_ = 1;
    int nextSystemId_ = 1;
    bool anyDestroyed_ = false;
    std::uint64_t contentsVersion_ = 0;
    World* previous_ = nullptr;
    std::unordered_map<std::type_index, std::shared_ptr<void>> extensions_;
};

}  // namespace platform
