/*
 * Owns the game objects and runs their frame. step goes through starts, fixed steps, updates,
 * routines, delayed calls, late updates and systems in a set order, then carries out destructions
 * and the work queued for the end of the frame. Hooks may add or destroy things at any point, so
 * lists are walked by index or id and entries are emptied first and erased later. Destruction
 * likewise has two stages: destroyNow runs the hooks and clears world_, and removeDestroyed frees
 * the memory. Objects made by the scene loader stay unconstructed until activate.
 */
#include "platform/scene/world.h"

#include <algorithm>
#include <cmath>

#include "platform/app/log.h"
#include "platform/loop/time.h"

namespace platform {

namespace {

// The newest living world. Worlds nest like a stack through previous_, so they must end in the
// reverse of the order in which they began.
World* currentWorld = nullptr;

// A long frame runs at most this much of fixed steps, so a stall does not snowball.
constexpr double kMaxFixedTimePerFrame = 1.0 / 3.0;

}  // namespace

World::World() : previous_(currentWorld) {
    currentWorld = this;
    contentsChanged();
}

void World::contentsChanged() {
    // Shared by all worlds, so a version number is not used twice, not even by two different
    // worlds.
    static std::uint64_t changes = 0;
    contentsVersion_ = ++changes;
}

World::~World() {
    clearAll();
    extensions_.clear();  // services go after the objects that use them
    // Restored last, so hooks that run during clearAll still reach this world through current().
    currentWorld = previous_;
}

// Needs a living world; exists() tells whether there is one.
World& World::current() {
    return *currentWorld;
}
bool World::exists() {
    return currentWorld != nullptr;
}

GameObject& World::adopt(std::unique_ptr<GameObject> object, bool constructed) {
    // Taken before the pointer is moved. The object stays at its heap address however often
    // objects_ grows.
    GameObject& added = *object;
    added.world_ = this;
    added.constructed_ = constructed;
    objects_.push_back(std::move(object));
    contentsChanged();
    return added;
}

GameObject& World::createObject(std::string name) {
    GameObject& object = adopt(std::make_unique<GameObject>(std::move(name)), true);
    object.refreshActivation();
    return object;
}

// Leaves the object without activation until activate is called on its root. clearScene passes
// over such roots.
GameObject& World::createUnconstructed(std::string name) {
    return adopt(std::make_unique<GameObject>(std::move(name)), false);
}

void World::activate(GameObject& root) {
    std::vector<GameObject*> tree{&root};
    // The list grows while it is walked, so the loop goes by index. The whole tree is marked
    // constructed before the activation starts at the root.
    for (std::size_t i = 0; i < tree.size(); ++i) {
        tree[i]->constructed_ = true;
        for (Transform* child : tree[i]->transform().children())
            tree.push_back(&child->gameObject());
    }
    root.refreshActivation();
}

// The two flags keep a component from being queued twice or started twice.
void World::queueStart(Component& component) {
    if (component.started_ || component.startQueued_) return;
    component.startQueued_ = true;
    pendingStarts_.push_back(&component);
}

void World::runStarts() {
    // Starts may enable more components; those start in this same pass.
    for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i].get();
        // The component was destroyed after it was queued.
        if (!c) continue;
        // Cleared before the live check, so a component that was disabled in the meantime can be
        // queued again when it is next enabled.
        c->startQueued_ = false;
        if (c->started_ || !c->live_) continue;
        // Set before the hook, so that a call to queueStart from within onStart does nothing.
        c->started_ = true;
        c->onStart();
    }
    pendingStarts_.clear();
}

// A delayed destroy leaves destroyPending_ unset: the object can still be found until its time,
// and a call without delay can still destroy it sooner. An immediate one hides the object from
// findObject by name and from findWithTag, but it lives to the end of the step.
void World::destroy(GameObject& object, float delay) {
    if (object.destroyPending_) return;
    if (delay > 0) {
        pendingDestroys_.push_back({&object, Time::time() + delay});
        return;
    }
    object.destroyPending_ = true;
    // A due time of 0 has already passed at the next check.
    pendingDestroys_.push_back({&object, 0});
}

