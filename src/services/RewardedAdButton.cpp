/*
 * Follows one rewarded ad from tap to outcome. Show attaches temporary handlers for reward, close
 * and display failure, and the first of these to arrive detaches them all through stopWaiting, so
 * one request pays out at most once.
 */
#include "services/RewardedAdButton.h"

#include "platform/services/ad_mediation.h"
#include "services/AdsManager.h"

REGISTER_COMPONENT(RewardedAdButton);

void RewardedAdButton::Reflect(platform::TypeBuilder<RewardedAdButton>& type) {
    type.field("adsManager", &RewardedAdButton::adsManager)
        .field("placement", &RewardedAdButton::placement)
        .field("onReward", &RewardedAdButton::onReward)
        .field("noAdNotice", &RewardedAdButton::noAdNotice)
        .field("noticeSeconds", &RewardedAdButton::noticeSeconds)
        .method("Show", &RewardedAdButton::Show)
        .method("HideNoAdNotice", &RewardedAdButton::HideNoAdNotice);
}

void RewardedAdButton::Show() {
    ::AdsManager* ads = adsManager.get();
    if (!ads) {
        ShowNoAdNotice();
        return;
    }
    // CallbackEvent is shared with the interstitial: it means this reward only while the
    // rewarded ad asked for here is up. With none ready the ads manager just logs it.
    platform::AdMediationBackend& sdk = platform::AdMediation::backend();
    // Read before the show request, which may itself change readiness; the notice below depends on
    // the state at the tap.
    const bool ready = sdk.isRewardedAdReady(ads->RewardedAdUnitId);
    // A further tap while waiting attaches nothing, so the reward is not raised twice.
    if (!waitingOn && ready) {
        waitingOn = ads;
        ads->CallbackEvent.listeners().add(this, &RewardedAdButton::OnRewardGranted);
        sdk.rewarded.hidden.add(this, &RewardedAdButton::OnAdGone);
        sdk.rewarded.displayFailed.add(this, &RewardedAdButton::OnAdFailed);
    }
    ads->ShowRewardedAd(placement);
    if (!ready) ShowNoAdNotice();
}

void RewardedAdButton::OnRewardGranted() {
    // Detaching comes first, so a listener of onReward may start a new request without its
    // handlers being removed afterwards.
    stopWaiting();
    onReward.Invoke();
}

void RewardedAdButton::OnAdGone(const std::string&) {
    stopWaiting();
}

void RewardedAdButton::OnAdFailed(const std::string&, int) {
    stopWaiting();
    ShowNoAdNotice();
}

void RewardedAdButton::ShowNoAdNotice() {
    platform::GameObject* notice = noAdNotice.get();
    if (!notice) return;
    notice->setActive(true);
    // Restarts the countdown: with 3 seconds, taps at 0 and 2 hide the notice at 5, not at 3.
    cancelCall("HideNoAdNotice");
    callLater("HideNoAdNotice", noticeSeconds);
}

void RewardedAdButton::HideNoAdNotice() {
    if (platform::GameObject* notice = noAdNotice.get()) notice->setActive(false);
}

void RewardedAdButton::onDestroy() {
    stopWaiting();
}

void RewardedAdButton::stopWaiting() {
    platform::AdMediationBackend& sdk = platform::AdMediation::backend();
    sdk.rewarded.hidden.remove(this, &RewardedAdButton::OnAdGone);
    sdk.rewarded.displayFailed.remove(this, &RewardedAdButton::OnAdFailed);
    // The reference is empty when nothing is awaited or the ads manager is gone, so this can run
    // at any time, including from onDestroy.
    if (::AdsManager* ads = waitingOn.get())
        ads->CallbackEvent.listeners().remove(this, &RewardedAdButton::OnRewardGranted);
    waitingOn = nullptr;
}
