/*
 * Exercises the sandbox ads, the file-based remote config, the sandbox analytics and the service
 * settings through what they report to listeners, show on screen and write to a trace. BackendTest
 * opens the trace in a fresh folder, and its helpers read the file back. Time moves on through
 * step and stepSeconds, so an answer due in a later frame is checked first before and then after a
 * step. AdLog keeps the order of an ad's events, while AdScreen looks at the objects the ad puts
 * into the current world. Time scale, input axes and environment variables outlive a single
 * object, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/input.h"
#include "platform/app/trace.h"
#include "platform/audio/audio.h"
#include "platform/audio/recording_audio.h"
#include "platform/loop/time.h"
#include "platform/services/ad_sandbox.h"
#include "platform/services/remote_config_file.h"
#include "platform/services/service_settings.h"
#include "platform/services/social_analytics_sandbox.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_input.h"
#include "support/engine_fixture.h"
#include "support/test_folder.h"

namespace fs = std::filesystem;
using nlohmann::json;
using platform::AdFormat;
using platform::SandboxAdMediation;

namespace {

// A test's own folder and trace; records are read back from the file as the runs write them.
class BackendTest : public EngineTest {
  protected:
    // The folder must exist before the trace is opened in it.
    BackendTest() {
        dir = freshTestFolder("sneaky-backends");
        platform::Trace::open((dir / "trace.jsonl").string());
    }
    // The trace is closed before its folder is removed, so that no open file is left pointing into
    // a deleted folder.
    ~BackendTest() override {
        platform::Trace::close();
        fs::remove_all(dir);
    }

    // Reads the whole file anew on each call, so records written since the last call are included.
    // A line that is not complete JSON makes parse throw, so the helper relies on whole lines
    // being in the file by the time it is called.
    std::vector<json> records(const std::string& type) const {
        std::vector<json> found;
        std::ifstream in(dir / "trace.jsonl");
        for (std::string line; std::getline(in, line);) {
            json record = json::parse(line);
            // A record without a "type" does not match: on a non-const json the lookup adds a
            // null, which is unequal to any text.
            if (record["type"] == type) found.push_back(record);
        }
        return found;
    }
    // Turns each ad record into a short text such as "load interstitial", or just the call when
    // the record has no format, so a whole sequence can be compared with one list.
    std::vector<std::string> adCalls() const {
        std::vector<std::string> calls;
        for (const json& record : records("ad"))
            calls.push_back(
                record["call"].get<std::string>() +
                (record.contains("format") ? " " + record["format"].get<std::string>() : ""));
        return calls;
    }
    // The raw text, not parsed: quotes inside a message keep their backslashes, which searches in
    // it must allow for.
    std::string traceText() const {
        std::ifstream in(dir / "trace.jsonl");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Counts 60 frames to the second, so 0.9 becomes 54 frames. Adding 0.5 before the cast rounds
    // to the nearest frame, where a product a hair under a whole number would otherwise lose one.
    void stepSeconds(double seconds) { step(static_cast<int>(seconds * 60 + 0.5)); }

    fs::path dir;
};

// What one ad kind reported, in order.
struct AdLog {
    // "loaded" and the two failures carry the unit, and the failures their code as well, while
    // "displayed" and "hidden" stand alone. Tests compare these exact texts.
    std::vector<std::string> heard;

    // this serves as the listener's key and is also captured by the lambdas, so the log must stay
    // at its address for as long as the events can fire.
    void listen(platform::FullScreenAdEvents& events) {
        events.loaded.add(this,
                          [this](const std::string& unit) { heard.push_back("loaded " + unit); });
        events.loadFailed.add(this, [this](const std::string& unit, int code) {
            heard.push_back("load failed " + unit + " " + std::to_string(code));
        });
        events.displayFailed.add(this, [this](const std::string& unit, int code) {
            heard.push_back("display failed " + unit + " " + std::to_string(code));
        });
        events.displayed.add(this, [this](const std::string&) { heard.push_back("displayed"); });
        events.hidden.add(this, [this](const std::string&) { heard.push_back("hidden"); });
    }
};

TEST_F(BackendTest, AdsLoadAfterTheirDelayInRealTimeAndFailWithTheCodeTheyAreGiven) {
    SandboxAdMediation ads({.loadSeconds = 1.0});
    AdLog log;
    log.listen(ads.interstitial);
    platform::Time::timeScale(0);  // a paused game still gets its ads

    ads.loadInterstitial("unit-i");
    // 54 frames are short of the 60 that the one-second delay needs. The 12 frames added further
    // down make 66 and pass it. With the time scale at 0 a delay counted in game time would never
    // end.
    stepSeconds(0.9);
    EXPECT_TRUE(log.heard.empty());
    EXPECT_FALSE(ads.isInterstitialReady("unit-i"));
    stepSeconds(0.2);
    ASSERT_EQ(log.heard, std::vector<std::string>{"loaded unit-i"});
    EXPECT_TRUE(ads.isInterstitialReady("unit-i"));
    EXPECT_FALSE(ads.isRewardedAdReady("unit-r")) << "each kind loads on its own";

    // The setting stays in force until it is cleared with nullopt, which happens before the third
    // load.
    ads.failLoads(AdFormat::Interstitial, 204);
    ads.loadInterstitial("unit-i");
    stepSeconds(1.1);
    EXPECT_EQ(log.heard.back(), "load failed unit-i 204");
    // The ad from the first load was never shown, yet it is no longer ready: a new load that fails
    // does not leave the earlier ad available.
    EXPECT_FALSE(ads.isInterstitialReady("unit-i"));

    // A show with nothing ready fails at once with the not-ready code.
    ads.showInterstitial("unit-i");
    EXPECT_EQ(log.heard.back(),
              "display failed unit-i " + std::to_string(SandboxAdMediation::kNotReadyCode));

    ads.failLoads(AdFormat::Interstitial, std::nullopt);
    // Loads succeed again, but the next show fails with this code. The result is checked right
    // after the call without a step, so a failed show must report at once.
    ads.failDisplays(AdFormat::Interstitial, 7);
    ads.loadInterstitial("unit-i");
    stepSeconds(1.1);
    ads.showInterstitial("unit-i");
    EXPECT_EQ(log.heard.back(), "display failed unit-i 7");
    EXPECT_FALSE(ads.isInterstitialReady("unit-i")) << "a failed show uses the ad up";
    // The complete history of three loads and two shows. The first show, with nothing ready, is
    // traced like the later one that fails by request.
    EXPECT_EQ(adCalls(),
              (std::vector<std::string>{"load interstitial", "loaded interstitial",
                                        "load interstitial", "load_failed interstitial",
                                        "show interstitial", "display_failed interstitial",
                                        "load interstitial", "loaded interstitial",
                                        "show interstitial", "display_failed interstitial"}));
    EXPECT_EQ(traceText().find("unit-i"), std::string::npos) << "ad units are not traced";
    // The time scale is shared by the whole program and would otherwise stay at 0 for the tests
    // that follow.
    platform::Time::timeScale(1);
}

// What a full-screen ad's own screen shows now, by its children's names.
struct AdScreen {
    // Searches the current world by name, so it gives null both before an ad's screen is built and
    // after it is gone.
    static platform::GameObject* find(const char* name) {
        return platform::World::current().findObject(name);
    }
    static std::string text(const char* name) {
        platform::GameObject* object = find(name);
        return object ? object->getComponent<platform::Text>()->text : "<none>";
    }
};

TEST_F(BackendTest, TestAdsShowOverTheGameStopItAndCloseOnlyWhenThePlayerSaysSo) {
    // The cast on the next line is not checked at run time, so it depends on nullptr selecting the
    // recording backend here.
    platform::Audio::useBackend(nullptr);
    auto& audio = static_cast<platform::RecordingAudio&>(platform::Audio::backend());
    SandboxAdMediation ads({.loadSeconds = 0.5, .interstitialSeconds = 2.0, .rewardSeconds = 5.0});
    AdLog interstitial, rewarded;
    interstitial.listen(ads.interstitial);
    rewarded.listen(ads.rewarded);
    int rewards = 0, clicks = 0;
    // The address of the counter is the listener's key, which keeps this entry apart from the one
    // AdLog added to the same set of events.
    ads.rewarded.rewardReceived.add(&rewards, [&](const std::string&) { ++rewards; });
    ads.interstitial.clicked.add(&clicks, [&](const std::string&) { ++clicks; });
    // A game button the ad covers.
    platform::GameObject& hud = world.createObject("Hud");
    hud.addComponent<platform::Canvas>();
    platform::GameObject& play = world.createObject("PlayButton");
    play.transform().setParent(&hud.transform(), false);
    play.addComponent<platform::RectTransform>()->sizeDelta({400, 400});
    play.addComponent<platform::Image>();
    int playTaps = 0;
    play.addComponent<platform::Button>()->onClick.listeners().add(&playTaps, [&] { ++playTaps; });

    // Both kinds load side by side, and 0.6 seconds covers the delay of 0.5 for both. The rewarded
    // ad then stays ready through the whole interstitial and is shown later without another load.
    ads.loadInterstitial("i");
    ads.loadRewardedAd("r");
    stepSeconds(0.6);
    ads.showInterstitial("i");
    step();
    ASSERT_NE(AdScreen::find("AdBadge"), nullptr);
    // The path is spelled out because "Label" is too common a name to search for alone. "(Clone)"
    // is the ending that an instantiated prefab's name gets.
    EXPECT_EQ(AdScreen::text("TestAd(Clone)/AdBadge/Label"), "TEST AD");
    EXPECT_EQ(AdScreen::text("AdTitle"), "Test interstitial");
    // One frame has passed, so about 1.98 seconds are left, and the display rounds up to 2. After
    // 60 more frames about 0.98 are left and it reads 1.
    EXPECT_EQ(AdScreen::text("AdCountdown"), "Close in 2");
    EXPECT_EQ(platform::Time::timeScale(), 0);
    EXPECT_TRUE(audio.paused());
    // The tap goes to the same button by the same call that succeeds once the ad is closed, so the
    // covering ad is the only difference between the two.
    platform::UiInput::tapNamed("PlayButton");
    EXPECT_EQ(playTaps, 0) << "input reaches only the ad";
    EXPECT_EQ(AdScreen::find("AdCloseButton"), nullptr) << "no close before the countdown";
    // A tap on the ad counts as a click but does not end it: the countdown goes on below.
    ASSERT_TRUE(platform::UiInput::tapNamed("AdLearnMore"));
    EXPECT_EQ(clicks, 1);
    stepSeconds(1.0);
    EXPECT_EQ(AdScreen::text("AdCountdown"), "Close in 1");
    // Now 121 frames, or just over 2 seconds, have passed. The countdown has ended, yet the last
    // event is still "displayed".
    stepSeconds(1.0);
    ASSERT_FALSE(interstitial.heard.empty());
    EXPECT_EQ(interstitial.heard.back(), "displayed") << "it waits for the player";
    // A long wait after the countdown shows that no timer closes the ad behind the player's back.
    // The close button must still be there to be tapped.
    stepSeconds(5);
    ASSERT_TRUE(platform::UiInput::tapNamed("AdCloseButton"));
    // "hidden" and the restored time scale and sound are checked without a step, so closing takes
    // effect within the tap. The objects of the screen are looked for one frame later.
    EXPECT_EQ(interstitial.heard.back(), "hidden");
    EXPECT_EQ(platform::Time::timeScale(), 1) << "the game is back before it hears of the close";
    EXPECT_FALSE(audio.paused());
    step();
    EXPECT_EQ(AdScreen::find("AdTitle"), nullptr);
    ASSERT_TRUE(platform::UiInput::tapNamed("PlayButton"));
    EXPECT_EQ(playTaps, 1);

    // Rewarded: closable at once, the reward after the countdown, then it waits to be closed.
    ads.showRewardedAd("r");
    step();
    EXPECT_EQ(AdScreen::text("AdTitle"), "Test rewarded ad");
    EXPECT_EQ(AdScreen::text("AdCountdown"), "Reward in 5");
    EXPECT_NE(AdScreen::find("AdCloseButton"), nullptr);
    // With the frame before it this makes 289 frames, about 4.82 of the 5 seconds, so no reward
    // yet. The next 24 bring it to about 5.22.
    stepSeconds(4.8);
    EXPECT_EQ(rewards, 0);
    stepSeconds(0.4);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(AdScreen::text("AdCountdown"), "Reward granted!");
    // The reward does not close the ad. It goes on showing until the player taps the button.
    EXPECT_TRUE(ads.isShowing(AdFormat::Rewarded));
    ASSERT_TRUE(platform::UiInput::tapNamed("AdCloseButton"));
    ASSERT_FALSE(rewarded.heard.empty());
    EXPECT_EQ(rewarded.heard.back(), "hidden") << "the reward comes first, then the close";

    // Closed before the countdown has run: closed, and nothing granted.
    ads.loadRewardedAd("r");
    stepSeconds(0.6);
    ads.showRewardedAd("r");
    // Three of the five seconds, so the reward is still outstanding when the ad is closed.
    stepSeconds(3);
    ASSERT_TRUE(platform::UiInput::tapNamed("AdCloseButton"));
    EXPECT_EQ(rewarded.heard.back(), "hidden");
    // Long enough for the countdown to have run out had it gone on after the close. The count
    // stays at the 1 from the first show.
    stepSeconds(5);
    EXPECT_EQ(rewards, 1);
    // The trace must agree with the listener: two rewarded shows, one "reward" record.
    const std::vector<json> calls = records("ad");
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const json& r) { return r["call"] == "reward"; }),
              1);
}

// A finger on the stick and one on a button when the ad comes up, and the keyboard's axes.
TEST_F(BackendTest, WhileATestAdIsUpTheGameHearsNoFingerNorKey) {
    using platform::UiInput;
    // Loading takes half a second, during which both fingers stay down, so the ad comes up in the
    // middle of a touch.
    SandboxAdMediation ads({.loadSeconds = 0.5, .interstitialSeconds = 1.0});
    platform::GameObject& hud = world.createObject("Hud");
    hud.addComponent<platform::Canvas>();
    // Both controls are 300 wide with their centres 600 apart, which leaves a gap of 300 between
    // them, so a finger on one cannot touch the other.
    auto place = [&](const char* name, glm::vec2 at) -> platform::GameObject& {
        platform::GameObject& object = world.createObject(name);
        object.transform().setParent(&hud.transform(), false);
        auto* rect = object.addComponent<platform::RectTransform>();
        rect->sizeDelta({300, 300});
        rect->anchoredPosition(at);
        return object;
    };
    platform::GameObject& play = place("PlayButton", {300, 0});
    play.addComponent<platform::Image>();
    int playTaps = 0;
    play.addComponent<platform::Button>()->onClick.listeners().add(&playTaps, [&] { ++playTaps; });
    platform::GameObject& stickObject = place("Stick", {-300, 0});
    const platform::Joystick& stick = *stickObject.addComponent<platform::Joystick>();
    step();
    // Read after a frame has run with the canvas and its children in place, as the fingers below
    // must land on the controls' real screen positions.
    const glm::vec2 playAt = play.getComponent<platform::RectTransform>()->screenCentre();
    const glm::vec2 stickAt = stickObject.getComponent<platform::RectTransform>()->screenCentre();
    // The second argument tells the fingers apart: 1 holds the button and 2 the stick. Each has to
    // be released under its own number.
    UiInput::pointerDown(playAt, 1);
    UiInput::pointerDown(stickAt, 2);
    UiInput::pointerMove(stickAt + glm::vec2(200, 0), 2);
    ASSERT_GT(stick.Horizontal(), 0.5f);

    ads.loadInterstitial("i");
    stepSeconds(0.6);
    // No step follows, so the stick must let go within the call and not in the next frame.
    ads.showInterstitial("i");
    EXPECT_EQ(stick.axes(), glm::vec2(0)) << "the held stick lets go";
    platform::Input::joystickAxes({0, 1});
    EXPECT_EQ(stick.axes(), glm::vec2(0)) << "and the keys do not move it";
    // This press began on the button before the ad came up and ends at the same spot, which
    // without the ad would make a click.
    UiInput::pointerUp(playAt, 1);
    EXPECT_EQ(playTaps, 0) << "a finger held on a button clicks nothing";
    stepSeconds(1.1);
    ASSERT_TRUE(UiInput::tapNamed("AdCloseButton"));
    // The value is exactly the axes set above. Finger 2 is still down, 200 to the right of the
    // centre, but adds nothing: a touch cut off by the ad needs a new press to count again.
    EXPECT_EQ(stick.axes(), glm::vec2(0, 1)) << "the keys come back, the old finger does not";
    UiInput::pointerUp(stickAt, 2);
    // The axes are static state, so they are set back to zero for the tests after this one.
    platform::Input::joystickAxes({0, 0});
    step();
    ASSERT_TRUE(UiInput::tapNamed("PlayButton"));
    EXPECT_EQ(playTaps, 1);
}

TEST_F(BackendTest, TheBannerTakesTheBottomStripAndTheConsentQuestionAnswersOnce) {
    SandboxAdMediation ads({.loadSeconds = 0.5});
    ads.createBanner("b");
    ads.setBannerBackgroundColor("b", {0, 0, 0, 1});
    EXPECT_EQ(AdScreen::find("AdBanner"), nullptr) << "hidden until shown";
    ads.showBanner("b");
    // Shown twice on purpose: the second call must not build another banner. The world has no
    // other canvas in this test, so counting canvases counts banners.
    ads.showBanner("b");
    step();
    platform::GameObject* banner = AdScreen::find("AdBanner");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(world.findComponents<platform::Canvas>().size(), 1u) << "one banner";
    const platform::UiRect strip = banner->getComponent<platform::RectTransform>()->canvasRect();
    // The y axis runs downwards on the canvas, so top plus height gives the lower edge, which must
    // meet the canvas height of 1920. The width of 1080 is the full canvas.
    EXPECT_FLOAT_EQ(strip.position.y + strip.size.y, 1920) << "at the bottom";
    EXPECT_FLOAT_EQ(strip.size.x, 1080);
    EXPECT_LE(strip.size.y, 140) << "below the HUD's lowest controls";
    EXPECT_EQ(banner->getComponent<platform::Image>()->colour, glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(platform::Time::timeScale(), 1) << "the banner stops nothing";

    std::vector<bool> answers;
    // The dialog is asked for anew on each turn, once for each answer, so a first answer must not
    // block or repeat itself in the second dialog.
    for (const char* button : {"ConsentDeclineButton", "ConsentAcceptButton"}) {
        ads.showConsentDialog([&](bool given) { answers.push_back(given); });
        step();
        EXPECT_NE(AdScreen::find("ConsentPanel"), nullptr);
        EXPECT_EQ(platform::Time::timeScale(), 0);
        ASSERT_TRUE(platform::UiInput::tapNamed(button));
        // The game runs again as soon as the button is tapped, while the panel is looked for after
        // a further frame.
        EXPECT_EQ(platform::Time::timeScale(), 1);
        step();
        EXPECT_EQ(AdScreen::find("ConsentPanel"), nullptr);
    }
    // Exactly two entries, so each dialog called back once: false for declining, then true for
    // accepting.
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}

TEST_F(BackendTest, SettingsChooseHowTheSandboxBehaves) {
    // "no_fill" makes loads fail with 204, and "display_failure" lets the load pass and fails the
    // show with -23. An empty or unknown word behaves like a normal ad. For the delay, an empty
    // text and "-1" both fall back to one second.
    const struct {
        const char* interstitial;
        const char* rewarded;
        const char* loadSeconds;
        std::vector<std::string> heard;
    } cases[] = {
        {"", "", "", {"loaded i", "displayed"}},
        {"no_fill", "", "2", {"load failed i 204"}},
        {"display_failure", "no_fill", "", {"loaded i", "display failed i -23"}},
        {"bogus", "", "-1", {"loaded i", "displayed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interstitial);
        platform::ServiceSettings settings;
        settings.adSandboxInterstitial = c.interstitial;
        settings.adSandboxRewarded = c.rewarded;
        settings.adSandboxLoadSeconds = c.loadSeconds;
        const SandboxAdMediation::Options options = SandboxAdMediation::optionsFrom(settings);
        // Looks at the first character alone. For an empty text that is the terminating zero,
        // which is safe to read and gives 1.0.
        const double loadSeconds = *c.loadSeconds == '2' ? 2.0 : 1.0;
        EXPECT_EQ(options.loadSeconds, loadSeconds);
        SandboxAdMediation ads(options);
        AdLog interstitial, rewarded;
        interstitial.listen(ads.interstitial);
        rewarded.listen(ads.rewarded);
        ads.loadInterstitial("i");
        ads.loadRewardedAd("r");
        stepSeconds(loadSeconds + 0.1);
        // Shown only when ready, since a show with nothing loaded would add a "display failed"
        // line to the case that expects the load failure alone.
        if (ads.isInterstitialReady("i")) ads.showInterstitial("i");
        EXPECT_EQ(interstitial.heard, c.heard);
        ASSERT_FALSE(rewarded.heard.empty());
        EXPECT_EQ(rewarded.heard.front(),
                  std::string(c.rewarded) == "no_fill" ? "load failed r 204" : "loaded r");
        // In the cases where the interstitial was displayed it is still up and holds the game's
        // time at 0, so it is closed before the next turn. In the others there is nothing to
        // close.
        ads.closeAd();
    }
    platform::ServiceSettings consent;
    consent.adSandboxConsent = "applies";
    EXPECT_EQ(SandboxAdMediation::optionsFrom(consent).consentDialogState,
              platform::ConsentDialogState::Applies);
}

TEST_F(BackendTest, RemoteVariablesComeFromTheFileAsTextAndAMissingFileUpdatesNothing) {
    // zonerules is the text expected for that key. The number 0 must arrive as "0", and nullopt
    // stands for no value: the key is absent, the file holds a list, or it cannot be parsed.
    const struct {
        const char* file;
        std::optional<std::string> zonerules;
    } cases[] = {
        {R"({"zonerules": 0})", "0"},       {R"({"zonerules": "2"})", "2"},
        {R"({"zonerules": "abc"})", "abc"}, {R"({"other": 1})", std::nullopt},
        {R"([1, 2])", std::nullopt},        {"{not json", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The temporary stream is closed at the end of the statement, so the file is complete when
        // fetch reads it.
        std::ofstream(dir / "remote.json") << c.file;
        platform::FileRemoteConfig remote((dir / "remote.json").string());
        int updates = 0;
        remote.variablesUpdated.add(&updates, [&] { ++updates; });
        remote.fetch();
        EXPECT_EQ(updates, 0) << "the answer comes in a frame";
        step();
        // The update is announced even when the content is unusable. A listener learns that the
        // answer is in and must still cope with a variable that has no value.
        EXPECT_EQ(updates, 1);
        EXPECT_EQ(remote.variable("zonerules"), c.zonerules);
    }
    // Taken before the missing file is tried, so that the same count afterwards shows it added no
    // error.
    const std::size_t errors = records("error").size();
    EXPECT_EQ(errors, 2u) << "the list and the broken file";

    platform::FileRemoteConfig missing((dir / "none.json").string());
    int updates = 0;
    missing.variablesUpdated.add(&updates, [&] { ++updates; });
    missing.fetch();
    step();
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(records("error").size(), errors) << "no file is no service, not an error";
}

TEST_F(BackendTest, AnalyticsEventsGoToTheTraceAndTheLocalLog) {
    const fs::path log = dir / "analytics.jsonl";
    // Set before reload, which is when the settings pick up the environment, and before the
    // analytics object is created. The last argument lets it replace a value that is already
    // there.
    setenv("SNEAKY_STINK_ANALYTICS_LOG", log.c_str(), 1);
    platform::ServiceSettings::reload();
    platform::SandboxSocialAnalytics analytics;
    bool called = false;
    analytics.initialize([&] { called = true; }, nullptr);
    // Initialisation finishes in a later frame, so neither the flag nor the callback may change
    // within the call.
    EXPECT_FALSE(analytics.isInitialized());
    step();
    EXPECT_TRUE(called);
    EXPECT_TRUE(analytics.isInitialized());

    // One event without a value and one without parameters. A missing value leaves the key out of
    // the record, while missing parameters still give an empty object and not null.
    analytics.logAppEvent("Level Achieved", std::nullopt, {{"LevelNumber", "3"}});
    analytics.logAppEvent("Key Collected", 1.0f, {});
    const std::vector<json> traced = records("analytics");
    ASSERT_EQ(traced.size(), 2u);
    EXPECT_EQ(traced[0]["name"], "Level Achieved");
    EXPECT_EQ(traced[0]["params"], json({{"LevelNumber", "3"}}));
    EXPECT_FALSE(traced[0].contains("value"));
    EXPECT_EQ(traced[1]["value"], 1.0);
    EXPECT_EQ(traced[1]["params"], json::object());

    std::ifstream in(log);
    std::vector<json> lines;
    // The log is separate from the trace and holds one JSON object per line, with the same two
    // events in the same order.
    for (std::string line; std::getline(in, line);)
        lines.push_back(json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "Level Achieved");
    EXPECT_EQ(lines[1]["value"], 1.0);
    // Unset and read again, so that later tests do not log into a folder that the fixture has
    // deleted.
    unsetenv("SNEAKY_STINK_ANALYTICS_LOG");
    platform::ServiceSettings::reload();

    // Null callbacks are allowed here, both for the call and for the frame in which the failure
    // comes through.
    platform::SandboxSocialAnalytics failing({.initializationFails = true});
    failing.initialize(nullptr, nullptr);
    step();
    EXPECT_FALSE(failing.isInitialized());
}

TEST_F(BackendTest, SettingsComeFromTheFileAndTheEnvironmentAndOnlyTheirPresenceIsLogged) {
    // The banner unit is given here and in the environment, so the test can tell which source
    // wins. The rewarded unit is a number where a text is expected.
    std::ofstream(dir / "settings.json") << R"({"ad_sdk_key": "file-key-secret",
        "banner_ad_unit": "file-banner-secret", "rewarded_ad_unit": 5})";
    setenv("SNEAKY_STINK_SETTINGS", (dir / "settings.json").c_str(), 1);
    setenv("SNEAKY_STINK_BANNER_AD_UNIT", "env-banner-secret", 1);
    setenv("SNEAKY_STINK_ATTRIBUTION_ANDROID_TOKEN", "env-token-secret", 1);
    platform::ServiceSettings::reload();
    // A copy, because the second reload below replaces the current settings before the checks look
    // at these values.
    const platform::ServiceSettings settings = platform::ServiceSettings::current();
    // The environment is put back ahead of the first check, so a failing check cannot leave the
    // variables set for other tests.
    unsetenv("SNEAKY_STINK_SETTINGS");
    unsetenv("SNEAKY_STINK_BANNER_AD_UNIT");
    unsetenv("SNEAKY_STINK_ATTRIBUTION_ANDROID_TOKEN");
    platform::ServiceSettings::reload();

    EXPECT_EQ(settings.adSdkKey, "file-key-secret");
    EXPECT_EQ(settings.bannerAdUnitId, "env-banner-secret") << "the environment wins";
    EXPECT_EQ(settings.attributionAndroidToken, "env-token-secret");
    EXPECT_EQ(settings.rewardedAdUnitId, "") << "a value that is no text is refused";
    EXPECT_EQ(settings.interstitialAdUnitId, "");

    const std::string trace = traceText();
    // The accepted values all contain the word "secret", so one search covers the file's key as
    // well as those from the environment. The trace may say that a setting is present but not what
    // it is.
    EXPECT_EQ(trace.find("secret"), std::string::npos) << trace;
    EXPECT_NE(trace.find("ad SDK key set, interstitial unit not set"), std::string::npos);
    // The trace stores its messages as JSON, so quotes inside them are escaped. The text is
    // searched unparsed, hence the backslash before each quote.
    EXPECT_NE(trace.find("\\\"rewarded_ad_unit\\\" is not a text"), std::string::npos) << trace;
}

}  // namespace
