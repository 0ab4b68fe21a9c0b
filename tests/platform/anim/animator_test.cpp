/*
 * Drives an animator through JSON controllers and checks the states, poses and event calls that
 * come out. The fixture writes the controllers to scratch assets, hero() builds a small rig with a
 * recorder and an animator, and a test then sets parameters and steps the world. Setters only
 * store values; the state changes on a later step, so tests step before they look. Clip events
 * reach the recorder, which writes to the fixture's log through a static pointer. The last tests
 * turn to controllers refused at load and controllers named by scene files.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/anim/animator.h"
#include "platform/scene/scene_manager.h"
#include "support/scratch_assets.h"

using namespace platform;
namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// Two states share a looping clip that moves "Arm" and calls Ping half way; a hop state plays
// once; parameters of every type steer between them.
constexpr const char* kHero = R"({
  "parameters": [
    {"name": "Walk", "type": "bool"},
    {"name": "Speed", "type": "float", "default": 0.5},
    {"name": "Lives", "type": "int", "default": 3},
    {"name": "Hop", "type": "trigger"}
  ],
  "clips": {
    "Swing": {"length": 1, "curves": [
        {"path": "Arm", "property": "position", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [2, 0, 0]}]},
        {"path": "Arm", "property": "rotation", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [0, 90, 0]}]},
        {"path": "Body", "property": "scale", "keys": [{"t": 0, "v": [1, 1, 1]}, {"t": 0.5, "v": [3, 1, 1]}]}
      ],
      "events": [{"time": 0.5, "call": "Ping"}]},
    "Jump": {"length": 0.5, "curves": [
        {"path": "Body", "property": "position", "keys": [{"t": 0, "v": [0, 1, 0]}, {"t": 0.5, "v": [0, 3, 0]}]}
      ],
      "events": [{"time": 0, "call": "Count", "arg": 7}, {"time": 0.25, "call": "Ping"}]}
  },
  "states": [
    {"name": "Idle"},
    {"name": "Walk", "clip": "Swing"},
    {"name": "Run", "clip": "Swing", "speed": 2},
    {"name": "Hop", "clip": "Jump", "loop": false},
    {"name": "Wave", "clip": "anim/clips/Wave.json", "loop": false}
  ],
  "defaultState": "Idle",
  "transitions": [
    {"from": "any", "to": "Hop", "conditions": [{"param": "Hop"}]},
    {"from": "Idle", "to": "Walk", "conditions": [{"param": "Walk", "is": true}]},
    {"from": "Idle", "to": "Wave", "conditions": [{"param": "Lives", "equals": 0}]},
    {"from": "Walk", "to": "Run", "conditions": [{"param": "Speed", "greater": 2}]},
    {"from": "Walk", "to": "Idle", "conditions": [{"param": "Walk", "is": false}]},
    {"from": "Run", "to": "Walk", "conditions": [{"param": "Speed", "less": 2}]},
    {"from": "Hop", "to": "Idle", "exitTime": 1}
  ]
})";

// Kept as a separate file that kHero's Wave state names by path rather than by clip name. It turns
// Body to 40 degrees about z by 0.5 s and states no length.
constexpr const char* kWave = R"({"curves": [
    {"path": "Body", "property": "rotation", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 0.5, "v": [0, 0, 40]}]}
]})";

class AnimatorTest : public ScratchAssetsTest {
  protected:
    // Both files exist before a test body runs, so hero() can load the controller and, through it,
    // the Wave clip. The recorder's log pointer is static, so a recorder in a second world writes
    // to this same vector.
    AnimatorTest() : ScratchAssetsTest("sneaky-anim") {
        write("anim/Hero.json", kHero);
        write("anim/clips/Wave.json", kWave);
        Recorder::log = &log;
    }
    // The log member and the base fixture are destroyed after this body, so the pointer is cleared
    // first; a recorder still alive then has no dead vector to write to.
    ~AnimatorTest() override { Recorder::log = nullptr; }

    // A hero with "Body" and "Arm" children, a recorder for events and an animator.
    Animator& hero(const std::string& controllerPath = "anim/Hero.json") {
        GameObject& root = world.createObject("Hero");
        // The names Body and Arm must match the "path" values of the clip curves.
        body = &world.createObject("Body").transform();
        body->setParent(&root.transform(), false);
        body->localPosition({0, 1, 0});
        arm = &world.createObject("Arm").transform();
        arm->setParent(&root.transform(), false);
        // This rest position lies off Swing's line from (0, 0, 0) to (2, 0, 0), so a test can tell
        // a restored pose from an animated one.
        arm->localPosition({5, 5, 5});
        root.addComponent<Recorder>()->label = "hero";
        Animator& animator = *root.addComponent<Animator>();
        std::vector<std::string> errors;
        animator.controller = AnimatorController::load(controllerPath, errors);
        // EXPECT and not ASSERT, since a fatal assertion needs a function that returns void.
        EXPECT_THAT(errors, ::testing::IsEmpty());
        return animator;
    }

    // What the clips called, without the lifecycle hooks the recorder also notes.
    std::vector<std::string> calls() const {
        std::vector<std::string> result;
        for (const std::string& entry : log)
            if (entry.find("Ping") != std::string::npos || entry.find("Count") != std::string::npos)
                result.push_back(entry);
        return result;
    }

    // Compares whole entries, so "hero:Ping" does not count "guest:Ping", and an event's argument
    // is part of the text: arg 7 gives "hero:Count7".
    int count(const std::string& entry) const {
        return static_cast<int>(std::count(log.begin(), log.end(), entry));
    }

    std::vector<std::string> log;
    // Both transforms stay null until hero() sets them, and a second call would point them at the
    // newer rig.
    Transform* body = nullptr;
    Transform* arm = nullptr;
};

void expectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

// Parameters can be read as soon as the controller is assigned, and the default state is already
// current, both without a step.
TEST_F(AnimatorTest, ParametersStartAtTheirDefaultsAndKeepWhatIsSet) {
    Animator& animator = hero();
    EXPECT_FALSE(animator.getBool("Walk"));
    EXPECT_FLOAT_EQ(animator.getFloat("Speed"), 0.5f);
    EXPECT_EQ(animator.getInteger("Lives"), 3);
    EXPECT_EQ(animator.currentStateName(), "Idle");

    animator.setBool("Walk", true);
    animator.setFloat("Speed", 1.5f);
    animator.setInteger("Lives", 2);
    EXPECT_TRUE(animator.getBool("Walk"));
    EXPECT_FLOAT_EQ(animator.getFloat("Speed"), 1.5f);
    EXPECT_EQ(animator.getInteger("Lives"), 2);
}

// Five wrong calls give three lines, because a name is reported once: "Wlak" on its first use,
// "Walk" for the float call but not again for the trigger call, and "Jump", which names a clip and
// not a parameter.
TEST_F(AnimatorTest, UnknownOrMistypedParametersLogOnceByNameAndChangeNothing) {
    Animator& animator = hero();
    ::testing::internal::CaptureStderr();
    animator.setBool("Wlak", true);
    animator.setBool("Wlak", true);
    animator.setFloat("Walk", 3);  // a bool, not a float
    animator.setTrigger("Walk");
    EXPECT_FALSE(animator.getBool("Jump"));
    // Stepping must add no further lines, and the rejected values must not open a transition out
    // of Idle.
    step(5);
    const std::string output = ::testing::internal::GetCapturedStderr();

    EXPECT_THAT(output, HasSubstr("Animator on 'Hero': no parameter 'Wlak' in anim/Hero.json"));
    EXPECT_THAT(output, HasSubstr("'Walk' of anim/Hero.json is a bool, not a float"));
    EXPECT_THAT(output, HasSubstr("'Jump'"));
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 3) << output;
    EXPECT_FALSE(animator.getBool("Walk"));
    EXPECT_EQ(animator.currentStateName(), "Idle");
}

// Goes along the graph one transition per step. The Speed conditions are strict: at exactly 2
// neither "greater" nor "less" holds, so Walk stays current.
TEST_F(AnimatorTest, TransitionsFollowBoolFloatAndIntConditions) {
    Animator& animator = hero();
    step();
    EXPECT_TRUE(animator.isInState("Idle"));

    animator.setBool("Walk", true);
    step();
    EXPECT_TRUE(animator.isInState("Walk"));
    animator.setFloat("Speed", 2);  // not greater than 2
    step();
    EXPECT_TRUE(animator.isInState("Walk"));
    animator.setFloat("Speed", 2.5f);
    step();
    EXPECT_TRUE(animator.isInState("Run"));
    animator.setFloat("Speed", 1);
    step();
    EXPECT_TRUE(animator.isInState("Walk"));
    animator.setBool("Walk", false);
    step();
    EXPECT_TRUE(animator.isInState("Idle"));

    animator.setInteger("Lives", 0);
    step();
    EXPECT_TRUE(animator.isInState("Wave"));
}

// The "any" transition would keep matching if its trigger stayed set, and Count, placed at time 0
// of the clip, would be logged again on re-entry. A count of 1 thus shows both the entry and the
// consumption.
TEST_F(AnimatorTest, TriggerLeadsFromAnyStateOnceAndIsConsumed) {
    Animator& animator = hero();
    animator.setBool("Walk", true);
    step();
    ASSERT_TRUE(animator.isInState("Walk"));

    animator.setTrigger("Hop");
    step();
    EXPECT_TRUE(animator.isInState("Hop"));
    EXPECT_EQ(count("hero:Count7"), 1);
    // The trigger is spent: once the hop's single pass ends, it does not restart.
    step(60);
    // Jump lasts 0.5 s and an exit time of 1 lets Hop go after one full pass. The 60 steps make 1
    // s, so the hop is long over.
    EXPECT_FALSE(animator.isInState("Hop"));
    EXPECT_EQ(count("hero:Count7"), 1);

    // Reset before a transition takes it, a trigger is gone.
    animator.setBool("Walk", false);
    step(2);
    animator.setTrigger("Hop");
    animator.resetTrigger("Hop");
    step();
    EXPECT_TRUE(animator.isInState("Idle"));
}

TEST_F(AnimatorTest, ClipPosesChildrenByInterpolatingKeysAndRestoresTheRestPose) {
    Animator& animator = hero();
    animator.setBool("Walk", true);
    step(1, 0.25f);  // enters Walk and plays 0.25 s of Swing
    expectNear(arm->localPosition(), {0.5f, 0, 0});
    EXPECT_NEAR(arm->localEulerAngles().y, 22.5f, 1e-2f);
    expectNear(body->localScale(), {2, 1, 1});
    step(1, 0.25f);
    expectNear(arm->localPosition(), {1, 0, 0});
    expectNear(body->localScale(), {3, 1, 1});  // held after its last key
    step(1, 0.25f);
    step(1, 0.3f);  // 1.05 s: a looping clip starts over
    // 1.05 s wraps to 0.05 s of the 1 s loop, and 2 * 0.05 = 0.1.
    expectNear(arm->localPosition(), {0.1f, 0, 0});

    // Idle plays nothing: what the clips moved goes back to where it stood before.
    animator.setBool("Walk", false);
    // The transition to Idle has no duration, so a single step brings back the full rest pose.
    step();
    expectNear(arm->localPosition(), {5, 5, 5});
    expectNear(body->localScale(), {1, 1, 1});

    // A clip from its own file, played once, stays on its last key.
    animator.setInteger("Lives", 0);
    step(3, 0.3f);
    EXPECT_TRUE(animator.isInState("Wave"));
    EXPECT_NEAR(body->localEulerAngles().z, 40, 1e-2f);
}

// Out holds Arm at (4, 0, 0) with a single key, so only the blend weight changes. At 0.25 s of the
// 0.5 s duration the weight is 0.5: x = (5 + 4) / 2 = 4.5, and y and z are (5 + 0) / 2 = 2.5. At
// 0.5 s the old pose has no share left.
TEST_F(AnimatorTest, CrossFadeBlendsFromThePoseItLeaves) {
    write("anim/Fade.json", R"({
      "parameters": [{"name": "Go", "type": "bool"}],
      "clips": {"Out": {"curves": [{"path": "Arm", "property": "position", "keys": [{"t": 0, "v": [4, 0, 0]}]}]}},
      "states": [{"name": "Idle"}, {"name": "Out", "clip": "Out"}],
      "transitions": [{"from": "Idle", "to": "Out", "duration": 0.5, "conditions": [{"param": "Go", "is": true}]}]
    })");
    // This controller gives no defaultState, so the test also relies on the first listed state,
    // Idle, being the start.
    Animator& animator = hero("anim/Fade.json");
    step();
    animator.setBool("Go", true);
    step(1, 0.25f);
    expectNear(arm->localPosition(), {4.5f, 2.5f, 2.5f});
    step(1, 0.25f);
    expectNear(arm->localPosition(), {4, 0, 0});
}

// A step covers a span of clip time, and an event fires when that span passes its time, whether
// the frames are short or long.
TEST_F(AnimatorTest, EventsFireOncePerPassAndOncePerLoop) {
    Animator& animator = hero();
    animator.setBool("Walk", true);
    step(59);  // Swing's Ping is at 0.5 s of a 1 s loop
    EXPECT_EQ(count("hero:Ping"), 1);
    // The first 59 steps end near 0.98 s, past the Ping at 0.5; these 61 end at 2 s, past the one
    // at 1.5.
    step(61);
    EXPECT_EQ(count("hero:Ping"), 2);

    // A long frame that jumps over the event time still passes it once.
    log.clear();
    step(1, 0.3f);  // 2.3 s
    step(1, 0.3f);  // 2.6 s
    EXPECT_EQ(count("hero:Ping"), 1);

    // Run plays the same clip twice as fast: a 1/3 s frame spans two thirds of a loop.
    animator.setFloat("Speed", 3);
    log.clear();
    // Entering Run starts the clip anew. Six frames of 1/3 s at speed 2 pass the Pings at 0.5,
    // 1.5, 2.5 and 3.5.
    step(6, 1.0f / 3.0f);  // 4 s of clip time
    EXPECT_EQ(count("hero:Ping"), 4);

    // A clip played once gives its events once, the one at time 0 as it begins.
    animator.setTrigger("Hop");
    log.clear();
    // This one frame covers both Jump events, at 0 and 0.25, and they must arrive in time order.
    step(1, 0.3f);
    EXPECT_EQ(calls(), (std::vector<std::string>{"hero:Count7", "hero:Ping"}));
}

// While paused, steps neither move the pose nor take a transition, not even the one from "any"
// with its trigger set. The trigger is kept, so the first step at scale 1 leads to Hop.
TEST_F(AnimatorTest, NothingAdvancesAtTimeScaleZero) {
    Animator& animator = hero();
    animator.setBool("Walk", true);
    // 15 steps are 0.25 s, short of the Ping at 0.5, so a count of 0 after the pause shows that
    // the 120 paused steps added no clip time.
    step(15);
    const glm::vec3 before = arm->localPosition();
    Time::timeScale(0);
    animator.setTrigger("Hop");
    step(120);
    EXPECT_EQ(arm->localPosition(), before);
    EXPECT_TRUE(animator.isInState("Walk"));
    EXPECT_EQ(count("hero:Ping"), 0);

    Time::timeScale(1);
    step();
    EXPECT_TRUE(animator.isInState("Hop"));
}

// The guest world is stepped once and destroyed at the end of the inner block, animator included,
// so the 40 steps after it must not touch the guest. Both animators load the same controller file,
// yet the guest's trigger must not move the hero.
TEST_F(AnimatorTest, EachWorldAdvancesItsOwnAnimatorsAndForgetsThemWithIt) {
    Animator& animator = hero();
    animator.setBool("Walk", true);
    {
        World other;
        GameObject& guest = other.createObject("Guest");
        other.createObject("Body").transform().setParent(&guest.transform());
        other.createObject("Arm").transform().setParent(&guest.transform());
        guest.addComponent<Recorder>()->label = "guest";
        std::vector<std::string> errors;
        Animator& visitor = *guest.addComponent<Animator>();
        visitor.controller = AnimatorController::load("anim/Hero.json", errors);
        visitor.setTrigger("Hop");
        other.step(1.0f / 60);
        EXPECT_TRUE(visitor.isInState("Hop"));
    }
    step(40);
    EXPECT_EQ(count("guest:Count7"), 1);
    EXPECT_TRUE(animator.isInState("Walk"));
    EXPECT_EQ(count("hero:Ping"), 1);
}

TEST_F(AnimatorTest, EventsStopWhenAHandlerDisablesTheAnimator) {
    // Disables the animator from inside an event call. Reflect registers Count under its name
    // because clip events give the method to call as text.
    struct Stopper : Component {
        void Count(int) { gameObject().getComponent<Animator>()->enabled(false); }
        static void Reflect(TypeBuilder<Stopper>& type) { type.method("Count", &Stopper::Count); }
    };
    Animator& animator = hero();
    // Recorder and Stopper both offer Count on this object and both get the call, so the log still
    // receives hero:Count7.
    animator.gameObject().addComponent<Stopper>();
    animator.setTrigger("Hop");
    step(1, 0.3f);  // Count at 0 switches the animator off before Ping at 0.25 is reached
    EXPECT_FALSE(animator.enabled());
    step(30);
    EXPECT_EQ(count("hero:Count7"), 1);
    EXPECT_EQ(count("hero:Ping"), 0);
}

// One malformed controller with the two fragments its first error must contain. The label becomes
// the test's name suffix, so it has to be unique and use only letters, digits and underscores.
struct BadCase {
    const char* label;
    const char* text;
    const char* where;  // the JSON path the error must name
    const char* why;
};

class BadControllerTest : public AnimatorTest, public ::testing::WithParamInterface<BadCase> {};

// A failed load returns a controller that tests false and reports through errors. Only the first
// error is checked, so others may follow it. An animator given such a controller must take setters
// and steps and still have no current state.
TEST_P(BadControllerTest, GivesALocatedErrorAndLeavesTheAnimatorInert) {
    write("anim/Bad.json", GetParam().text);
    std::vector<std::string> errors;
    AnimatorController controller = AnimatorController::load("anim/Bad.json", errors);
    EXPECT_FALSE(controller);
    ASSERT_FALSE(errors.empty());
    EXPECT_THAT(errors.front(), HasSubstr("Bad.json"));
    EXPECT_THAT(errors.front(), HasSubstr(GetParam().where));
    EXPECT_THAT(errors.front(), HasSubstr(GetParam().why));

    GameObject& object = world.createObject("Broken");
    Animator& animator = *object.addComponent<Animator>();
    animator.controller = controller;
    ::testing::internal::CaptureStderr();
    animator.setBool("Walk", true);
    step(3);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(animator.currentStateName(), "");
    EXPECT_FALSE(animator.isInState("Idle"));
}

// The expected path leads to the exact spot: transitions[0].conditions[0].param is the parameter
// name in the first condition of the first transition. EventAfterTheEnd is placed on the clip's
// length, since an event at 2 conflicts with a length of 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadControllerTest,
    ::testing::Values(
        BadCase{"Syntax", R"({"states": [)", "Bad.json", ""},
        BadCase{"NoStates", R"({"states": []})", "states", "non-empty"},
        BadCase{"UnknownTarget",
                R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B"}]})",
                "transitions[0].to", "no state named 'B'"},
        BadCase{"UnknownParameter",
                R"({"states": [{"name": "A"}], "transitions": [{"from": "any", "to": "A",
                    "conditions": [{"param": "Nope", "is": true}]}]})",
                "transitions[0].conditions[0].param", "no parameter named 'Nope'"},
        BadCase{"WrongConditionForType",
                R"({"parameters": [{"name": "F", "type": "float"}], "states": [{"name": "A"}],
                    "transitions": [{"from": "any", "to": "A", "conditions": [{"param": "F", "is": true}]}]})",
                "transitions[0].conditions[0]", "a float condition"},
        BadCase{"BadParameterType",
                R"({"parameters": [{"name": "P", "type": "colour"}], "states": [{"name": "A"}]})",
                "parameters[0].type", "'type' must be"},
        BadCase{"MissingClip", R"({"states": [{"name": "A", "clip": "Nowhere"}]})",
                "states[0].clip", "no clip named 'Nowhere'"},
        BadCase{"MisspeltKey", R"({"states": [{"name": "A", "lopo": false}]})", "states[0].lopo",
                "unknown key 'lopo'"},
        BadCase{"KeysOutOfOrder",
                R"({"clips": {"C": {"curves": [{"path": "X", "property": "position",
                    "keys": [{"t": 1, "v": [0, 0, 0]}, {"t": 0.5, "v": [1, 0, 0]}]}]}},
                    "states": [{"name": "A", "clip": "C"}]})",
                "clips.C.curves[0].keys[1].t", "never decrease"},
        BadCase{
            "ShortVector",
            R"({"clips": {"C": {"curves": [{"path": "X", "property": "scale", "keys": [{"t": 0, "v": [1, 1]}]}]}},
                    "states": [{"name": "A", "clip": "C"}]})",
            "clips.C.curves[0].keys[0].v", "an array of 3 numbers"},
        BadCase{"EventAfterTheEnd",
                R"({"clips": {"C": {"length": 1, "events": [{"time": 2, "call": "Ping"}]}},
                    "states": [{"name": "A", "clip": "C"}]})",
                "clips.C.length", "after the clip's end"},
        BadCase{"PathOutsideAssets", R"({"states": [{"name": "A", "clip": "../../etc/x.json"}]})",
                "../../etc/x.json", "relative path inside the assets folder"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.label); });

// A scene file sets the animator's fields, with the controller given as an asset path. A
// controller that cannot be loaded fails the whole scene load, and the error names both the place
// in the scene file and the controller file.
TEST_F(AnimatorTest, SceneFilesSetTheControllerAndSpeedAndRefuseABadOne) {
    write("scenes/build.json", R"({"scenes": ["Good", "Bad"]})");
    write("scenes/Good.json", R"({"name": "Good", "objects": [{"name": "Hero",
        "components": [{"type": "Animator", "fields": {"controller": "anim/Hero.json", "speed": 0.5}}],
        "children": [{"name": "Arm"}, {"name": "Body"}]}]})");
    write("scenes/Bad.json", R"({"name": "Bad", "objects": [{"name": "Hero",
        "components": [{"type": "Animator", "fields": {"controller": "anim/Missing.json"}}]}]})");
    std::string error;
    ASSERT_TRUE(SceneManager::loadBuildList(error)) << error;

    std::vector<std::string> errors;
    ASSERT_TRUE(SceneManager::loadNow("Good", errors)) << ::testing::PrintToString(errors);
    Animator* animator = world.findObject("Hero")->getComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    animator->setBool("Walk", true);
    step(1, 0.25f);  // half speed: 0.125 s into Swing
    // Swing moves Arm 2 units per second of clip time, and 2 * 0.125 = 0.25.
    expectNear(world.findObject("Hero/Arm")->transform().localPosition(), {0.25f, 0, 0});

    EXPECT_FALSE(SceneManager::loadNow("Bad", errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_THAT(errors.front(),
                HasSubstr("Bad.json: $.objects[0].components[0].fields.controller"));
    EXPECT_THAT(errors.front(), HasSubstr("Missing.json"));
}

}  // namespace
