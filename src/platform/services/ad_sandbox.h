#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/ad_mediation.h"
#include "platform/services/sandbox_screen.h"

namespace platform {

enum class AdFormat { Interstitial, Rewarded };

// What the sandbox answers when a full-screen ad kind is loaded and shown.
enum class AdFill {
    Fill,            // loads succeed and the ads show
    NoFill,          // every load fails with kNoFillCode
    DisplayFailure,  // loads succeed, every show fails with kDisplayFailureCode
};

struct ServiceSettings;

// The shipped ad backend: no network, test ads only. Loads answer after a delay of real time.
// A shown ad is a screen of its own over the game, labelled as a test ad: the interstitial's
// close button ("AdCloseButton") appears after a countdown; the rewarded ad can be closed at any
// time, grants its reward once its countdown has run and stays until closed; "AdLearnMore" is a
// click on the ad. The banner is a black strip at the bottom of the screen. The consent question
// is a small panel with "ConsentAcceptButton" and "ConsentDeclineButton". Every call and answer
// is traced ("ad" {call, format...}); ad unit ids and the SDK key are not, only whether the key
// is set.
class SandboxAdMediation : public AdMediationBackend {
  public:
    struct Options {
        ConsentDialogState consentDialogState = ConsentDialogState::DoesNotApply;
        double initializeSeconds = 0.5;    // real time until `initialized`
        double loadSeconds = 1.0;          // real time until a load answers
        double interstitialSeconds = 3.0;  // real time until the interstitial can be closed
        double rewardSeconds = 5.0;        // real time of the rewarded countdown
        AdFill interstitialFill = AdFill::Fill;
        AdFill rewardedFill = AdFill::Fill;
    };

    // The behaviour the settings choose; a value that names no behaviour is reported and the
    // default kept.
    static Options optionsFrom(const ServiceSettings& settings);

    SandboxAdMediation() : SandboxAdMediation(Options{}) {}
    explicit SandboxAdMediation(Options options);

    // Every later load of the format fails with this error code; nullopt makes loads succeed.
    void failLoads(AdFormat format, std::optional<int> code);
    // Every later show of the format fails with this error code; nullopt makes shows succeed.
    void failDisplays(AdFormat format, std::optional<int> code);
    // The player closes the full-screen ad on show (as its close button does); a rewarded one
    // closed before its countdown has run grants nothing.
    void closeAd();
    // The player taps the full-screen ad on show.
    void clickAd();
    bool isShowing(AdFormat format) const;
    bool isBannerShowing() const { return bannerShowing_; }

    // Shown while nothing was ready to show.
    static constexpr int kNotReadyCode = -24;
    static constexpr int kNoFillCode = 204;
    static constexpr int kDisplayFailureCode = -23;

    void setSdkKey(const std::string& key) override;
    void initialize() override;
    void setIsAgeRestrictedUser(bool restricted) override;
    void setHasUserConsent(bool consent) override;
    void loadInterstitial(const std::string& adUnitId) override;
    bool isInterstitialReady(const std::string& adUnitId) const override;
    void showInterstitial(const std::string& adUnitId) override;
    void loadRewardedAd(const std::string& adUnitId) override;
    bool isRewardedAdReady(const std::string& adUnitId) const override;
    void showRewardedAd(const std::string& adUnitId) override;
    void createBanner(const std::string& adUnitId) override;
    void setBannerBackgroundColor(const std::string& adUnitId, glm::vec4 colour) override;
    void showBanner(const std::string& adUnitId) override;
    void showConsentDialog(std::function<void(bool)> answered) override;

  private:
    enum class State { Empty, Loading, Ready, Showing };
    struct Slot {
        explicit Slot(AdFormat kind) : format(kind) {}
        AdFormat format;
        State state = State::Empty;
        std::string adUnitId;
        // Answers of a request that a later one replaced are dropped.
        int generation = 0;
        std::optional<int> failLoadCode;
        std::optional<int> failDisplayCode;
    };

    Slot& slot(AdFormat format) {
        return format == AdFormat::Interstitial ? interstitial_ : rewarded_;
    }
    const Slot& slot(AdFormat format) const {
        return format == AdFormat::Interstitial ? interstitial_ : rewarded_;
    }
    FullScreenAdEvents& events(AdFormat format);
    void load(Slot& slot, const std::string& adUnitId);
    void show(Slot& slot, const std::string& adUnitId);
    void finishShow(Slot& slot);
    void openAdScreen(Slot& slot, int generation);
    void countDown(Slot& slot, int generation, double endsAt);
    void paintBanner();
    void later(double seconds, std::function<void()> work);

    Options options_;
    Slot interstitial_{AdFormat::Interstitial};
    Slot rewarded_{AdFormat::Rewarded};
    bool bannerShowing_ = false;
    glm::vec4 bannerColour_{0, 0, 0, 1};
    SandboxScreen adScreen_;
    SandboxScreen bannerScreen_;
    SandboxScreen consentScreen_;
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

}  // namespace platform
