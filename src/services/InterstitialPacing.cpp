/*
 * Decides whether a level end may show an interstitial, from a count of level ends and the real
 * time of the last ad, both static and so shared by all callers until ResetSession.
 */
#include "services/InterstitialPacing.h"

#include "platform/loop/time.h"
#include "platform/services/service_settings.h"

bool InterstitialPacing::LevelEndMayShowAd() {
    const platform::ServiceSettings& settings = platform::ServiceSettings::current();
    const double firstLevelEnd = platform::ServiceSettings::number(
        settings.interstitialFirstLevelEnd, "interstitial_first_level_end", 2, 1);
    const double minSeconds = platform::ServiceSettings::number(settings.interstitialMinSeconds,
                                                                "interstitial_min_seconds", 60, 0);
    ++levelEnds;
    // With a limit of 2, the first call counts to 1 and is refused; the refused end still counts,
    // so the second passes.
    if (levelEnds < firstLevelEnd) return false;
    // No ad yet means no wait. With 60 s and an ad at 100, a level end at 130 is refused and one
    // at 160 passes.
    return !lastAdAt || platform::Time::unscaledTime() - *lastAdAt >= minSeconds;
}

void InterstitialPacing::AdShown() {
    lastAdAt = platform::Time::unscaledTime();
}

void InterstitialPacing::ResetSession() {
    levelEnds = 0;
    lastAdAt.reset();
}
