/*
 * Writes JSON scenes and prefabs into a scratch assets folder, loads them, and checks either the
 * live objects that result or the error lines that come back. SceneTest prepares a build list and
 * one prefab, and each test then adds the files it needs and reads the outcome through world and
 * SceneManager. A load hands back a list of error lines, and an empty list means the scene is now
 * running. Sample and Waypoint exist to be filled from JSON: their Reflect functions tie the keys
 * in the files to members, and the event tests call Sample back through a method name. A load that
 * fails must leave the running scene as it was, which several tests check by counting objects
 * afterwards.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/object/scene_event.h"
#include "platform/scene/prefab.h"
#include "platform/scene/scene_manager.h"
#include "support/scratch_assets.h"
#include "support/trace_file.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A plain struct rather than a component, used as a list element, so that route covers a reference
// nested inside an entry of a list as well as one held directly by a component.
struct Waypoint {
    glm::vec3 at{0};
    Ref<GameObject> marker;
    // The strings are the keys that scene files use, so renaming one here breaks the JSON texts
    // below even though the member keeps its name.
    static void Reflect(TypeBuilder<Waypoint>& type) {
        type.field("at", &Waypoint::at).field("marker", &Waypoint::marker);
    }
};

// A component with one field of every kind a scene file can set.
class Sample : public Component {
  public:
    // Files give the number and not the name, so "kind": 1 yields B. The values have no gap
    // between them, which matters because the range further down is described by its first and
    // last value alone.
    enum class Kind : std::int32_t { A = 0, B = 1 };
    // The starting values differ from what the first test writes (5 against 7, 6 against 2.5), so
    // a field the loader skipped would show up. They also matter for objects whose file sets
    // nothing, such as B, whose count starts at 5.
    int count = 5;
    float speed = 6;
    bool flag = false;
    std::string text;
    Kind kind = Kind::A;
    glm::vec3 offset{0};
    glm::vec4 colour{1};
    // In a file these references are strings holding an id, or an id followed by a child's name.
    // The type inside Ref decides what is taken from the object found: its Sample, its Transform
    // or the object itself.
    Ref<Sample> other;
    Ref<Transform> anchor;
    std::vector<Ref<GameObject>> targets;
    std::vector<int> amounts;
    std::vector<Waypoint> route;
    Prefab spawn;
    SceneEvent onDone;
    // Left out of Reflect on purpose of the count: it is changed by onAwake alone, so a value of 1
    // proves a single call and cannot have come from a file.
    int awakeCount = 0;

    void onAwake() override { ++awakeCount; }
    // Called by name through an event binding, whose "arg" arrives as by. It adds instead of
    // assigning, so a binding that ran twice would give a different total from one that ran once.
    void Bump(int by) { count += by; }

    // Both halves of the contract with the files are here: field names for "fields" and "set", and
    // the method name for "onDone". A key that is not listed is refused with "Sample has no
    // field".
    static void Reflect(TypeBuilder<Sample>& type) {
        type.field("count", &Sample::count)
            .field("speed", &Sample::speed)
            .field("flag", &Sample::flag)
            .field("text", &Sample::text)
            .field("kind", &Sample::kind)
            .field("offset", &Sample::offset)
            .field("colour", &Sample::colour)
            .field("other", &Sample::other)
            .field("anchor", &Sample::anchor)
            .field("targets", &Sample::targets)
            .field("amounts", &Sample::amounts)
            .field("route", &Sample::route)
            .field("spawn", &Sample::spawn)
            .field("onDone", &Sample::onDone)
            .method("Bump", &Sample::Bump);
    }
};
// Makes the type name "Sample" known to the loader. Without it the "type": "Sample" entries in the
// files would be refused as an unknown component type.
REGISTER_COMPONENT(Sample);

}  // namespace

// A specialisation of a template in platform cannot be declared inside the unnamed namespace,
// which is why that namespace is closed before this point and opened again after it.
template <>
struct platform::EnumRange<Sample::Kind> {
    // These bounds are what a number from a file is held against: 0 and 1 pass, while 2, 0.5 and
    // -1e300 are refused with a message naming the range 0 to 1.
    static constexpr auto first = Sample::Kind::A, last = Sample::Kind::B;
};

namespace {

// The common ground of the tests below. They overwrite or add files freely, as the constructor
// runs again for each test.
class SceneTest : public ScratchAssetsTest {
  protected:
    // The order in the build list fixes the indices the tests use: First is 0 and Second is 1. The
    // list has to be loaded before a test asks for a scene by name or by number.
    SceneTest() : ScratchAssetsTest("sneaky-scene") {
        write("scenes/build.json", R"({"scenes": ["First", "Second"]})");
        // The root refers to "ring", an id that appears further down in the same file, so the
        // reference can be resolved once the children are known and not while the root's fields
        // are being read.
        write("prefabs/Spot.json", R"({
            "name": "Spot", "rotation": [0, 90, 0],
            "components": [{"type": "Sample", "fields": {"count": 1, "other": "ring"}}],
            "children": [{"id": "ring", "name": "Ring", "position": [0, 1, 0],
                          "components": [{"type": "Sample", "fields": {"text": "ring"}}]}]})");
        std::string error;
        // EXPECT and not ASSERT, because the ASSERT macros return from the function on failure and
        // cannot be used in a constructor.
        EXPECT_TRUE(SceneManager::loadBuildList(error)) << error;
    }
};

TEST_F(SceneTest, FieldsOfEveryKindAndReferencesById) {
    // A is listed before B yet points at it four times over, by id and by "b/Child", so ids must
    // resolve forwards. B's Sample has no "fields" and keeps its defaults, which the event check
    // at the end relies on.
    write("scenes/First.json", R"({"name": "First", "objects": [
        {"id": "a", "name": "A", "tag": "Player", "layer": 3, "position": [1, 2, 3],
         "components": [{"type": "Sample", "fields": {
            "count": 7, "speed": 2.5, "flag": true, "text": "hi", "kind": 1,
            "offset": [1, 0, -1], "colour": [1, 0.5, 0, 1], "other": "b", "anchor": "b/Child",
            "targets": ["b", "a"], "amounts": [10, 20, 30],
            "route": [{"at": [0, 0, 1], "marker": "b"}], "spawn": "prefabs/Spot.json",
            "onDone": [{"target": "b", "component": "Sample", "method": "Bump", "arg": 4}]}}]},
        {"id": "b", "name": "B", "components": [{"type": "Sample"}],
         "children": [{"name": "Child", "position": [0, 0, 2]}]}]})");
    ASSERT_TRUE(load("First").empty());
    EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 0);
    EXPECT_EQ(SceneManager::activeSceneName(), "First");

    GameObject* a = world.findObject("A");
    GameObject* b = world.findObject("B");
    // Both pointers are dereferenced below, so a missing object has to end the test here.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->tag, "Player");
    EXPECT_EQ(a->layer, 3);
    EXPECT_EQ(a->transform().position(), glm::vec3(1, 2, 3));
    Sample& s = *a->getComponent<Sample>();
    EXPECT_EQ(s.count, 7);
    EXPECT_FLOAT_EQ(s.speed, 2.5f);
    EXPECT_TRUE(s.flag);
    EXPECT_EQ(s.text, "hi");
    EXPECT_EQ(s.kind, Sample::Kind::B);
    EXPECT_EQ(s.offset, glm::vec3(1, 0, -1));
    EXPECT_EQ(s.colour, glm::vec4(1, 0.5f, 0, 1));
    // The id "b" names an object, but the field is a Ref<Sample>, so the loader must hand over the
    // component on that object. The next check does the same for a Transform reached through a
    // child's name.
    EXPECT_EQ(s.other.get(), b->getComponent<Sample>());
    EXPECT_EQ(s.anchor.get(), b->transform().find("Child"));
    ASSERT_EQ(s.targets.size(), 2u);
    // The second target is "a", the object that owns this component, so an object may refer to
    // itself.
    EXPECT_EQ(s.targets[1].get(), a);
    EXPECT_EQ(s.amounts, (std::vector<int>{10, 20, 30}));
    ASSERT_EQ(s.route.size(), 1u);
    EXPECT_EQ(s.route[0].marker.get(), b);
    EXPECT_TRUE(s.spawn);
    EXPECT_EQ(s.awakeCount, 1);  // awake runs once, after every field is set

    // The binding targets B's Sample and passes 4, so its count goes from the default 5 to 9. A's
    // own count stays out of it, which shows that the target was resolved and not replaced by the
    // owner.
    s.onDone.Invoke();
    EXPECT_EQ(b->getComponent<Sample>()->count, 9);
}

TEST_F(SceneTest, PrefabInstancesTakeOverridesAndClonesAreNamed) {
    // Keys of "set" are paths from the root of the instance: "" is the root itself and "Ring" its
    // child. Below a path come the component type and then the fields to replace. The instance's
    // own "name" and "position" replace those of the prefab's root. Watcher reaches into the
    // instance from outside with "spot/Ring".
    write("scenes/First.json", R"({"objects": [
        {"id": "spot", "prefab": "prefabs/Spot.json", "name": "BigSpot", "position": [4, 0, 0],
         "set": {"": {"Sample": {"count": 3}}, "Ring": {"Sample": {"text": "gold"}}}},
        {"name": "Watcher", "components": [{"type": "Sample", "fields": {"other": "spot/Ring"}}]}]})");
    ASSERT_TRUE(load("First").empty());
    GameObject* spot = world.findObject("BigSpot");
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->getComponent<Sample>()->count, 3);
    // The override gave a new text to the child, where the prefab file says "ring". Reading "gold"
    // here shows that the path led to the child's component and not to the root's.
    Sample* ring = spot->transform().find("Ring")->gameObject().getComponent<Sample>();
    EXPECT_EQ(ring->text, "gold");
    EXPECT_EQ(spot->getComponent<Sample>()->other.get(), ring);  // prefab-internal id
    EXPECT_EQ(world.findObject("Watcher")->getComponent<Sample>()->other.get(), ring);

    // Kept to compare after cloning: the prefab is loaded again from its file, and the instance
    // already in the scene must keep its overridden count of 3.
    Sample& source = *spot->getComponent<Sample>();
    std::string error;
    Prefab prefab = Prefab::load("prefabs/Spot.json", error);
    // The quaternion takes w first, so this is the identity rotation. Ring sits at (0, 1, 0) below
    // the root, on the y axis, so its world position is (0, 0, 5) + (0, 1, 0) = (0, 1, 5), and a
    // turn about y would not change that sum.
    GameObject* clone = instantiate(prefab, {0, 0, 5}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->name, "Spot(Clone)");
    EXPECT_EQ(clone->transform().position(), glm::vec3(0, 0, 5));
    EXPECT_EQ(clone->transform().find("Ring")->position(), glm::vec3(0, 1, 5));
    // The file's value of 1 and not the 3 from the scene: an override belongs to one instance and
    // does not flow back into the prefab.
    EXPECT_EQ(clone->getComponent<Sample>()->count, 1);
    EXPECT_EQ(clone->getComponent<Sample>()->awakeCount, 1);
    EXPECT_EQ(source.count, 3);

    // The second form of instantiate takes a parent in place of a position and rotation, and the
    // new object must hang below that very transform.
    GameObject* under = instantiate(prefab, &spot->transform());
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->transform().parent(), &spot->transform());
}

TEST_F(SceneTest, LoadingReplacesTheSceneButKeepsObjectsMarkedToStay) {
    write("scenes/First.json", R"({"objects": [{"name": "Services"}, {"name": "Level1Thing"}]})");
    write("scenes/Second.json", R"({"objects": [{"name": "Level2Thing"}]})");
    // A number written as text picks a scene by its place in the build list, so "0" is First.
    ASSERT_TRUE(load("0").empty());
    world.keepAcrossLoads(*world.findObject("Services"));
    // A Ref can be asked after its object is gone and then reads as false. A plain pointer would
    // dangle after the scene change and could not be tested.
    Ref<GameObject> thing = world.findObject("Level1Thing");

    SceneManager::LoadScene(1);  // asked for mid-frame: happens at the frame's end
    EXPECT_TRUE(thing);
    // Before this frame the old object is still alive, after it the change has happened. Code that
    // calls LoadScene can therefore go on using its own scene until the frame ends.
    step();
    EXPECT_FALSE(thing);
    EXPECT_NE(world.findObject("Services"), nullptr);
    EXPECT_NE(world.findObject("Level2Thing"), nullptr);
    EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 1);

    // The same deferred change by name, going back to a scene that was left before: its objects
    // must be built afresh, since the earlier Level1Thing is gone.
    SceneManager::LoadScene("First");
    step();
    EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 0);
    EXPECT_NE(world.findObject("Level1Thing"), nullptr);
}

TEST_F(SceneTest, BadFilesAreRefusedWithFilePathAndReason) {
    // The expected text is searched for inside the first error line, so a case can leave out the
    // parts it does not care about, such as the folder or the rest of a long message.
    struct Case {
        const char* scene;
        const char* expected;  // a part of the first error line
    };
    // The numeric cases sit just past what the target can hold: 3e9 is above the largest 32-bit
    // int, and 1e39 is above the largest float, about 3.4e38. 1e400 does not even fit a double, so
    // it fails in the parser with "number overflow" before a field is looked at. Position [0,
    // -1e39, 0] has to name index 1, the entry at fault.
    const Case cases[] = {
        {R"({"objects": [{"components": [{"type": "Nope"}]}]})",
         "$.objects[0].components[0].type: unknown component type 'Nope'"},
        {R"({"objects": [{"components": [{"type": "Sample", "fields": {"count": "x"}}]}]})",
         "$.objects[0].components[0].fields.count: expected a number"},
        {R"({"objects": [{"components": [{"type": "Sample", "fields": {"other": "ghost"}}]}]})",
         "fields.other: no object with id 'ghost'"},
        {R"({"objects": [{"components": [{"type": "Sample", "fields": {"nope": 1}}]}]})",
         "Sample has no field 'nope'"},
        {R"({"objects": [{"prefab": "prefabs/Missing.json"}]})", "Missing.json: cannot be read"},
        {R"({"objects": [{"prefab": "../secret.json"}]})", "relative path inside the assets"},
        {R"({"objects": [{"layer": 40}]})", "$.objects[0].layer: a layer is 0..31"},
        {R"({"objects": [{"id": "x"}, {"id": "x"}]})", "the id 'x' is used twice"},
        {R"({"objects": {}})", "needs an \"objects\" array"},
        {R"({"objects": [}})", "parse error"},
        // Numbers a field's type cannot hold are refused before any conversion.
        {R"({"objects": [{"components": [{"type": "Sample", "fields": {"count": 3e9}}]}]})",
         "fields.count: expected a whole number from -2147483648 to 2147483647, found 3000000000"},
        {R"({"objects": [{"components": [{"type": "Sample", "fields": {"count": -1e300}}]}]})",
         "fields.count: expected a whole number"},
        {R"({"objects": [{"components": [{"type": "Sample", "fields": {"speed": 1e39}}]}]})",
         "fields.speed: expected a number of at most"},
        {R"({"objects": [{"components": [{"type": "Sample", "fields": {"amounts": [1, 1e20]}}]}]})",
         "fields.amounts[1]: expected a whole number"},
        {R"({"objects": [{"position": [0, -1e39, 0]}]})", "$.objects[0].position[1]: expected a"},
        {R"({"objects": [{"components": [{"type": "Sample", "fields": {"kind": 2}}]}]})",
         "fields.kind: expected one of the whole numbers 0 to 1, found 2"},
        {R"({"objects": [{"components": [{"type": "Sample", "fields": {"kind": 0.5}}]}]})",
         "fields.kind: expected one of the whole numbers 0 to 1"},
        {R"({"objects": [{"components": [{"type": "Sample", "fields": {"kind": -1e300}}]}]})",
         "fields.kind: expected one of the whole numbers 0 to 1"},
        {R"({"objects": [{"layer": 1e12}]})", "$.objects[0].layer: expected a whole number"},
        {R"({"objects": [{"components": [{"type": "Sample", "fields": {"onDone": [
            {"target": null, "method": "Bump", "arg": 1e60}]}}]}]})",
         "onDone[0].arg: expected a number of at most"},
        {R"({"objects": [{"components": [{"type": "Sample", "fields": {"count": 1e400}}]}]})",
         "number overflow"},
    };
    // The scene that must survive the refusals. It holds a single object, so a count other than 1
    // after a failed load means that something was left behind or taken away.
    write("scenes/Second.json", R"({"objects": [{"name": "Survivor"}]})");
    ASSERT_TRUE(load("Second").empty());
    for (const Case& c : cases) {
        // The same file is overwritten on each turn, so the loader must read it again and not
        // answer from an earlier load.
        write("scenes/First.json", c.scene);
        const std::vector<std::string> errors = load("First");
        ASSERT_FALSE(errors.empty()) << c.scene;
        EXPECT_NE(errors[0].find("First.json"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
        // The running scene is untouched and nothing half-built is left behind.
        EXPECT_EQ(SceneManager::activeSceneName(), "Second");
        // A frame runs before counting, so that objects which appear or vanish at the end of a
        // frame are included in the result.
        step();
        EXPECT_EQ(world.objects().size(), 1u) << c.scene;
    }
    // The build list has two entries, so index 7 is past its end, and the second name is not in
    // it. Both must come back as errors and not as an empty success.
    EXPECT_FALSE(load("7").empty());
    EXPECT_FALSE(load("NoSuchScene").empty());
}

// An instance's override replaces a list the prefab filled with references or event bindings:
// longer, shorter or empty, only the override's entries are resolved, into the list as it is.
TEST_F(SceneTest, OverridingAListOfReferencesOrBindingsResolvesIntoTheNewList) {
    // The prefab starts with three targets, one waypoint and two bindings, all pointing at its own
    // child Pin. Those lengths are what the cases below shrink, empty or outgrow.
    write("prefabs/Board.json", R"({"name": "Board", "components": [{"type": "Sample",
        "fields": {"targets": ["pin", "pin", "pin"], "route": [{"marker": "pin"}],
                   "onDone": [{"target": "pin", "component": "Sample", "method": "Bump"},
                              {"target": "pin", "component": "Sample", "method": "Bump"}]}}],
        "children": [{"id": "pin", "name": "Pin", "components": [{"type": "Sample"}]}]})");
    // The set text goes in as the override of Sample's fields, and the two numbers are the list
    // lengths expected after the load.
    struct Case {
        const char* set;
        std::size_t targets, bindings;
    };
    // The first case empties both lists. The second shortens them from 3 and 2 to 1 and 1. The
    // third grows targets to nine and route to three but leaves "onDone" alone, so the prefab's
    // two bindings remain.
    const Case cases[] = {
        {R"({"targets": [], "onDone": []})", 0, 0},
        {R"({"targets": ["far"], "onDone": [{"target": "far", "component": "Sample",
                                             "method": "Bump", "arg": 1}]})",
         1, 1},
        {R"({"targets": ["far", "far", "far", "far", "far", "far", "far", "far", "far"],
             "route": [{"marker": "far"}, {"marker": "far"}, {"marker": "far"}]})",
         9, 2},
    };
    for (const Case& c : cases) {
        // The override is spliced in after "Sample": and the three braces that follow close the ""
        // entry, the "set" map and the instance. "far" is an object of the scene and not of the
        // prefab, so an override has to resolve ids where it is written.
        write("scenes/First.json", std::string(R"({"objects": [
            {"prefab": "prefabs/Board.json", "set": {"": {"Sample": )") +
                                       c.set + R"(}}},
            {"id": "far", "name": "Far", "components": [{"type": "Sample"}]}]})");
        // Compared with an empty list, and not through empty(), so that a failure prints the error
        // lines.
        ASSERT_EQ(load("First"), std::vector<std::string>{}) << c.set;
        Sample& board = *world.findObject("Board")->getComponent<Sample>();
        GameObject* far = world.findObject("Far");
        ASSERT_EQ(board.targets.size(), c.targets) << c.set;
        // A reference still pointing at Pin would mean that a pending entry of the prefab's old
        // list was written into the new one. With an empty list the loop checks nothing, and the
        // size check above carries the case.
        for (const Ref<GameObject>& target : board.targets)
            EXPECT_EQ(target.get(), far) << c.set;
        // Markers point at Pin where the prefab's route was kept and at Far where it was replaced,
        // so the check asks merely that each one was resolved.
        for (const Waypoint& point : board.route)
            EXPECT_NE(point.marker.get(), nullptr) << c.set;
        ASSERT_EQ(board.onDone.bindings().size(), c.bindings) << c.set;
        // A single binding occurs in the case that replaced the list, so its target must be Far.
        // Where the prefab's two bindings were kept, they still point at Pin.
        if (c.bindings == 1) {
            EXPECT_EQ(board.onDone.bindings()[0].target.get(), far);
        }
    }
}

// A prefab that includes itself at every level multiplies; the load stops at a bound with a
// located error instead of building millions of objects.
TEST_F(SceneTest, APrefabIncludingItselfManyTimesIsRefusedQuickly) {
    // Four self-references per file make the levels hold 1, 4, 16, 64 and 256 instances, 341
    // together, and a further level would add 1024. A limit on depth alone would let this grow far
    // too large, so the number of instances is bounded too.
    write("prefabs/Bomb.json", R"({"name": "Bomb", "children": [
        {"prefab": "prefabs/Bomb.json"}, {"prefab": "prefabs/Bomb.json"},
        {"prefab": "prefabs/Bomb.json"}, {"prefab": "prefabs/Bomb.json"}]})");
    write("scenes/First.json", R"({"objects": [{"prefab": "prefabs/Bomb.json"}]})");
    const std::vector<std::string> errors = load("First");
    ASSERT_FALSE(errors.empty());
    // Searched for in the whole list, since another cause, such as nesting too deep, may be
    // reported ahead of this one.
    const bool bounded = std::any_of(errors.begin(), errors.end(), [](const std::string& line) {
        return line.find("Bomb.json: $.children[2].prefab: more than 500 prefab instances") !=
               std::string::npos;
    });
    EXPECT_TRUE(bounded) << errors.back();
    step();
    // No scene was loaded before in this test, so a refused load must leave the world empty.
    EXPECT_EQ(world.objects().size(), 0u);
}

// A cause of error is reported once, at its first place, with how often it repeats: a prefab
// that includes itself, or a scene past the object bound, would otherwise print thousands of
// lines.
TEST_F(SceneTest, EachCauseOfErrorIsReportedOnceWithACount) {
    // Two self-references are enough to hit both limits, the depth of nesting and the number of
    // instances, and so to produce two separate causes from one file.
    write("prefabs/Loop.json", R"({"name": "Loop", "children": [
        {"prefab": "prefabs/Loop.json"}, {"prefab": "prefabs/Loop.json"}]})");
    std::string many = R"({"objects": [)";
    // The indices run from 0 to 4002. The object at 4000 is the first past the bound of 4000, and
    // 4001 and 4002 are the "2 more like it" in the expected line.
    for (int i = 0; i < 4003; ++i)
        many += i ? ",{}" : "{}";
    // One entry per cause, in the order of reporting. The Loop lines stop at "(and " because the
    // test leaves the number of repeats open.
    struct Case {
        std::string scene;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {R"({"objects": [{"prefab": "prefabs/Loop.json"}]})",
         {"prefabs nest too deep (does one include itself?) (and ",
          "more than 500 prefab instances in one load (does one include itself?) (and "}},
        {many + "]}",
         {"First.json: $.objects[4000]: more than 4000 objects in one load (and 2 more like "
          "it)"}},
    };
    for (const Case& c : cases) {
        write("scenes/First.json", c.scene);
        const std::vector<std::string> errors = load("First");
        // The size check is the heart of the test, as an unmerged report would have many lines.
        // The message is cut to 500 characters, so that such a failure stays readable.
        ASSERT_EQ(errors.size(), c.lines.size()) << testing::PrintToString(errors).substr(0, 500);
        for (std::size_t i = 0; i < errors.size(); ++i)
            EXPECT_NE(errors[i].find(c.lines[i]), std::string::npos) << errors[i];
    }
}

// Overlapping colliders are tested in pairs every frame, so a crowd at one spot (hundreds of
// enemies) would cost seconds a frame: past the bound the file is refused at the object that
// crossed it. Spread out, as many load.
TEST_F(SceneTest, ACrowdOfCollidersInOnePlaceIsRefused) {
    // Places the objects along the x axis, spacing metres apart, so 0 piles them on one point. The
    // comma is written before each object except the first, which keeps the JSON valid.
    const auto scene = [](int count, float spacing) {
        std::string text = R"({"objects": [)";
        for (int i = 0; i < count; ++i)
            text += std::string(i ? "," : "") + R"({"position": [)" + std::to_string(i * spacing) +
                    R"(, 0, 0.5], "components": [{"type": "SphereCollider"}]})";
        return text + "]}";
    };
    // 65 colliders have indices 0 to 64, so the one that crosses the bound is $.objects[64], and a
    // single line is expected for it.
    write("scenes/First.json", scene(65, 0));
    const std::vector<std::string> errors = load("First");
    ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("First.json: $.objects[64]: more than 64 colliders within one cubic "
                             "metre"),
              std::string::npos)
        << errors[0];
    // Exactly 64 must load, which fixes the bound as inclusive.
    write("scenes/First.json", scene(64, 0));
    EXPECT_EQ(load("First"), std::vector<std::string>{});
    // More than six times the bound in total but a metre apart, so the limit applies to the
    // crowding in one place and not to the number of colliders in a scene.
    write("scenes/First.json", scene(400, 1));
    EXPECT_EQ(load("First"), std::vector<std::string>{});
}

// A key the loader does not know (a designer's typo) leaves the object as if it were absent, so
// it is named once at its place; the scene still loads.
TEST_F(SceneTest, AnUnknownKeyOfAnObjectIsAWarningAtItsPlace) {
    // One misspelt key for each kind of entry: a plain object, a component and a prefab instance.
    // Each kind has its own set of known keys and its own wording in the warning.
    write("scenes/First.json", R"({"objects": [
        {"name": "A", "prefab_typo": "prefabs/Spot.json",
         "components": [{"type": "Sample", "feilds": {"count": 3}}]},
        {"prefab": "prefabs/Spot.json", "positon": [1, 0, 0]}]})");
    // Has to exist before the load, as it collects what is logged while the scene is read.
    const TraceFile trace;
    ASSERT_EQ(load("First"), std::vector<std::string>{});
    const std::vector<std::string> logged = trace.records("log");
    const std::vector<std::string> expected = {
        "$.objects[0].prefab_typo: 'prefab_typo' is not a key of an object; ignored",
        "$.objects[0].components[0].feilds: 'feilds' is not a key of a component; ignored",
        "$.objects[1].positon: 'positon' is not a key of a prefab instance; ignored"};
    // The sizes must match exactly, so a warning given twice, or one about a key that is valid,
    // fails the test as well.
    ASSERT_EQ(logged.size(), expected.size()) << testing::PrintToString(logged);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NE(logged[i].find("First.json: " + expected[i]), std::string::npos) << logged[i];
}

// Scene, prefab and clip paths lead only to regular files of bounded size, and asset paths stay
// inside the assets folder once links are followed.
TEST_F(SceneTest, OnlyRegularTextFilesInsideTheAssetsFolderAreRead) {
    // Lies beside the assets folder and takes its name from it, so the path is outside the assets
    // and yet belongs to this folder alone.
    const fs::path outside = dir.parent_path() / (dir.filename().string() + "-outside.json");
    std::ofstream(outside) << R"({"name": "Outside"})";
    fs::create_symlink(outside, dir / "prefabs" / "Leak.json");
    fs::create_symlink(dir / "prefabs" / "Spot.json", dir / "prefabs" / "Alias.json");
    // Opening a pipe for reading waits for a writer, and there is none here. The loader has to
    // look at the kind of file before opening it, or the test would hang instead of failing.
    ASSERT_EQ(::mkfifo((dir / "prefabs" / "Pipe.json").c_str(), 0600), 0);
    fs::create_directories(dir / "prefabs" / "Folder.json");
    {
        // The inner block closes the stream, so the file is complete before a load sees it. 17u <<
        // 20 is 17 * 1048576 = 17825792 characters of otherwise valid JSON, leaving the size as
        // the sole ground for refusal.
        std::ofstream big(dir / "prefabs" / "Big.json");
        big << "{\"name\": \"" << std::string(17u << 20, 'x') << "\"}";
    }
    // The scene is a std::string because one case holds a NUL byte, at which a plain C string
    // would end.
    struct Case {
        std::string scene;
        const char* expected;
    };
    // The text before the NUL is 28 characters long, offsets 0 to 27, so the byte is found at 28.
    // In the last case the 70 brackets sit inside an object and an array, 72 levels in all,
    // against a bound of 64.
    const Case cases[] = {
        {R"({"objects": [{"prefab": "prefabs/Leak.json"}]})", "leads out of the assets folder"},
        {R"({"objects": [{"prefab": "prefabs/Pipe.json"}]})", "Pipe.json: not a regular file"},
        {R"({"objects": [{"prefab": "prefabs/Folder.json"}]})", "Folder.json: not a regular file"},
        {R"({"objects": [{"prefab": "prefabs/Big.json"}]})", "Big.json: too large"},
        {R"({"objects": [{"components": [{"type": "AudioSource",
            "fields": {"clip": "prefabs/Pipe.json"}}]}]})",
         "fields.clip: clip "},
        {std::string(R"({"objects": [{"name": "A"}]})") + '\0' + "junk", "a NUL byte at offset 28"},
        {std::string(R"({"objects": [)") + std::string(70, '[') + std::string(70, ']') + "]}",
         "nested more than 64 levels deep at byte"},
    };
    for (const Case& c : cases) {
        write("scenes/First.json", c.scene);
        const std::vector<std::string> errors = load("First");
        ASSERT_FALSE(errors.empty()) << c.scene.substr(0, 80);
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0].substr(0, 300);
    }
    write("scenes/First.json", R"({"objects": [{"prefab": "prefabs/Alias.json"}]})");
    EXPECT_EQ(load("First"), std::vector<std::string>{});  // a link inside the folder is fine
    fs::remove(outside);

    // The same kinds of refusal again for a scene file named in the build list, where the path
    // comes from the scene's name and not from a field in a file.
    ASSERT_EQ(::mkfifo((dir / "scenes" / "Second.json").c_str(), 0600), 0);
    const std::vector<std::string> errors = load("Second");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Second.json: not a regular file"), std::string::npos) << errors[0];

    // Scenes and the build list are held to the folder as prefabs are.
    std::ofstream(outside) << R"({"objects": []})";
    // The pipe has to go first, since create_symlink fails when the name is already taken.
    fs::remove(dir / "scenes" / "Second.json");
    fs::create_symlink(outside, dir / "scenes" / "Second.json");
    const std::vector<std::string> linked = load("Second");
    ASSERT_EQ(linked.size(), 1u);
    EXPECT_NE(linked[0].find("'scenes/Second.json' leads out of the assets folder"),
              std::string::npos)
        << linked[0];
    // The target is a well-formed build list, so the refusal can come from nothing but the place
    // the link leads to.
    std::ofstream(outside) << R"({"scenes": ["First"]})";
    fs::remove(dir / "scenes" / "build.json");
    fs::create_symlink(outside, dir / "scenes" / "build.json");
    std::string error;
    EXPECT_FALSE(SceneManager::loadBuildList(error));
    EXPECT_NE(error.find("'scenes/build.json' leads out of the assets folder"), std::string::npos)
        << error;
    // Removed by hand because it lies outside the scratch folder and would not go with it.
    fs::remove(outside);
}

}  // namespace
