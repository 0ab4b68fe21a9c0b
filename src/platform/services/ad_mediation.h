#pragma once

#include <functional>
#include <glm/vec4.hpp>
#include <memory>
#include <string>

#include "platform/object/event.h"

namespace platform {

// Whether the user must be asked for consent before ads are personalised.
enum class ConsentDialogState { Unknown, Applies, DoesNotApply };

// What the mediation SDK reports once it has started.
struct AdSdkConfiguration {
    ConsentDialogState consentDialogState = ConsentDialogState::Unknown;
};

// The answers about one full-screen ad kind; each passes the ad unit id, failures an error code.
struct FullScreenAdEvents {
    Event<const std::string&> loaded;
    Event<const std::string&, int> loadFailed;
    Event<const std::string&, int> displayFailed;
    Event<const std::string&> displayed;
    Event<const std::string&> clicked;
    Event<const std::string&> hidden;
};

struct RewardedAdEvents : FullScreenAdEvents {
    Event<const std::string&> rewardReceived;
};

// An ad-mediation SDK. Every answer comes later, on the main thread, through the events below;
// requests return at once. Main thread only.
class AdMediationBackend {
  public:
    virtual ~AdMediationBackend() = default;

    Event<const AdSdkConfiguration&> initialized;
    FullScreenAdEvents interstitial;
    RewardedAdEvents rewarded;
    Event<const std::string&> bannerLoaded;

    virtual void setSdkKey(const std::string& key) = 0;
    // Starts the SDK; `initialized` follows.
    virtual void initialize() = 0;
    virtual void setIsAgeRestrictedUser(bool restricted) = 0;
    virtual void setHasUserConsent(bool consent) = 0;

    virtual void loadInterstitial(const std::string& adUnitId) = 0;
    virtual bool isInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void showInterstitial(const std::string& adUnitId) = 0;

    virtual void loadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool isRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void showRewardedAd(const std::string& adUnitId) = 0;

    // A banner at the bottom centre of the screen, hidden until shown; `bannerLoaded` follows.
    virtual void createBanner(const std::string& adUnitId) = 0;
    virtual void setBannerBackgroundColor(const std::string& adUnitId, glm::vec4 colour) = 0;
    virtual void showBanner(const std::string& adUnitId) = 0;

    // Asks the user whether ads may use their data; `answered` gets the answer later.
    virtual void showConsentDialog(std::function<void(bool)> answered) = 0;
};

// The active ad-mediation backend.
class AdMediation {
  public:
    // A SandboxAdMediation until useBackend installs another.
    static AdMediationBackend& backend();
    // Replaces (and destroys) the active backend; nullptr goes back to a fresh sandbox.
    static void useBackend(std::unique_ptr<AdMediationBackend> backend);
};

}  // namespace platform
