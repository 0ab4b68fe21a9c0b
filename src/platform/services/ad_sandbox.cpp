/*
 * Imitates an ad SDK with timers and test screens. Each full-screen format has one slot, which a
 * load takes through Loading to Ready and a show takes to Showing and, once closed, to Empty.
 * Loading, showing and closing each raise the slot's generation, so a timer holding an older
 * number does nothing. Both formats share one ad screen, so a show is refused while either is up.
 * State is changed before the matching event is raised, so handlers see the new state.
 */
#include "platform/services/ad_sandbox.h"

#include <cmath>
#include <cstdio>

#include "platform/app/log.h"
#include "platform/app/trace.h"
#include "platform/loop/time.h"
#include "platform/object/game_object.h"
#include "platform/services/service_settings.h"
#include "platform/services/service_timers.h"
#include "platform/ui/image.h"

namespace platform {

namespace {

const char* formatName(AdFormat format) {
    return format == AdFormat::Interstitial ? "interstitial" : "rewarded";
}

void traceAd(const char* call, std::vector<TraceField> fields = {}) {
    fields.insert(fields.begin(), TraceField{"call", std::string(call)});
    Trace::write("ad", fields);
}

// Puts the format before the extra fields, then the other overload puts the call before that: a
// failed load is written as call, format, code.
void traceAd(const char* call, AdFormat format, std::vector<TraceField> fields = {}) {
    fields.insert(fields.begin(), TraceField{"format", std::string(formatName(format))});
    traceAd(call, std::move(fields));
}

constexpr const char* kAdScreen = "prefabs/ads/TestAd.json";
constexpr const char* kBannerScreen = "prefabs/ads/TestBanner.json";
constexpr const char* kConsentScreen = "prefabs/ads/ConsentQuestion.json";

// An empty text means fill and is not logged; an unknown text also means fill but is logged with
// its key.
AdFill fillFrom(const std::string& text, const char* key) {
    if (text.empty() || text == "fill") return AdFill::Fill;
    if (text == "no_fill") return AdFill::NoFill;
    if (text == "display_failure") return AdFill::DisplayFailure;
    logError(std::string("settings: \"") + key +
             "\" is not fill, no_fill or display_failure; fill is used");
    return AdFill::Fill;
}

// Fill leaves both codes alone. NoFill makes the load itself fail, while DisplayFailure lets the
// ad become ready and fails it only when shown.
void applyFill(AdFill fill, std::optional<int>& loadCode, std::optional<int>& displayCode) {
    if (fill == AdFill::NoFill) loadCode = SandboxAdMediation::kNoFillCode;
    if (fill == AdFill::DisplayFailure) displayCode = SandboxAdMediation::kDisplayFailureCode;
}

}  // namespace

SandboxAdMediation::Options SandboxAdMediation::optionsFrom(const ServiceSettings& settings) {
    Options options;
    options.interstitialFill = fillFrom(settings.adSandboxInterstitial, "ad_sandbox_interstitial");
    options.rewardedFill = fillFrom(settings.adSandboxRewarded, "ad_sandbox_rewarded");
    options.loadSeconds = ServiceSettings::number(
        settings.adSandboxLoadSeconds, "ad_sandbox_load_seconds", options.loadSeconds, 0);
    const std::string& consent = settings.adSandboxConsent;
    // Only "applies" changes the state; every other text keeps the default from Options.
    if (consent == "applies") {
        options.consentDialogState = ConsentDialogState::Applies;
    } else if (!consent.empty() && consent != "does_not_apply") {
        logError(
            "settings: \"ad_sandbox_consent\" is not applies or does_not_apply; "
            "does_not_apply is used");
    }
    return options;
}

SandboxAdMediation::SandboxAdMediation(Options options) : options_(options) {
    // The settings fill the same fields that failLoads() and failDisplays() write, so a later call
    // to either overrides them.
    applyFill(options_.interstitialFill, interstitial_.failLoadCode, interstitial_.failDisplayCode);
    applyFill(options_.rewardedFill, rewarded_.failLoadCode, rewarded_.failDisplayCode);
}

// The code is read when the load's timer fires, so this also decides a load already under way. An
// empty optional lets loads succeed again.
void SandboxAdMediation::failLoads(AdFormat format, std::optional<int> code) {
    slot(format).failLoadCode = code;
}

// The code is read at show time, so it affects an ad that is already ready.
void SandboxAdMediation::failDisplays(AdFormat format, std::optional<int> code) {
    slot(format).failDisplayCode = code;
}

void SandboxAdMediation::closeAd() {
    for (Slot* showing : {&interstitial_, &rewarded_})
        if (showing->state == State::Showing) finishShow(*showing);
}

void SandboxAdMediation::clickAd() {
    for (Slot* showing : {&interstitial_, &rewarded_}) {
        if (showing->state != State::Showing) continue;
        traceAd("clicked", showing->format);
        events(showing->format).clicked.raise(showing->adUnitId);
    }
}

bool SandboxAdMediation::isShowing(AdFormat format) const {
    return slot(format).state == State::Showing;
}

void SandboxAdMediation::setSdkKey(const std::string& key) {
    // Only whether a key was given goes to the trace, not the key itself.
    traceAd("set_sdk_key", {{"key", std::string(key.empty() ? "not set" : "set")}});
}

void SandboxAdMediation::initialize() {
    traceAd("initialize");
    later(options_.initializeSeconds, [this] {
        traceAd("initialized");
        initialized.raise(AdSdkConfiguration{options_.consentDialogState});
    });
}

void SandboxAdMediation::setIsAgeRestrictedUser(bool restricted) {
    traceAd("set_age_restricted", {{"value", restricted}});
}

void SandboxAdMediation::setHasUserConsent(bool consent) {
    traceAd("set_consent", {{"value", consent}});
}

void SandboxAdMediation::loadInterstitial(const std::string& adUnitId) {
    load(interstitial_, adUnitId);
}

// The id is ignored because a format has one slot: the answer is about the unit loaded last.
bool SandboxAdMediation::isInterstitialReady(const std::string&) const {
    return interstitial_.state == State::Ready;
}

void SandboxAdMediation::showInterstitial(const std::string& adUnitId) {
    show(interstitial_, adUnitId);
}

void SandboxAdMediation::loadRewardedAd(const std::string& adUnitId) {
    load(rewarded_, adUnitId);
}

bool SandboxAdMediation::isRewardedAdReady(const std::string&) const {
    return rewarded_.state == State::Ready;
}

void SandboxAdMediation::showRewardedAd(const std::string& adUnitId) {
    show(rewarded_, adUnitId);
}

// Only announces the banner; its screen opens in showBanner(). The fill options do not apply here.
void SandboxAdMediation::createBanner(const std::string& adUnitId) {
    traceAd("banner_create");
    later(options_.loadSeconds, [this, adUnitId] {
        traceAd("banner_loaded");
        bannerLoaded.raise(adUnitId);
    });
}

void SandboxAdMediation::setBannerBackgroundColor(const std::string&, glm::vec4 colour) {
    char text[64];
    // Four floats in %g form take at most 12 characters each, so with commas and the terminator 52
    // of the 64 bytes are used.
    std::snprintf(text, sizeof text, "%g,%g,%g,%g", colour.r, colour.g, colour.b, colour.a);
    traceAd("banner_background", {{"colour", std::string(text)}});
    bannerColour_ = colour;
    paintBanner();
}

// Does nothing while the strip cannot be found. It runs both when a colour arrives and after the
// screen opens, so the two may come in either order.
void SandboxAdMediation::paintBanner() {
    if (GameObject* strip = bannerScreen_.find("AdBanner"))
        if (Image* image = strip->getComponent<Image>()) image->colour = bannerColour_;
}

void SandboxAdMediation::showBanner(const std::string&) {
    traceAd("banner_show");
    bannerShowing_ = true;
    if (bannerScreen_.isOpen()) return;
    if (bannerScreen_.open(kBannerScreen, false)) paintBanner();
}

void SandboxAdMediation::showConsentDialog(std::function<void(bool)> answered) {
    traceAd("consent_dialog");
    if (!consentScreen_.open(kConsentScreen, true)) return;
    // Each button's handler holds its own copy of the answer: true for accept, false for decline.
    for (const bool given : {true, false}) {
        consentScreen_.onClick(
            given ? "ConsentPanel/ConsentAcceptButton" : "ConsentPanel/ConsentDeclineButton",
            [this, given, answered] {
                consentScreen_.close();
                traceAd("consent_answer", {{"value", given}});
                if (answered) answered(given);
            });
    }
}

FullScreenAdEvents& SandboxAdMediation::events(AdFormat format) {
    if (format == AdFormat::Interstitial) return interstitial;
    return rewarded;
}

// A new load while one is running or ready starts over. If the first took generation 4 and the
// second 5, the first timer finds 5 and returns, so only the second answers.
void SandboxAdMediation::load(Slot& slot, const std::string& adUnitId) {
    // An ad on show is not replaced; its end is the moment to load the next.
    if (slot.state == State::Showing) return;
    traceAd("load", slot.format);
    slot.state = State::Loading;
    slot.adUnitId = adUnitId;
    const int generation = ++slot.generation;
    later(options_.loadSeconds, [this, &slot, generation] {
        if (slot.generation != generation || slot.state != State::Loading) return;
        if (slot.failLoadCode) {
            slot.state = State::Empty;
            traceAd("load_failed", slot.format,
                    {{"code", static_cast<long long>(*slot.failLoadCode)}});
            events(slot.format).loadFailed.raise(slot.adUnitId, *slot.failLoadCode);
            return;
        }
        slot.state = State::Ready;
        traceAd("loaded", slot.format);
        events(slot.format).loaded.raise(slot.adUnitId);
    });
}

void SandboxAdMediation::show(Slot& slot, const std::string& adUnitId) {
    traceAd("show", slot.format);
    if (slot.state != State::Ready || slot.failDisplayCode) {
        // Not being ready takes precedence over a set failure code. The optional is read only for
        // a ready slot, which gets into this branch only when it holds a value.
        const int code = slot.state != State::Ready ? kNotReadyCode : *slot.failDisplayCode;
        // A ready ad that fails to display is used up and must be loaded again. A slot still
        // loading keeps its state, so its load goes on.
        if (slot.state == State::Ready) slot.state = State::Empty;
        traceAd("display_failed", slot.format, {{"code", static_cast<long long>(code)}});
        events(slot.format).displayFailed.raise(adUnitId, code);
        return;
    }
    // One full-screen ad at a time; the ready one stays for later.
    if (interstitial_.state == State::Showing || rewarded_.state == State::Showing) {
        traceAd("display_failed", slot.format,
                {{"code", static_cast<long long>(kDisplayFailureCode)}});
        events(slot.format).displayFailed.raise(adUnitId, kDisplayFailureCode);
        return;
    }
    const int generation = ++slot.generation;
    if (!adScreen_.open(kAdScreen, true)) {
        slot.state = State::Empty;
        traceAd("display_failed", slot.format,
                {{"code", static_cast<long long>(kDisplayFailureCode)}});
        events(slot.format).displayFailed.raise(adUnitId, kDisplayFailureCode);
        return;
    }
    // Must come before openAdScreen(), whose timers do their work only while the slot is Showing.
    slot.state = State::Showing;
    openAdScreen(slot, generation);
    traceAd("displayed", slot.format);
    events(slot.format).displayed.raise(slot.adUnitId);
}

void SandboxAdMediation::openAdScreen(Slot& slot, int generation) {
    const bool isRewarded = slot.format == AdFormat::Rewarded;
    adScreen_.setText("AdTitle", isRewarded ? "Test rewarded ad" : "Test interstitial");
    adScreen_.onClick("AdCloseButton", [this] { closeAd(); });
    adScreen_.onClick("AdLearnMore", [this] { clickAd(); });
    // A rewarded ad may be closed at once, giving up its reward.
    adScreen_.setActive("AdCloseButton", isRewarded);
    const double seconds = isRewarded ? options_.rewardSeconds : options_.interstitialSeconds;
    // The end is passed as a fixed moment, so each tick measures what is left from the clock and
    // delays do not add up.
    countDown(slot, generation, Time::unscaledTime() + seconds);
    later(seconds, [this, &slot, generation] {
        // Closing a rewarded ad early has raised the generation by now, so this returns and no
        // reward is given.
        if (slot.generation != generation || slot.state != State::Showing) return;
        // Passing the present moment as the end leaves zero seconds, which writes the final text
        // whether or not the last tick has run.
        countDown(slot, generation, Time::unscaledTime());
        if (slot.format == AdFormat::Interstitial) {
            adScreen_.setActive("AdCloseButton", true);
            traceAd("close_shown", slot.format);
            return;
        }
        traceAd("reward", slot.format);
        // The ad stays on show after the reward; hidden follows when it is closed.
        rewarded.rewardReceived.raise(slot.adUnitId);
    });
}

// Writes the seconds left on the ad's screen once a second until they run out.
void SandboxAdMediation::countDown(Slot& slot, int generation, double endsAt) {
    const bool isRewarded = slot.format == AdFormat::Rewarded;
    const double left = endsAt - Time::unscaledTime();
    if (left <= 1e-6) {
        adScreen_.setText("AdCountdown", isRewarded ? "Reward granted!" : "");
        return;
    }
    // Rounds up, with a small allowance so that rounding error in a time just above 5 does not
    // show 6.
    const int seconds = static_cast<int>(std::ceil(left - 1e-6));
    adScreen_.setText("AdCountdown",
                      (isRewarded ? "Reward in " : "Close in ") + std::to_string(seconds));
    // Waits until the next whole second is left: with 4.3 left it shows 5 and waits 0.3, then
    // shows 4. At 1 it stops, and the timer in openAdScreen() writes the last text.
    later(left - (seconds - 1), [this, &slot, generation, endsAt, seconds] {
        if (slot.generation == generation && slot.state == State::Showing && seconds > 1)
            countDown(slot, generation, endsAt);
    });
}

void SandboxAdMediation::finishShow(Slot& slot) {
    // Both changes come before the event, so a hidden handler can load the next ad at once, and
    // the old countdown and reward timers are already stale.
    slot.state = State::Empty;
    ++slot.generation;
    // The game comes back (time, sounds, input) before it hears that the ad has closed.
    adScreen_.close();
    traceAd("hidden", slot.format);
    events(slot.format).hidden.raise(slot.adUnitId);
}

// Every delay in this class passes through here, so all timers are registered with the same life_.
void SandboxAdMediation::later(double seconds, std::function<void()> work) {
    ServiceTimers::after(seconds, life_, std::move(work));
}

}  // namespace platform
