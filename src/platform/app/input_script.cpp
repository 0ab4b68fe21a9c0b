/*
 * Turns a JSON input script into a time-ordered list of events and replays it through Input.
 * load() and parse() differ only in where the text comes from; both end in read(), which checks
 * every entry before it replaces the current list. The frame loop then calls dispatchUntil() with
 * its clock, and next_ marks the first event still to be sent.
 */
#include "platform/app/input_script.h"

#include <algorithm>

#include "platform/app/input.h"
#include "platform/object/reflection.h"

namespace platform {

namespace {

// A screen coordinate of a tap; beyond the range of a float it could not be converted.
bool readPoint(const DataNode& node, glm::vec2& point) {
    // Refuses without reporting, so that read() can go on to try the next kind of event. A bad
    // second number leaves the first already written to point.
    if (!node.isArray() || node.size() != 2) return false;
    std::string why;
    for (int i = 0; i < 2; ++i) {
        const DataNode part = node.at(static_cast<std::size_t>(i));
        if (!part.isNumber() || !numberFits<float>(part.asNumber(), why)) return false;
        point[i] = static_cast<float>(part.asNumber());
    }
    return true;
}

}  // namespace

bool InputScript::load(const std::string& path, std::string& error) {
    DataNode root;
    if (!DataNode::parseFile(path, root, error)) return false;
    return read(root, error);
}

bool InputScript::parse(const std::string& text, const std::string& file, std::string& error) {
    DataNode root;
    if (!DataNode::parse(text, file, root, error)) return false;
    return read(root, error);
}

bool InputScript::read(const DataNode& root, std::string& error) {
    const DataNode list = root.get("events");
    if (!list.isArray()) {
        error = list.describe("expected an \"events\" array");
        return false;
    }
    // Filled aside and moved into events_ at the end, so a script with a bad entry leaves the
    // previous one and its position untouched.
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
        // The first kind that matches wins, so an entry with both "press" and "tap" is only a
        // press. A malformed "joystick" fails at once, while the other kinds fall through to the
        // general error.
        if (entry.has("joystick")) {
            const DataNode axes = entry.get("joystick");
            if (!axes.isArray() || axes.size() != 2 || !axes.at(0).isNumber() ||
                !axes.at(1).isNumber()) {
                error = axes.describe("expected [horizontal, vertical], each in -1..1");
                return false;
            }
            e.kind = Event::Kind::Joystick;
            // Clamped before the conversion to float, which a huge value would overflow.
            e.value = glm::vec2(std::clamp(axes.at(0).asNumber(), -1.0, 1.0),
                                std::clamp(axes.at(1).asNumber(), -1.0, 1.0));
        } else if (entry.get("press").isString()) {
            e.kind = Event::Kind::Press;
            e.target = entry.get("press").asString();
        } else if (entry.get("release").isString()) {
            e.kind = Event::Kind::Release;
            e.target = entry.get("release").asString();
        } else if (entry.get("tap").isString()) {
            e.kind = Event::Kind::TapNamed;
            e.target = entry.get("tap").asString();
        } else if (readPoint(entry.get("tap"), e.value)) {
            e.kind = Event::Kind::TapPoint;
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
    // Entries may stand in any order in the file. The sort is stable so that a press and a release
    // both at 1.5 keep their file order.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.at < b.at; });
    events_ = std::move(events);
    next_ = 0;
    return true;
}

void InputScript::dispatchUntil(double realTime) {
    // The tolerance absorbs rounding in a clock summed from frame steps: ten steps of 0.1 add up
    // to 0.9999999999999999, and an event at 1.0 would otherwise wait one more frame.
    while (next_ < events_.size() && events_[next_].at <= realTime + 1e-9) {
        // next_ moves on before the event is raised, so a listener that calls back in here does
        // not get the same event twice.
        const Event& e = events_[next_++];
        switch (e.kind) {
            case Event::Kind::Joystick:
                // Axes are a state, not a pulse: [1, 0] stays in force until something sets them
                // again, so a script lets go of the stick with [0, 0].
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
