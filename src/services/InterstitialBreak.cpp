#include "services/InterstitialBreak.h"

#include "core/GameManager.h"
#include "platform/services/ad_mediation.h"
#include "services/AdsManager.h"
#include "services/InterstitialPacing.h"

REGISTER_COMPONENT(InterstitialBreak);

void InterstitialBreak::Reflect(platform::TypeBuilder<InterstitialBreak>& type) {
    type.field("adsManager", &InterstitialBreak::adsManager)
        .field("afterAd", &InterstitialBreak::afterAd)
        .field("isReplay", &InterstitialBreak::isReplay)
        .method("Show", &InterstitialBreak::Show);
}

void InterstitialBreak::Show() {
    // A second tap while the ad is up or about to be asked for starts no second break.
    if (waitingOn) return;
    // A level that ends without a win ends in a catch.
    const GameManager* gm = GameManager::instance.get();
    const bool afterCatch = gm && !gm->shouldEarnCurrentKey;
    const bool mayShow = InterstitialPacing::LevelEndMayShowAd(isReplay && afterCatch);
    ::AdsManager* ads = adsManager.get();
    if (!mayShow || !ads) {
        afterAd.Invoke();
        return;
    }
    waitingOn = ads;
    ads->CallbackEvent.listeners().add(this, &InterstitialBreak::OnAdEnded);
    // Only an ad that really came up starts the wait until the next one.
    platform::AdMediation::backend().interstitial.displayed.add(this,
                                                                &InterstitialBreak::OnAdDisplayed);
    // Answers through CallbackEvent, at once when no ad is ready.
    ads->ShowInterstitial();
}

void InterstitialBreak::OnAdDisplayed(const std::string&) {
    InterstitialPacing::AdShown();
}

void InterstitialBreak::OnAdEnded() {
    stopWaiting();
    InterstitialPacing::BreakEnded();
    afterAd.Invoke();
}

void InterstitialBreak::onDestroy() {
    stopWaiting();
}

void InterstitialBreak::stopWaiting() {
    platform::AdMediation::backend().interstitial.displayed.remove(
        this, &InterstitialBreak::OnAdDisplayed);
    if (::AdsManager* ads = waitingOn.get())
        ads->CallbackEvent.listeners().remove(this, &InterstitialBreak::OnAdEnded);
    waitingOn = nullptr;
}
