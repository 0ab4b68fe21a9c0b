#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/trace.h"
#include "platform/loop/time.h"
#include "platform/services/ad_sandbox.h"
#include "platform/services/remote_config_file.h"
#include "platform/services/service_settings.h"
#include "platform/services/social_analytics_sandbox.h"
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
    BackendTest() {
        dir = freshTestFolder("sneaky-backends");
        platform::Trace::open((dir / "trace.jsonl").string());
    }
    ~BackendTest() override {
        platform::Trace::close();
        fs::remove_all(dir);
    }

    std::vector<json> records(const std::string& type) const {
        std::vector<json> found;
        std::ifstream in(dir / "trace.jsonl");
        for (std::string line; std::getline(in, line);) {
            json record = json::parse(line);
            if (record["type"] == type) found.push_back(record);
        }
        return found;
    }
    std::vector<std::string> adCalls() const {
        std::vector<std::string> calls;
        for (const json& record : records("ad"))
            calls.push_back(
                record["call"].get<std::string>() +
                (record.contains("format") ? " " + record["format"].get<std::string>() : ""));
        return calls;
    }
    std::string traceText() const {
        std::ifstream in(dir / "trace.jsonl");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void stepSeconds(double seconds) { step(static_cast<int>(seconds * 60 + 0.5)); }

    fs::path dir;
};

// What one ad kind reported, in order.
struct AdLog {
    std::vector<std::string> heard;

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
    stepSeconds(0.9);
    EXPECT_TRUE(log.heard.empty());
    EXPECT_FALSE(ads.isInterstitialReady("unit-i"));
    stepSeconds(0.2);
    EXPECT_EQ(log.heard, std::vector<std::string>{"loaded unit-i"});
    EXPECT_TRUE(ads.isInterstitialReady("unit-i"));
    EXPECT_FALSE(ads.isRewardedAdReady("unit-r")) << "each kind loads on its own";

    ads.failLoads(AdFormat::Interstitial, 204);
    ads.loadInterstitial("unit-i");
    stepSeconds(1.1);
    EXPECT_EQ(log.heard.back(), "load failed unit-i 204");
    EXPECT_FALSE(ads.isInterstitialReady("unit-i"));

    // A show with nothing ready fails at once with the not-ready code.
    ads.showInterstitial("unit-i");
    EXPECT_EQ(log.heard.back(),
              "display failed unit-i " + std::to_string(SandboxAdMediation::kNotReadyCode));

    ads.failLoads(AdFormat::Interstitial, std::nullopt);
    ads.failDisplays(AdFormat::Interstitial, 7);
    ads.loadInterstitial("unit-i");
    stepSeconds(1.1);
    ads.showInterstitial("unit-i");
    EXPECT_EQ(log.heard.back(), "display failed unit-i 7");
    EXPECT_FALSE(ads.isInterstitialReady("unit-i")) << "a failed show uses the ad up";
    EXPECT_EQ(adCalls(),
              (std::vector<std::string>{"load interstitial", "loaded interstitial",
                                        "load interstitial", "load_failed interstitial",
                                        "show interstitial", "display_failed interstitial",
                                        "load interstitial", "loaded interstitial",
                                        "show interstitial", "display_failed interstitial"}));
    EXPECT_EQ(traceText().find("unit-i"), std::string::npos) << "ad units are not traced";
    platform::Time::timeScale(1);
}

