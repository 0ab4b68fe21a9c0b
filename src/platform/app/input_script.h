#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/object/data_node.h"

namespace platform {

// Scripted input for headless and windowed runs:
// {"events":[{"at":1.5,"joystick":[0,1]},{"at":3,"press":"ActionButton"},
//            {"at":4,"release":"ActionButton"},{"at":6,"tap":"NextLevelButton"},
//            {"at":7,"tap":[540,1600]},{"at":8,"back":true}]}
// Times are real seconds since the run began.
class InputScript {
  public:
    struct Event {
        enum class Kind { Joystick, Press, Release, TapNamed, TapPoint, Back };
        double at = 0;
        Kind kind = Kind::Joystick;
        glm::vec2 value{0};
        std::string target;
    };

    // On a bad file, error names the file, the JSON path and the reason.
    bool load(const std::string& path, std::string& error);
    // The same from text already read; file names it in errors.
    bool parse(const std::string& text, const std::string& file, std::string& error);
    // Sends every event due by this real time to the input facade, in time order.
    void dispatchUntil(double realTime);
    bool finished() const { return next_ >= events_.size(); }

  private:
    bool read(const DataNode& root, std::string& error);

    std::vector<Event> events_;
    std::size_t next_ = 0;
};

}  // namespace platform
