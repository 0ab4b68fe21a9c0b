/*
 * Checks that haptic pulses are recorded in order and written to the run trace, that the shared
 * backend can be swapped and reset, and that opening the rumble device gives a working backend
 * either way. Tests that read the trace create a TraceFile first, since a pulse is found only if
 * the trace was already open when it was sent.
 */
#include "platform/services/haptics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/app/trace.h"
#include "platform/services/haptics_recording.h"
#include "platform/services/haptics_sdl.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::SizeIs;

// Opens the run trace in a temp file for one test and reads the lines back.
class TraceFile {
  public:
    // The process id in the name keeps test processes running side by side out of each other's
    // file.
    TraceFile()
        : path_(std::filesystem::temp_directory_path() /
                ("haptics_test_" + std::to_string(getpid()) + ".jsonl")) {
        Trace::open(path_.string());
    }
    ~TraceFile() {
        Trace::close();
        std::filesystem::remove(path_);
    }

    // Matches raw text such as "type":"haptic", so a space after the colon in the trace format
    // would make it find nothing. The file is read while the trace is still open.
    std::vector<std::string> lines(const std::string& type) const {
        std::vector<std::string> found;
        std::ifstream in(path_);
        for (std::string line; std::getline(in, line);)
            if (line.find("\"type\":\"" + type + "\"") != std::string::npos) found.push_back(line);
        return found;
    }

  private:
    std::filesystem::path path_;
};

TEST(RecordingHaptics, TracesEachPulseWithItsStrength) {
    TraceFile trace;
    RecordingHaptics haptics;
    haptics.pulse(HapticStrength::Light);
    haptics.pulse(HapticStrength::Medium);
    haptics.pulse(HapticStrength::Heavy);

    EXPECT_THAT(haptics.pulses(),
                ElementsAre(HapticStrength::Light, HapticStrength::Medium, HapticStrength::Heavy));
    auto lines = trace.lines("haptic");
    ASSERT_THAT(lines, SizeIs(3));
    // The closing brace in the expected text pins strength as the last field.
    EXPECT_THAT(lines[0], HasSubstr(R"("strength":"light"})"));
    EXPECT_THAT(lines[1], HasSubstr(R"("strength":"medium"})"));
    EXPECT_THAT(lines[2], HasSubstr(R"("strength":"heavy"})"));
}

TEST(Haptics, RecordsUntilAnotherBackendIsInstalled) {
    EXPECT_NE(dynamic_cast<RecordingHaptics*>(&Haptics::backend()), nullptr);

    auto installed = std::make_unique<RecordingHaptics>();
    // Ownership moves to Haptics below, so this pointer is read only before the backend is
    // replaced again.
    RecordingHaptics* raw = installed.get();
    Haptics::useBackend(std::move(installed));
    Haptics::backend().pulse(HapticStrength::Heavy);
    EXPECT_THAT(raw->pulses(), ElementsAre(HapticStrength::Heavy));

    Haptics::useBackend(nullptr);
    auto* fresh = dynamic_cast<RecordingHaptics*>(&Haptics::backend());
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->pulses().empty());
}

// Test machines have no rumble motor, but a developer's may have a gamepad: either way the
// result is a working backend, and only the fallback logs.
TEST(SdlHaptics, OpensTheRumbleDeviceOrFallsBackWithOneLogLine) {
    TraceFile trace;
    std::unique_ptr<HapticsBackend> haptics = SdlHaptics::open();
    ASSERT_NE(haptics, nullptr);
    haptics->pulse(HapticStrength::Light);

    auto logs = trace.lines("log");
    if (dynamic_cast<SdlHaptics*>(haptics.get())) {
        EXPECT_THAT(logs, SizeIs(0));
    } else {
        ASSERT_THAT(logs, SizeIs(1));
        EXPECT_THAT(logs[0], HasSubstr("haptics: no rumble device"));
    }
    EXPECT_THAT(trace.lines("haptic"), SizeIs(1));
}

}  // namespace
}  // namespace platform
