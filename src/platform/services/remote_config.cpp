/*
 * Owns the active remote-config backend, made on first use, which is also when the assets folder
 * is looked up.
 */
#include "platform/services/remote_config.h"

#include <filesystem>

#include "platform/scene/scene_manager.h"
#include "platform/services/remote_config_file.h"

namespace platform {

namespace {

std::unique_ptr<RemoteConfigBackend> makeDefault() {
    return std::make_unique<FileRemoteConfig>(
        (std::filesystem::path(SceneManager::assetsDir()) / "config" / "remote.json").string());
}

std::unique_ptr<RemoteConfigBackend>& active() {
    static std::unique_ptr<RemoteConfigBackend> backend = makeDefault();
    return backend;
}

}  // namespace

RemoteConfigBackend& RemoteConfig::backend() {
    return *active();
}

void RemoteConfig::useBackend(std::unique_ptr<RemoteConfigBackend> backend) {
    // variablesUpdated is a member of the backend, so listeners of the old one do not carry over
    // and must be added again to hear the new one.
    active() = backend ? std::move(backend) : makeDefault();
}

}  // namespace platform
