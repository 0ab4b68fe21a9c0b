#pragma once

#include <optional>

// How often interstitials may show in one session (one run of the game): never before the
// session's second level end, and never within 60 s of real time of the last one. The settings
// "interstitial_first_level_end" and "interstitial_min_seconds" change both.
class InterstitialPacing {
  public:
    // A level end is being left: counts it and says whether it may show an interstitial.
    static bool LevelEndMayShowAd();
    // An interstitial is showing now.
    static void AdShown();
    // A new session: no level ends and no interstitial yet.
    static void ResetSession();

  private:
    static inline int levelEnds = 0;
    static inline std::optional<double> lastAdAt;
};
