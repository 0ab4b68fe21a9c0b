#pragma once

#include <string>
#include <string_view>

namespace platform {

// The per-build settings of the outside services. Read from a JSON settings file (the path in
// SNEAKY_STINK_SETTINGS, else config/settings.json in the assets folder when present), each value
// overridden by its environment variable. A value never set stays empty and the sandboxes work
// without it. The values are never logged or traced; only whether each is set.
struct ServiceSettings {
    // Each value: its key in the file, then its environment variable.
    std::string adSdkKey;                 // ad_sdk_key, SNEAKY_STINK_AD_SDK_KEY
    std::string interstitialAdUnitId;     // interstitial_ad_unit, SNEAKY_STINK_INTERSTITIAL_AD_UNIT
    std::string rewardedAdUnitId;         // rewarded_ad_unit, SNEAKY_STINK_REWARDED_AD_UNIT
    std::string bannerAdUnitId;           // banner_ad_unit, SNEAKY_STINK_BANNER_AD_UNIT
    std::string attributionAndroidToken;  // attribution_android_token,
                                          // SNEAKY_STINK_ATTRIBUTION_ANDROID_TOKEN
    std::string attributionIosToken;  // attribution_ios_token, SNEAKY_STINK_ATTRIBUTION_IOS_TOKEN
    std::string analyticsLogPath;     // analytics_log, SNEAKY_STINK_ANALYTICS_LOG

    // Not secret: how the sandbox ad network behaves, for tests and designers, and how often
    // interstitials may show.
    std::string
        adSandboxInterstitial;  // ad_sandbox_interstitial, SNEAKY_STINK_AD_SANDBOX_INTERSTITIAL:
                                // fill (default), no_fill or display_failure
    std::string
        adSandboxRewarded;  // ad_sandbox_rewarded, SNEAKY_STINK_AD_SANDBOX_REWARDED: the same
    std::string
        adSandboxLoadSeconds;      // ad_sandbox_load_seconds, SNEAKY_STINK_AD_SANDBOX_LOAD_SECONDS:
                                   // real seconds until a load answers (1)
    std::string adSandboxConsent;  // ad_sandbox_consent, SNEAKY_STINK_AD_SANDBOX_CONSENT:
                                   // applies or does_not_apply (default)
    std::string interstitialLevelEnds;   // interstitial_level_ends,
                                         // SNEAKY_STINK_INTERSTITIAL_LEVEL_ENDS: at most one in
                                         // this many level ends (3)
    std::string interstitialMinSeconds;  // interstitial_min_seconds,
                                         // SNEAKY_STINK_INTERSTITIAL_MIN_SECONDS: the fewest real
                                         // seconds between two (120)

    // Read on first use; one log line says which values are set.
    static const ServiceSettings& current();
    // Reads the file and the environment again (after either changed).
    static void reload();
    // A numeric setting: its text as a number not below `least`, else `fallback` and a line that
    // names the key.
    static double number(const std::string& text, std::string_view key, double fallback,
                         double least);
};

}  // namespace platform
