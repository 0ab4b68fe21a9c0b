/*
 * Plays the part of a social analytics SDK by tracing its calls and appending app events to a
 * local file, one JSON object a line. initialize() keeps the hide callback that showGame() later
 * calls, and answers through ServiceTimers. logAppEvent() does not wait for initialisation; it
 * traces first, so an event whose file write fails is still in the trace.
 */
#include "platform/services/social_analytics_sandbox.h"

#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/app/log.h"
#include "platform/app/output_file.h"
#include "platform/app/trace.h"
#include "platform/loop/time.h"
#include "platform/prefs/prefs_store.h"
#include "platform/services/service_settings.h"
#include "platform/services/service_timers.h"

namespace platform {

std::string SandboxSocialAnalytics::logPathFor(const std::string& prefsPath) {
    const std::string& configured = ServiceSettings::current().analyticsLogPath;
    if (!configured.empty()) return configured;
    // Otherwise the log sits beside the store: "save/prefs.db" gives "save/analytics.jsonl".
    if (prefsPath.empty() || prefsPath == ":memory:") return {};
    return (std::filesystem::path(prefsPath).parent_path() / "analytics.jsonl").string();
}

void SandboxSocialAnalytics::showGame(bool isGameShown) {
    Trace::write("analytics_sdk", {{"call", std::string("hide")}, {"game_shown", isGameShown}});
    if (onHide_) onHide_(isGameShown);
}

void SandboxSocialAnalytics::initialize(std::function<void()> onInitialized,
                                        std::function<void(bool isGameShown)> onHide) {
    Trace::write("analytics_sdk", {{"call", std::string("initialize")}});
    onHide_ = std::move(onHide);
    // The timer holds life_ weakly: if this object is destroyed first, the owner has expired and
    // the lambda, which uses this, does not run.
    ServiceTimers::after(0, life_, [this, onInitialized = std::move(onInitialized)] {
        // Set before the callback, which may ask isInitialized() for the outcome.
        initialized_ = !options_.initializationFails;
        if (onInitialized) onInitialized();
    });
}

void SandboxSocialAnalytics::activateApp() {
    Trace::write("analytics_sdk", {{"call", std::string("activate_app")}});
}

void SandboxSocialAnalytics::logAppEvent(const std::string& name, std::optional<float> valueToSum,
                                         const std::map<std::string, std::string>& parameters) {
    nlohmann::json record = {{"name", name}, {"params", nlohmann::json(parameters)}};
    if (valueToSum) record["value"] = *valueToSum;
    // Indent -1 keeps the record on one line. The replace handler substitutes invalid UTF-8, on
    // which dump() would throw by default.
    const std::string text = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Cuts off the outer braces, leaving the bare members, such as "name":"a","params":{}.
    Trace::writeRaw("analytics", std::string_view(text).substr(1, text.size() - 2));

    const std::string path = logPathFor(Prefs::path());
    if (path.empty()) return;
    // Added after the trace text was made, so only the file's line carries t.
    record["t"] = Time::realtimeSinceStartup();
    std::string error;
    const int fd = openOutputFile(path, true, error);
    const bool written =
        fd >= 0 &&
        writeAll(fd, path,
                 record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n',
                 error);
    if (fd >= 0) ::close(fd);
    if (!written) {
        // Once per run: events keep coming and the trace still has them.
        static bool reported = false;
        if (!reported) logError("analytics: " + error + "; events go to the trace only");
        reported = true;
    }
}

}  // namespace platform
