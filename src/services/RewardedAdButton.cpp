#include "services/RewardedAdButton.h"

#include "services/AdsManager.h"

REGISTER_COMPONENT(RewardedAdButton);

void RewardedAdButton::Reflect(platform::TypeBuilder<RewardedAdButton>& type) {
    type.field("adsManager", &RewardedAdButton::adsManager)
        .field("placement", &RewardedAdButton::placement)
        .field("onReward", &RewardedAdButton::onReward)
        .method("Show", &RewardedAdButton::Show);
}

void RewardedAdButton::Show() {
    ::AdsManager* ads = adsManager.get();
    if (!ads) return;
    // CallbackEvent comes for a rewarded ad only with its reward; an ad closed early leaves the
    // listener in place for the next try, so it is added once.
    if (!waitingOn) {
        waitingOn = ads;
        ads->CallbackEvent.listeners().add(this, &RewardedAdButton::OnRewardGranted);
    }
    ads->ShowRewardedAd(placement);
}

void RewardedAdButton::OnRewardGranted() {
    stopWaiting();
    onReward.Invoke();
}

void RewardedAdButton::onDestroy() {
    stopWaiting();
}

void RewardedAdButton::stopWaiting() {
    if (::AdsManager* ads = waitingOn.get())
        ads->CallbackEvent.listeners().remove(this, &RewardedAdButton::OnRewardGranted);
    waitingOn = nullptr;
}
