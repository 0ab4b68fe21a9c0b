#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/services/remote_config.h"

namespace platform {

// Remote variables read from a local JSON object file ({"zonerules": 1}); texts are taken as
// they are, other values as their JSON text. Each fetch reads the file again and answers in the
// next frame. Without the file the service is unreachable: one log line, no update, and the
// variables keep their values. A bad file is an error line and an update with no variables.
class FileRemoteConfig : public RemoteConfigBackend {
  public:
    explicit FileRemoteConfig(std::string path) : path_(std::move(path)) {}

    void fetch() override;
    std::optional<std::string> variable(const std::string& name) const override;

  private:
    // False when there is no file to read.
    bool read();

    std::string path_;
    std::map<std::string, std::string> variables_;
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

}  // namespace platform
