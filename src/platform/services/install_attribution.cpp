/*
 * Holds the active attribution backend, built as a sandbox on first use, and keeps the object of
 * an AttributionAgent across scene loads. The agent does not start the backend itself.
 */
#include "platform/services/install_attribution.h"

#include "platform/scene/world.h"
#include "platform/services/install_attribution_sandbox.h"

namespace platform {

REGISTER_COMPONENT(AttributionAgent);

namespace {

std::unique_ptr<InstallAttributionBackend>& active() {
    static std::unique_ptr<InstallAttributionBackend> backend =
        std::make_unique<SandboxInstallAttribution>();
    return backend;
}

}  // namespace

void AttributionAgent::onAwake() {
    World::current().keepAcrossLoads(gameObject());
}

void AttributionAgent::Reflect(TypeBuilder<AttributionAgent>&) {}

InstallAttributionBackend& InstallAttribution::backend() {
    return *active();
}

void InstallAttribution::useBackend(std::unique_ptr<InstallAttributionBackend> backend) {
    // The replacement knows nothing of an earlier start: a fresh sandbox accepts start() again.
    active() = backend ? std::move(backend) : std::make_unique<SandboxInstallAttribution>();
}

}  // namespace platform
