/*
 * Pins down when the engine calls component hooks, and what destroying, deactivating, searching
 * and messaging do to a hierarchy. Recorder components write "label:hook" entries through a static
 * pointer into the fixture's own list. Tests act, step frames and then take the list, which also
 * empties it, so each comparison covers only what happened since the last one.
 */
#include <gtest/gtest.h>

#include "support/engine_fixture.h"

using namespace platform;

namespace {

class LifecycleTest : public EngineTest {
  protected:
    // The pointer is static and outlives the fixture, so the destructor clears it before the list
    // it points to is gone.
    LifecycleTest() { Recorder::log = &log; }
    ~LifecycleTest() override { Recorder::log = nullptr; }

    Recorder& addRecorder(GameObject& object, const std::string& label) {
        auto* r = object.addComponent<Recorder>();
        r->label = label;
        return *r;
    }
    std::vector<std::string> take() { return std::exchange(log, {}); }

    std::vector<std::string> log;
};

using Hooks = std::vector<std::string>;

TEST_F(LifecycleTest, HooksRunInFrameOrder) {
    GameObject& object = world.createObject("A");
    addRecorder(object, "a");  // label set after awake/enable ran as "r"
    EXPECT_EQ(take(), (Hooks{"r:awake", "r:enable"}));

    step();  // 1/60 s: no fixed step yet (0.02 s of game time each)
    EXPECT_EQ(take(), (Hooks{"a:start", "a:update", "a:late"}));
    step();
    // Two frames make 0.033 s, past the first fixed step at 0.02 s but short of the second at 0.04
    // s, so exactly one fixed step runs.
    EXPECT_EQ(take(), (Hooks{"a:fixed", "a:update", "a:late"}));

    object.setActive(false);
    EXPECT_EQ(take(), (Hooks{"a:disable"}));
    step();
    EXPECT_TRUE(take().empty());

    object.setActive(true);
    EXPECT_EQ(take(), (Hooks{"a:enable"}));  // awake and start run once only
    world.destroy(object);
    EXPECT_TRUE(take().empty());  // destruction waits for the end of the frame
    step();
    // The object still gets its whole last frame, and disable comes before destroy.
    EXPECT_EQ(take(), (Hooks{"a:fixed", "a:update", "a:late", "a:disable", "a:destroy"}));
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildrenAndStartWaitsForEveryAwake) {
    GameObject& parent = world.createUnconstructed("Parent");
    GameObject& child = world.createUnconstructed("Child");
    child.transform().setParent(&parent.transform());
    addRecorder(parent, "p").label = "p";
    addRecorder(child, "c").label = "c";
    world.activate(parent);
    // The parent is both awake and enabled before its child wakes.
    EXPECT_EQ(take(), (Hooks{"p:awake", "p:enable", "c:awake", "c:enable"}));

    step();
    // Each phase finishes for both objects before the next begins, so an update can count on every
    // start having run.
    EXPECT_EQ(take(), (Hooks{"p:start", "c:start", "p:update", "c:update", "p:late", "c:late"}));

    parent.setActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(take(), (Hooks{"p:disable", "c:disable"}));
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdatesButKeepsItsObjectActive) {
    GameObject& object = world.createObject("A");
    Recorder& r = addRecorder(object, "a");
    r.label = "a";
    take();
    // Switched off before its first frame, so start is still owed. It runs in the first frame
    // after enabling, ahead of the fixed step.
    r.enabled(false);
    step(2);
    EXPECT_EQ(take(), (Hooks{"a:disable"}));
    r.enabled(true);
    step();
    EXPECT_EQ(take(), (Hooks{"a:enable", "a:start", "a:fixed", "a:update", "a:late"}));
}

// Its frame hooks come from Recorder; the frame loop must not take it for a hookless type.
class InheritedHooks : public Recorder {};
class NoFrameHooks : public Component {};

TEST_F(LifecycleTest, HooksInheritedFromABaseTypeRunOnObjectsThatHadNone) {
    GameObject& plain = world.createObject("Plain");
    plain.addComponent<NoFrameHooks>();
    // This frame runs while the object has only a hookless component, so the one added next must
    // be picked up afterwards.
    step();
    plain.addComponent<InheritedHooks>()->label = "added";
    registerComponent<InheritedHooks>("InheritedHooks");
    GameObject& loaded = world.createObject("Loaded");
    loaded.addComponent<NoFrameHooks>();
    // As a scene file adds it: by its registered type.
    static_cast<Recorder*>(loaded.addComponent(TypeRegistry::of<InheritedHooks>()))->label =
        "loaded";
    take();
    // One frame has already passed, so both of these contain a fixed step: 0.033 s passes 0.02 and
    // 0.05 s passes 0.04.
    step(2);
    EXPECT_EQ(take(),
              (Hooks{"added:start", "loaded:start", "added:fixed", "loaded:fixed", "added:update",
                     "loaded:update", "added:late", "loaded:late", "added:fixed", "loaded:fixed",
                     "added:update", "loaded:update", "added:late", "loaded:late"}));
}

TEST_F(LifecycleTest, RefReadsAbsentOnceTheTargetIsDestroyed) {
    GameObject& object = world.createObject("A");
    Recorder& r = addRecorder(object, "a");
    Ref<GameObject> objectRef = &object;
    Ref<Recorder> componentRef = &r;
    world.destroy(object);
    EXPECT_TRUE(objectRef);  // still there until the frame ends
    step();
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_EQ(componentRef.get(), nullptr);
    EXPECT_EQ(world.objects().size(), 0u);
}

TEST_F(LifecycleTest, DestroyingAParentTakesItsChildrenAndDelayedDestroyWaitsInGameTime) {
    GameObject& parent = world.createObject("Parent");
    GameObject& child = world.createObject("Child");
    child.transform().setParent(&parent.transform());
    Ref<GameObject> childRef = &child;
    // Half a second is 30 frames of game time. The 60 frames at scale 0 count for nothing, 29 more
    // reach only 0.483 s, and the last two pass the mark with a frame to spare for rounding.
    world.destroy(parent, 0.5f);
    Time::timeScale(0);
    step(60);
    EXPECT_TRUE(childRef);
    Time::timeScale(1);
    step(29);
    EXPECT_TRUE(childRef);
    step(2);
    EXPECT_FALSE(childRef);
}

TEST_F(LifecycleTest, FindOnlySeesActiveObjects) {
    GameObject& a = world.createObject("Finder");
    GameObject& child = world.createObject("Inner");
    child.transform().setParent(&a.transform());
    addRecorder(child, "c");
    EXPECT_EQ(world.findObject("Finder"), &a);
    EXPECT_EQ(world.findObject("Finder/Inner"), &child);
    EXPECT_NE(world.findComponent<Recorder>(), nullptr);
    a.setActive(false);
    EXPECT_EQ(world.findObject("Finder"), nullptr);
    // Inner is still active itself; its inactive parent is what hides the component.
    EXPECT_EQ(world.findComponent<Recorder>(), nullptr);
    EXPECT_EQ(a.transform().find("Inner"), &child.transform());  // paths ignore activity
}

TEST_F(LifecycleTest, MessagesReachComponentsAndParents) {
    GameObject& parent = world.createObject("Parent");
    GameObject& child = world.createObject("Child");
    child.transform().setParent(&parent.transform());
    addRecorder(parent, "p").label = "p";
    addRecorder(child, "c").label = "c";
    take();
    child.sendMessage("Count", 3);
    // The parent has a recorder too, so its silence shows that sendMessage stays on the object.
    // The upward variant starts there and then climbs.
    EXPECT_EQ(take(), (Hooks{"c:Count3"}));
    child.sendMessageUpwards("Ping");
    EXPECT_EQ(take(), (Hooks{"c:Ping", "p:Ping"}));
}

}  // namespace
