#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/object/event.h"

namespace platform {

// Remote variables: values set for the game from outside, fetched on request. Main thread only.
class RemoteConfigBackend {
  public:
    virtual ~RemoteConfigBackend() = default;

    // Raised on the main thread after a fetch has brought the variables.
    Event<> variablesUpdated;

    // Asks for the variables; `variablesUpdated` follows.
    virtual void fetch() = 0;
    // The variable as text, or nullopt when there is none (or nothing was fetched yet).
    virtual std::optional<std::string> variable(const std::string& name) const = 0;
};

// The active remote-config backend.
class RemoteConfig {
  public:
    // A FileRemoteConfig on config/remote.json of the assets folder until useBackend installs
    // another.
    static RemoteConfigBackend& backend();
    // Replaces (and destroys) the active backend; nullptr goes back to the default.
    static void useBackend(std::unique_ptr<RemoteConfigBackend> backend);
};

}  // namespace platform