// Queueing a component twice is harmless: its refs expire with the first destruction, and the
// second entry is then empty.
void World::destroy(Component& component) {
    pendingComponentDestroys_.push_back(&component);
}

void World::keepAcrossLoads(GameObject& object) {
    // The mark goes on the root because clearScene looks at roots alone; the whole tree is kept
    // with it.
    object.transform().root().gameObject().keepAcrossLoads_ = true;
}

// Returns a copy, so callers may destroy objects while they walk it.
std::vector<GameObject*> World::roots() const {
    std::vector<GameObject*> result;
    for (const auto& object : objects_)
        if (!object->transform().parent()) result.push_back(object.get());
    return result;
}

// "Door/Handle" takes a root named "Door" and looks for "Handle" below it. If that fails or the
// child is inactive, the next root of the same name is tried. A name without a slash matches at
// any depth, and the oldest match in the list wins.
GameObject* World::findObject(std::string_view nameOrPath) const {
    const std::size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view rootName = nameOrPath.substr(0, slash);
        for (const auto& object : objects_) {
            if (object->transform().parent() || object->name != rootName) continue;
            Transform* found = object->transform().find(nameOrPath.substr(slash + 1));
            if (found && found->gameObject().activeInHierarchy()) return &found->gameObject();
        }
        return nullptr;
    }
    for (const auto& object : objects_)
        if (object->activeInHierarchy() && !object->destroyPending() && object->name == nameOrPath)
            return object.get();
    return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
    for (const auto& object : objects_)
        if (object->activeInHierarchy() && !object->destroyPending() && object->tag == tag)
            return object.get();
    return nullptr;
}

void World::atEndOfFrame(std::function<void()> work) {
    endOfFrameWork_.push_back(std::move(work));
}

int World::addSystem(FramePhase phase, std::function<void()> run) {
    systems_.push_back({nextSystemId_, phase, std::move(run)});
    // Ids go up by one and are not reused, so runSystems can tell a removed system from one added
    // later.
    return nextSystemId_++;
}

void World::removeSystem(int id) {
    std::erase_if(systems_, [id](const System& s) { return s.id == id; });
}

void World::runSystems(FramePhase phase) {
    // A system may add or remove systems while it runs: walk the ids of this moment.
    std::vector<int> ids;
    for (const System& system : systems_)
        if (system.phase == phase) ids.push_back(system.id);
    for (int id : ids) {
        auto it = std::find_if(systems_.begin(), systems_.end(),
                               [id](const System& s) { return s.id == id; });
        // Removed by a system that ran earlier in this pass. One added during the pass is not
        // among the ids and waits for the next run of its phase.
        if (it == systems_.end()) continue;
        // Copied, because the system may remove itself or make the vector reallocate while it
        // runs.
        const std::function<void()> run = it->run;
        run();
    }
}

// Calls `hook` on every live component whose type overrides `which`.
template <class Hook>
static void forEachLiveComponent(const std::vector<std::unique_ptr<GameObject>>& objects,
                                 FrameHook which, Hook hook) {
    // Objects created by a hook land beyond this count and join in at the next pass.
    const std::size_t count = objects.size();
    for (std::size_t i = 0; i < count; ++i) {
        GameObject& object = *objects[i];
        // The object's combined mask rules it out without a look at its components.
        if (!object.activeInHierarchy() || !(object.frameHooks() & which)) continue;
        const auto& components = object.components();
        // The size is read again on each turn, since a hook may add a component to its own object.
        for (std::size_t k = 0; k < components.size(); ++k) {
            Component& c = *components[k];
            if ((c.frameHooks() & which) && c.isActiveAndEnabled()) hook(c);
        }
    }
}

