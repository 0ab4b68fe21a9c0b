#pragma once

#include <string>

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/object/scene_event.h"
#include "platform/services/ad_mediation.h"

class TimeManager;

// The persistent ads component: starts the ad SDK, settles consent, keeps an interstitial, a
// rewarded ad and a bottom banner loaded, and reads the remote "zonerules" switch. The SDK key
// and the ad units come from the per-build settings, never from scene data.
class AdsManager : public platform::Component {
  public:
    platform::Ref<::TimeManager> timeManager;  // unused
    int AB_Zone_Rule = 0;  // the remote "zonerules"; non-zero turns zone rules on
    std::string SdkKey;
    std::string InterstitialAdUnitId;
    std::string RewardedAdUnitId;
    std::string BannerAdUnitId;
    // Raised when an interstitial request ends (no ad, failed or closed) and when a reward is
    // granted.
    platform::SceneEvent CallbackEvent;

    void onStart() override;
    void onDestroy() override;

    void OnVariablesUpdated();
    void InitializeAds();
    // Asks the SDK's consent question; the answer is remembered so it is asked once.
    void ShowConsentForm();
    void OnConsentGiven(bool IsGiven);
    void LoadInterstitial();
    void ShowInterstitial();
    void LoadRewardedAd();
    void ShowRewardedAd(const std::string& placement);

    static void Reflect(platform::TypeBuilder<AdsManager>& type);

  private:
    bool isBannerShowing = false;  // unused

    void OnSdkInitialized(const platform::AdSdkConfiguration& configuration);
    void OnInterstitialLoadedEvent(const std::string& adUnitId);
    void OnInterstitialFailedEvent(const std::string& adUnitId, int errorCode);
    void InterstitialFailedToDisplayEvent(const std::string& adUnitId, int errorCode);
    void OnInterstitialDismissedEvent(const std::string& adUnitId);
    void OnRewardedAdLoadedEvent(const std::string& adUnitId);
    void OnRewardedAdFailedEvent(const std::string& adUnitId, int errorCode);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, int errorCode);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId);
    void OnRewardedAdClickedEvent(const std::string& adUnitId);
    void OnRewardedAdDismissedEvent(const std::string& adUnitId);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId);
    void OnBannerAdLoadedEvent(const std::string& adUnitId);
    void subscribeInterstitial(bool subscribe);
    void subscribeRewarded(bool subscribe);
};
