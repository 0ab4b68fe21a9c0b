/*
 * Fills ServiceSettings from one table that ties each JSON key and environment variable to a
 * member. read() applies the file first and the environment second, so a non-empty variable wins,
 * then logs which of the described settings are set. current() keeps the result until reload()
 * replaces it. Values stay text here; number() converts one when a caller needs it.
 */
#include "platform/services/service_settings.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/app/log.h"
#include "platform/object/data_node.h"
#include "platform/scene/scene_manager.h"

namespace platform {

namespace {

// The pointer to member lets the same loops fill and check different fields. A new setting needs a
// row in the table as well as its member, or neither source can reach it.
struct Setting {
    const char* key;
    const char* environment;
    std::string ServiceSettings::*value;
    const char* description;  // for the one line that says which secrets are set; none for
                              // the settings that are not secret
};

constexpr Setting kSettings[] = {
    {"ad_sdk_key", "SNEAKY_STINK_AD_SDK_KEY", &ServiceSettings::adSdkKey, "ad SDK key"},
    {"interstitial_ad_unit", "SNEAKY_STINK_INTERSTITIAL_AD_UNIT",
     &ServiceSettings::interstitialAdUnitId, "interstitial unit"},
    {"rewarded_ad_unit", "SNEAKY_STINK_REWARDED_AD_UNIT", &ServiceSettings::rewardedAdUnitId,
     "rewarded unit"},
    {"banner_ad_unit", "SNEAKY_STINK_BANNER_AD_UNIT", &ServiceSettings::bannerAdUnitId,
     "banner unit"},
    {"attribution_android_token", "SNEAKY_STINK_ATTRIBUTION_ANDROID_TOKEN",
     &ServiceSettings::attributionAndroidToken, "attribution token (android)"},
    {"attribution_ios_token", "SNEAKY_STINK_ATTRIBUTION_IOS_TOKEN",
     &ServiceSettings::attributionIosToken, "attribution token (ios)"},
    {"analytics_log", "SNEAKY_STINK_ANALYTICS_LOG", &ServiceSettings::analyticsLogPath,
     "analytics log"},
    {"ad_sandbox_interstitial", "SNEAKY_STINK_AD_SANDBOX_INTERSTITIAL",
     &ServiceSettings::adSandboxInterstitial, nullptr},
    {"ad_sandbox_rewarded", "SNEAKY_STINK_AD_SANDBOX_REWARDED", &ServiceSettings::adSandboxRewarded,
     nullptr},
    {"ad_sandbox_load_seconds", "SNEAKY_STINK_AD_SANDBOX_LOAD_SECONDS",
     &ServiceSettings::adSandboxLoadSeconds, nullptr},
    {"ad_sandbox_consent", "SNEAKY_STINK_AD_SANDBOX_CONSENT", &ServiceSettings::adSandboxConsent,
     nullptr},
    {"interstitial_level_ends", "SNEAKY_STINK_INTERSTITIAL_LEVEL_ENDS",
     &ServiceSettings::interstitialLevelEnds, nullptr},
    {"interstitial_min_seconds", "SNEAKY_STINK_INTERSTITIAL_MIN_SECONDS",
     &ServiceSettings::interstitialMinSeconds, nullptr},
};

// A path from the variable is returned without checking that it exists, so a wrong one ends in
// readFile()'s error line and not in the bundled file. An empty variable counts as unset.
std::optional<std::string> settingsFile() {
    if (const char* path = std::getenv("SNEAKY_STINK_SETTINGS"); path && *path) return path;
    const std::filesystem::path bundled =
        std::filesystem::path(SceneManager::assetsDir()) / "config" / "settings.json";
    // With an error_code, exists() returns false on a file system failure where the other overload
    // would throw.
    std::error_code error;
    if (std::filesystem::exists(bundled, error)) return bundled.string();
    return std::nullopt;
}

// Bad content names the file and the key, never a value: a value may be a secret.
void readFile(const std::string& path, ServiceSettings& settings) {
    DataNode file;
    std::string failure;
    if (!DataNode::parseFile(path, file, failure)) {
        // Not the parser's words: they may quote the file, and a value may be a secret.
        const bool parser = failure.find("[json.exception") != std::string::npos;
        // The line already names the path, so substr drops it and the two characters after it:
        // "a.json: no file" leaves "no file". This relies on failure starting with the path.
        logError("settings: " + path + ": cannot be read (" +
                 (parser ? std::string("not valid JSON") : failure.substr(path.size() + 2)) +
                 "); services use their defaults");
        return;
    }
    if (!file.isObject()) {
        logError("settings: " + path + ": not a JSON object; services use their defaults");
        return;
    }
    // Walks the table and not the file, so unknown keys are passed over silently and an absent key
    // leaves its member as it was.
    for (const Setting& setting : kSettings) {
        if (!file.has(setting.key)) continue;
        const DataNode value = file.get(setting.key);
        // Numbers must be quoted in the file: "3" is taken, while a bare 3 is refused and the
        // member stays empty unless the environment fills it.
        if (!value.isString()) {
            logError("settings: " + path + ": \"" + setting.key + "\" is not a text; ignored");
            continue;
        }
        settings.*setting.value = value.asString();
    }
}

ServiceSettings read() {
    ServiceSettings settings;
    const std::optional<std::string> file = settingsFile();
    if (file) readFile(*file, settings);
    // An empty variable does not override, so it cannot blank a value the file has set.
    for (const Setting& setting : kSettings)
        if (const char* value = std::getenv(setting.environment); value && *value)
            settings.*setting.value = value;
    std::string summary = "settings:";
    for (const Setting& setting : kSettings) {
        if (!setting.description) continue;
        // Comparing addresses finds the table's first row, which follows the colon with a space.
        // That row must keep a description: if it were skipped, the list would open with a comma.
        summary += (&setting == kSettings ? " " : ", ");
        summary += std::string(setting.description) +
                   ((settings.*setting.value).empty() ? " not set" : " set");
    }
    logLine(summary);
    return settings;
}

std::optional<ServiceSettings>& loaded() {
    static std::optional<ServiceSettings> settings;
    return settings;
}

}  // namespace

// The reference stays good across reload(), which assigns into the same stored object, but the
// texts seen through it change.
const ServiceSettings& ServiceSettings::current() {
    if (!loaded()) loaded() = read();
    return *loaded();
}

void ServiceSettings::reload() {
    loaded() = read();
}

double ServiceSettings::number(const std::string& text, std::string_view key, double fallback,
                               double least) {
    // Unset is normal, so it gives the fallback without a log line.
    if (text.empty()) return fallback;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so the end check refuses "3s". It also
    // accepts "inf" and "nan", which isfinite refuses. With least 1, "0" gives the fallback too.
    if (end == text.c_str() + text.size() && std::isfinite(value) && value >= least) return value;
    logError("settings: \"" + std::string(key) + "\" is not a number of at least " +
             std::to_string(static_cast<long long>(least)) + "; " +
             std::to_string(static_cast<long long>(fallback)) + " is used");
    return fallback;
}

}  // namespace platform
