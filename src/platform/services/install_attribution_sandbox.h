#pragma once

#include "platform/services/install_attribution.h"

namespace platform {

// The shipped attribution backend: nothing leaves the device; the start is traced
// ("attribution" {call, environment, log_level, background, token}), the token only as set or
// not set.
class SandboxInstallAttribution : public InstallAttributionBackend {
  public:
    void start(const AttributionConfig& config) override;
    bool started() const { return started_; }

  private:
    bool started_ = false;
};

}  // namespace platform
