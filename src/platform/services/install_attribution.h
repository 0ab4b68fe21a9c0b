#pragma once

#include <memory>
#include <string>

#include "platform/object/component.h"

namespace platform {

enum class AttributionEnvironment { Sandbox, Production };
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

// How the install-attribution SDK is started.
struct AttributionConfig {
    std::string appToken;
    AttributionEnvironment environment = AttributionEnvironment::Sandbox;
    bool allowSuppressLogLevel = false;
    AttributionLogLevel logLevel = AttributionLogLevel::Info;
    bool sendInBackground = false;
};

// The SDK's presence in the scene: the object carrying it survives scene loads.
class AttributionAgent : public Component {
  public:
    void onAwake() override;

    static void Reflect(TypeBuilder<AttributionAgent>& type);
};

// An install-attribution SDK. Main thread only.
class InstallAttributionBackend {
  public:
    virtual ~InstallAttributionBackend() = default;
    // Starts attribution once; later starts are ignored.
    virtual void start(const AttributionConfig& config) = 0;
};

// The active install-attribution backend.
class InstallAttribution {
  public:
    // A SandboxInstallAttribution until useBackend installs another.
    static InstallAttributionBackend& backend();
    // Replaces (and destroys) the active backend; nullptr goes back to a fresh sandbox.
    static void useBackend(std::unique_ptr<InstallAttributionBackend> backend);
};

}  // namespace platform
