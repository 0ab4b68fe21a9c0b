#include "platform/app/input_script.h"

#include <algorithm>

#include "platform/app/input.h"
#include "platform/object/data_node.h"

namespace platform {

bool InputScript::load(const std::string& path, std::string& error) {
    DataNode root;
    if (!DataNode::parseFile(path, root, error)) return false;
    const DataNode list = root.get("events");
    if (!list.isArray()) {
        error = list.describe("expected an \"events\" array");
        return false;
    }
    std::vector<Event> events;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const DataNode entry = list.at(i);
        Event e;
        const DataNode at = entry.get("at");
        if (!at.isNumber() || at.asNumber() < 0) {
            error = at.describe("expected a time in seconds, at least 0");
            return false;
        }
        e.at = at.asNumber();
        if (entry.has("joystick")) {
            const DataNode axes = entry.get("joystick");
            if (!axes.isArray() || axes.size() != 2 || !axes.at(0).isNumber() ||
                !axes.at(1).isNumber()) {
                error = axes.describe("expected [horizontal, vertical], each in -1..1");
                return false;
            }
            e.kind = Event::Kind::Joystick;
            e.value =
                glm::clamp(glm::vec2(axes.at(0).asNumber(), axes.at(1).asNumber()), -1.0f, 1.0f);
        } else if (entry.get("press").isString()) {
            e.kind = Event::Kind::Press;
            e.target = entry.get("press").asString();
        } else if (entry.get("release").isString()) {
            e.kind = Event::Kind::Release;
            e.target = entry.get("release").asString();
        } else if (entry.get("tap").isString()) {
            e.kind = Event::Kind::TapNamed;
            e.target = entry.get("tap").asString();
        } else if (entry.get("tap").isArray() && entry.get("tap").size() == 2 &&
                   entry.get("tap").at(0).isNumber() && entry.get("tap").at(1).isNumber()) {
            e.kind = Event::Kind::TapPoint;
            e.value = {entry.get("tap").at(0).asNumber(), entry.get("tap").at(1).asNumber()};
        } else if (entry.get("back").isBool() && entry.get("back").asBool()) {
            e.kind = Event::Kind::Back;
        } else {
            error = entry.describe(
                "expected one of \"joystick\": [x, y], \"press\": name, \"release\": name, "
                "\"tap\": name, \"tap\": [x, y] or \"back\": true");
            return false;
        }
        events.push_back(e);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.at < b.at; });
    events_ = std::move(events);
    next_ = 0;
    return true;
}

void InputScript::dispatchUntil(double realTime) {
    while (next_ < events_.size() && events_[next_].at <= realTime + 1e-9) {
        const Event& e = events_[next_++];
        switch (e.kind) {
            case Event::Kind::Joystick:
                Input::joystickAxes(e.value);
                break;
            case Event::Kind::Press:
                Input::pressNamed().raise(e.target);
                break;
            case Event::Kind::Release:
                Input::releaseNamed().raise(e.target);
                break;
            case Event::Kind::TapNamed:
                Input::tapNamed().raise(e.target);
                break;
            case Event::Kind::TapPoint:
                Input::tapAt().raise(e.value);
                break;
            case Event::Kind::Back:
                Input::back().raise();
                break;
        }
    }
}

}  // namespace platform
