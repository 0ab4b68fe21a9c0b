#include "platform/app/options.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace platform {

namespace {

// A run is at most a day of game time, in steps of at least 0.1 ms: beyond that the frame
// count overflows or the run never ends.
constexpr double kMaxSeconds = 86400;
constexpr double kMinDt = 1e-4;

template <class T>
bool parseNumber(std::string_view text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

const char* Options::usage() {
    return "usage: sneaky-stink [--size WxH] [--scene S] [--input script.json]\n"
           "                    [--screenshot out.png --at SECONDS] [--prefs PATH] [--seed N]\n"
           "       sneaky-stink --headless --scene <index|name|file.json>\n"
           "                    [--seconds S | --frames N] [--dt 0.016667] [--input script.json]\n"
           "                    [--trace out.jsonl] [--prefs PATH] [--seed N]\n";
}

std::optional<Options> Options::parse(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--scene") {
            if (!value(v)) return std::nullopt;
            o.scene = v;
        } else if (arg == "--seconds") {
            double s = 0;
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, s) || !(s >= 0 && s <= kMaxSeconds)) {
                error = "--seconds: expected a number of seconds from 0 to 86400, not '" +
                        std::string(v) + "'";
                return std::nullopt;
            }
            o.seconds = s;
        } else if (arg == "--frames") {
            long long n = 0;
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, n) || n < 0) {
                error =
                    "--frames: expected a whole number, at least 0, not '" + std::string(v) + "'";
                return std::nullopt;
            }
            o.frames = n;
        } else if (arg == "--dt") {
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, o.dt) || !(o.dt >= kMinDt && o.dt <= 1)) {
                error = "--dt: expected a time step in seconds from 0.0001 to 1, not '" +
                        std::string(v) + "'";
                return std::nullopt;
            }
        } else if (arg == "--input") {
            if (!value(v)) return std::nullopt;
            o.inputScript = v;
        } else if (arg == "--trace") {
            if (!value(v)) return std::nullopt;
            o.tracePath = v;
        } else if (arg == "--prefs") {
            if (!value(v)) return std::nullopt;
            o.prefsPath = v;
        } else if (arg == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, o.seed)) {
                error = "--seed: expected a whole number, not '" + std::string(v) + "'";
                return std::nullopt;
            }
        } else if (arg == "--size") {
            if (!value(v)) return std::nullopt;
            const std::size_t x = v.find('x');
            if (x == std::string_view::npos || !parseNumber(v.substr(0, x), o.width) ||
                !parseNumber(v.substr(x + 1), o.height) || o.width < 64 || o.height < 64 ||
                o.width > 8192 || o.height > 8192) {
                error =
                    "--size: expected WIDTHxHEIGHT such as 720x1280, not '" + std::string(v) + "'";
                return std::nullopt;
            }
        } else if (arg == "--screenshot") {
            if (!value(v)) return std::nullopt;
            o.screenshotPath = v;
        } else if (arg == "--at") {
            if (!value(v)) return std::nullopt;
            if (!parseNumber(v, o.screenshotAt) ||
                !(o.screenshotAt >= 0 && o.screenshotAt <= kMaxSeconds)) {
                error = "--at: expected a time in seconds from 0 to 86400, not '" + std::string(v) +
                        "'";
                return std::nullopt;
            }
        } else {
            error = "unknown argument '" + std::string(arg) + "'";
            return std::nullopt;
        }
    }
    if (o.seconds && o.frames) {
        error = "--seconds and --frames cannot both be given";
        return std::nullopt;
    }
    return o;
}

}  // namespace platform
