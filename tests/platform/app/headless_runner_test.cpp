#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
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
        {"--bot sideways", "--bot: expected win, caught or human, not 'sideways'"},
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
        // Out of range, the frame count would overflow: no run of zero frames that exits 0.
        {"--seconds 1e300", "--seconds: expected a number of seconds from 0 to 86400"},
        {"--seconds nan", "--seconds: expected a number of seconds"},
        {"--seconds -1", "--seconds: expected a number of seconds"},
        {"--dt 1e-300", "--dt: expected a time step in seconds from 0.0001 to 1"},
        {"--dt inf", "--dt: expected a time step"},
        {"--at 1e300", "--at: expected a time in seconds"},
    };
    for (const Case& c : cases) {
        const GameRun r = runGame("--headless --prefs :memory: " + c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.arguments << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.arguments << "\n" << r.output;
    }
}

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A trace or a recording naming one of the run's inputs or its store would destroy it before
// anything checks.
TEST_F(HeadlessRunner, TheTraceAndTheRecordingAreNeverAnInputOrTheStore) {
    fs::copy_file(fixture("walk.json"), dir / "walk.json");
    fs::copy_file(fixture("empty_room.json"), dir / "room.json");
    fs::create_symlink(dir / "walk.json", dir / "link.json");
    const std::string input = (dir / "walk.json").string();
    const std::string scene = (dir / "room.json").string();
    const std::string store = (dir / "prefs.db").string();
    ASSERT_EQ(runGame("--headless --frames 1 --scene " + scene + " --prefs " + store).exitCode, 0);
    struct Case {
        std::string trace, expected;
    };
    const Case cases[] = {
        {input, "is the input script " + input},
        {(dir / "link.json").string(), "is the input script " + input},
        {(dir / "." / "walk.json").string(), "is the input script"},
        {scene, "is the scene " + scene},
        {store, "is the preference store " + store},
        {store + "-wal", "is the preference store " + store + "-wal"},
        {std::string(SNEAKY_TESTS_DIR) + "/../assets/scenes/Level1.json",
         "inside the game's assets folder"},
    };
    const std::string inputBytes = bytesOf(input), sceneBytes = bytesOf(scene),
                      storeBytes = bytesOf(store);
    for (const std::string option : {"--trace", "--record"})
        for (const Case& c : cases) {
            const GameRun r = runGame("--headless --frames 1 --scene " + scene + " --input " +
                                      input + " --prefs " + store + " " + option + " " + c.trace);
            EXPECT_EQ(r.exitCode, 2) << option << " " << c.trace << "\n" << r.output;
            EXPECT_NE(r.output.find(option + ": " + c.trace + " "), std::string::npos) << r.output;
            EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
        }
    const std::string both = (dir / "out.jsonl").string();
    const GameRun r = runGame("--headless --frames 1 --scene " + scene + " --prefs " + store +
                              " --trace " + both + " --record " + both);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("--record: " + both + " is the trace"), std::string::npos) << r.output;
    EXPECT_EQ(bytesOf(input), inputBytes);
    EXPECT_EQ(bytesOf(scene), sceneBytes);
    EXPECT_EQ(bytesOf(store), storeBytes);
}

// --prefs naming something that is not one of this game's stores is refused and left as it was:
// no rename, no table added, no journal mode changed.
TEST_F(HeadlessRunner, PrefsNamingAFileThatIsNotAStoreIsRefusedAndLeftUntouched) {
    const fs::path other = dir / "notes.db";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes (text); INSERT INTO notes VALUES ('hi')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    std::ofstream(dir / "level.json") << R"({"objects": []})";
    fs::create_directories(dir / "folder");
    struct Case {
        fs::path path;
        std::string reason;
    };
    const Case cases[] = {
        {other, "it holds another program's table 'notes'"},
        {dir / "level.json", "it is not an SQLite database"},
        {dir / "folder", "it is a folder"},
    };
    for (const Case& c : cases) {
        const std::string before = fs::is_regular_file(c.path) ? bytesOf(c.path) : "";
        const GameRun r =
            runGame("--headless --frames 1 --scene " + fixture("empty_room.json") + " --prefs " +
                    c.path.string() + " --trace " + (dir / "trace.jsonl").string());
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_NE(r.output.find("--prefs: " + c.path.string() +
                                " is not this game's preference store (" + c.reason + ")"),
                  std::string::npos)
            << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
        EXPECT_EQ(fs::is_regular_file(c.path) ? bytesOf(c.path) : "", before);
        EXPECT_FALSE(fs::exists(dir / "trace.jsonl"));
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"folder", "level.json", "notes.db"}));
}

}  // namespace
