#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// A social-network SDK used for analytics. Callbacks come on the main thread. Main thread only.
class SocialAnalyticsBackend {
  public:
    virtual ~SocialAnalyticsBackend() = default;

    virtual bool isInitialized() const = 0;
    // Starts the SDK; onInitialized follows (isInitialized tells whether it worked). onHide is
    // called with false when the SDK's own screens cover the game and true when it shows again.
    virtual void initialize(std::function<void()> onInitialized,
                            std::function<void(bool isGameShown)> onHide) = 0;
    virtual void activateApp() = 0;
    // One app event: a name, an optional value to sum and text parameters.
    virtual void logAppEvent(const std::string& name, std::optional<float> valueToSum,
                             const std::map<std::string, std::string>& parameters) = 0;
};

// The active social analytics backend.
class SocialAnalytics {
  public:
    // A SandboxSocialAnalytics until useBackend installs another.
    static SocialAnalyticsBackend& backend();
    // Replaces (and destroys) the active backend; nullptr goes back to a fresh sandbox.
    static void useBackend(std::unique_ptr<SocialAnalyticsBackend> backend);
};

}  // namespace platform
