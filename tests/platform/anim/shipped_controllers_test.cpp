/*
 * Loads the controllers that the game ships and checks that they still offer the parameters,
 * states, poses and effect calls expected of them. The fixture builds a rig whose object names fit
 * the clips, adds a probe for the effect calls and an animator, and the tests set parameters and
 * step as the game would. Poses are judged by coarse limits on heights and directions, so clips
 * can be retouched without breaking a test, while a missing state or a renamed child shows up.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "support/engine_fixture.h"

using namespace platform;

namespace {

// Stands in for the character's effects component: notes the operations the clips call.
class EffectsProbe : public Component {
  public:
    std::vector<std::string> calls;
    void Fart() { calls.push_back("Fart"); }
    void Vomiting() { calls.push_back("Vomiting"); }
    void Pooping() { calls.push_back("Pooping"); }
    void Burping() { calls.push_back("Burping"); }
    // Clip events find their method by name, so the strings registered here must match the "call"
    // values in the controllers.
    static void Reflect(TypeBuilder<EffectsProbe>& type) {
        type.method("Fart", &EffectsProbe::Fart)
            .method("Vomiting", &EffectsProbe::Vomiting)
            .method("Pooping", &EffectsProbe::Pooping)
            .method("Burping", &EffectsProbe::Burping);
    }
};

class ShippedControllerTest : public EngineTest {
  protected:
    Transform& child(Transform& parent, const char* name, glm::vec3 at) {
        Transform& t = world.createObject(name).transform();
        t.setParent(&parent, false);
        // Set after parenting, so attaching the object cannot alter the offset, which is relative
        // to the parent.
        t.localPosition(at);
        return t;
    }

    // The blocky rig the character and enemy controllers animate: the body pivots at the hips
    // and carries head and arms; the legs hang from the hips.
    Animator& character(const char* name, const char* controllerPath) {
        GameObject& root = world.createObject(name);
        Transform& body = child(root.transform(), "Body", {0, 1, 0});
        child(body, "Head", {0, 1.1f, 0});
        child(body, "ArmL", {-0.45f, 0.85f, 0});
        child(body, "ArmR", {0.45f, 0.85f, 0});
        // The legs are children of the root and not of Body, so a lean or squat of the body does
        // not carry them along. Head and arms do follow it: the head rests at 1 + 1.1 = 2.1.
        child(root.transform(), "LegL", {-0.2f, 1, 0});
        child(root.transform(), "LegR", {0.2f, 1, 0});
        return withController(root, controllerPath);
    }

    Animator& withController(GameObject& object, const char* controllerPath) {
        // Replaced on each call, so after several rigs are built probe belongs to the last one.
        probe = object.addComponent<EffectsProbe>();
        Animator& animator = *object.addComponent<Animator>();
        std::vector<std::string> errors;
        animator.controller = AnimatorController::load(controllerPath, errors);
        EXPECT_THAT(errors, ::testing::IsEmpty());
        return animator;
    }

    // World direction of the part's own up axis. An upright part gives (0, 1, 0); tilted forward
    // by 30 degrees its z is sin 30 = 0.5, and tilted back z is negative.
    glm::vec3 up(Animator& animator, const char* path) {
        return animator.transform().find(path)->rotation() * glm::vec3(0, 1, 0);
    }
    // World height, so a part below Body also shows the body's movement. Body itself rests at 1.
    float height(Animator& animator, const char* path) {
        return animator.transform().find(path)->position().y;
    }

    EffectsProbe* probe = nullptr;
};

// The least a controller must offer, not its full content: Enemy.json also has the state
// RecordWalk, which the list leaves out.
struct Expected {
    const char* file;
    std::vector<std::pair<const char*, ParameterType>> parameters;
    std::vector<const char*> states;
};

TEST_F(ShippedControllerTest, LoadWithTheParametersTheGameSetsAndFitTheirRigs) {
    const std::vector<Expected> shipped = {
        {"anim/Player.json",
         {{"Walk", ParameterType::Bool},
          {"Run", ParameterType::Bool},
          {"LookAround", ParameterType::Bool},
          {"Action", ParameterType::Bool},
          {"fart", ParameterType::Bool},
          {"vomit", ParameterType::Bool},
          {"poop", ParameterType::Bool},
          {"burp", ParameterType::Bool}},
         {"Idle", "Walk", "Run", "LookAround", "Fart", "Vomit", "Poop", "Burp"}},
        {"anim/Enemy.json",
         {{"Walk", ParameterType::Bool},
          {"WalkSpeed", ParameterType::Float},
          {"Record", ParameterType::Bool}},
         {"Idle", "Walk", "Record"}},
        {"anim/Toilet.json", {{"Open", ParameterType::Trigger}}, {"Closed", "Open"}},
    };
    for (const Expected& e : shipped) {
        SCOPED_TRACE(e.file);
        std::vector<std::string> errors;
        AnimatorController controller = AnimatorController::load(e.file, errors);
        ASSERT_TRUE(controller) << ::testing::PrintToString(errors);
        for (const auto& [name, type] : e.parameters) {
            const int index = controller.findParameter(name);
            // Fatal on purpose: a missing parameter gives a negative index, which must not reach
            // the lookup below.
            ASSERT_GE(index, 0) << name;
            EXPECT_EQ(controller.parameters()[index].type, type) << name;
        }
        for (const char* state : e.states)
            EXPECT_GE(controller.findState(state), 0) << state;
    }

    ::testing::internal::CaptureStderr();
    character("Player", "anim/Player.json");
    character("Enemy", "anim/Enemy.json");
    GameObject& toilet = world.createObject("Toilet");
    child(toilet.transform(), "Lid", {0, 0.5f, -0.3f});
    withController(toilet, "anim/Toilet.json");
    step(2);
    // Anything logged while the three rigs are built and stepped twice fails the test, so a
    // complaint from the animator about a controller or its rig is noticed here.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(ShippedControllerTest, PlayerWalksRunsAndLooksAround) {
    Animator& player = character("Player", "anim/Player.json");
    step();
    EXPECT_TRUE(player.isInState("Idle"));
    player.setBool("Walk", true);
    step();
    EXPECT_TRUE(player.isInState("Walk"));
    // Both start outside the range of a quaternion component, -1 to 1, so the first sample
    // replaces them.
    float lowest = 10, highest = -10;
    for (int i = 0; i < 48; ++i) {  // a whole stride
        step();
        // For a turn about x this component is the sine of half the angle. A swing of 17.5 degrees
        // to either side spans about 2 * 0.152 = 0.304, just over the limit below.
        const float swing = player.transform().find("LegL")->localRotation().x;
        lowest = std::min(lowest, swing);
        highest = std::max(highest, swing);
    }
    EXPECT_GT(highest - lowest, 0.3f) << "the legs swing";

    player.setBool("Run", true);
    step();
    EXPECT_TRUE(player.isInState("Run"));
    // Both flags drop before the next step, so Run has to reach Idle within that one step.
    player.setBool("Run", false);
    player.setBool("Walk", false);
    step();
    EXPECT_TRUE(player.isInState("Idle"));
    player.setBool("LookAround", true);
    step(40);
    EXPECT_TRUE(player.isInState("LookAround"));
    float headYaw = player.transform().find("Body/Head")->localEulerAngles().y;
    // Folds the angle into -180 to 180, so 330 becomes -30 and a turn to either side passes the
    // check.
    if (headYaw > 180) headYaw -= 360;
    EXPECT_GT(std::abs(headYaw), 20) << "the head turns to a side";
    player.setBool("LookAround", false);
    step();
    EXPECT_TRUE(player.isInState("Idle"));
}

// The parameter, the state and the method are spelled differently, as in "vomit", "Vomit" and
// "Vomiting", so each is listed.
struct ActionCase {
    const char* flag;
    const char* state;
    const char* call;
};

class PlayerActionTest : public ShippedControllerTest,
                         public ::testing::WithParamInterface<ActionCase> {};

// As the action start and end of the game set them: kinds cleared, "Action", then the kind.
TEST_P(PlayerActionTest, ActionPoseCallsItsEffectOnceAndEndsBackInIdle) {
    Animator& player = character("Player", "anim/Player.json");
    // The action starts out of a walk: Walk is cleared without a step in between, so the animator
    // is still in Walk when the action flags are set, and the first step must already enter the
    // pose.
    player.setBool("Walk", true);
    step(10);
    player.setBool("Walk", false);
    for (const char* kind : {"fart", "vomit", "poop", "burp"})
        player.setBool(kind, false);
    player.setBool("Action", true);
    player.setBool(GetParam().flag, true);

    // Extremes are collected over the whole run because the peak of a hop or a lean may last only
    // a few frames. The two zero starts mean that only tilts in the expected direction count.
    float minBody = 10, maxBody = -10, maxLean = 0, maxHeadBack = 0;
    for (int i = 0; i < 300; ++i) {  // 5 s, longer than the clip: the pose holds
        step();
        ASSERT_TRUE(player.isInState(GetParam().state));
        minBody = std::min(minBody, height(player, "Body"));
        maxBody = std::max(maxBody, height(player, "Body"));
        maxLean = std::max(maxLean, up(player, "Body").z);
        maxHeadBack = std::max(maxHeadBack, -up(player, "Body/Head").z);
    }
    // Exactly one entry after 300 frames rules out a missing event as well as a clip that loops
    // and repeats it.
    EXPECT_EQ(probe->calls, std::vector<std::string>{GetParam().call});
    // A std::string, so that == below compares text and not pointers.
    const std::string state = GetParam().state;
    if (state == "Fart") {
        EXPECT_GT(maxBody, 1.3f) << "a hop";
    } else if (state == "Poop") {
        EXPECT_LT(minBody, 0.6f) << "a squat";
    } else if (state == "Vomit") {
        EXPECT_GT(maxLean, 0.5f) << "a lean forward";
    } else {
        EXPECT_GT(maxHeadBack, 0.5f) << "the head thrown back";
    }

    for (const char* kind : {"fart", "vomit", "poop", "burp", "Action"})
        player.setBool(kind, false);
    step();
    EXPECT_TRUE(player.isInState("Idle"));
    // The state is Idle after one step, but the pose gets half a second more to settle at its rest
    // height of 1.
    step(30);
    EXPECT_NEAR(height(player, "Body"), 1.0f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlayerActionTest,
                         ::testing::Values(ActionCase{"fart", "Fart", "Fart"},
                                           ActionCase{"vomit", "Vomit", "Vomiting"},
                                           ActionCase{"poop", "Poop", "Pooping"},
                                           ActionCase{"burp", "Burp", "Burping"}),
                         [](const auto& info) { return std::string(info.param.state); });

// Action stays true throughout and only the kind changes, so a running action must give way to
// another kind. Each effect is called once, in that order.
TEST_F(ShippedControllerTest, CaughtDuringAnActionSwitchesToTheFart) {
    Animator& player = character("Player", "anim/Player.json");
    player.setBool("Action", true);
    player.setBool("vomit", true);
    step(30);
    ASSERT_TRUE(player.isInState("Vomit"));
    player.setBool("poop", false);
    player.setBool("vomit", false);
    player.setBool("Action", true);
    player.setBool("fart", true);
    step(60);
    EXPECT_TRUE(player.isInState("Fart"));
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Vomiting", "Fart"}));
}

// At WalkSpeed 2 the fast enemy has played as much of the clip after 12 frames as the slow one
// after 24, given that the default speed is 1. Both live in one world, so a step advances them
// together.
TEST_F(ShippedControllerTest, EnemyWalksAtItsSpeedAndFilms) {
    Animator& slow = character("Slow", "anim/Enemy.json");
    Animator& fast = character("Fast", "anim/Enemy.json");
    slow.setBool("Walk", true);
    fast.setBool("Walk", true);
    fast.setFloat("WalkSpeed", 2);
    step(12);
    EXPECT_TRUE(fast.isInState("Walk"));
    // Copied by value, since the next 12 steps move this leg on.
    const glm::quat fastLeg = fast.transform().find("LegL")->localRotation();
    step(12);
    const glm::quat slowLeg = slow.transform().find("LegL")->localRotation();
    // The absolute value is needed because q and -q are the same rotation. The tolerance of 1e-4
    // allows about 1.6 degrees between the legs.
    EXPECT_NEAR(std::abs(glm::dot(fastLeg, slowLeg)), 1.0f, 1e-4f)
        << "twice the speed, half the time";

    // Forward part of the arm's direction. A hanging arm points down and gives 0, one raised
    // straight ahead gives 1, and 0.8 is passed at about 53 degrees.
    const auto armForward = [](Animator& enemy) {
        return (enemy.transform().find("Body/ArmR")->localRotation() * glm::vec3(0, -1, 0)).z;
    };
    // Walk is still set, so recording starts in the combined state; dropping Walk must then keep
    // the arm up, and dropping Record must lower it.
    slow.setBool("Record", true);
    step(30);
    EXPECT_TRUE(slow.isInState("RecordWalk"));
    EXPECT_GT(armForward(slow), 0.8f) << "the phone held up in front";
    slow.setBool("Walk", false);
    step(30);
    EXPECT_TRUE(slow.isInState("Record"));
    EXPECT_GT(armForward(slow), 0.8f);
    slow.setBool("Record", false);
    step(30);
    EXPECT_TRUE(slow.isInState("Idle"));
    EXPECT_LT(armForward(slow), 0.2f);
}

TEST_F(ShippedControllerTest, ToiletLidSwingsOpenOnItsTriggerAndStaysOpen) {
    GameObject& toilet = world.createObject("Toilet");
    child(toilet.transform(), "Lid", {0, 0.5f, -0.3f});
    Animator& animator = withController(toilet, "anim/Toilet.json");
    step(10);
    EXPECT_TRUE(animator.isInState("Closed"));
    animator.setTrigger("Open");
    step(90);
    EXPECT_TRUE(animator.isInState("Open"));
    // The lid's forward axis after its turn. A y above 0.9 means it is within about 26 degrees of
    // straight up.
    const glm::vec3 lidUp = toilet.transform().find("Lid")->localRotation() * glm::vec3(0, 0, 1);
    EXPECT_GT(lidUp.y, 0.9f) << "the lid's front points up";
}

}  // namespace
