/*
 * Checks what the attribution, analytics and ad components do when they start, through the
 * configuration they pass on and the lines they log. Each test installs the backends it needs,
 * adds a component to a fresh object and steps the world so that its start-up runs. Backends,
 * settings and environment variables are global to the process, so the fixture's destructor puts
 * them all back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/ad_sandbox.h"
#include "platform/services/install_attribution.h"
#include "platform/services/remote_config_file.h"
#include "platform/services/service_settings.h"
#include "platform/services/social_analytics.h"
#include "platform/services/social_analytics_sandbox.h"
#include "services/AdjustInitializer.h"
#include "services/AdsManager.h"
#include "services/FBManager.h"
#include "support/traced_engine_test.h"

namespace {

// Keeps every configuration the attribution SDK is started with.
class RecordingAttribution : public platform::InstallAttributionBackend {
  public:
    // Keeps a reference to the caller's list, so that list must outlive the backend. The fixture's
    // does: its destructor body removes the backend before its members are destroyed.
    explicit RecordingAttribution(std::vector<platform::AttributionConfig>& starts)
        : starts_(starts) {}
    void start(const platform::AttributionConfig& config) override { starts_.push_back(config); }

  private:
    std::vector<platform::AttributionConfig>& starts_;
};

class SdkStart : public TracedEngineTest {
  protected:
    SdkStart() : TracedEngineTest("sneaky-sdk-start") {
        platform::InstallAttribution::useBackend(std::make_unique<RecordingAttribution>(starts));
    }
    ~SdkStart() override {
        // The components go first, while the backends they use are still installed. The reload
        // follows the two unsetenv calls, or the settings would keep the test's tokens.
        world.clearAll();
        unsetenv("SNEAKY_STINK_ATTRIBUTION_ANDROID_TOKEN");
        unsetenv("SNEAKY_STINK_ATTRIBUTION_IOS_TOKEN");
        platform::ServiceSettings::reload();
        platform::InstallAttribution::useBackend(nullptr);
        platform::SocialAnalytics::useBackend(nullptr);
        platform::AdMediation::useBackend(nullptr);
        platform::RemoteConfig::useBackend(nullptr);
    }

    std::vector<platform::AttributionConfig> starts;
};

// The build's settings give both platforms' tokens; the SDK starts with this platform's one.
TEST_F(SdkStart, AttributionStartsWithTheAndroidTokenOfTheBuild) {
    // In the second case just the iOS token is given, and the Android placeholder is still
    // expected: the other platform's token is no substitute.
    const struct {
        const char* android;
        const char* ios;
        std::string expected;
    } cases[] = {
        {"andr01dT0ken", "i0sT0ken", "andr01dT0ken"},
        {nullptr, "i0sT0ken", "{YourAndroidAppToken}"},
        {nullptr, nullptr, "{YourAndroidAppToken}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Removes the previous case's initializer, so that the single start counted below is this
        // case's.
        world.clearAll();
        starts.clear();
        for (const auto& [name, value] :
             {std::pair{"SNEAKY_STINK_ATTRIBUTION_ANDROID_TOKEN", c.android},
              std::pair{"SNEAKY_STINK_ATTRIBUTION_IOS_TOKEN", c.ios}}) {
            // A null stands for a variable that is not set at all, and setenv must not be given a
            // null value.
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
        // Must come after the environment changes and before the initializer is added, which takes
        // its token from these settings.
        platform::ServiceSettings::reload();
        world.createObject("Attribution").addComponent<AdjustInitializer>();
        step();
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].appToken, c.expected);
        EXPECT_EQ(starts[0].environment, platform::AttributionEnvironment::Production);
        EXPECT_TRUE(starts[0].allowSuppressLogLevel);
        EXPECT_EQ(starts[0].logLevel, platform::AttributionLogLevel::Info);
        EXPECT_TRUE(starts[0].sendInBackground);
    }
}

TEST_F(SdkStart, AFailedAnalyticsStartLogsItsWholeLine) {
    platform::SocialAnalytics::useBackend(std::make_unique<platform::SandboxSocialAnalytics>(
        platform::SandboxSocialAnalytics::Options{.initializationFails = true}));
    world.createObject("Services").addComponent<FBManager>();
    step();
    // Compares the full list, so a second line starting with "Failed" would fail the test as well.
    EXPECT_EQ(logLines("Failed"),
              std::vector<std::string>{"Failed to Initialize the Facebook SDK"});
}

// The ads' start-up, step by step in the log, each line whole.
TEST_F(SdkStart, TheAdsStartUpLogsEachStepWhole) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // remote config opens it.
    std::ofstream(dir / "remote.json") << R"({"zonerules": "2"})";
    platform::RemoteConfig::useBackend(
        std::make_unique<platform::FileRemoteConfig>((dir / "remote.json").string()));
    platform::AdMediation::useBackend(std::make_unique<platform::SandboxAdMediation>(
        platform::SandboxAdMediation::Options{.initializeSeconds = 0.1, .loadSeconds = 0.5}));
    world.createObject("Services").addComponent<AdsManager>();
    // At 1/60 s a step this is one second, beyond the 0.1 s of initializing plus the 0.5 s of
    // loading.
    step(60);
    const std::vector<std::string> lines = logLines("QZ: ");
    const auto initialized = std::find(lines.begin(), lines.end(), "QZ: MAX SDK Initialized");
    ASSERT_NE(initialized, lines.end());
    // Makes sure that a line follows before initialized[1] reads it.
    ASSERT_NE(initialized + 1, lines.end());
    EXPECT_EQ(initialized[1], "QZ: Calling InitializeAds()");
    // These must appear once each, but their order is left open.
    for (const char* line : {"QZ: ZoneRules: 2", "QZ: Interstitial loaded",
                             "QZ: Rewarded ad loaded", "QZ: OnBannerAdLoaded"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
}

}  // namespace
