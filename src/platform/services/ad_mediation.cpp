/*
 * Keeps the one active ad backend in a function-local static, so the settings are first read when
 * either function is first called. A reference from backend() must not be kept across
 * useBackend(), which destroys the object behind it.
 */
#include "platform/services/ad_mediation.h"

#include "platform/services/ad_sandbox.h"
#include "platform/services/service_settings.h"

namespace platform {

namespace {

std::unique_ptr<AdMediationBackend>& active() {
    static std::unique_ptr<AdMediationBackend> backend = std::make_unique<SandboxAdMediation>(
        SandboxAdMediation::optionsFrom(ServiceSettings::current()));
    return backend;
}

}  // namespace

AdMediationBackend& AdMediation::backend() {
    return *active();
}

void AdMediation::useBackend(std::unique_ptr<AdMediationBackend> backend) {
    active() = backend ? std::move(backend)
                       : std::make_unique<SandboxAdMediation>(
                             SandboxAdMediation::optionsFrom(ServiceSettings::current()));
}

}  // namespace platform
