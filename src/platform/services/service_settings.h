#pragma once

#include <string>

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

    // Read on first use; one log line says which values are set.
    static const ServiceSettings& current();
    // Reads the file and the environment again (after either changed).
    static void reload();
};

}  // namespace platform
