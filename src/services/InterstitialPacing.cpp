/*
 * Decides at each level end whether an interstitial may show, from static counters and times that
 * last for one run. Asking also counts the level end, so it must be done exactly once per end.
 */
#include "services/InterstitialPacing.h"

#include "core/PreferenceManager.h"
#include "platform/loop/time.h"
#include "platform/services/service_settings.h"

void InterstitialPacing::StartSession() {
    // Must come first, as it clears firstLaunch.
    ResetSession();
    firstLaunch = PreferenceManager::HasLaunchedBefore() == 0;
    if (firstLaunch) PreferenceManager::HasLaunchedBefore(1);
}

bool InterstitialPacing::LevelEndMayShowAd(bool replayAfterCatch) {
    const platform::ServiceSettings& settings = platform::ServiceSettings::current();
    const double levelEndsPerAd = platform::ServiceSettings::number(
        settings.interstitialLevelEnds, "interstitial_level_ends", 3, 1);
    const double minSeconds = platform::ServiceSettings::number(settings.interstitialMinSeconds,
                                                                "interstitial_min_seconds", 120, 0);
    const double now = platform::Time::unscaledTime();
    // Worked out before lastLevelEndAt is overwritten, or the gap would always be 0. A previous
    // end at 100 s and a retry at 125 s give 25, which is quick.
    const bool quickRetry =
        replayAfterCatch && lastLevelEndAt && now - *lastLevelEndAt < kQuickRetrySeconds;
    // Refused level ends count too, so an ad held back by time can show at the next end.
    ++levelEndsSinceAd;
    lastLevelEndAt = now;
    if (firstLaunch && now - sessionStartAt < kFirstLaunchSeconds) return false;
    if (quickRetry || levelEndsSinceAd < levelEndsPerAd) return false;
    return !lastAdAt || now - *lastAdAt >= minSeconds;
}

void InterstitialPacing::AdShown() {
    lastAdAt = platform::Time::unscaledTime();
    levelEndsSinceAd = 0;
}

void InterstitialPacing::BreakEnded() {
    lastLevelEndAt = platform::Time::unscaledTime();
}

void InterstitialPacing::ResetSession() {
    levelEndsSinceAd = 0;
    lastAdAt.reset();
    lastLevelEndAt.reset();
    sessionStartAt = platform::Time::unscaledTime();
    firstLaunch = false;
}