void World::step(float realDelta) {
    // Starts belong to this frame but see the clock as it stood when their scene began
    // running, so a call scheduled there for one second runs one second after the load.
    Time::beginFrame(realDelta);
    runStarts();
    Time::advanceClock();

    const double fixed = Time::fixedDeltaTime();
    // With a fixed step of 0.02 this is 16.67 rounded up, so at most 17 steps in a frame.
    const int maxSteps = static_cast<int>(std::ceil(kMaxFixedTimePerFrame / fixed));
    fixedAccumulator_ += Time::deltaTime();
    int steps = 0;
    // The small tolerance keeps rounding in the sum from pushing a step that is due into the next
    // frame.
    while (fixedAccumulator_ >= fixed - 1e-7 && steps < maxSteps) {
        Time::setFixedTime(true);
        forEachLiveComponent(objects_, kFixedUpdateHook, [](Component& c) {
            // A component enabled after runStarts has not had onStart yet. It sits out the rest of
            // this frame, here and in the update passes below.
            if (c.started_) c.onFixedUpdate();
        });
        runSystems(FramePhase::FixedStep);
        fixedAccumulator_ -= fixed;
        ++steps;
    }
    // At the limit the backlog is cut to one step. One second at 0.02 runs 17 steps, or 0.34, and
    // the remaining 0.66 becomes 0.02, so that time is dropped and not caught up later.
    if (steps == maxSteps) fixedAccumulator_ = std::min(fixedAccumulator_, fixed);
    Time::setFixedTime(false);

    forEachLiveComponent(objects_, kUpdateHook, [](Component& c) {
        if (c.started_) c.onUpdate();
    });
    runSystems(FramePhase::AfterUpdate);
    resumeRoutines(false);
    runDelayedCalls();
    runSystems(FramePhase::Tweens);
    forEachLiveComponent(objects_, kLateUpdateHook, [](Component& c) {
        if (c.started_) c.onLateUpdate();
    });
    runSystems(FramePhase::AfterLateUpdate);
    runSystems(FramePhase::Render);
    resumeRoutines(true);

    // By index, because an onDestroy hook may queue another component, which then goes in this
    // same loop.
    for (std::size_t i = 0; i < pendingComponentDestroys_.size(); ++i)
        if (Component* c = pendingComponentDestroys_[i].get()) destroyComponentNow(*c);
    pendingComponentDestroys_.clear();
    const double now = Time::time();
    // Entries that are due leave the queue before any is destroyed, since hooks may call destroy
    // and change the queue. What they add waits for the next step.
    std::vector<PendingDestroy> due;
    std::erase_if(pendingDestroys_, [&](const PendingDestroy& p) {
        // The object was already destroyed in some other way.
        if (!p.object) return true;
        if (p.due > now + 1e-9) return false;
        due.push_back(p);
        return true;
    });
    for (const PendingDestroy& p : due)
        if (GameObject* object = p.object.get()) destroyNow(*object);
    // The passes over objects_ are finished here, so the memory can go.
    removeDestroyed();

    // Deferred work (scene loads) may itself queue more; that runs at the next frame's end.
    std::vector<std::function<void()>> work;
    work.swap(endOfFrameWork_);
    for (auto& w : work)
        w();
}

