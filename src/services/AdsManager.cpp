/*
 * Takes ads from start-up to display. The SDK is started with the configured key, and its answer
 * leads either to the consent question or straight to ad set-up. From then on the interstitial and
 * the rewarded ad keep themselves stocked: a failed load is tried again after a delay, and an ad
 * that closes or fails to display asks for the next one. Callers ask for an ad and learn the
 * outcome through CallbackEvent, which both formats share and which carries no ad id, so a
 * listener must attach only while its own request is open.
 */
#include "services/AdsManager.h"

#include <cctype>
#include <charconv>
#include <optional>

#include "core/PreferenceManager.h"
#include "core/TimeManager.h"
#include "platform/app/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/services/remote_config.h"
#include "platform/services/service_settings.h"
#include "services/InterstitialPacing.h"

using platform::AdMediation;

REGISTER_COMPONENT(AdsManager);

void AdsManager::Reflect(platform::TypeBuilder<AdsManager>& type) {
    // callLater finds its target by the string given to it, so ShowConsentForm, LoadInterstitial
    // and LoadRewardedAd must keep the same spelling here and in those calls.
    type.field("timeManager", &AdsManager::timeManager)
        .field("AB_Zone_Rule", &AdsManager::AB_Zone_Rule)
        .field("CallbackEvent", &AdsManager::CallbackEvent)
        .method("ShowConsentForm", &AdsManager::ShowConsentForm)
        .method("OnConsentGiven", &AdsManager::OnConsentGiven)
        .method("InitializeAds", &AdsManager::InitializeAds)
        .method("LoadInterstitial", &AdsManager::LoadInterstitial)
        .method("ShowInterstitial", &AdsManager::ShowInterstitial)
        .method("LoadRewardedAd", &AdsManager::LoadRewardedAd)
        .method("ShowRewardedAd", &AdsManager::ShowRewardedAd);
}

