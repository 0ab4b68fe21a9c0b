/*
 * Keeps one process-wide analytics backend in a function-local static, a sandbox from first use;
 * the pointer stays non-null, so backend() dereferences it unchecked, while useBackend()
 * invalidates references handed out earlier.
 */
#include "platform/services/social_analytics.h"

#include "platform/services/social_analytics_sandbox.h"

namespace platform {

namespace {

std::unique_ptr<SocialAnalyticsBackend>& active() {
    static std::unique_ptr<SocialAnalyticsBackend> backend =
        std::make_unique<SandboxSocialAnalytics>();
    return backend;
}

}  // namespace

SocialAnalyticsBackend& SocialAnalytics::backend() {
    return *active();
}

void SocialAnalytics::useBackend(std::unique_ptr<SocialAnalyticsBackend> backend) {
    active() = backend ? std::move(backend) : std::make_unique<SandboxSocialAnalytics>();
}

}  // namespace platform
