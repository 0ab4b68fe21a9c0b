/*
 * Starts install attribution: onStart takes the tokens from the settings, and InitAdjust builds
 * the configuration from the one it is given, creates the agent's object and starts the backend.
 */
#include "services/AdjustInitializer.h"

#include "platform/object/game_object.h"
#include "platform/scene/world.h"
#include "platform/services/install_attribution.h"
#include "platform/services/service_settings.h"

REGISTER_COMPONENT(AdjustInitializer);

void AdjustInitializer::Reflect(platform::TypeBuilder<AdjustInitializer>&) {}

void AdjustInitializer::onStart() {
    const platform::ServiceSettings& settings = platform::ServiceSettings::current();
    // An empty setting leaves the default token from the header in place.
    if (!settings.attributionIosToken.empty()) ios_app_token = settings.attributionIosToken;
    if (!settings.attributionAndroidToken.empty())
        android_app_token = settings.attributionAndroidToken;
    InitAdjust(android_app_token);
}

void AdjustInitializer::InitAdjust(const std::string& appToken) {
    platform::AttributionConfig config;
    config.appToken = appToken;
    config.environment = platform::AttributionEnvironment::Production;
    config.allowSuppressLogLevel = true;
    config.logLevel = platform::AttributionLogLevel::Info;
    config.sendInBackground = true;

    // The agent's object becomes a sibling of this one, under the same parent, and exists before
    // the backend starts.
    platform::GameObject& sdkObject = platform::World::current().createObject("Adjust");
    sdkObject.transform().setParent(transform().parent(), false);
    sdkObject.addComponent<platform::AttributionAgent>();
    platform::InstallAttribution::backend().start(config);
}
