#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/services/social_analytics.h"

namespace platform {

// The shipped analytics backend: nothing leaves the device. Every app event goes to the trace
// ("analytics" {name, value?, params}) and is appended as one JSON line to a local log: the
// analytics_log setting, else analytics.jsonl beside the preference store (none when the store
// is in memory). Initialisation answers in the next frame.
class SandboxSocialAnalytics : public SocialAnalyticsBackend {
  public:
    struct Options {
        bool initializationFails = false;
    };

    SandboxSocialAnalytics() : SandboxSocialAnalytics(Options{}) {}
    explicit SandboxSocialAnalytics(Options options) : options_(options) {}

    // The local log for a store at prefsPath (":memory:" or empty: none unless the setting
    // names one); empty when there is none.
    static std::string logPathFor(const std::string& prefsPath);

    // The SDK's own screens cover (false) or uncover (true) the game, as a login page would.
    void showGame(bool isGameShown);

    bool isInitialized() const override { return initialized_; }
    void initialize(std::function<void()> onInitialized,
                    std::function<void(bool isGameShown)> onHide) override;
    void activateApp() override;
    void logAppEvent(const std::string& name, std::optional<float> valueToSum,
                     const std::map<std::string, std::string>& parameters) override;

  private:
    Options options_;
    bool initialized_ = false;
    std::function<void(bool)> onHide_;
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

}  // namespace platform
