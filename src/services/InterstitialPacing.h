#pragma once

#include <optional>

// How often interstitials may show in one session (one run of the game), paced so that a player
// accepts them: at most one in "interstitial_level_ends" level ends (3) and
// "interstitial_min_seconds" of real time apart (120), none in the first three minutes of the
// game's first launch, and none at a quick retry: REPLAY after a catch that came within 30 s of
// play resuming after the previous level end.
class InterstitialPacing {
  public:
    static constexpr double kFirstLaunchSeconds = 180;
    static constexpr double kQuickRetrySeconds = 30;

    // The game has started: a new session, the first launch when the store has seen none.
    static void StartSession();
    // A level end is being left, by REPLAY after a catch or otherwise: counts it and says
    // whether it may show an interstitial.
    static bool LevelEndMayShowAd(bool replayAfterCatch);
    // An interstitial is showing now.
    static void AdShown();
    // The interstitial of a level end has closed or failed: play resumes now.
    static void BreakEnded();
    // A new session of a game launched before: no level ends and no interstitial yet.
    static void ResetSession();

  private:
    static inline int levelEndsSinceAd = 0;
    static inline std::optional<double> lastAdAt;
    static inline std::optional<double> lastLevelEndAt;  // or the end of its break
    static inline double sessionStartAt = 0;
    static inline bool firstLaunch = false;
};
