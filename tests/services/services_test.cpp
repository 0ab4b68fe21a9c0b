/*
 * Runs the ads manager, interstitial pacing, analytics and attribution against sandbox backends
 * and checks their callbacks, log lines and trace records. The fixture installs the backends
 * before a test adds components, since components talk to whichever backend is in force. Time
 * moves just when a test steps the world, so loads, retries, countdowns and pacing are checked by
 * stepping to shortly before and shortly after a limit. Preferences, settings, environment
 * variables and the pacing session are process-wide, so tests reset them between cases and at
 * their end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/PreferenceManager.h"
#include "platform/loop/time.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/ad_sandbox.h"
#include "platform/services/install_attribution.h"
#include "platform/services/install_attribution_sandbox.h"
#include "platform/services/remote_config_file.h"
#include "platform/services/service_settings.h"
#include "platform/services/social_analytics_sandbox.h"
#include "platform/ui/ui_input.h"
#include "services/AdjustInitializer.h"
#include "services/AdsManager.h"
#include "services/FBManager.h"
#include "services/InterstitialBreak.h"
#include "services/InterstitialPacing.h"
#include "support/traced_engine_test.h"

using nlohmann::json;
using platform::AdFormat;
using platform::ConsentDialogState;
using platform::SandboxAdMediation;
using platform::Time;

namespace {

// Length of one step in seconds; stepSeconds relies on step() advancing by this much.
constexpr float kFrame = 1.0f / 60.0f;

// Fresh sandbox services for each test, a remote file of the test's own and a trace read back
// as the run writes it.
class ServicesTest : public TracedEngineTest {
  protected:
    // Preferences are cleared here as well as in the destructor, so a stored consent answer or
    // launch flag cannot change how a test starts.
    ServicesTest() : TracedEngineTest("sneaky-services") {
        platform::Prefs::deleteAll();
        remoteFile(R"({"zonerules": 0})");
        useAds({});
        auto social = std::make_unique<platform::SandboxSocialAnalytics>();
        analytics = social.get();
        platform::SocialAnalytics::useBackend(std::move(social));
    }
    // The world is cleared first, while the backends are still there for its components. The time
    // scale is reset because a test may end with the game paused.
    ~ServicesTest() override {
        world.clearAll();
        platform::AdMediation::useBackend(nullptr);
        platform::RemoteConfig::useBackend(nullptr);
        platform::SocialAnalytics::useBackend(nullptr);
        platform::InstallAttribution::useBackend(nullptr);
        platform::Prefs::deleteAll();
        Time::timeScale(1);
    }

    // Points `ads` at the new sandbox, which the service owns; a pointer to the previous one must
    // not be used afterwards. Call it before makeAdsManager, so that the manager starts on this
    // sandbox.
    void useAds(SandboxAdMediation::Options options) {
        auto sandbox = std::make_unique<SandboxAdMediation>(options);
        ads = sandbox.get();
        platform::AdMediation::useBackend(std::move(sandbox));
    }
    // Replaces the file and then the backend, so a later manager reads the new text and nothing
    // from an earlier file.
    void remoteFile(const std::string& text) {
        std::ofstream(dir / "remote.json") << text;
        platform::RemoteConfig::useBackend(
            std::make_unique<platform::FileRemoteConfig>((dir / "remote.json").string()));
    }

    // An ads manager counting its CallbackEvent raises.
    AdsManager& makeAdsManager() {
        // `callbacks` is never set back to zero, so it adds up over all managers made in a test.
        AdsManager& manager = *world.createObject("Services").addComponent<AdsManager>();
        manager.CallbackEvent.listeners().add(this, [this] { ++callbacks; });
        return manager;
    }

    // Gives an empty string when no line has the prefix, which tests also use to check that
    // something was not logged.
    std::string lastLog(const std::string& prefix) const {
        const std::vector<std::string> lines = logLines(prefix);
        return lines.empty() ? "" : lines.back();
    }
    // The raw text, not parsed records, so a search covers every field of every kind of record.
    std::string traceText() const {
        std::ifstream in(dir / "trace.jsonl");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Rounds to the nearest frame. kFrame as a float is slightly above 1/60, so 0.7 s comes to
    // 41.999998 frames; plain truncation would give 41, and adding 0.5 gives 42.
    void stepSeconds(double seconds) { step(static_cast<int>(seconds / kFrame + 0.5)); }

    SandboxAdMediation* ads = nullptr;
    platform::SandboxSocialAnalytics* analytics = nullptr;
    int callbacks = 0;
};

TEST_F(ServicesTest, TheRemoteZoneRulesReachTheLevelThroughTheLaunchScene) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        // Removes the scene and services of the previous pass, so the wait below cannot end on the
        // old GameManager.
        world.clearAll();
        remoteFile(on ? R"({"zonerules": "2"})" : R"({"zonerules": 0})");
        std::string error;
        ASSERT_TRUE(platform::SceneManager::loadBuildList(error)) << error;
        std::vector<std::string> errors;
        ASSERT_TRUE(platform::SceneManager::loadNow("0", errors)) << testing::PrintToString(errors);
        // Play starts when the level's intro ends; that is when the hub picks up the services.
        int frames = 0;
        // Gives up after 900 frames, 15 s at 60 frames a second. The assertion after the loop
        // tells a timeout from success.
        while (!(GameManager::instance && GameManager::instance->AdsManager) && frames++ < 900)
            step();
        ASSERT_TRUE(GameManager::instance && GameManager::instance->AdsManager);
        // The load began with scene 0, so index 1 shows that the launch scene has moved on to the
        // level.
        EXPECT_EQ(platform::SceneManager::activeSceneBuildIndex(), 1);
        EXPECT_EQ(GameManager::instance->AdsManager->AB_Zone_Rule, on ? 2 : 0);
        EXPECT_EQ(GameManager::instance->DoesZoneHasRules(), on);
        EXPECT_EQ(lastLog("QZ: ZoneRules"), on ? "QZ: ZoneRules: 2" : "QZ: ZoneRules: 0");
    }
}

TEST_F(ServicesTest, ARemoteValueThatIsNoIntegerTurnsZoneRulesOff) {
    // The number may be JSON or text, with spaces around it. 4294967297 is 2^32 + 1 and would
    // become 1 if cut to 32 bits, so 0 shows that overflow is refused; likewise 2.5 gives 0 and is
    // not cut to 2.
    const struct {
        const char* file;
        int rule;
    } cases[] = {
        {R"({"zonerules": 1})", 1},     {R"({"zonerules": " -3 "})", -3},
        {R"({"zonerules": "abc"})", 0}, {R"({"zonerules": ""})", 0},
        {R"({"other": 1})", 0},         {R"({"zonerules": "4294967297"})", 0},
        {R"({"zonerules": 2.5})", 0},   {"not json", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        remoteFile(c.file);
        AdsManager& manager = makeAdsManager();
        // A start value that no case expects, so a 0 below must have been written by the manager.
        manager.AB_Zone_Rule = 7;
        step(2);
        EXPECT_EQ(manager.AB_Zone_Rule, c.rule);
        EXPECT_EQ(lastLog("QZ: ZoneRules"), "QZ: ZoneRules: " + std::to_string(c.rule));
        // Leaves no second manager behind to log its own ZoneRules line in the next case.
        world.destroyImmediate(manager.gameObject());
    }
    // Without a remote service the scene's starting value stays.
    platform::RemoteConfig::useBackend(
        std::make_unique<platform::FileRemoteConfig>((dir / "absent.json").string()));
    // Here the file does not exist. A file that exists but cannot be parsed, as in the last case
    // above, gives 0 instead.
    AdsManager& manager = makeAdsManager();
    manager.AB_Zone_Rule = 7;
    step(2);
    EXPECT_EQ(manager.AB_Zone_Rule, 7);
}

TEST_F(ServicesTest, AnInterstitialRequestAnswersThroughCallbackEventExactlyOnce) {
    useAds({.initializeSeconds = 0.1, .loadSeconds = 0.5, .interstitialSeconds = 1.0});
    AdsManager& manager = makeAdsManager();

    // Nothing loaded yet: the caller goes on at once, without an ad.
    manager.ShowInterstitial();
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(adCalls("show", "interstitial"), 0);

    // Initializing takes 0.1 s and loading 0.5 s, so the ad is ready after 0.6 s.
    stepSeconds(0.7);
    EXPECT_EQ(lastLog("QZ: Interstitial"), "QZ: Interstitial loaded");
    manager.ShowInterstitial();
    EXPECT_TRUE(ads->isShowing(AdFormat::Interstitial));
    // Past the 1.0 s given for the interstitial, yet the caller still waits: closeAd brings the
    // answer, not the time.
    stepSeconds(1.1);
    EXPECT_EQ(callbacks, 1) << "not before the ad is closed";
    ads->closeAd();
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(lastLog("QZ: Interstitial"), "QZ: Interstitial dismissed");
    EXPECT_EQ(adCalls("load", "interstitial"), 2) << "closing reloads";

    // Lets the 0.5 s reload finish, so the next request fails at display and not for lack of an
    // ad.
    stepSeconds(0.6);
    ads->failDisplays(AdFormat::Interstitial, 7);
    manager.ShowInterstitial();
    // A failed display also answers the caller, within the call, so the game is never left waiting
    // for an ad that did not open.
    EXPECT_EQ(callbacks, 3);
    EXPECT_EQ(lastLog("QZ: Interstitial"), "QZ: Interstitial failed to display with error code: 7");
    EXPECT_EQ(adCalls("load", "interstitial"), 3);

    // A failed load retries 3 s of game time later, and again, without limit.
    ads->failLoads(AdFormat::Interstitial, 204);
    stepSeconds(0.6);
    EXPECT_EQ(lastLog("QZ: Interstitial"), "QZ: Interstitial failed to load with error code: 204");
    EXPECT_TRUE(manager.isCallPending("LoadInterstitial"));
    // The load failed 0.5 s into the 0.6 s step above, so 0.1 s of the 3 s delay had passed. This
    // step brings it to 2.9 s, with no new load yet; the next 0.2 s reaches 3.1 s and the fourth
    // load is out.
    stepSeconds(2.8);
    EXPECT_EQ(adCalls("load", "interstitial"), 3);
    stepSeconds(0.2);
    EXPECT_EQ(adCalls("load", "interstitial"), 4);
    // Clears the failure while the fourth load is still running, so that load succeeds.
    ads->failLoads(AdFormat::Interstitial, std::nullopt);
    stepSeconds(0.6);
    EXPECT_EQ(lastLog("QZ: Interstitial"), "QZ: Interstitial loaded");
    EXPECT_EQ(callbacks, 3) << "loading raises nothing";
}

TEST_F(ServicesTest, ARewardedAdRaisesCallbackEventOnlyWhenTheRewardIsGranted) {
    useAds({.initializeSeconds = 0.1, .loadSeconds = 0.5, .rewardSeconds = 5.0});
    AdsManager& manager = makeAdsManager();

    manager.ShowRewardedAd("keys");
    // Unlike an interstitial request, a rewarded one without an ad raises nothing, since going on
    // would mean giving the reward for free.
    EXPECT_EQ(lastLog("QZ: "), "QZ: No Ads Available");
    EXPECT_EQ(callbacks, 0);

    stepSeconds(0.7);
    EXPECT_EQ(lastLog("QZ: Rewarded"), "QZ: Rewarded ad loaded");
    manager.ShowRewardedAd("keys");
    EXPECT_EQ(lastLog("QZ: Rewarded"), "QZ: Rewarded ad displayed");
    ads->clickAd();
    EXPECT_EQ(lastLog("QZ: Rewarded"), "QZ: Rewarded ad clicked");
    // 4.9 s is just short of the 5.0 s reward time, and the next 0.2 s passes it.
    stepSeconds(4.9);
    EXPECT_EQ(callbacks, 0) << "the countdown has not run yet";
    stepSeconds(0.2);
    EXPECT_EQ(callbacks, 1);
    ads->closeAd();
    const std::vector<std::string> lines = logLines("QZ: Rewarded");
    // Needed before size() - 2, which would wrap round on a shorter list.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "QZ: Rewarded ad received reward");
    EXPECT_EQ(lines.back(), "QZ: Rewarded ad dismissed");
    // One load at start-up and one after the close.
    EXPECT_EQ(adCalls("load", "rewarded"), 2);

    // Closed before the reward: nothing for the listeners.
    stepSeconds(0.6);
    manager.ShowRewardedAd("keys");
    stepSeconds(2);
    ads->closeAd();
    // Would carry the countdown to 7 s if closing the ad had not ended it, so the unchanged count
    // shows that no late reward comes.
    stepSeconds(5);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(lastLog("QZ: Rewarded"), "QZ: Rewarded ad loaded") << "closing reloads";

    ads->failDisplays(AdFormat::Rewarded, 9);
    manager.ShowRewardedAd("keys");
    EXPECT_EQ(lastLog("QZ: Rewarded ad failed to display"),
              "QZ: Rewarded ad failed to display with error code: 9");
    EXPECT_EQ(callbacks, 1);
    // Set while the reload after the failed display is still running, so that load ends with code
    // 3.
    ads->failLoads(AdFormat::Rewarded, 3);
    stepSeconds(0.6);
    EXPECT_EQ(lastLog("QZ: Rewarded"), "QZ: Rewarded ad failed to load with error code: 3");
    // As with the interstitial, a failed load leaves a retry pending.
    EXPECT_TRUE(manager.isCallPending("LoadRewardedAd"));
}

TEST_F(ServicesTest, StartUpSettlesConsentBeforeSettingUpTheAds) {
    // Ads are held back just where the dialog applies and has not been shown. Where it does not
    // apply or is unknown they are set up with no consent call. Once it has been shown the stored
    // answer is passed on, a 0 as well as a 1.
    const struct {
        ConsentDialogState dialog;
        int hasShownConsent;
        int consentState;
        bool adsSetUp;
        int consentCalls;
    } cases[] = {
        {ConsentDialogState::DoesNotApply, 0, 0, true, 0},
        {ConsentDialogState::Unknown, 0, 0, true, 0},
        {ConsentDialogState::Applies, 0, 0, false, 0},
        {ConsentDialogState::Applies, 1, 0, true, 1},
        {ConsentDialogState::Applies, 1, 1, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.dialog) << c.hasShownConsent << c.consentState);
        world.clearAll();
        // Starts the trace afresh, so the counts below belong to this case alone.
        restartTrace();
        // Both preferences must be written before the manager starts, since its start-up decides
        // by them.
        PreferenceManager::HasShownConsent(c.hasShownConsent);
        PreferenceManager::ConsentState(c.consentState);
        useAds({.consentDialogState = c.dialog, .initializeSeconds = 0.1, .loadSeconds = 0.5});
        AdsManager& manager = makeAdsManager();
        step();
        EXPECT_EQ(adCalls("set_age_restricted"), 1);
        ASSERT_FALSE(records("ad").empty());
        EXPECT_EQ(records("ad").back()["value"], false) << "the user is not age-restricted";
        // Nine frames, enough for the 0.1 s of initializing but not for the 0.5 s loads.
        stepSeconds(0.15);
        EXPECT_EQ(logLines("QZ: MAX SDK Initialized").size(), 1u);
        // One load for the interstitial and one for the rewarded ad; the banner is counted by its
        // own call.
        EXPECT_EQ(adCalls("load"), c.adsSetUp ? 2 : 0);
        EXPECT_EQ(adCalls("banner_create"), c.adsSetUp ? 1 : 0);
        ASSERT_EQ(adCalls("set_consent"), c.consentCalls);
        for (const json& record : records("ad")) {
            if (record["call"] == "set_consent") {
                EXPECT_EQ(record["value"], c.consentState == 1);
            }
        }
        // The two outcomes exclude each other: either the ads are set up or the form is scheduled.
        EXPECT_EQ(manager.isCallPending("ShowConsentForm"), !c.adsSetUp);
        // Long enough both for the delayed form call to have run and for the banner to have
        // loaded.
        stepSeconds(2.5);
        EXPECT_FALSE(manager.isCallPending("ShowConsentForm"));
        EXPECT_EQ(ads->isBannerShowing(), c.adsSetUp);
        EXPECT_EQ(lastLog("QZ: OnBannerAdLoaded").empty(), !c.adsSetUp);
    }
}

TEST_F(ServicesTest, AConsentAnswerIsStoredAndSetsTheAdsUpOnce) {
    useAds({.consentDialogState = ConsentDialogState::Applies,
            .initializeSeconds = 0.1,
            .loadSeconds = 0.5,
            .interstitialSeconds = 1.0});
    AdsManager& manager = makeAdsManager();
    // The SDK is initialized by now, but the form is still to come, so the answers below arrive
    // without it.
    stepSeconds(0.2);
    ASSERT_EQ(adCalls("load"), 0);
    manager.OnConsentGiven(true);
    EXPECT_EQ(PreferenceManager::ConsentState(), 1);
    EXPECT_EQ(PreferenceManager::HasShownConsent(), 0) << "the form writes it, not the answer";
    // The key comes before any other ad call in the trace.
    EXPECT_EQ(records("ad").front()["call"], "set_sdk_key");
    // The later answer replaces the stored one and sets the ads up a second time.
    manager.OnConsentGiven(false);
    EXPECT_EQ(PreferenceManager::ConsentState(), 0);

    // Set up twice, an ad's end still answers once.
    stepSeconds(0.6);
    manager.ShowInterstitial();
    stepSeconds(1.1);
    ads->closeAd();
    // If the second set-up had added its listeners again, this close would count two answers and
    // log two lines.
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(logLines("QZ: Interstitial dismissed").size(), 1u);
}

TEST_F(ServicesTest, TheConsentQuestionIsAskedOnceAndItsAnswerSetsTheAdsUp) {
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        world.clearAll();
        // Forgets the previous pass's answer, which would keep the question from being asked.
        platform::Prefs::deleteAll();
        restartTrace();
        useAds({.consentDialogState = ConsentDialogState::Applies,
                .initializeSeconds = 0.1,
                .loadSeconds = 0.5});
        makeAdsManager();
        // The form opens some time between 2.0 and 2.2 s, which fits a 2 s delay counted from the
        // end of the 0.1 s initializing.
        stepSeconds(2.0);
        EXPECT_EQ(world.findObject("ConsentPanel"), nullptr) << "2 s after the start";
        stepSeconds(0.2);
        ASSERT_NE(world.findObject("ConsentPanel"), nullptr);
        EXPECT_EQ(adCalls("load"), 0) << "no ads before the answer";
        ASSERT_TRUE(
            platform::UiInput::tapNamed(accept ? "ConsentAcceptButton" : "ConsentDeclineButton"));
        EXPECT_EQ(PreferenceManager::HasShownConsent(), 1);
        EXPECT_EQ(PreferenceManager::ConsentState(), accept ? 1 : 0);
        ASSERT_FALSE(records("ad").empty());
        // Read straight after the tap with no step between, so the button's handler does the whole
        // set-up itself.
        EXPECT_EQ(records("ad").back()["call"], "banner_background") << "set up after the answer";
        ASSERT_EQ(adCalls("set_consent"), 1);
        stepSeconds(0.6);
        EXPECT_EQ(adCalls("loaded"), 2);
        EXPECT_TRUE(ads->isBannerShowing());

        // The next start remembers the answer and asks nothing.
        world.clearAll();
        // Preferences are kept this time, as they would be over a relaunch.
        useAds({.consentDialogState = ConsentDialogState::Applies,
                .initializeSeconds = 0.1,
                .loadSeconds = 0.5});
        makeAdsManager();
        stepSeconds(3);
        EXPECT_EQ(world.findObject("ConsentPanel"), nullptr);
        // The trace was not restarted, so this one record is the first start's dialog and the
        // second start added none.
        EXPECT_EQ(adCalls("consent_dialog"), 1);
        ASSERT_FALSE(records("ad").empty());
        EXPECT_EQ(records("ad").back()["call"], "banner_show");
    }
}

// A level end's break: whether the control's own action waits for a test interstitial, at each
// level end of one session, with the real seconds since the previous level end, and whether it is
// a REPLAY after a catch or a NEXT after a win.
TEST_F(ServicesTest,
       InterstitialBreaksComeAtMostOnceInThreeLevelEndsTwoMinutesApartAndNotAtAQuickRetry) {
    // The wait is stepped before the break is asked for, so the first entry's 0 means at once
    // after the session reset.
    struct LevelEnd {
        double secondsBefore;  // real seconds since the previous level end
        bool replayAfterCatch;
        bool showsAd;
    };
    // In the defaults case the third end shows an ad. Three ends later 90 s have passed, under the
    // two minutes, so that end is refused; the seventh, at 130 s, may show one. In the second case
    // REPLAY is refused after 29 s and 20 s and allowed after 31 s, while NEXT shows an ad after 5
    // s.
    const struct {
        const char* name;
        const char* levelEnds;  // settings; empty for the defaults
        const char* minSeconds;
        // In the 20 s case the end at 19 s is refused and the one 2 s later shows an ad: the gap
        // runs from the last ad, 21 s before, not from the last level end. The 0.6 s stepped after
        // each ad counts too, so 19 s is really 19.6 s, still under the limit.
        std::vector<LevelEnd> ends;
    } cases[] = {
        {"defaults: the third level end, then two minutes and three level ends later",
         "",
         "",
         {{0, false, false},
          {40, false, false},
          {40, false, true},
          {30, false, false},
          {30, false, false},
          {30, false, false},
          {40, false, true}}},
        {"a quick REPLAY after a catch never; a slow one and a quick NEXT may",
         "1",
         "0",
         {{0, false, true},
          {29, true, false},
          {31, true, true},
          {5, false, true},
          {20, true, false}}},
        {"every level end, 20 s apart",
         "1",
         "20",
         {{0, false, true}, {19, false, false}, {2, false, true}}},
        {"one in two level ends",
         "2",
         "0",
         {{0, false, false}, {1, false, true}, {1, false, false}, {1, false, true}}},
    };
    useAds({.initializeSeconds = 0.1, .loadSeconds = 0.5});
    AdsManager& manager = makeAdsManager();
    GameManager& level = *world.createObject("GameManager").addComponent<GameManager>();
    InterstitialBreak& next =
        *world.createObject("NextLevelButton").addComponent<InterstitialBreak>();
    InterstitialBreak& replay =
        *world.createObject("ReplayButton").addComponent<InterstitialBreak>();
    // Marks this break as the REPLAY one; `next` keeps the default.
    replay.isReplay = true;
    int movedOn = 0;
    // Both breaks add to one counter, so the checks hold whichever of them a level end uses.
    for (InterstitialBreak* pause : {&next, &replay}) {
        pause->adsManager = &manager;
        pause->afterAd.listeners().add(this, [&] { ++movedOn; });
    }
    stepSeconds(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("SNEAKY_STINK_INTERSTITIAL_LEVEL_ENDS", c.levelEnds, 1);
        setenv("SNEAKY_STINK_INTERSTITIAL_MIN_SECONDS", c.minSeconds, 1);
        // The settings have to be read again before the breaks below, or the previous case's
        // limits would still apply.
        platform::ServiceSettings::reload();
        // Drops the level-end count and the last ad's time, so each case begins as a new session.
        InterstitialPacing::ResetSession();
        for (std::size_t i = 0; i < c.ends.size(); ++i) {
            SCOPED_TRACE(i + 1);
            stepSeconds(c.ends[i].secondsBefore);
            // An ad left open by the previous entry would make the check after Show() pass or fail
            // for the wrong reason.
            ASSERT_FALSE(ads->isShowing(AdFormat::Interstitial));
            // The level has to agree with the button: a REPLAY after a catch goes with no key
            // earned, a NEXT with a win.
            level.shouldEarnCurrentKey = !c.ends[i].replayAfterCatch;
            InterstitialBreak& pause = c.ends[i].replayAfterCatch ? replay : next;
            const int before = movedOn;
            pause.Show();
            EXPECT_EQ(ads->isShowing(AdFormat::Interstitial), c.ends[i].showsAd);
            // Without an ad the action runs inside Show(); with one, nothing has moved on yet.
            EXPECT_EQ(movedOn - before, c.ends[i].showsAd ? 0 : 1) << "at once without an ad";
            if (!c.ends[i].showsAd) continue;
            pause.Show();  // a second tap under the ad
            ads->closeAd();
            EXPECT_EQ(movedOn - before, 1) << "once, when the ad closes";
            stepSeconds(0.6);  // the next one loads
        }
    }

    // The first launch ever: none in its first three minutes, whatever the settings; the next
    // launch knows it is not the first.
    setenv("SNEAKY_STINK_INTERSTITIAL_LEVEL_ENDS", "1", 1);
    // With one level end and no gap required, a refusal below can come just from the first-launch
    // rule.
    setenv("SNEAKY_STINK_INTERSTITIAL_MIN_SECONDS", "0", 1);
    platform::ServiceSettings::reload();
    platform::Prefs::deleteAll();  // a fresh install
    for (const bool relaunch : {false, true}) {
        SCOPED_TRACE(relaunch ? "relaunched" : "first launch");
        // Sets the launched flag at once, even on the first launch. The session therefore has to
        // remember for itself that it was the first, since the preference already reads 1.
        InterstitialPacing::StartSession();
        EXPECT_EQ(PreferenceManager::HasLaunchedBefore(), 1);
        next.Show();
        EXPECT_EQ(ads->isShowing(AdFormat::Interstitial), relaunch);
        if (relaunch) {
            ads->closeAd();
            continue;
        }
        // 178 s is still inside the 180 s; the 2.2 s that follow make it 180.2 s, and the ad may
        // show.
        stepSeconds(178);
        next.Show();
        EXPECT_FALSE(ads->isShowing(AdFormat::Interstitial));
        stepSeconds(2.2);
        next.Show();
        EXPECT_TRUE(ads->isShowing(AdFormat::Interstitial)) << "three minutes on";
        ads->closeAd();
        stepSeconds(0.6);
    }
    // The relaunched pass left the loop right after closing its ad, so the next one still has to
    // load.
    stepSeconds(0.6);

    // An ad that fails to display is a break without an ad: the next level end may show one.
    InterstitialPacing::ResetSession();
    next.Show();
    EXPECT_TRUE(ads->isShowing(AdFormat::Interstitial));
    ads->closeAd();
    stepSeconds(0.6);
    ads->failDisplays(AdFormat::Interstitial, SandboxAdMediation::kDisplayFailureCode);
    int before = movedOn;
    next.Show();
    // The action runs within Show(), as it does when there is no ad to show.
    EXPECT_EQ(movedOn - before, 1);
    // Lets displays succeed again; the 0.6 s after it cover the reload that the failed display
    // began.
    ads->failDisplays(AdFormat::Interstitial, std::nullopt);
    stepSeconds(0.6);
    before = movedOn;
    next.Show();
    // If the failed display had counted as an ad, the breaks would wait again, but this very next
    // level end shows one.
    EXPECT_TRUE(ads->isShowing(AdFormat::Interstitial));
    ads->closeAd();
    EXPECT_EQ(movedOn - before, 1);
    // The environment and the pacing session outlive the fixture, and its destructor resets
    // neither, so the test puts them back itself.
    unsetenv("SNEAKY_STINK_INTERSTITIAL_LEVEL_ENDS");
    unsetenv("SNEAKY_STINK_INTERSTITIAL_MIN_SECONDS");
    platform::ServiceSettings::reload();
    InterstitialPacing::ResetSession();
}

TEST_F(ServicesTest, AnalyticsEventsCarryTheirNamesAndParametersAndLogTheirLines) {
    FBManager& fb = *world.createObject("Services").addComponent<FBManager>();
    step();
    ASSERT_TRUE(analytics->isInitialized());
    ASSERT_FALSE(records("analytics_sdk").empty());
    // Activation is reported after initializing, so it is the last SDK record of a successful
    // start.
    ASSERT_EQ(records("analytics_sdk").back()["call"], "activate_app");

    fb.FBLevelCompleteEvent("3");
    fb.FBLevelReplayEvent("2");
    fb.FBCollectKeyEvent();
    const std::vector<json> events = records("analytics");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["name"], "Level Achieved");
    EXPECT_EQ(events[0]["params"], json({{"LevelNumber", "3"}}));
    // A level event has no value field at all, whereas the key event below carries 1.0.
    EXPECT_FALSE(events[0].contains("value"));
    EXPECT_EQ(events[1]["name"], "Level Replay");
    EXPECT_EQ(events[1]["params"], json({{"LevelNumber", "2"}}));
    EXPECT_EQ(events[2]["name"], "Key Collected");
    EXPECT_EQ(events[2]["value"], 1.0);
    EXPECT_EQ(events[2]["params"], json::object());
    // The lines are compared to the letter, with the colon in the second and the two spaces in the
    // third.
    EXPECT_EQ(logLines("FB:->"), (std::vector<std::string>{"FB:-> FBLevelCompleteEvent 3",
                                                           "FB:-> FBLevelReplayEvent: 2",
                                                           "FB:->  FBCollectKeyEvent"}));

    // A second start finds the SDK running and only reports activation.
    world.createObject("Again").addComponent<FBManager>();
    EXPECT_EQ(records("analytics_sdk").back()["call"], "activate_app");
    EXPECT_EQ(records("analytics_sdk").front()["call"], "initialize");
}

TEST_F(ServicesTest, TheSocialScreensPauseGameTimeAndGiveBackTheScaleThatWasInForce) {
    world.createObject("Services").addComponent<FBManager>();
    step();
    analytics->showGame(false);
    EXPECT_EQ(Time::timeScale(), 0);
    const double before = Time::time();
    // Half a second of frames, during which game time must not move.
    step(30);
    EXPECT_EQ(Time::time(), before);
    analytics->showGame(true);
    EXPECT_EQ(Time::timeScale(), 1);

    // Over a paused game (the pause panel, a tutorial card) the game stays paused after them,
    // however often they say so.
    Time::timeScale(0);
    analytics->showGame(false);
    analytics->showGame(false);
    // The scale in force before the screens was 0, so 0 is what comes back. The second show has
    // nothing left to give back and must not start the game either.
    analytics->showGame(true);
    EXPECT_EQ(Time::timeScale(), 0);
    analytics->showGame(true);
    EXPECT_EQ(Time::timeScale(), 0);
    Time::timeScale(1);

    // A failed start is one line; events still go to the SDK.
    platform::SocialAnalytics::useBackend(std::make_unique<platform::SandboxSocialAnalytics>(
        platform::SandboxSocialAnalytics::Options{.initializationFails = true}));
    // The failing backend has replaced the fixture's, so `analytics` is not used from here on.
    FBManager& fb = *world.createObject("Failing").addComponent<FBManager>();
    step();
    EXPECT_EQ(logLines("Failed to Initialize").size(), 1u);
    fb.FBCollectKeyEvent();
    EXPECT_EQ(records("analytics").size(), 1u);
}

TEST_F(ServicesTest, AttributionStartsOnceInProductionBesideTheInitializer) {
    auto sandbox = std::make_unique<platform::SandboxInstallAttribution>();
    // Taken before the move; the service owns the object afterwards.
    platform::SandboxInstallAttribution& attribution = *sandbox;
    platform::InstallAttribution::useBackend(std::move(sandbox));
    platform::GameObject& services = world.createObject("ReferenceLinker");
    platform::GameObject& holder = world.createObject("Attribution");
    // The initializer needs a parent here, because the agent is looked up next to it, at
    // ReferenceLinker/Adjust.
    holder.transform().setParent(&services.transform());
    AdjustInitializer& initializer = *holder.addComponent<AdjustInitializer>();
    step();
    EXPECT_TRUE(attribution.started());
    platform::GameObject* agent = platform::World::current().findObject("ReferenceLinker/Adjust");
    ASSERT_NE(agent, nullptr) << "a sibling of the initializer's object";
    EXPECT_NE(agent->getComponent<platform::AttributionAgent>(), nullptr);
    const std::vector<json> started = records("attribution");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0]["environment"], "production");
    EXPECT_EQ(started[0]["log_level"], "info");
    EXPECT_EQ(started[0]["background"], true);
    // No token is set for this test, so the component's placeholder remains.
    EXPECT_EQ(initializer.android_app_token, "{YourAndroidAppToken}");
}

TEST_F(ServicesTest, PerBuildSettingsReachTheServicesButNeverTheLogOrTheTrace) {
    // The checks on the manager's fields go by row number, so a new row belongs at the end.
    const char* secrets[][2] = {
        {"SNEAKY_STINK_AD_SDK_KEY",
         "kEy-0123456789abcdefghijklmnopqrstuvwxyz_ABCDEFGHIJKLMNOPQRSTUVWXYZ-0123456789abcdefgh"},
        {"SNEAKY_STINK_INTERSTITIAL_AD_UNIT", "0123456789abcdef"},
        {"SNEAKY_STINK_REWARDED_AD_UNIT", "fedcba9876543210"},
        {"SNEAKY_STINK_BANNER_AD_UNIT", "00112233aabbccdd"},
        {"SNEAKY_STINK_ATTRIBUTION_ANDROID_TOKEN", "tok3n4ndr01d"},
    };
    for (const auto& secret : secrets)
        setenv(secret[0], secret[1], 1);
    // Comes after the variables are set and before the components are made, so that they start
    // with these values.
    platform::ServiceSettings::reload();
    useAds({.initializeSeconds = 0.1, .loadSeconds = 0.5, .interstitialSeconds = 1.0});
    AdsManager& manager = makeAdsManager();
    world.createObject("Attribution").addComponent<AdjustInitializer>();
    stepSeconds(0.7);
    // One interstitial and one rewarded ad are played through, so the trace also covers showing,
    // closing and reloading with the test's own ad units.
    manager.ShowInterstitial();
    stepSeconds(1.1);
    ads->closeAd();
    manager.ShowRewardedAd("keys");
    stepSeconds(6);
    ads->closeAd();
    for (const auto& secret : secrets)
        unsetenv(secret[0]);
    // The manager's fields are checked after this, which shows that it keeps the values it started
    // with.
    platform::ServiceSettings::reload();

    EXPECT_EQ(manager.SdkKey, secrets[0][1]);
    EXPECT_EQ(manager.InterstitialAdUnitId, secrets[1][1]);
    EXPECT_EQ(manager.BannerAdUnitId, secrets[3][1]);
    EXPECT_EQ(callbacks, 2) << "the interstitial's close and the reward";
    // The whole trace is searched, so a value hidden inside a longer log line or record is found
    // too.
    const std::string trace = traceText();
    for (const auto& secret : secrets)
        EXPECT_EQ(trace.find(secret[1]), std::string::npos) << secret[0];
    // Shows that setting the key was traced, just without its value.
    EXPECT_NE(trace.find("ad SDK key set"), std::string::npos);
}

}  // namespace
