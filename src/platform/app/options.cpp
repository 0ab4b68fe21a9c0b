/*
 * Turns the command line into an Options value through one table of rules, which also supplies the
 * help text and the suggestion for a mistyped name. Parsing walks the arguments from left to
 * right, finds the rule of each, takes the next argument as its value when the rule has a
 * placeholder, and lets the rule check and store it. The first failure ends the parse with its
 * reason in error. Checks that involve two options wait until the whole line is read, so the order
 * of the options does not matter to them.
 */
#include "platform/app/options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/app/version.h"

namespace platform {

namespace {

// A run is at most a day of game time, in steps of at least 0.1 ms: beyond that the frame
// count overflows or the run never ends.
constexpr double kMaxSeconds = 86400;
// At this step a full day is 864,000,000 frames.
constexpr double kMinDt = 1e-4;

// True only when the whole text is one number: "1.5s" fails because reading stops before the s. On
// failure out may already hold the part that was read, so callers must not use it then.
// Floating-point reads also accept "nan" and "inf", which leaves it to the callers' range checks
// to turn those away.
template <class T>
bool parseNumber(std::string_view text, T& out) {
#ifndef __cpp_lib_to_chars
    // The browser's standard library reads integers only; strtod reads what from_chars reads,
    // once the forms only it takes (spaces, a plus sign, hexadecimal) are turned away.
    if constexpr (std::is_floating_point_v<T>) {
        // strtod needs a terminating zero, which a string_view does not promise.
        const std::string copy(text);
        if (copy.empty() || std::isspace(static_cast<unsigned char>(copy[0])) || copy[0] == '+' ||
            copy.find_first_of("xX") != std::string::npos)
            return false;
        char* end = nullptr;
        // strtod sets errno on a range error but never clears it, so an older error would
        // otherwise look like a failure of this read.
        errno = 0;
        out = std::strtod(copy.c_str(), &end);
        return errno == 0 && end == copy.c_str() + copy.size();
    } else
#endif
    {
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && end == text.data() + text.size();
    }
}

// One option: its name, the placeholder of its value ("" for a flag), its line of help, and
// what it does to the options; a false return leaves the reason in error.
struct OptionRule {
    std::string_view name;
    // Also steers the parse: a rule with a placeholder consumes the next argument, and the exact
    // text "FILE" makes an empty value an error.
    std::string_view value;
    std::string_view help;
    std::function<bool(Options&, std::string_view value, std::string& error)> apply;
};

// Returns true so that a flag's rule can set its field and report success in one expression.
bool flag(bool& field) {
    field = true;
    return true;
}

// Built once and never changed, so iterators and pointers into it stay valid. Its order is the
// order of the help list, and it decides ties between suggestions.
const std::vector<OptionRule>& rules() {
    static const std::vector<OptionRule> all = {
        {"--headless", "", "run without a window: fixed time step, scripted input, a trace",
         [](Options& o, std::string_view, std::string&) { return flag(o.headless); }},
        {"--scene", "S",
         "start from build index S, scene name S or scene file S (else the launch scene)",
         [](Options& o, std::string_view v, std::string&) {
             // Stored as given; whether it is an index, a name or a file is not decided here.
             o.scene = v;
             return true;
         }},
        {"--seconds", "S", "headless: run S seconds of real time (default 10)",
         [](Options& o, std::string_view v, std::string& error) {
             double s = 0;
             // The range is written as a negated "inside" test because every comparison with NaN
             // is false: "nan" parses, yet is refused here. The rules for --dt and --at rely on
             // the same form.
             if (!parseNumber(v, s) || !(s >= 0 && s <= kMaxSeconds)) {
                 error = "--seconds: expected a number of seconds from 0 to 86400, not '" +
                         std::string(v) + "'";
                 return false;
             }
             o.seconds = s;
             return true;
         }},
        {"--frames", "N", "headless: run N frames instead",
         [](Options& o, std::string_view v, std::string& error) {
             long long n = 0;
             // Only the sign is checked here. The upper limit depends on the time step, which a
             // later --dt may still change, so parse tests it at the end.
             if (!parseNumber(v, n) || n < 0) {
                 error =
                     "--frames: expected a whole number, at least 0, not '" + std::string(v) + "'";
                 return false;
             }
             o.frames = n;
             return true;
         }},
        {"--dt", "S", "headless: the fixed time step in seconds (default 1/60)",
         [](Options& o, std::string_view v, std::string& error) {
             if (!parseNumber(v, o.dt) || !(o.dt >= kMinDt && o.dt <= 1)) {
                 error = "--dt: expected a time step in seconds from 0.0001 to 1, not '" +
                         std::string(v) + "'";
                 return false;
             }
             return true;
         }},
        {"--input", "FILE", "play the joystick, button presses and taps of an input script",
         [](Options& o, std::string_view v, std::string&) {
             o.inputScript = v;
             return true;
         }},
        {"--record", "FILE",
         "write what the player does as an input script that --input replays (windowed play "
         "then runs on the fixed time step)",
         [](Options& o, std::string_view v, std::string&) {
             o.recordPath = v;
             return true;
         }},
        {"--trace", "FILE", "headless: write the trace, one JSON object per line (- for stdout)",
         [](Options& o, std::string_view v, std::string&) {
             o.tracePath = v;
             return true;
         }},
        {"--prefs", "FILE", "keep coins, keys and settings in FILE (:memory: for none)",
         [](Options& o, std::string_view v, std::string&) {
             o.prefsPath = v;
             return true;
         }},
        {"--seed", "N", "seed the random numbers, so that a run repeats exactly",
         [](Options& o, std::string_view v, std::string& error) {
             if (!parseNumber(v, o.seed)) {
                 error = "--seed: expected a whole number, not '" + std::string(v) + "'";
                 return false;
             }
             return true;
         }},
        {"--size", "WxH", "the window's size in window units (default 720x1280)",
         [](Options& o, std::string_view v, std::string& error) {
             // For "720x1280" x is 3, giving "720" and "1280". The npos test must come first: npos
             // + 1 wraps to 0, so a bare "720" would otherwise be read twice and pass as 720x720.
             const std::size_t x = v.find('x');
             if (x == std::string_view::npos || !parseNumber(v.substr(0, x), o.width) ||
                 !parseNumber(v.substr(x + 1), o.height) || o.width < 64 || o.height < 64 ||
                 o.width > 8192 || o.height > 8192) {
                 error =
                     "--size: expected WIDTHxHEIGHT such as 720x1280, not '" + std::string(v) + "'";
                 return false;
             }
             return true;
         }},
        {"--screenshot", "FILE",
         "windowed: save the window as a PNG at the time --at gives, then quit",
         [](Options& o, std::string_view v, std::string&) {
             o.screenshotPath = v;
             return true;
         }},
        {"--at", "S", "when to take the screenshot, in seconds (default 1)",
         [](Options& o, std::string_view v, std::string& error) {
             if (!parseNumber(v, o.screenshotAt) ||
                 !(o.screenshotAt >= 0 && o.screenshotAt <= kMaxSeconds)) {
                 error = "--at: expected a time in seconds from 0 to 86400, not '" +
                         std::string(v) + "'";
                 return false;
             }
             return true;
         }},
        {"--bot", "MODE",
         "hand the controls to the level bot: win (every level, unseen), caught, or human (plays "
         "from what the screen shows, a moment late)",
         [](Options& o, std::string_view v, std::string& error) {
             // The match is exact, so "Win" is refused as well.
             if (v != "win" && v != "caught" && v != "human") {
                 error = "--bot: expected win, caught or human, not '" + std::string(v) + "'";
                 return false;
             }
             o.bot = v;
             return true;
         }},
        {"--version", "", "print the version and quit",
         [](Options& o, std::string_view, std::string&) { return flag(o.version); }},
        {"--help", "", "print this list and quit",
         [](Options& o, std::string_view, std::string&) { return flag(o.help); }},
    };
    return all;
}

// The fewest single-character insertions, removals and replacements that turn a into b; "--sed"
// and "--seed" are 1 apart. One row of the usual table is enough, since each cell needs only its
// left, upper and upper-left neighbours.
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    // Building the first j characters of b from nothing takes j insertions.
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The old value is saved before it is overwritten, because the next column needs it as
            // its diagonal.
            const std::size_t above = row[j];
            // The three choices are dropping a character of a, inserting one of b, and replacing,
            // which costs nothing when the two characters are equal.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string unknown(std::string_view arg) {
    std::string line = "unknown argument '" + std::string(arg) + "'";
    const OptionRule* closest = nullptr;
    std::size_t best = 0;
    for (const OptionRule& rule : rules()) {
        const std::size_t d = editDistance(arg, rule.name);
        // The strict comparison keeps the earlier rule on a tie.
        if (closest == nullptr || d < best) {
            closest = &rule;
            best = d;
        }
    }
    // Only a near miss is worth suggesting; a third of the name may be mistyped.
    if (closest != nullptr && best <= std::max<std::size_t>(2, closest->name.size() / 3))
        line += "; did you mean " + std::string(closest->name) + "?";
    return line;
}

}  // namespace

