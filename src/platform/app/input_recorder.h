#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform {

class GameObject;

// Writes what the player did as an input script that --input plays back: the joystick's axes
// whenever they change (keyboard, on-screen stick or bot alike), presses, releases and taps of
// interface elements by name, taps at canvas points, and the back key. Times are the real
// seconds at which the frame loop took the input, so a headless replay with the same seed and
// time step repeats the run.
class InputRecorder {
  public:
    // Checks the path at once, so that a bad one fails before play; the error names it. The
    // file is written only when the run ends.
    bool open(const std::string& path, const std::string& scene, std::uint64_t seed,
              std::string& error);
    // Writes the script; called once, when the run ends. False with error "path: reason" when
    // the file cannot be written whole.
    bool close(std::string& error);
    void close();
    bool isOpen() const { return !path_.empty(); }

    // After the frame's input (events, script, bot), before the frame runs.
    void afterInput();
    // A finger or the mouse going down on the element that receives it (nullptr: none), and
    // coming up again. A stick's drag is recorded through its axes instead.
    void pointerDown(int pointerId, GameObject* receiver);
    void pointerUp(int pointerId);

    // A run that ends without close() (its scene failed) leaves the file as it was.
    ~InputRecorder() { stopListening(); }

  private:
    void stopListening();
    void add(nlohmann::json event);

    std::string path_;
    std::string scene_;
    std::uint64_t seed_ = 0;
    std::vector<nlohmann::json> events_;
    glm::vec2 lastAxes_{0};
    std::map<int, std::string> pressedByPointer_;
};

}  // namespace platform
