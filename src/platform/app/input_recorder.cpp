#include "platform/app/input_recorder.h"

#include <unistd.h>

#include "platform/app/input.h"
#include "platform/app/log.h"
#include "platform/app/output_file.h"
#include "platform/loop/time.h"
#include "platform/object/game_object.h"
#include "platform/scene/world.h"
#include "platform/ui/joystick.h"

namespace platform {

namespace {

// The name the script's lookup finds this element by: its own when that is the first match,
// else its path from the root; empty when neither reaches it (a twin under the same parent).
std::string nameFor(GameObject& element) {
    if (World::current().findObject(element.name) == &element) return element.name;
    std::string path = element.name;
    for (const Transform* at = element.transform().parent(); at; at = at->parent())
        path = at->gameObject().name + "/" + path;
    if (path != element.name && World::current().findObject(path) == &element) return path;
    return "";
}

// What the game reads from the stick this frame: a finger's drag while one holds it, else the
// keyboard's or a script's axes.
glm::vec2 stickAxes() {
    if (World::exists())
        for (const auto& object : World::current().objects())
            if (const Joystick* stick = object->getComponent<Joystick>())
                if (stick->isActiveAndEnabled() && stick->held()) return stick->axes();
    return Input::joystickAxes();
}

}  // namespace

bool InputRecorder::open(const std::string& path, const std::string& scene, std::uint64_t seed,
                         std::string& error) {
    if (const std::optional<std::string> why = outputRefused(path)) {
        error = path + ": cannot open the recording for writing (" + *why + ")";
        return false;
    }
    path_ = path;
    scene_ = scene;
    seed_ = seed;
    events_.clear();
    lastAxes_ = Input::joystickAxes();
    Input::pressNamed().add(this, [this](const std::string& name) { add({{"press", name}}); });
    Input::releaseNamed().add(this, [this](const std::string& name) { add({{"release", name}}); });
    Input::tapNamed().add(this, [this](const std::string& name) { add({{"tap", name}}); });
    Input::tapAt().add(this, [this](glm::vec2 point) { add({{"tap", {point.x, point.y}}}); });
    Input::back().add(this, [this] { add({{"back", true}}); });
    return true;
}

void InputRecorder::stopListening() {
    Input::pressNamed().remove(this);
    Input::releaseNamed().remove(this);
    Input::tapNamed().remove(this);
    Input::tapAt().remove(this);
    Input::back().remove(this);
}

bool InputRecorder::close(std::string& error) {
    if (!isOpen()) return true;
    stopListening();
    // One event a line, so that a person can read and edit the script.
    const auto text = [](const nlohmann::json& value) {
        return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    std::string out =
        "{\"scene\": " + text(scene_) + ", \"seed\": " + std::to_string(seed_) + ", \"events\": [";
    for (std::size_t i = 0; i < events_.size(); ++i)
        out += (i ? ",\n  " : "\n  ") + text(events_[i]);
    out += "\n]}\n";
    const std::string path = std::exchange(path_, {});
    // Only now is the file emptied, so a run that fails before its end leaves it as it was.
    const int fd = openOutputFile(path, false, error);
    if (fd < 0) return false;
    const bool written = writeAll(fd, path, out, error);
    if (::close(fd) != 0 && written) {
        error = path + ": cannot be written";
        return false;
    }
    return written;
}

void InputRecorder::close() {
    std::string error;
    close(error);
}

void InputRecorder::afterInput() {
    if (!isOpen()) return;
    const glm::vec2 axes = stickAxes();
    if (axes == lastAxes_) return;
    lastAxes_ = axes;
    add({{"joystick", {axes.x, axes.y}}});
}

void InputRecorder::pointerDown(int pointerId, GameObject* receiver) {
    pointerUp(pointerId);  // a second down on a held pointer lets go of the first
    if (!isOpen() || !receiver || receiver->getComponent<Joystick>()) return;
    const std::string name = nameFor(*receiver);
    if (name.empty()) {
        logLine("record: '" + receiver->name +
                "' has a twin of the same name; its press is left out");
        return;
    }
    pressedByPointer_[pointerId] = name;
    add({{"press", name}});
}

void InputRecorder::pointerUp(int pointerId) {
    auto it = pressedByPointer_.find(pointerId);
    if (it == pressedByPointer_.end()) return;
    add({{"release", it->second}});
    pressedByPointer_.erase(it);
}

void InputRecorder::add(nlohmann::json event) {
    event["at"] = Time::unscaledTime();
    events_.push_back(std::move(event));
}

}  // namespace platform