std::string Options::usage() {
    std::string text =
        "usage: sneaky-stink [options]          play windowed from the launch scene\n"
        "       sneaky-stink --headless --scene S [options]\n\noptions:\n";
    for (const OptionRule& rule : rules()) {
        std::string left = "  " + std::string(rule.name);
        if (!rule.value.empty()) left += " " + std::string(rule.value);
        // Pads the left column to 22 characters, so "  --dt S" gains 14 spaces. A longer entry
        // still gets one space before its help.
        left.resize(std::max<std::size_t>(left.size() + 1, 22), ' ');
        text += left + std::string(rule.help) + "\n";
    }
    return text;
}

std::string Options::versionText() {
    std::string text = "sneaky-stink " SNEAKY_VERSION;
    // The literals are joined at compile time, so both macros must be string literals. An empty
    // commit leaves out the parentheses.
    if (*SNEAKY_COMMIT != '\0') text += " (" SNEAKY_COMMIT ")";
    return text + "\n";
}

// Returns nothing on the first error, so a partly filled Options never gets out. A repeated option
// overwrites its earlier value.
std::optional<Options> Options::parse(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Replaced before the lookup, so the short form needs no rule of its own.
        if (arg == "-h") arg = "--help";
        const auto rule = std::find_if(rules().begin(), rules().end(),
                                       [&](const OptionRule& r) { return r.name == arg; });
        if (rule == rules().end()) {
            error = unknown(arg);
            return std::nullopt;
        }
        std::string_view value;
        if (!rule->value.empty()) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return std::nullopt;
            }
            // The value is taken whatever it looks like: in "--scene --headless" the second word
            // becomes the scene, not a flag.
            value = argv[++i];
            // An empty file name would quietly mean none, or the player's own store.
            if (rule->value == "FILE" && value.empty()) {
                error = std::string(arg) + ": expected a file name, not ''";
                return std::nullopt;
            }
        }
        if (!rule->apply(o, value, error)) return std::nullopt;
    }
    if (o.seconds && o.frames) {
        error = "--seconds and --frames cannot both be given";
        return std::nullopt;
    }
    // The same day of game time as --seconds, at the run's time step.
    if (o.frames && static_cast<double>(*o.frames) * o.dt > kMaxSeconds) {
        // The product is computed in double, so a huge count cannot overflow an integer. With --dt
        // 0.01 the limit is about 8,640,000 frames.
        error = "--frames: expected at most a day of game time (86400 s at the time step), not " +
                std::to_string(*o.frames) + " frames";
        return std::nullopt;
    }
    // A headless run draws nothing, so a screenshot of it would be no picture at all.
    if (o.headless && !o.screenshotPath.empty()) {
        error =
            "--screenshot needs a window: leave out --headless (SDL_VIDEODRIVER=offscreen renders "
            "without a display)";
        return std::nullopt;
    }
    // --help and --version are only recorded, so a bad argument beside them still fails the parse.
    return o;
}

}  // namespace platform