namespace {

void log(const std::string& text) {
    platform::logLine("QZ: " + text);
}

// A decimal 32-bit integer, optionally signed and surrounded by blanks; nothing else.
std::optional<int> parseInt(std::string_view text) {
    // isspace is undefined for negative values other than EOF, so a char is made unsigned first;
    // remote text may hold bytes above 127.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    // from_chars takes a minus but no plus, so "+5" is passed on as "5". "+-5" keeps its plus and
    // is therefore refused instead of being read as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12abc" stops early at the "a" and "3000000000" is out of
    // range for an int, so both give no value rather than a partial one.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

void AdsManager::onStart() {
    // The ads service starts once a run: the session the interstitials are paced in.
    InterstitialPacing::StartSession();
    const platform::ServiceSettings& settings = platform::ServiceSettings::current();
    // Filled before the SDK starts, because its answer can lead to InitializeAds, which loads by
    // these ids.
    SdkKey = settings.adSdkKey;
    InterstitialAdUnitId = settings.interstitialAdUnitId;
    RewardedAdUnitId = settings.rewardedAdUnitId;
    BannerAdUnitId = settings.bannerAdUnitId;

    platform::AdMediationBackend& sdk = AdMediation::backend();
    // Both handlers are attached before initialize() and fetch(), so an answer that arrives during
    // those calls is not missed.
    sdk.initialized.add(this, &AdsManager::OnSdkInitialized);
    platform::RemoteConfig::backend().variablesUpdated.add(this, &AdsManager::OnVariablesUpdated);
    sdk.setSdkKey(SdkKey);
    sdk.initialize();
    // The remote variables come with the SDK's start.
    platform::RemoteConfig::backend().fetch();
    sdk.setIsAgeRestrictedUser(false);
}

// Detaches every handler this component can have attached, even if consent was never settled and
// InitializeAds never ran; removing a handler that is not there has to stay harmless, as
// InitializeAds relies on that too.
void AdsManager::onDestroy() {
    platform::AdMediationBackend& sdk = AdMediation::backend();
    sdk.initialized.remove(this, &AdsManager::OnSdkInitialized);
    platform::RemoteConfig::backend().variablesUpdated.remove(this,
                                                              &AdsManager::OnVariablesUpdated);
    subscribeInterstitial(false);
    subscribeRewarded(false);
    sdk.bannerLoaded.remove(this, &AdsManager::OnBannerAdLoadedEvent);
}

void AdsManager::OnSdkInitialized(const platform::AdSdkConfiguration& configuration) {
    log("MAX SDK Initialized");
    if (configuration.consentDialogState == platform::ConsentDialogState::Applies) {
        // Where consent applies and was never asked, no ad is loaded yet: the question comes two
        // seconds later and OnConsentGiven then carries on with the set-up. A remembered answer is
        // handed to the SDK before the first load, with 1 as given and any other value as
        // declined.
        if (PreferenceManager::HasShownConsent() == 0) {
            callLater("ShowConsentForm", 2.0f);
            return;
        }
        AdMediation::backend().setHasUserConsent(PreferenceManager::ConsentState() == 1);
    }
    InitializeAds();
}

void AdsManager::OnVariablesUpdated() {
    const std::optional<std::string> text = platform::RemoteConfig::backend().variable("zonerules");
    // A missing variable becomes an empty text, which does not parse and gives 0, as does a text
    // like "on"; " 2 " gives 2. Each update overwrites the rule, so a variable that has gone
    // missing by then sets it back to 0.
    AB_Zone_Rule = parseInt(text.value_or("")).value_or(0);
    log("ZoneRules: " + std::to_string(AB_Zone_Rule));
}

void AdsManager::ShowConsentForm() {
    // The question may be answered after this component is gone.
    const platform::Ref<AdsManager> self = this;
    AdMediation::backend().showConsentDialog([self](bool given) {
        // "Asked" without its answer would never ask again and read as declined.
        const platform::PrefsBatch answer;
        // Both branches below store the answer while the batch is still open. If the component is
        // gone, only the store is written, and OnSdkInitialized passes the answer to the SDK at a
        // later start.
        PreferenceManager::HasShownConsent(1);
        if (self)
            self->OnConsentGiven(given);
        else
            PreferenceManager::ConsentState(given ? 1 : 0);
    });
}

void AdsManager::OnConsentGiven(bool IsGiven) {
    // The SDK hears the answer before InitializeAds asks for ads, so the first loads already go
    // out under it.
    AdMediation::backend().setHasUserConsent(IsGiven);
    PreferenceManager::ConsentState(IsGiven ? 1 : 0);
    InitializeAds();
}

void AdsManager::InitializeAds() {
    log("Calling InitializeAds()");
    platform::AdMediationBackend& sdk = AdMediation::backend();
    // Set-up may run twice (a consent answer after the SDK start): handlers are replaced, not
    // doubled, so each ad end raises CallbackEvent once.
    subscribeInterstitial(false);
    subscribeInterstitial(true);
    LoadInterstitial();
    subscribeRewarded(false);
    subscribeRewarded(true);
    LoadRewardedAd();
    // The banner is only created here; OnBannerAdLoadedEvent shows it once it has content.
    sdk.createBanner(BannerAdUnitId);
    sdk.setBannerBackgroundColor(BannerAdUnitId, {0, 0, 0, 1});
    sdk.bannerLoaded.remove(this, &AdsManager::OnBannerAdLoadedEvent);
    sdk.bannerLoaded.add(this, &AdsManager::OnBannerAdLoadedEvent);
}

// The two halves must list the same events. One that is added but not removed would be handled
// twice after a second set-up and would still point at this component after its destruction.
void AdsManager::subscribeInterstitial(bool subscribe) {
    platform::FullScreenAdEvents& events = AdMediation::backend().interstitial;
    if (subscribe) {
        events.loaded.add(this, &AdsManager::OnInterstitialLoadedEvent);
        events.loadFailed.add(this, &AdsManager::OnInterstitialFailedEvent);
        events.displayFailed.add(this, &AdsManager::InterstitialFailedToDisplayEvent);
        events.hidden.add(this, &AdsManager::OnInterstitialDismissedEvent);
        return;
    }
    events.loaded.remove(this, &AdsManager::OnInterstitialLoadedEvent);
    events.loadFailed.remove(this, &AdsManager::OnInterstitialFailedEvent);
    events.displayFailed.remove(this, &AdsManager::InterstitialFailedToDisplayEvent);
    events.hidden.remove(this, &AdsManager::OnInterstitialDismissedEvent);
}

void AdsManager::subscribeRewarded(bool subscribe) {
    platform::RewardedAdEvents& events = AdMediation::backend().rewarded;
    if (subscribe) {
        events.loaded.add(this, &AdsManager::OnRewardedAdLoadedEvent);
        events.loadFailed.add(this, &AdsManager::OnRewardedAdFailedEvent);
        events.displayFailed.add(this, &AdsManager::OnRewardedAdFailedToDisplayEvent);
        events.displayed.add(this, &AdsManager::OnRewardedAdDisplayedEvent);
        events.clicked.add(this, &AdsManager::OnRewardedAdClickedEvent);
        events.hidden.add(this, &AdsManager::OnRewardedAdDismissedEvent);
        events.rewardReceived.add(this, &AdsManager::OnRewardedAdReceivedRewardEvent);
        return;
    }
    events.loaded.remove(this, &AdsManager::OnRewardedAdLoadedEvent);
    events.loadFailed.remove(this, &AdsManager::OnRewardedAdFailedEvent);
    events.displayFailed.remove(this, &AdsManager::OnRewardedAdFailedToDisplayEvent);
    events.displayed.remove(this, &AdsManager::OnRewardedAdDisplayedEvent);
    events.clicked.remove(this, &AdsManager::OnRewardedAdClickedEvent);
    events.hidden.remove(this, &AdsManager::OnRewardedAdDismissedEvent);
    events.rewardReceived.remove(this, &AdsManager::OnRewardedAdReceivedRewardEvent);
}

void AdsManager::LoadInterstitial() {
    AdMediation::backend().loadInterstitial(InterstitialAdUnitId);
}

// Each request ends in CallbackEvent. With an ad ready it comes later, from the dismissed or the
// display-failed handler; with none it is raised before this method returns, so a caller must
// attach its listener first. Nothing is loaded here, since those handlers and the load retry see
// to that.
void AdsManager::ShowInterstitial() {
    platform::AdMediationBackend& sdk = AdMediation::backend();
    if (sdk.isInterstitialReady(InterstitialAdUnitId)) {
        sdk.showInterstitial(InterstitialAdUnitId);
        return;
    }
    CallbackEvent.Invoke();
}

void AdsManager::LoadRewardedAd() {
    AdMediation::backend().loadRewardedAd(RewardedAdUnitId);
}

// Unlike the interstitial, a missing ad raises no CallbackEvent, because listeners would take it
// for a granted reward. A caller that must react to this case has to check readiness itself.
void AdsManager::ShowRewardedAd(const std::string&) {
    platform::AdMediationBackend& sdk = AdMediation::backend();
    if (sdk.isRewardedAdReady(RewardedAdUnitId)) {
        sdk.showRewardedAd(RewardedAdUnitId);
        return;
    }
    log("No Ads Available");
}

void AdsManager::OnInterstitialLoadedEvent(const std::string&) {
    log("Interstitial loaded");
}

void AdsManager::OnInterstitialFailedEvent(const std::string&, int errorCode) {
    log("Interstitial failed to load with error code: " + std::to_string(errorCode));
    // There is no limit on retries: as long as loads fail, for example without a network, a new
    // one follows three seconds after each failure.
    callLater("LoadInterstitial", 3.0f);
}

void AdsManager::InterstitialFailedToDisplayEvent(const std::string&, int errorCode) {
    log("Interstitial failed to display with error code: " + std::to_string(errorCode));
    // The caller is waiting to go on with the game, so a failed display has to release it just as
    // a closed ad does.
    CallbackEvent.Invoke();
    LoadInterstitial();
}

void AdsManager::OnInterstitialDismissedEvent(const std::string&) {
    log("Interstitial dismissed");
    // Listeners run before the next load is asked for, so whatever waited behind the ad continues
    // first.
    CallbackEvent.Invoke();
    LoadInterstitial();
}

void AdsManager::OnRewardedAdLoadedEvent(const std::string&) {
    log("Rewarded ad loaded");
}

void AdsManager::OnRewardedAdFailedEvent(const std::string&, int errorCode) {
    log("Rewarded ad failed to load with error code: " + std::to_string(errorCode));
    // Same endless three-second retry as for the interstitial, on its own, so one format failing
    // does not hold up the other.
    callLater("LoadRewardedAd", 3.0f);
}

void AdsManager::OnRewardedAdFailedToDisplayEvent(const std::string&, int errorCode) {
    log("Rewarded ad failed to display with error code: " + std::to_string(errorCode));
    // Only the next ad is loaded. CallbackEvent stays silent, or a listener would pay out for an
    // ad that was never seen.
    LoadRewardedAd();
}

void AdsManager::OnRewardedAdDisplayedEvent(const std::string&) {
    log("Rewarded ad displayed");
}

void AdsManager::OnRewardedAdClickedEvent(const std::string&) {
    log("Rewarded ad clicked");
}

void AdsManager::OnRewardedAdDismissedEvent(const std::string&) {
    log("Rewarded ad dismissed");
    // Closing alone grants nothing, so an ad left early only leads to the next load; the reward
    // has its own event below.
    LoadRewardedAd();
}

void AdsManager::OnRewardedAdReceivedRewardEvent(const std::string&) {
    log("Rewarded ad received reward");
    // The only place where a rewarded ad raises CallbackEvent. The next load is left to the
    // dismissed handler, as the ad may still be on screen.
    CallbackEvent.Invoke();
}

void AdsManager::OnBannerAdLoadedEvent(const std::string&) {
    log("OnBannerAdLoaded");
    // Runs for each banner load the SDK reports, so showing a banner that is already up must do no
    // harm.
    AdMediation::backend().showBanner(BannerAdUnitId);
}
