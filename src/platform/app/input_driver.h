#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

// A player other than the person at the screen: it reads the world and acts only through Input,
// once before every frame, after the input script.
class InputDriver {
  public:
    virtual ~InputDriver() = default;
    virtual void beforeFrame() = 0;
};

// Makes the driver for a --bot mode; the program supplies it, the engine knows no game.
using InputDriverFactory = std::function<std::unique_ptr<InputDriver>(const std::string& mode)>;

}  // namespace platform
