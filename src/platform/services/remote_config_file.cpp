/*
 * Serves variables from a map that fetch() refills from the file through a timer, so variable()
 * keeps answering from the old map until the timer runs. The result of read() decides whether
 * listeners are told.
 */
#include "platform/services/remote_config_file.h"

#include <filesystem>

#include "platform/app/log.h"
#include "platform/object/data_node.h"
#include "platform/services/service_timers.h"

namespace platform {

void FileRemoteConfig::fetch() {
    // The work holds a bare this, valid only while this object lives; life_ is passed along as the
    // token of that lifetime.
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
    // Cleared only once the file is known to exist. From here each path returns true, because the
    // old values are gone and listeners have to hear of it.
    variables_.clear();
    DataNode file;
    std::string failure;
    if (!DataNode::parseFile(path_, file, failure)) {
        logError("remote config: " + failure + "; no remote variables");
        return true;
    }
    if (!file.isObject()) {
        logError("remote config: " + path_ + ": not a JSON object; no remote variables");
        return true;
    }
    for (const std::string& name : file.keys()) {
        const DataNode value = file.get(name);
        // A JSON text "a" is kept as a, without its quotes; a number 1 becomes the text 1.
        variables_[name] = value.isString() ? value.asString() : value.dump();
    }
    return true;
}

}  // namespace platform