void World::destroyComponentNow(Component& component) {
    GameObject& object = component.gameObject();
    if (component.live_) {
        // Cleared before the hook, so the component no longer counts as live while onDisable runs.
        component.live_ = false;
        component.onDisable();
    }
    component.onDestroy();
    cancelAllCalls(component);
    stopRoutines(component);
    auto& list = object.components_;
    // Refs must be emptied before the next line frees the component, or they would point at freed
    // memory.
    component.expireRefs();
    std::erase_if(list, [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
    contentsChanged();
}

void World::destroyNow(GameObject& object) {
    // Gathered before any hook runs, with each parent ahead of its children.
    std::vector<GameObject*> tree{&object};
    for (std::size_t i = 0; i < tree.size(); ++i)
        for (Transform* child : tree[i]->transform().children())
            tree.push_back(&child->gameObject());
    object.deactivateTree();
    for (GameObject* o : tree) {
        o->destroyPending_ = true;
        // Components that did not awake get no onDestroy, which covers a build the loader takes
        // back before activating it. The index loop allows a hook to add components.
        for (std::size_t i = 0; i < o->components_.size(); ++i)
            if (o->components_[i]->awoken_) o->components_[i]->onDestroy();
        // Comes after the hooks, so calls they scheduled are cancelled too.
        for (const auto& c : o->components_)
            cancelAllCalls(*c);
        stopRoutines(*o);
        for (const auto& c : o->components_)
            c->expireRefs();
        o->expireRefs();
        o->world_ = nullptr;  // marks it for removal
    }
    // Takes the object out of the child list of a parent that lives on. The links inside the tree
    // stay, as its objects are freed together.
    object.transform().setParent(nullptr, false);
    anyDestroyed_ = true;
}

void World::destroyImmediate(GameObject& object) {
    // The memory itself goes at the end of the frame: a frame pass may be walking the list.
    if (object.world_) destroyNow(object);
}

void World::removeDestroyed() {
    if (!anyDestroyed_) return;
    anyDestroyed_ = false;
    std::erase_if(objects_,
                  [](const std::unique_ptr<GameObject>& o) { return o->world_ == nullptr; });
    contentsChanged();
}

void World::clearScene() {
    // The list of roots is a copy made beforehand, and a hook may destroy a root further along.
    // Its memory stays until removeDestroyed, so world_ can still be read to skip it.
    for (GameObject* root : roots())
        if (!root->keepAcrossLoads_ && root->constructed_ && root->world_) destroyNow(*root);
    removeDestroyed();
}

// Also takes kept and unconstructed objects. The queues are emptied afterwards, because hooks of
// the dying objects may still add to them.
void World::clearAll() {
    for (GameObject* root : roots())
        if (root->world_) destroyNow(*root);
    removeDestroyed();
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    delayedCalls_.clear();
    pendingStarts_.clear();
    pendingDestroys_.clear();
    endOfFrameWork_.clear();
}

// ---- delayed calls ----

void World::callLater(Component& owner, const std::string& method, float delay, float period) {
    // The method is looked up now, so a wrong name is logged where the call is made and nothing is
    // queued.
    if (!owner.type().method(method)) {
        logError(owner.gameObject().name + ": " + owner.type().name + " has no operation '" +
                 method + "' to call later");
        return;
    }
    // A negative delay counts as zero, and a negative period means a single call. The frame number
    // keeps the call from running in the frame that scheduled it, even with no delay.
    delayedCalls_.push_back(
        {&owner, &owner, method, Time::time() + std::max(delay, 0.0f), period, Time::frameCount()});
}

void World::cancelCall(const Component& owner, const std::string& method) {
    // Matching entries are emptied and not erased, because runDelayedCalls may be in the middle of
    // the list. It erases them when its walk is done.
    for (DelayedCall& call : delayedCalls_)
        if (call.ownerKey == &owner && call.method == method) call.owner = nullptr;
}

void World::cancelAllCalls(const Component& owner) {
    for (DelayedCall& call : delayedCalls_)
        if (call.ownerKey == &owner) call.owner = nullptr;
}

bool World::isCallPending(const Component& owner, const std::string& method) const {
    // Cancelled entries can linger until the next erase, so the owner is checked as well.
    for (const DelayedCall& call : delayedCalls_)
        if (call.ownerKey == &owner && call.method == method && call.owner) return true;
    return false;
}

void World::runDelayedCalls() {
    const double now = Time::time();
    const long long frame = Time::frameCount();
    // Calls added during the walk lie beyond this count and wait for a later frame.
    const std::size_t count = delayedCalls_.size();
    for (std::size_t i = 0; i < count; ++i) {
        DelayedCall& call = delayedCalls_[i];
        Component* owner = call.owner.get();
        if (!owner || call.scheduledFrame >= frame || call.due > now + 1e-9) continue;
        // Copied because the call below may make the vector reallocate.
        const std::string method = call.method;
        if (call.period < 0) {
            // Emptied before the call, so within its own method a single call no longer counts as
            // pending and may be scheduled anew.
            call.owner = nullptr;
        } else {
            // Counts from the due time and not from now, so lateness does not add up: with a
            // period of 1, a call due at 5.0 that runs at 5.3 is next due at 6.0. It still runs at
            // most once a frame.
            call.due += std::max(call.period, 0.0f);
            call.scheduledFrame = frame;
        }
        owner->callMethod(method);  // may add or cancel calls: do not touch `call` after this
    }
    std::erase_if(delayedCalls_, [](const DelayedCall& c) { return !c.owner; });
}

// ---- routines ----

RoutineHandle World::startRoutine(Component& owner, Routine routine) {
    // The world owns the coroutine frame from here on and must destroy the handle itself.
    Routine::Handle handle = routine.release();
    if (!handle) return {};
    const std::uint64_t id = nextRoutineId_++;
    routines_.push_back({id, &owner, &owner, &owner.gameObject(), handle});
    // Runs the routine up to its first wait before returning, so it may already be finished when
    // the caller gets the id.
    resumeById(id);
    return {id};
}

void World::resumeById(std::uint64_t id) {
    Routine::Handle handle;
    for (const RunningRoutine& r : routines_)
        if (r.id == id) handle = r.handle;
    if (!handle) return;
    // Marks the routine as running, which stops stopRoutine from destroying a frame that is still
    // on the stack.
    resuming_.insert(id);
    handle.resume();  // may start or stop routines, and grow the list
    resuming_.erase(id);
    // Looked up again by id, since the list may have been reallocated during the resume.
    for (RunningRoutine& r : routines_) {
        if (r.id != id || !r.handle) continue;
        // Finished, or stopped while it ran: its frame is suspended now and can go.
        if (handle.done() || !r.owner) {
            r.handle.destroy();
            r.handle = {};
        }
    }
}

void World::stopRoutine(RoutineHandle handle) {
    for (RunningRoutine& r : routines_) {
        if (r.id != handle.id || !r.handle) continue;
        // A routine that stops itself is still on the stack; it goes once it suspends.
        r.owner = nullptr;
        r.ownerKey = nullptr;
        r.objectKey = nullptr;
        // A suspended routine is destroyed here at once. One that is running is left without an
        // owner, and resumeById destroys it when control comes back. The empty entry stays until
        // resumeRoutines erases it.
        if (r.handle.done() || !resuming_.count(r.id)) {
            r.handle.destroy();
            r.handle = {};
        }
    }
}

void World::stopRoutines(const Component& owner) {
    // stopRoutine changes entries without resizing the list, so this loop may call it.
    for (RunningRoutine& r : routines_)
        if (r.ownerKey == &owner) stopRoutine({r.id});
}

void World::stopRoutines(const GameObject& owner) {
    for (RunningRoutine& r : routines_)
        if (r.objectKey == &owner) stopRoutine({r.id});
}

// Called twice a frame: with false after the updates, and with true after rendering, for routines
// that wait for the end of the frame.
void World::resumeRoutines(bool endOfFrame) {
    const long long frame = Time::frameCount();
    // Routines started by a resumed one have already run to their first wait and are left for a
    // later pass.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RunningRoutine& r = routines_[i];
        if (!r.handle || !r.owner) continue;
        const RoutineWait& wait = r.handle.promise().wait;
        bool ready = false;
        switch (wait.kind) {
            case RoutineWait::Kind::EndOfFrame:
                ready = endOfFrame;
                break;
            case RoutineWait::Kind::NextFrame:
                // The wait must have begun in an earlier frame, so a routine advances at most one
                // such wait per frame. The timed waits below keep the same rule even for a wait of
                // zero seconds.
                ready = !endOfFrame && wait.frame < frame;
                break;
            case RoutineWait::Kind::GameSeconds:
                ready = !endOfFrame && wait.frame < frame && Time::time() + 1e-9 >= wait.until;
                break;
            // Measured on the unscaled clock, where GameSeconds uses the game clock that
            // Time::timeScale affects.
            case RoutineWait::Kind::RealSeconds:
                ready =
                    !endOfFrame && wait.frame < frame && Time::unscaledTime() + 1e-9 >= wait.until;
                break;
        }
        if (!ready) continue;
        resumeById(r.id);  // `r` may dangle after this
    }
    // Erased after the walk, because removing entries earlier would shift the indexes still to
    // come.
    std::erase_if(routines_, [](const RunningRoutine& r) { return !r.handle; });
}

}  // namespace platform
