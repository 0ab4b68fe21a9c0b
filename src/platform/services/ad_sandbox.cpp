#include "platform/services/ad_sandbox.h"

#include <cstdio>

#include "platform/app/trace.h"
#include "platform/services/service_timers.h"

namespace platform {

namespace {

const char* formatName(AdFormat format) {
    return format == AdFormat::Interstitial ? "interstitial" : "rewarded";
}

void traceAd(const char* call, std::vector<TraceField> fields = {}) {
    fields.insert(fields.begin(), TraceField{"call", std::string(call)});
    Trace::write("ad", fields);
}

void traceAd(const char* call, AdFormat format, std::vector<TraceField> fields = {}) {
    fields.insert(fields.begin(), TraceField{"format", std::string(formatName(format))});
    traceAd(call, std::move(fields));
}

}  // namespace

SandboxAdMediation::SandboxAdMediation(Options options) : options_(options) {}

void SandboxAdMediation::failLoads(AdFormat format, std::optional<int> code) {
    slot(format).failLoadCode = code;
}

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

void SandboxAdMediation::createBanner(const std::string& adUnitId) {
    traceAd("banner_create");
    later(options_.loadSeconds, [this, adUnitId] {
        traceAd("banner_loaded");
        bannerLoaded.raise(adUnitId);
    });
}

void SandboxAdMediation::setBannerBackgroundColor(const std::string&, glm::vec4 colour) {
    char text[64];
    std::snprintf(text, sizeof text, "%g,%g,%g,%g", colour.r, colour.g, colour.b, colour.a);
    traceAd("banner_background", {{"colour", std::string(text)}});
}

void SandboxAdMediation::showBanner(const std::string&) {
    traceAd("banner_show");
    bannerShowing_ = true;
}

FullScreenAdEvents& SandboxAdMediation::events(AdFormat format) {
    if (format == AdFormat::Interstitial) return interstitial;
    return rewarded;
}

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
        const int code = slot.state != State::Ready ? kNotReadyCode : *slot.failDisplayCode;
        if (slot.state == State::Ready) slot.state = State::Empty;
        traceAd("display_failed", slot.format, {{"code", static_cast<long long>(code)}});
        events(slot.format).displayFailed.raise(adUnitId, code);
        return;
    }
    slot.state = State::Showing;
    const int generation = ++slot.generation;
    traceAd("displayed", slot.format);
    events(slot.format).displayed.raise(slot.adUnitId);
    if (slot.format == AdFormat::Interstitial) {
        later(options_.interstitialSeconds, [this, &slot, generation] {
            if (slot.generation == generation && slot.state == State::Showing) finishShow(slot);
        });
        return;
    }
    later(options_.rewardSeconds, [this, &slot, generation] {
        if (slot.generation != generation || slot.state != State::Showing) return;
        traceAd("reward", slot.format);
        rewarded.rewardReceived.raise(slot.adUnitId);
        // A handler may have closed the ad already.
        if (slot.generation == generation && slot.state == State::Showing) finishShow(slot);
    });
}

void SandboxAdMediation::finishShow(Slot& slot) {
    slot.state = State::Empty;
    ++slot.generation;
    traceAd("hidden", slot.format);
    events(slot.format).hidden.raise(slot.adUnitId);
}

void SandboxAdMediation::later(double seconds, std::function<void()> work) {
    ServiceTimers::after(seconds, life_, std::move(work));
}

}  // namespace platform
