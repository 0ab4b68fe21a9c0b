/*
 * Drives the tutorial manager, its walking zone and the debug tap area inside a small world
 * stepped by hand, so each delay becomes a count of frames. Scenes come from inline JSON or from
 * shipped prefabs, and their event bindings call EventLog, which appends to the vector owned by
 * the running fixture. A test makes a request or a tap, steps past or just short of a delay, then
 * compares that vector, the time scale, the active objects and the captured stderr. Pausing is
 * shared state held in Time and in the GameManager instance, so a scene needs a GameManager before
 * its pause state is read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "hud/UIManager.h"
#include "platform/app/input.h"
#include "platform/loop/time.h"
#include "platform/object/data_node.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/scene/prefab.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_input.h"
#include "support/engine_fixture.h"
#include "tutorial/DebugEnabler.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/WalkingTutorial.h"

using platform::GameObject;
using platform::Input;
using platform::Time;
using platform::UiInput;

namespace {

// Writes "Count<n>" into the test's log each time a scene binding calls it.
class EventLog : public platform::Component {
  public:
    // Static because the scene loader creates the component from JSON and the test has no chance
    // to hand it a pointer. Count dereferences it unchecked, so bindings may fire only while a
    // TutorialTest has it set.
    static inline std::vector<std::string>* log = nullptr;
    void Count(int value) { log->push_back("Count" + std::to_string(value)); }
    static void Reflect(platform::TypeBuilder<EventLog>& type) {
        type.method("Count", &EventLog::Count);
    }
};
// Scene JSON refers to this type by the string "EventLog", in both component lists and event
// bindings.
REGISTER_COMPONENT(EventLog);

// The free function below cannot reach the fixture's protected constant, so the same value is
// repeated here. Inside the fixtures the inherited member hides this one; the two must stay equal
// or frame counts and step lengths drift apart.
constexpr float kFrame = 1.0f / 60.0f;

// Rounds to the nearest frame, so a quotient such as 35.9999 from float division still gives 36
// and not 35.
int frames(float seconds) {
    return static_cast<int>(std::lround(seconds / kFrame));
}

// Splits captured stderr so that a whole log can be compared in order. Empty text gives an empty
// list, and a final newline adds no extra entry.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Owns the event vector and points EventLog at it for the length of one test; the destructor
// clears the pointer before the vector and the world go.
class TutorialTest : public EngineTest {
  protected:
    TutorialTest() { EventLog::log = &events; }
    ~TutorialTest() override { EventLog::log = nullptr; }

    // Builds all objects first and activates them afterwards. A failed ASSERT returns from this
    // function only, so a constructor that calls it carries on with whatever the world holds.
    void build(const std::string& json) {
        platform::DataNode scene;
        std::string error;
        ASSERT_TRUE(platform::DataNode::parse(json, "test.json", scene, error)) << error;
        platform::SceneLoader loader(world);
        ASSERT_TRUE(loader.buildScene(scene)) << testing::PrintToString(loader.errors());
        loader.activateBuilt();
    }
    // The object with this name, active or not.
    GameObject& object(const char* name) {
        // The first match wins when names repeat, so scenes here give the objects they look up
        // distinct names.
        for (auto& o : world.objects())
            if (o->name == name) return *o;
        ADD_FAILURE() << name;
        // A reference has to be returned even after the failure is recorded, so the first object
        // stands in; this needs a world with at least one object.
        return *world.objects().front();
    }
    bool active(const char* name) { return object(name).activeSelf(); }
    // Not the opposite of running(): if the time scale and the flag disagree, for example scale 0
    // with the flag false, both return false. Asserting either one therefore also checks that the
    // two move together.
    bool paused() const {
        return Time::timeScale() == 0.0f && GameManager::instance->PausedForTutorial;
    }
    bool running() const {
        return Time::timeScale() == 1.0f && !GameManager::instance->PausedForTutorial;
    }

    std::vector<std::string> events;
};

// Each step's events write "Count<index>" when started and "Count<100 + index>" when
// ended.
std::string eventsOf(int index) {
    // Makes a JSON list with one binding. The target is an id, so a scene that uses this must have
    // an object whose id is "rec".
    auto count = [](int n) {
        return R"([{"target": "rec", "component": "EventLog", "method": "Count", "arg": )" +
               std::to_string(n) + "}]";
    };
    // Yields two JSON members without a trailing comma or brace; the caller places them last in a
    // step object. Index 2 binds Count2 to the start and Count102 to the end.
    return R"("OnStepStarted": )" + count(index) + R"(, "OnStepEnded": )" + count(100 + index);
}

// A manager with four steps: 0 pauses with half-second delays both ways and swaps two objects, 1
// neither pauses nor waits, 2 and 3 pause after one second and have no stopping delay set. Tests
// rely on these numbers when they choose how far to step.
class StepsTest : public TutorialTest {
  protected:
    StepsTest() {
        build(R"({"objects": [
            {"id": "hub", "name": "Hub", "components": [{"type": "GameManager"}]},
            {"id": "rec", "name": "Rec", "components": [{"type": "EventLog"}]},
            {"id": "hint", "name": "Hint", "active": false},
            {"id": "blocker", "name": "Blocker"},
            {"id": "tut", "name": "Tutorial", "components": [{"type": "TutorialManager",
             "fields": {"steps": [
                {"StepName": "hint", "ShouldPause": true, "delayInStarting": 0.5,
                 "delayInStopping": 0.5, "objecctsToTurnOn": ["hint"],
                 "objecctsToTurnOff": ["blocker"], )" +
              eventsOf(0) + R"(},
                {"StepName": "go on", )" +
              eventsOf(1) + R"(},
                {"ShouldPause": true, "delayInStarting": 1.0, )" +
              eventsOf(2) + R"(},
                {"ShouldPause": true, "delayInStarting": 1.0, )" +
              eventsOf(3) + R"(}]}}]}]})");
        tutorial = world.findComponent<TutorialManager>();
    }

    TutorialManager* tutorial = nullptr;
};

TEST_F(StepsTest, StepsShowPauseAndResumeAfterTheirRealTimeDelays) {
    // Step 0 starts with the manager and shows itself half a real second later.
    step(frames(0.45f));
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(active("Hint"));
    EXPECT_TRUE(running());
    // 27 frames and then 6 make 33, or 0.55 s, just past the half-second delay; the check before
    // it fell at 0.45 s.
    step(frames(0.1f));
    EXPECT_EQ(events, (std::vector<std::string>{"Count0"}));
    EXPECT_TRUE(active("Hint"));
    EXPECT_FALSE(active("Blocker"));
    EXPECT_TRUE(paused());
    const float frozenAt = Time::time();

    // A pausing step's delay runs in real time while the game is already frozen.
    tutorial->StartTutorialStep(2);
    step(frames(0.9f));
    // At 0.9 s step 2 is still waiting, so Count0 remains the sole event; nine more frames bring
    // the wait to 1.05 s.
    EXPECT_EQ(events.size(), 1u);
    step(frames(0.15f));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "Count2");
    EXPECT_TRUE(paused());
    EXPECT_FLOAT_EQ(Time::time(), frozenAt);

    // Stopping resumes the game after its own delay, before the end event fires.
    float scaleAtEnd = -1;
    // The listener runs beside the binding from the scene and samples the scale at the moment the
    // end event fires. The initial -1 is neither paused nor running, so a listener that was not
    // called cannot pass for either.
    tutorial->steps[0].OnStepEnded.listeners().add(this, [&] { scaleAtEnd = Time::timeScale(); });
    tutorial->StopTutorialStep(0);
    step(frames(0.4f));
    EXPECT_TRUE(paused());
    step(frames(0.15f));
    // Step 2 also paused and has not been stopped, yet play resumes: pauses are not counted per
    // step, and one stop releases the game.
    EXPECT_TRUE(running());
    EXPECT_EQ(scaleAtEnd, 1.0f);
    EXPECT_EQ(events.back(), "Count100");
    EXPECT_GT(Time::time(), frozenAt);

    // A step that does not pause leaves game time alone, starting and ending: a hint that comes
    // up while a card or the pause panel holds the game never sets play running under it.
    Time::timeScale(0);
    // Sets both halves of what paused() reads, as if something other than a step were holding the
    // game.
    GameManager::instance->PausedForTutorial = true;
    tutorial->StartTutorialStep(1);
    // One frame is enough, since step 1 has no delay at either end.
    step();
    EXPECT_TRUE(paused());
    EXPECT_EQ(events.back(), "Count1");
    tutorial->StopTutorialStep(1);
    step();
    EXPECT_TRUE(paused());
    EXPECT_EQ(events.back(), "Count101");
}

TEST_F(StepsTest, RequestsAreLoggedAndAStepStartsAtMostOnceAndNeverAfterItsStop) {
    // Stopped before the manager's own start request, step 0 never shows.
    testing::internal::CaptureStderr();
    tutorial->StopTutorialStep(0);
    step(frames(1.0f));
    EXPECT_FALSE(active("Hint"));
    // The end event fires although the step never started, so its listeners cannot assume that a
    // start came first.
    EXPECT_EQ(events, (std::vector<std::string>{"Count100"}));

    // Two requests while the start is pending and a third after it has fired cover both ways a
    // repeat can arrive. The last wait of 1.1 s gives a wrongly accepted repeat time to show as a
    // second Count2.
    tutorial->StartTutorialStep(2);
    tutorial->StartTutorialStep(2);
    step(frames(1.1f));
    tutorial->StartTutorialStep(2);
    step(frames(1.1f));
    EXPECT_EQ(events, (std::vector<std::string>{"Count100", "Count2"}));
    // Each call is logged even when it has no effect. The manager's own start of step 0 leaves no
    // such line.
    EXPECT_EQ(lines(testing::internal::GetCapturedStderr()),
              (std::vector<std::string>{"StopTutorialStep 0", "StartTutorialStep 2",
                                        "StartTutorialStep 2", "StartTutorialStep 2"}));
}

// Here the start request comes before the stop, so the stop does not cancel it. Step 3 ends on the
// first frame, step 0's stop ends at 0.5 s, and step 3's start still fires at 1.0 s and pauses the
// game. Stopping step 0 first keeps its own pause out of the result.
TEST_F(StepsTest, AStopWhileTheStartIsPendingLetsTheLaterCallbackSetTheTimeScale) {
    tutorial->StopTutorialStep(0);
    tutorial->StartTutorialStep(3);
    tutorial->StopTutorialStep(3);
    step();
    EXPECT_EQ(events, (std::vector<std::string>{"Count103"}));
    EXPECT_TRUE(running());
    step(frames(1.05f));
    EXPECT_EQ(events, (std::vector<std::string>{"Count103", "Count100", "Count3"}));
    EXPECT_TRUE(paused());
}

TEST_F(StepsTest, AnIndexOutsideTheListIsLoggedAndSkipped) {
    // Lets step 0 show and pause, so the later checks can tell that bad requests changed neither
    // the events nor the pause.
    step(frames(0.6f));
    const struct {
        bool start;
        int index;
        const char* request;
    } cases[] = {
        {true, -1, "StartTutorialStep -1"},
        {true, 4, "StartTutorialStep 4"},
        {false, 4, "StopTutorialStep 4"},
        {false, 1000000, "StopTutorialStep 1000000"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        if (c.start)
            tutorial->StartTutorialStep(c.index);
        else
            tutorial->StopTutorialStep(c.index);
        // Longer than the longest delay in the list, so a request that was wrongly accepted would
        // have fired by now.
        step(frames(1.1f));
        EXPECT_EQ(
            lines(testing::internal::GetCapturedStderr()),
            (std::vector<std::string>{c.request, "Tutorial: TutorialManager.steps has no step " +
                                                     std::to_string(c.index) + " (4 steps)"}));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"Count0"}));
    EXPECT_TRUE(paused());

    // A hint object gone from the scene is reported and the step goes on.
    tutorial->steps[1].objecctsToTurnOn.push_back(nullptr);
    testing::internal::CaptureStderr();
    tutorial->StartTutorialStep(1);
    step();
    EXPECT_EQ(
        lines(testing::internal::GetCapturedStderr()),
        (std::vector<std::string>{
            "StartTutorialStep 1",
            "Tutorial: TutorialManager.steps \"go on\" objecctsToTurnOn has an unset object"}));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "Count1");
    EXPECT_TRUE(paused()) << "a step that does not pause leaves the game as it was";

    // A manager without steps still asks for step 0 by itself, so the report appears without any
    // request line before it.
    GameObject& empty = world.createObject("EmptyTutorial");
    testing::internal::CaptureStderr();
    empty.addComponent<TutorialManager>();
    step();
    EXPECT_EQ(
        lines(testing::internal::GetCapturedStderr()),
        (std::vector<std::string>{"EmptyTutorial: TutorialManager.steps has no step 0 (0 steps)"}));
}

class ZoneTest : public TutorialTest {
  protected:
    // The tag, position and controller are set before activation, so the object is complete when
    // it wakes. The centre is raised by one unit, level with the middle of the zone used below.
    platform::CharacterController& character(const char* name, const char* tag, glm::vec3 at) {
        GameObject& o = world.createUnconstructed(name);
        o.tag = tag;
        o.transform().position(at);
        auto* controller = o.addComponent<platform::CharacterController>();
        controller->center = {0, 1, 0};
        world.activate(o);
        return *controller;
    }
    // Moves in frame-sized pieces with a world step after each, so the physics sees the character
    // cross the zone's edge instead of jumping over it. At speed 4 for 1.5 s that is 90 moves and
    // 6 units.
    void walk(platform::CharacterController& who, glm::vec3 velocity, float seconds) {
        for (int i = 0; i < frames(seconds); ++i) {
            who.Move(velocity * kFrame);
            step();
        }
    }
};

TEST_F(ZoneTest, LeavingTheZoneStartsStepThreeOnceAndOnlyForThePlayer) {
    auto& tutorial = *world.createObject("Tutorial").addComponent<TutorialManager>();
    // Done before the first frame, so step 0, which the manager starts itself, and step 3, which
    // the zone starts, both exist.
    tutorial.steps.resize(5);
    int starts = 0;
    tutorial.steps[3].OnStepStarted.listeners().add(this, [&] { ++starts; });

    GameObject& zone = world.createUnconstructed("Zone");
    zone.transform().position({0, 1, 0});
    auto* box = zone.addComponent<platform::BoxCollider>();
    // Centred at (0, 1, 0), the box spans x from -2 to 2 and z from -3 to 3. Both characters begin
    // inside it, and a 6-unit walk along x carries them well out.
    box->size = {4, 2, 6};
    box->isTrigger = true;
    box->isStatic = true;
    zone.addComponent<WalkingTutorial>()->tutorial = &tutorial;
    world.activate(zone);
    // Can be asked whether the zone still exists, which a plain reference to a destroyed object
    // could not.
    platform::Ref<GameObject> zoneRef = &zone;

    // The two start 3 units apart on z and walk along x, so they keep to separate lanes.
    auto& crate = character("Crate", "Untagged", {0, 0, -1.5f});
    auto& player = character("Player", "Player", {0, 0, 1.5f});
    step();

    testing::internal::CaptureStderr();
    walk(crate, {4, 0, 0}, 1.5f);
    EXPECT_TRUE(zoneRef);
    walk(player, {4, 0, 0}, 1.5f);
    // Brings the player back to the middle, and the next walk leaves by the other side; a zone
    // that was still working would start the step again.
    walk(player, {-4, 0, 0}, 1.5f);
    walk(player, {-4, 0, 0}, 1.5f);
    EXPECT_EQ(lines(testing::internal::GetCapturedStderr()),
              (std::vector<std::string>{"StartTutorialStep 3"}));
    EXPECT_FALSE(zoneRef);
    EXPECT_EQ(starts, 1);
}

// A tap area under a canvas whose four events are bound to the event log, Count 0..3 for at least
// one, single, double and triple; the triple tap is also bound to opening the debug panel. The
// ads component stays asleep, so no SDK start overwrites the zone rules set here.
class DebugTapTest : public TutorialTest {
  protected:
    // The label begins as "DEBUG", so a digit read later proves that the panel wrote it. The panel
    // is reached through the hub's uiManager even though the HUD object is inactive.
    DebugTapTest() {
        auto count = [](int arg) {
            return R"({"target": "rec", "component": "EventLog", "method": "Count", "arg": )" +
                   std::to_string(arg) + "}";
        };
        build(R"({"objects": [
            {"id": "ads", "name": "Ads", "active": false, "components": [{"type": "AdsManager",
             "fields": {"AB_Zone_Rule": 1}}]},
            {"id": "hud", "name": "HUD", "active": false, "components": [{"type": "UIManager",
             "fields": {"DebugPanel": "panel"}}]},
            {"id": "hub", "name": "Hub", "components": [{"type": "GameManager",
             "fields": {"uiManager": "hud", "AdsManager": "ads"}}]},
            {"id": "rec", "name": "Rec", "components": [{"type": "EventLog"}]},
            {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}]},
            {"id": "tap", "name": "TapArea", "parent": "canvas", "components": [
                {"type": "RectTransform", "fields": {"sizeDelta": [200, 200]}},
                {"type": "Image"},
                {"type": "DebugEnabler", "fields": {
                    "onAtLeastOneClick": [)" +
              count(0) + R"(],
                    "onSingleClick": [)" +
              count(1) + R"(],
                    "onDoubleClick": [)" +
              count(2) + R"(],
                    "onTripleClick": [)" +
              count(3) + R"(,
                    {"target": "tap", "component": "DebugEnabler",
                     "method": "OnTripleClickEvent"}]}}]},
            {"id": "panel", "name": "Panel", "parent": "canvas", "active": false,
             "components": [{"type": "DebugPanel", "fields": {"ZoneRules": "label"}}],
             "children": [{"id": "label", "name": "Label", "components": [
                {"type": "Text", "fields": {"text": "DEBUG"}}]}]}]})");
        step();
    }

    // Through the real pointer path: down and up at the centre of the screen, where the area is.
    void tap() {
        // The point is in the canvas's reference units and must be converted, since the pointer
        // calls take screen coordinates. Down and up happen with no step between them, so a tap
        // takes no game time.
        const glm::vec2 centre = UiInput::referenceToScreen({540, 960});
        UiInput::pointerDown(centre);
        UiInput::pointerUp(centre);
    }
    std::string label() { return object("Label").getComponent<platform::Text>()->text; }
};

TEST_F(DebugTapTest, TapSequencesBecomeSingleDoubleAndTripleTaps) {
    auto& enabler = *world.findComponent<DebugEnabler>();
    std::vector<std::pair<std::string, float>> heard;
    float start = 0;
    auto hear = [&](const char* name) {
        // The name is captured by value because the parameter is gone once hear returns; the list
        // and start time are captured by reference so that each case's reset is seen.
        return [&heard, &start, name] { heard.emplace_back(name, Time::time() - start); };
    };
    enabler.onAtLeastOneClick.listeners().add(this, hear("first"));
    enabler.onSingleClick.listeners().add(this, hear("single"));
    enabler.onDoubleClick.listeners().add(this, hear("double"));
    enabler.onTripleClick.listeners().add(this, hear("triple"));

    // A lone or double tap is settled 0.25 s after the latest tap, so taps at 0 and 0.1 report a
    // double at 0.35. A third tap has nothing to wait for and reports at once, and a tap after a
    // gap of 0.3 begins a new sequence.
    const struct {
        const char* name;
        std::vector<float> taps;  // seconds from the first tap
        std::vector<std::pair<std::string, float>> expected;
    } cases[] = {
        {"one tap", {0}, {{"first", 0}, {"single", 0.25f}}},
        {"two quick taps", {0, 0.1f}, {{"first", 0}, {"double", 0.35f}}},
        {"two slow taps",
         {0, 0.3f},
         {{"first", 0}, {"single", 0.25f}, {"first", 0.3f}, {"single", 0.55f}}},
        {"three quick taps, then one",
         {0, 0.1f, 0.2f, 0.6f},
         {{"first", 0}, {"triple", 0.2f}, {"first", 0.6f}, {"single", 0.85f}}},
    };
    for (const auto& c : cases) {
        heard.clear();
        start = Time::time();
        for (size_t i = 0; i < c.taps.size(); ++i) {
            tap();
            if (i + 1 < c.taps.size()) step(frames(c.taps[i + 1] - c.taps[i]));
        }
        // Twice the 0.25 s wait, so no tap is left pending to join the next case's sequence.
        step(frames(0.5f));
        // Fatal on a mismatch, because the loop below indexes both lists by the same counter.
        ASSERT_EQ(heard.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < heard.size(); ++i) {
            EXPECT_EQ(heard[i].first, c.expected[i].first) << c.name << " #" << i;
            // A timer can expire only on a frame boundary, so the times may differ by up to one
            // and a half frames, 0.025 s.
            EXPECT_NEAR(heard[i].second, c.expected[i].second, 1.5f * kFrame)
                << c.name << " #" << i;
        }
    }
}

// The first-tap event fires even at scale 0, but the wait that settles a single tap stands still.
// After the resume, 18 frames exceed the 15 it needs.
TEST_F(DebugTapTest, APendingTapWaitsForGameTime) {
    Time::timeScale(0);
    tap();
    step(frames(1.0f));
    EXPECT_EQ(events, (std::vector<std::string>{"Count0"}));
    Time::timeScale(1);
    step(frames(0.3f));
    EXPECT_EQ(events, (std::vector<std::string>{"Count0", "Count1"}));
}

TEST_F(DebugTapTest, ATripleTapOpensThePanelShowingTheZoneRules) {
    EXPECT_FALSE(active("Panel"));
    for (int i = 0; i < 3; ++i) {
        tap();
        step(frames(0.1f));
    }
    EXPECT_TRUE(active("Panel"));
    EXPECT_EQ(label(), "1");

    // Without the persistent ads component the rules are off.
    GameManager::instance->AdsManager = nullptr;
    // Switching the panel off and on makes it read the rules again; a change in the hub does not
    // reach a panel that is already open.
    object("Panel").setActive(false);
    object("Panel").setActive(true);
    EXPECT_EQ(label(), "0");

    // Named taps from an input script take the same path.
    events.clear();
    // All three arrive within one frame, so the single and double events get no chance to fire
    // between them.
    for (int i = 0; i < 3; ++i)
        Input::tapNamed().raise("TapArea");
    EXPECT_EQ(events, (std::vector<std::string>{"Count0", "Count3"}));
}

TEST_F(TutorialTest, TheDebugPrefabOpensItsPanelFromATripleTapInTheTopRightCorner) {
    GameObject& canvas = world.createObject("Canvas");
    canvas.addComponent<platform::Canvas>();
    std::string error;
    const platform::Prefab prefab = platform::Prefab::load("prefabs/DebugPanel.json", error);
    ASSERT_TRUE(error.empty()) << error;
    GameObject* tools = platform::instantiate(prefab, &canvas.transform());
    ASSERT_NE(tools, nullptr);
    // The HUD that holds the panel stays asleep; the hub only needs to reach it.
    GameObject& hud = world.createUnconstructed("HUD");
    auto* ui = hud.addComponent<UIManager>();
    // Looked up by name, so the prefab has to be instantiated first; the panel is found whether or
    // not it is active.
    ui->DebugPanel = &object("DebugPanel");
    world.createObject("Hub").addComponent<GameManager>()->uiManager = ui;
    step();

    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i)
        UiInput::tapAt({1040, 40});
    step();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(active("DebugPanel"));
    // The hub here has no ads component assigned, so the rules read as off.
    EXPECT_EQ(object("ZoneRules").getComponent<platform::Text>()->text, "0");
}

// Uses ZoneTest for its character and walk helpers; the zone itself comes from the prefab.
TEST_F(ZoneTest, TheTutorialPrefabWalksThroughItsSteps) {
    world.createObject("Hub").addComponent<GameManager>();
    std::string error;
    const platform::Prefab prefab = platform::Prefab::load("prefabs/Tutorial.json", error);
    ASSERT_TRUE(error.empty()) << error;
    testing::internal::CaptureStderr();
    ASSERT_NE(platform::instantiate(prefab, glm::vec3(0), glm::quat(1, 0, 0, 0)), nullptr);
    auto& player = character("Player", "Player", {0, 0, 0});
    step(frames(0.6f));
    EXPECT_TRUE(active("Tut_Panel_Welcome"));
    EXPECT_TRUE(paused());

    Input::tapNamed().raise("GotIt");
    step(frames(0.3f));
    EXPECT_TRUE(running());
    EXPECT_FALSE(active("Tut_Panel_Welcome"));
    EXPECT_TRUE(active("Tut_Panel_Move"));

    // Four units along x take the player out of the prefab's zone, which swaps the moving hint for
    // the one about standing still.
    walk(player, {4, 0, 0}, 1.0f);
    step(frames(0.4f));
    EXPECT_FALSE(active("Tut_Panel_Move"));
    EXPECT_TRUE(active("Tut_Panel_Still"));

    // The player starts step 4 when its first action gets under way.
    world.findComponent<TutorialManager>()->StartTutorialStep(4);
    step(frames(0.6f));
    EXPECT_TRUE(active("Tut_Panel_Seen"));
    EXPECT_FALSE(active("Tut_Panel_Still"));
    EXPECT_TRUE(paused());

    Input::tapNamed().raise("GotItSeen");
    step(frames(0.3f));
    EXPECT_TRUE(running());
    for (const char* hint :
         {"Tut_Panel_Welcome", "Tut_Panel_Move", "Tut_Panel_Still", "Tut_Panel_Seen"})
        EXPECT_FALSE(active(hint)) << hint;
    // Of these requests the test itself makes one, the start of step 4. The others come from the
    // prefab's buttons, zone and event bindings, so this order pins how they are wired, including
    // step 2 starting after step 4 is stopped.
    EXPECT_EQ(lines(testing::internal::GetCapturedStderr()),
              (std::vector<std::string>{"StopTutorialStep 0", "StartTutorialStep 1",
                                        "StartTutorialStep 3", "StartTutorialStep 4",
                                        "StopTutorialStep 4", "StartTutorialStep 2",
                                        "StopTutorialStep 3"}));
}

}  // namespace
