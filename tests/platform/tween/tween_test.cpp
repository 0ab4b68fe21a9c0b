/*
 * Runs tweens and delayed calls in a stepped world and checks when values land, when callbacks
 * fire and what stops them. A test starts a tween through Tweens, adds options to the Tween it
 * returns, then calls step(n) to advance n frames of 1/60 s and reads the property back. A
 * TweenHandle is what isRunning and cancel take later on. Frame counts often sit on either side of
 * a deadline, so that one frame early or late fails. The last test covers a different path, an
 * ease read from a scene file into a component field.
 */
#include "platform/tween/tween.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/object/data_node.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

using namespace platform;

namespace glm {
// Has to sit in namespace glm, where argument-dependent lookup finds it for vec3; failures then
// print the coordinates.
void PrintTo(const vec3& v, std::ostream* out) {
    *out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
}  // namespace glm

namespace {

class TweenTest : public EngineTest {
  protected:
    GameObject& obj = world.createObject("Panel");
    int completions = 0;
    std::function<void()> countCompletion = [this] { ++completions; };
};

// start sets up and launches the tween, and read gives the result as a vec3 so that the rows can
// share one comparison. plain holds the animated number in the rows that have no object property
// to move.
struct EndCase {
    const char* name;
    std::function<Tween(GameObject&, float& plain)> start;
    std::function<glm::vec3(GameObject&, float plain)> read;
    glm::vec3 end;
};

TEST_F(TweenTest, EachKindReachesItsEndExactlyOnTimeAndCompletesOnce) {
    // Ends chosen so that start + (end - start) * 1 would round off the target.
    const EndCase cases[] = {
        {"world position",
         [](GameObject& o, float&) {
             return Tweens::move(o, {0.7f, -2.3f, 1e3f}, 0.5f);
         },
         [](GameObject& o, float) { return o.transform().position(); },
         {0.7f, -2.3f, 1e3f}},
        {"local x",
         [](GameObject& o, float&) { return Tweens::moveLocalX(o, 0.7f, 0.5f); },
         [](GameObject& o, float) { return o.transform().localPosition(); },
         {0.7f, 2, 3}},
        {"local y",
         [](GameObject& o, float&) { return Tweens::moveLocalY(o, 0.7f, 0.5f); },
         [](GameObject& o, float) { return o.transform().localPosition(); },
         {0.1f, 0.7f, 3}},
        {"local scale",
         [](GameObject& o, float&) {
             return Tweens::scale(o, {0.3f, 0.7f, 1.1f}, 0.5f);
         },
         [](GameObject& o, float) { return o.transform().localScale(); },
         {0.3f, 0.7f, 1.1f}},
        {"anchored x",
         [](GameObject& o, float&) {
             // The start is set here because the shared setup below only places the transform; y
             // stays 2 in the end value, which shows that the x tween leaves it alone.
             RectTransform& rect = *o.addComponent<RectTransform>();
             rect.anchoredPosition({0.1f, 2});
             return Tweens::moveAnchoredX(rect, 0.7f, 0.5f);
         },
         [](GameObject& o, float) {
             return glm::vec3(o.getComponent<RectTransform>()->anchoredPosition(), 0);
         },
         {0.7f, 2, 0}},
        {"anchored y",
         [](GameObject& o, float&) {
             RectTransform& rect = *o.addComponent<RectTransform>();
             rect.anchoredPosition({0.1f, 2});
             return Tweens::moveAnchoredY(rect, 0.7f, 0.5f);
         },
         [](GameObject& o, float) {
             return glm::vec3(o.getComponent<RectTransform>()->anchoredPosition(), 0);
         },
         {0.1f, 0.7f, 0}},
        {"value",
         [](GameObject& o, float& plain) {
             return Tweens::value(o, 3, 1234, 0.5f, [&plain](float v) { plain = v; });
         },
         [](GameObject&, float plain) { return glm::vec3(plain, 0, 0); },
         {1234, 0, 0}},
        {"custom",
         [](GameObject& o, float& plain) {
             return Tweens::custom(
                 o, [&plain] { return plain; }, [&plain](float v) { plain = v; }, 0.7f, 0.5f);
         },
         [](GameObject&, float plain) { return glm::vec3(plain, 0, 0); },
         {0.7f, 0, 0}},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& target = world.createObject(c.name);
        target.transform().localPosition({0.1f, 2, 3});
        float plain = 0.1f;
        completions = 0;
        const TweenHandle h = c.start(target, plain).onComplete(countCompletion);
        step(29);
        EXPECT_TRUE(Tweens::isRunning(h));
        EXPECT_NE(c.read(target, plain), c.end);
        step();  // 30 frames of 1/60 s: 0.5 s
        EXPECT_EQ(c.read(target, plain), c.end);
        EXPECT_FALSE(Tweens::isRunning(h));
        EXPECT_EQ(completions, 1);
        // Runs the same time again to show that a finished tween neither moves the value on nor
        // calls back a second time.
        step(30);
        EXPECT_EQ(c.read(target, plain), c.end);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(TweenTest, EaseShapesTheWayAndLinearIsTheDefault) {
    struct Case {
        std::optional<Ease> ease;
        // Expected x halfway through and at the end of a move from 0 to 100: OutQuad gives 1 - 0.5
        // * 0.5 = 0.75 at the midpoint, so 75.
        float mid;
        float end;
    };
    const Case cases[] = {
        {std::nullopt, 50, 100},
        {Ease::OutQuad, 75, 100},
        {Ease::InQuad, 25, 100},
        {Ease::Shake, 0, 0},  // returns to where it started
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ease ? static_cast<int>(*c.ease) : -1);
        // The previous row leaves its own end value in x, and a tween starts from the current
        // value, so x is put back first.
        obj.transform().localPosition({0, 0, 0});
        Tween tween = Tweens::moveLocalX(obj, 100, 1);
        if (c.ease) tween.ease(*c.ease);
        step(30);
        EXPECT_NEAR(obj.transform().localPosition().x, c.mid, 1e-3f);
        step(30);
        EXPECT_EQ(obj.transform().localPosition().x, c.end);
    }
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEndsUnlessGiven) {
    obj.transform().localPosition({0, 0, 0});
    // 15 frames of delay and 30 of movement, 45 in all. The start is read at frame 15 and is then
    // 4, so frame 30 shows 4 + (10 - 4) / 2 = 7.
    Tweens::moveLocalX(obj, 10, 0.5f).delay(0.25f).onComplete(countCompletion);
    GameObject& other = world.createObject("Other");
    Tweens::moveLocalY(other, 10, 0.5f).from(2);
    obj.transform().localPosition({4, 0, 0});  // moved while the tween waits
    step(15);
    EXPECT_NEAR(obj.transform().localPosition().x, 4, 1e-4f);
    step(15);
    EXPECT_NEAR(obj.transform().localPosition().x, 7, 1e-4f);
    EXPECT_EQ(other.transform().localPosition().y, 10);
    step(14);
    EXPECT_EQ(completions, 0);
    step();
    EXPECT_EQ(obj.transform().localPosition().x, 10);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, RepeatRunsEachTimeFromTheStartAndCompletesOnceAfterTheLast) {
    obj.transform().localScale(glm::vec3(1));
    Tweens::scale(obj, glm::vec3(2), 0.5f).repeat(3).onComplete(countCompletion);
    step(15);
    EXPECT_NEAR(obj.transform().localScale().x, 1.5f, 1e-4f);
    step(30);  // halfway through the second run: from 1 again, not from 2
    EXPECT_NEAR(obj.transform().localScale().x, 1.5f, 1e-4f);
    // Frame 89. The callback has stayed silent through the ends of runs one and two, at frames 30
    // and 60.
    step(44);
    EXPECT_EQ(completions, 0);
    step();  // 90 frames: three runs of 0.5 s
    EXPECT_EQ(obj.transform().localScale(), glm::vec3(2));
    EXPECT_EQ(completions, 1);
    step(60);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, CancelledTweensStopWhereTheyAreWithoutCallbacks) {
    GameObject& other = world.createObject("Other");
    int updates = 0;
    const TweenHandle single = Tweens::moveLocalX(other, 10, 1).onComplete(countCompletion);
    Tweens::moveLocalX(obj, 10, 1).onComplete(countCompletion);
    Tweens::value(obj, 0, 1, 1, [&](float) { ++updates; }).onComplete(countCompletion);
    Tweens::delayedCall(obj, 0.75f, countCompletion);
    const TweenHandle survivor = Tweens::moveLocalY(other, 10, 1);
    step(30);
    Tweens::cancel(single);
    Tweens::cancelAll(obj);
    Tweens::cancel(single);  // twice, or a stale handle: nothing
    Tweens::cancel({});
    EXPECT_FALSE(Tweens::isRunning(single));
    EXPECT_TRUE(Tweens::isRunning(survivor));
    // Half of the 1 s move is done after 30 frames, so x is 5; cancelling keeps that value and
    // neither restores the start nor jumps to 10.
    const float stoppedAt = obj.transform().localPosition().x;
    EXPECT_NEAR(stoppedAt, 5, 1e-4f);
    const int updatesAtCancel = updates;
    // Long enough to pass each planned end: the delayed call would have fired at frame 45 and the
    // tweens would have finished at frame 60.
    step(90);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(updates, updatesAtCancel);
    EXPECT_EQ(obj.transform().localPosition().x, stoppedAt);
    EXPECT_NEAR(other.transform().localPosition().x, 5, 1e-4f);
    EXPECT_EQ(other.transform().localPosition().y, 10);
}

TEST_F(TweenTest, CallbacksMayChainAndCancelDuringTheTweenPhase) {
    // A slide in x, then in y, then a 1 s wait: each link counts from the frame after it began,
    // so the whole sequence takes exactly 0.25 + 3 + 1 s.
    int seen = 0;
    GameObject& bystander = world.createObject("Bystander");
    TweenHandle later;
    // The lambda reads later when it runs, so it sees the bystander's tween assigned below. It
    // then puts the next link's handle in the same variable.
    Tweens::moveLocalX(obj, 0, 0.25f).onComplete([&] {
        Tweens::cancel(later);  // not yet advanced in this frame's pass
        later = Tweens::moveLocalY(obj, 0, 3).onComplete(
            [&] { Tweens::delayedCall(obj, 1, [&] { ++seen; }); });
    });
    later = Tweens::moveLocalY(bystander, 600, 10);
    obj.transform().localPosition({-400, 1900, 0});
    step(15);
    EXPECT_EQ(obj.transform().localPosition(), glm::vec3(0, 1900, 0));
    // 600 over 10 s is 1 unit per frame. It shows 14 and not 15 because the callback in frame 15
    // cancelled the tween before its turn came.
    EXPECT_NEAR(bystander.transform().localPosition().y, 14, 1e-3f);
    // The y slide covers frames 16 to 195 and the wait frames 196 to 255.
    step(180);
    EXPECT_EQ(obj.transform().localPosition(), glm::vec3(0, 0, 0));
    EXPECT_NEAR(bystander.transform().localPosition().y, 14, 1e-3f);
    step(59);
    EXPECT_EQ(seen, 0);
    step();  // 255 frames: 4.25 s
    EXPECT_EQ(seen, 1);
}

// Starts a tween and a zero-second call from its first update.
class Starter : public Component {
  public:
    std::vector<long long> frames;  // the frame of each callback
    void onUpdate() override {
        // onUpdate runs each frame, and without the flag each run would start another pair of
        // callbacks.
        if (started_) return;
        started_ = true;
        Tweens::delayedCall(gameObject(), 0, [this] { frames.push_back(Time::frameCount()); });
        Tweens::value(gameObject(), 0, 1, 0.5f, [](float) {}).onComplete([this] {
            frames.push_back(Time::frameCount());
        });
    }

  private:
    bool started_ = false;
};

TEST_F(TweenTest, ATweenCountsTimeFromTheFrameAfterItStarted) {
    Starter* starter = obj.addComponent<Starter>();
    step(40);
    // The zero-second call waits for the next frame, 2. The 0.5 s tween counts 30 frames from
    // there, 2 to 31.
    EXPECT_EQ(starter->frames, (std::vector<long long>{2, 31}));  // started in frame 1
}

TEST_F(TweenTest, DestroyedTargetsEndSilently) {
    int updates = 0;
    GameObject& doomed = world.createObject("Doomed");
    const TweenHandle moving = Tweens::move(doomed, glm::vec3(9), 1).onComplete(countCompletion);
    Tweens::value(doomed, 0, 1, 1, [&](float) { ++updates; }).onComplete(countCompletion);
    Tweens::delayedCall(doomed, 0.5f, countCompletion);
    // Destroyed by its own last update: the completion must not follow.
    Tweens::value(obj, 0, 1, 0.25f, [&](float v) {
        // The test for exactly 1 works because the last update, in frame 15, delivers the end
        // value itself and not a rounded one.
        if (v == 1) world.destroyImmediate(obj);
    }).onComplete(countCompletion);
    step(10);
    world.destroy(doomed);
    step();
    const int updatesAtDestroy = updates;
    // Goes on to frame 71, past the 30 and 60 frames at which the doomed object's call and tweens
    // were due.
    step(60);
    EXPECT_EQ(updates, updatesAtDestroy);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(Tweens::isRunning(moving));
    EXPECT_TRUE(world.objects().empty());
}

TEST_F(TweenTest, RealTimeGoesOnAtTimeScaleZeroWhileGameTimeStandsStill) {
    GameObject& paused = world.createObject("Paused");
    int realCalls = 0;
    int gameCalls = 0;
    Time::timeScale(0);
    // 0.25 s of delay and 0.5 s of movement end at frame 45, so realTime governs the delay as well
    // as the movement.
    Tweens::moveLocalX(obj, 10, 0.5f).realTime().delay(0.25f);
    const TweenHandle frozen = Tweens::moveLocalX(paused, 10, 0.5f);
    Tweens::delayedCall(obj, 1, [&] { ++realCalls; }).realTime();
    Tweens::delayedCall(paused, 1, [&] { ++gameCalls; });
    step(45);
    EXPECT_EQ(obj.transform().localPosition().x, 10);
    EXPECT_EQ(paused.transform().localPosition().x, 0);
    EXPECT_TRUE(Tweens::isRunning(frozen));
    step(14);
    EXPECT_EQ(realCalls, 0);
    step();
    EXPECT_EQ(realCalls, 1);
    EXPECT_EQ(gameCalls, 0);
    Time::timeScale(1);
    // The paused tween needs its full 30 frames now, so nothing was added to it during the 60
    // frames at scale 0.
    step(30);
    EXPECT_EQ(paused.transform().localPosition().x, 10);
    step(30);
    EXPECT_EQ(gameCalls, 1);
    EXPECT_EQ(realCalls, 1);
}

TEST_F(TweenTest, EachWorldAdvancesOnlyItsOwnTweens) {
    Tweens::moveLocalX(obj, 10, 1);
    TweenHandle inner;
    {
        World nested;
        GameObject& local = nested.createObject("Local");
        inner = Tweens::moveLocalX(local, 10, 1);
        for (int i = 0; i < 30; ++i)
            nested.step(1.0f / 60);
        EXPECT_TRUE(Tweens::isRunning(inner));
        EXPECT_NEAR(local.transform().localPosition().x, 5, 1e-3f);
    }
    // The 30 steps of nested have not moved obj; leaving the block destroyed that world, and its
    // tween counts as ended.
    EXPECT_EQ(obj.transform().localPosition().x, 0);
    EXPECT_FALSE(Tweens::isRunning(inner));
    step(30);
    EXPECT_NEAR(obj.transform().localPosition().x, 5, 1e-3f);
}

class EasedMover : public Component {
  public:
    // A default that no row below expects, so a field the loader failed to set would show up.
    Ease tweenType = Ease::Spring;
    static void Reflect(TypeBuilder<EasedMover>& type) {
        type.field("tweenType", &EasedMover::tweenType);
    }
};
REGISTER_COMPONENT(EasedMover);

TEST_F(TweenTest, SceneFilesNameAnEaseOrGiveItsNumber) {
    struct Case {
        // JSON source text pasted into the scene as it stands, so a name carries its own quotes
        // while 1.5 and true arrive unquoted.
        const char* value;
        std::optional<Ease> read;
        const char* error;  // part of the error line
    };
    const Case cases[] = {
        {R"("OutBack")", Ease::OutBack, nullptr},
        {"2", Ease::OutQuad, nullptr},
        {R"("Bouncy")", std::nullopt, "fields.tweenType: unknown ease 'Bouncy'"},
        {"99", std::nullopt, "fields.tweenType: an ease number is a whole number 0..33"},
        {"1.5", std::nullopt, "found 1.5"},
        {"true", std::nullopt, "expected an ease name or number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string text = std::string(R"({"objects": [{"name": "M", "components": [)") +
                                 R"({"type": "EasedMover", "fields": {"tweenType": )" + c.value +
                                 "}}]}]}";
        DataNode scene;
        std::string parseError;
        ASSERT_TRUE(DataNode::parse(text, "M.json", scene, parseError)) << parseError;
        SceneLoader loader(world);
        const bool built = loader.buildScene(scene);
        if (c.read) {
            ASSERT_TRUE(built);
            loader.activateBuilt();
            GameObject* m = world.findObject("M");
            ASSERT_TRUE(m);
            EXPECT_EQ(m->getComponent<EasedMover>()->tweenType, *c.read);
            // Removes this row's M so that the next lookup by that name cannot find the old one.
            world.destroyImmediate(*m);
        } else {
            EXPECT_FALSE(built);
            ASSERT_FALSE(loader.errors().empty());
            EXPECT_NE(loader.errors()[0].find(c.error), std::string::npos) << loader.errors()[0];
        }
        step();
    }
}

}  // namespace
