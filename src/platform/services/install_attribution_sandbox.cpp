/*
 * Answers the first start() with one trace entry; later calls return at once, even with a
 * different config.
 */
#include "platform/services/install_attribution_sandbox.h"

#include "platform/app/trace.h"

namespace platform {

namespace {

// There is no default case, so compilers that check enum switches can point out a level without a
// name; the last line answers only for values outside the enum.
const char* logLevelName(AttributionLogLevel level) {
    switch (level) {
        case AttributionLogLevel::Verbose:
            return "verbose";
        case AttributionLogLevel::Debug:
            return "debug";
        case AttributionLogLevel::Info:
            return "info";
        case AttributionLogLevel::Warn:
            return "warn";
        case AttributionLogLevel::Error:
            return "error";
        case AttributionLogLevel::Assert:
            return "assert";
        case AttributionLogLevel::Suppress:
            return "suppress";
    }
    return "unknown";
}

}  // namespace

void SandboxInstallAttribution::start(const AttributionConfig& config) {
    if (started_) return;
    started_ = true;
    // An environment other than Production is written as sandbox; allowSuppressLogLevel is not
    // written at all.
    Trace::write(
        "attribution",
        {{"call", std::string("start")},
         {"environment",
          std::string(config.environment == AttributionEnvironment::Production ? "production"
                                                                               : "sandbox")},
         {"log_level", std::string(logLevelName(config.logLevel))},
         {"background", config.sendInBackground},
         {"token", std::string(config.appToken.empty() ? "not set" : "set")}});
}

}  // namespace platform
