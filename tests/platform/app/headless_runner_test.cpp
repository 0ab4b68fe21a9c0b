#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_game.h"
#include "support/test_folder.h"

namespace fs = std::filesystem;

namespace {

std::string fixture(const std::string& name) {
    return std::string(SNEAKY_TESTS_DIR) + "/platform/app/fixtures/" + name;
}

std::vector<std::string> readLines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class HeadlessRunner : public ::testing::Test {
  protected:
    HeadlessRunner() { dir = freshTestFolder("sneaky-runner"); }
    ~HeadlessRunner() override { fs::remove_all(dir); }
    std::string common() const {
        return "--headless --prefs " + (dir / "prefs.db").string() + " --trace " +
               (dir / "trace.jsonl").string();
    }
    fs::path dir;
};

TEST_F(HeadlessRunner, RunsAFileSceneAndEndsTheTraceWithTheState) {
    const GameRun r = runGame(common() + " --scene " + fixture("empty_room.json") +
                              " --frames 30 --input " + fixture("walk.json") + " --seed 7");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::vector<std::string> lines = readLines(dir / "trace.jsonl");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines.front().find(R"("type":"scene")"), std::string::npos) << lines.front();
    EXPECT_NE(lines.front().find(R"("name":"EmptyRoom")"), std::string::npos);
    const std::string& state = lines.back();
    EXPECT_NE(state.find(R"("type":"state")"), std::string::npos) << state;
    EXPECT_NE(state.find(R"("frame":30)"), std::string::npos) << state;
    EXPECT_NE(state.find(R"("objects":["Floor"])"), std::string::npos) << state;
}

TEST_F(HeadlessRunner, TwoRunsWithOneSeedWriteTheSameTrace) {
    const std::string args = common() + " --scene " + fixture("empty_room.json") + " --seconds 1";
    ASSERT_EQ(runGame(args).exitCode, 0);
    const auto first = readLines(dir / "trace.jsonl");
    ASSERT_EQ(runGame(args).exitCode, 0);
    EXPECT_EQ(readLines(dir / "trace.jsonl"), first);
}

TEST_F(HeadlessRunner, BadInputEndsWithOneLineAndExitCodeTwo) {
    struct Case {
        std::string arguments;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"--frames many", "--frames: expected a whole number"},
        {"--seconds 1 --frames 2", "cannot both be given"},
        {"--dt 0", "--dt: expected a time step"},
        {"--bogus", "unknown argument '--bogus'"},
        {"--bot sideways", "--bot: expected win or caught, not 'sideways'"},
        {"--scene " + fixture("bad_scene.json"),
         "bad_scene.json: $.objects[0].components[0].type: unknown component type"},
        {"--scene " + fixture("missing.json"), "missing.json: cannot be read"},
        {"--scene 99", "scene '99' is not in the build list"},
        {"--scene " + fixture("empty_room.json") + " --input " + fixture("bad_input.json"),
         "bad_input.json: $.events[1]: expected one of"},
        {"--scene " + fixture("empty_room.json") + " --trace /nonexistent/dir/t.jsonl",
         "cannot open the trace file"},
        {"--scene " + fixture("empty_room.json") + " --record /nonexistent/dir/r.json",
         "/nonexistent/dir/r.json: cannot open the recording for writing"},
    };
    for (const Case& c : cases) {
        const GameRun r = runGame("--headless --prefs :memory: " + c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.arguments << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.arguments << "\n" << r.output;
    }
}

}  // namespace