TEST_F(BackendTest, AnInterstitialClosesItselfAndARewardedAdGrantsOnlyAfterItsCountdown) {
    SandboxAdMediation ads({.loadSeconds = 0.5, .interstitialSeconds = 2.0, .rewardSeconds = 5.0});
    AdLog interstitial, rewarded;
    interstitial.listen(ads.interstitial);
    rewarded.listen(ads.rewarded);
    int rewards = 0;
    ads.rewarded.rewardReceived.add(&rewards, [&](const std::string&) { ++rewards; });

    ads.loadInterstitial("i");
    ads.loadRewardedAd("r");
    stepSeconds(0.6);
    ads.showInterstitial("i");
    EXPECT_TRUE(ads.isShowing(AdFormat::Interstitial));
    stepSeconds(1.9);
    EXPECT_EQ(interstitial.heard.back(), "displayed");
    stepSeconds(0.2);
    EXPECT_EQ(interstitial.heard.back(), "hidden");
    EXPECT_FALSE(ads.isInterstitialReady("i"));

    ads.showRewardedAd("r");
    stepSeconds(4.9);
    EXPECT_EQ(rewards, 0);
    ads.clickAd();
    EXPECT_TRUE(ads.isShowing(AdFormat::Rewarded));
    stepSeconds(0.2);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(rewarded.heard.back(), "hidden") << "the reward comes first, then the close";
    EXPECT_FALSE(ads.isShowing(AdFormat::Rewarded));

    // Closed before the countdown has run: closed, and nothing granted.
    ads.loadRewardedAd("r");
    stepSeconds(0.6);
    ads.showRewardedAd("r");
    stepSeconds(3);
    ads.closeAd();
    EXPECT_EQ(rewarded.heard.back(), "hidden");
    stepSeconds(5);
    EXPECT_EQ(rewards, 1);
    const std::vector<json> clicks = records("ad");
    EXPECT_EQ(std::count_if(clicks.begin(), clicks.end(),
                            [](const json& r) { return r["call"] == "reward"; }),
              1);
}

TEST_F(BackendTest, RemoteVariablesComeFromTheFileAsTextAndAMissingFileUpdatesNothing) {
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
        std::ofstream(dir / "remote.json") << c.file;
        platform::FileRemoteConfig remote((dir / "remote.json").string());
        int updates = 0;
        remote.variablesUpdated.add(&updates, [&] { ++updates; });
        remote.fetch();
        EXPECT_EQ(updates, 0) << "the answer comes in a frame";
        step();
        EXPECT_EQ(updates, 1);
        EXPECT_EQ(remote.variable("zonerules"), c.zonerules);
    }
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
    setenv("SNEAKY_STINK_ANALYTICS_LOG", log.c_str(), 1);
    platform::ServiceSettings::reload();
    platform::SandboxSocialAnalytics analytics;
    bool called = false;
    analytics.initialize([&] { called = true; }, nullptr);
    EXPECT_FALSE(analytics.isInitialized());
    step();
    EXPECT_TRUE(called);
    EXPECT_TRUE(analytics.isInitialized());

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
    for (std::string line; std::getline(in, line);)
        lines.push_back(json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "Level Achieved");
    EXPECT_EQ(lines[1]["value"], 1.0);
    unsetenv("SNEAKY_STINK_ANALYTICS_LOG");
    platform::ServiceSettings::reload();

    platform::SandboxSocialAnalytics failing({.initializationFails = true});
    failing.initialize(nullptr, nullptr);
    step();
    EXPECT_FALSE(failing.isInitialized());
}

TEST_F(BackendTest, SettingsComeFromTheFileAndTheEnvironmentAndOnlyTheirPresenceIsLogged) {
    std::ofstream(dir / "settings.json") << R"({"ad_sdk_key": "file-key-secret",
        "banner_ad_unit": "file-banner-secret", "rewarded_ad_unit": 5})";
    setenv("SNEAKY_STINK_SETTINGS", (dir / "settings.json").c_str(), 1);
    setenv("SNEAKY_STINK_BANNER_AD_UNIT", "env-banner-secret", 1);
    setenv("SNEAKY_STINK_ATTRIBUTION_ANDROID_TOKEN", "env-token-secret", 1);
    platform::ServiceSettings::reload();
    const platform::ServiceSettings settings = platform::ServiceSettings::current();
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
    EXPECT_EQ(trace.find("secret"), std::string::npos) << trace;
    EXPECT_NE(trace.find("ad SDK key set, interstitial unit not set"), std::string::npos);
    EXPECT_NE(trace.find("\\\"rewarded_ad_unit\\\" is not a text"), std::string::npos) << trace;
}

}  // namespace
