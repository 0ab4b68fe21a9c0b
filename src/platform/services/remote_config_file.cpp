#include "platform/services/remote_config_file.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/app/log.h"
#include "platform/services/service_timers.h"

namespace platform {

void FileRemoteConfig::fetch() {
    ServiceTimers::after(0, life_, [this] {
        if (read()) variablesUpdated.raise();
    });
}

std::optional<std::string> FileRemoteConfig::variable(const std::string& name) const {
    const auto found = variables_.find(name);
    if (found == variables_.end()) return std::nullopt;
    return found->second;
}

bool FileRemoteConfig::read() {
    std::error_code error;
    if (!std::filesystem::exists(path_, error)) {
        logLine("remote config: no " + path_ + "; remote variables keep their values");
        return false;
    }
    variables_.clear();
    std::ifstream in(path_);
    if (!in) {
        logError("remote config: " + path_ + ": cannot be read; no remote variables");
        return true;
    }
    const nlohmann::json file = nlohmann::json::parse(in, nullptr, false);
    if (file.is_discarded() || !file.is_object()) {
        logError("remote config: " + path_ + ": not a JSON object; no remote variables");
        return true;
    }
    for (const auto& [name, value] : file.items())
        variables_[name] = value.is_string() ? value.get<std::string>() : value.dump();
    return true;
}

}  // namespace platform
