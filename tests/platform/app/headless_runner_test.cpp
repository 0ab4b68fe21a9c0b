/*
 * Runs the built game as a child process and judges it from outside, by its exit code, its output
 * and the files it leaves. The fixture gives each test a fresh folder for the store, the trace and
 * the recording. Runs go through runGame except in the last two tests: the signal test uses
 * startGame because it needs the game's own process id, and the final one uses popen to keep
 * standard output apart from the log. Bad arguments and refused files are expected to end in exit
 * code 2, and several tests compare bytes before and after to show that the files named were left
 * alone.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/run_game.h"
#include "support/test_folder.h"

// POSIX leaves the declaration of environ to the program; startGame passes it on so that the game
// inherits this process's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string fixture(const std::string& name) {
    return std::string(SNEAKY_TESTS_DIR) + "/platform/app/fixtures/" + name;
}

// A file that cannot be opened gives an empty list, so callers that take front or back check the
// size first.
std::vector<std::string> readLines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The folder is removed in the destructor, which also runs when a failed ASSERT leaves the test
// body early.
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

// The page of the browser build reads its trace from the console: "-" is standard output.
TEST_F(HeadlessRunner, ATraceNamedDashGoesToStandardOutput) {
    // If the dash were taken as a file name, a file called - would appear in the working
    // directory; a leftover one is removed first so that the check below speaks for this run.
    const fs::path dash = fs::current_path() / "-";
    fs::remove(dash);
    // Standard error is dropped, so r.output holds only what went to standard output, and each
    // line of it has to be a trace entry.
    const GameRun r =
        runGame("--headless --prefs " + (dir / "prefs.db").string() + " --trace - --scene " +
                    fixture("empty_room.json") + " --frames 30",
                "2>/dev/null");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_FALSE(fs::exists(dash));
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = r.output.find('\n', at)) != std::string::npos;
         at = end + 1)
        lines.push_back(r.output.substr(at, end - at));
    ASSERT_GE(lines.size(), 2u) << r.output;
    for (const std::string& line : lines)
        EXPECT_TRUE(line.starts_with(R"({"frame":)") && line.ends_with("}")) << line;
    EXPECT_NE(lines.front().find(R"("type":"scene")"), std::string::npos) << lines.front();
    EXPECT_NE(lines.back().find(R"("type":"state")"), std::string::npos) << lines.back();
}

TEST_F(HeadlessRunner, TwoRunsWithOneSeedWriteTheSameTrace) {
    // No --seed is given, so both runs have to fall back on the same one. The second also opens
    // the preference store that the first left behind, and its trace must not differ for that.
    const std::string args = common() + " --scene " + fixture("empty_room.json") + " --seconds 1";
    ASSERT_EQ(runGame(args).exitCode, 0);
    // Copied into memory now, because the second run writes to the same path.
    const auto first = readLines(dir / "trace.jsonl");
    ASSERT_EQ(runGame(args).exitCode, 0);
    EXPECT_EQ(readLines(dir / "trace.jsonl"), first);
}

TEST_F(HeadlessRunner, BadInputEndsWithOneLineAndExitCodeTwo) {
    struct Case {
        std::string arguments;
        std::string expected;
    };
    // The frame limit is a day of game time: at 60 frames a second that is 86400 x 60 = 5184000
    // frames, so 5184001 is one too many, and with --dt 0.001 the 86400001 frames make 86400.001
    // s, again just over.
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
        {"--frames 5184001", "--frames: expected at most a day of game time"},
        // Empty, these would mean no recording, or the player's own store.
        {"--record ''", "--record: expected a file name, not ''"},
        {"--prefs ''", "--prefs: expected a file name, not ''"},
        {"--frames 86400001 --dt 0.001", "--frames: expected at most a day of game time"},
        {"--seconds nan", "--seconds: expected a number of seconds"},
        {"--seconds -1", "--seconds: expected a number of seconds"},
        {"--dt 1e-300", "--dt: expected a time step in seconds from 0.0001 to 1"},
        {"--dt inf", "--dt: expected a time step"},
        {"--at 1e300", "--at: expected a time in seconds"},
        {"--screenshot shot.png", "--screenshot needs a window: leave out --headless"},
    };
    for (const Case& c : cases) {
        // The store is in memory, so the cases leave none on disk; the case with an empty --prefs
        // gives the option a second time after this one.
        const GameRun r = runGame("--headless --prefs :memory: " + c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.arguments << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.arguments << "\n" << r.output;
    }
}

// Binary mode keeps the bytes as they are. A missing file reads as an empty string, which lets the
// signal test poll for a trace that does not exist yet.
std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A trace or a recording naming one of the run's inputs or its store would destroy it before
// anything checks.
TEST_F(HeadlessRunner, TheTraceAndTheRecordingAreNeverAnInputOrTheStore) {
    // The run is given copies in the test's own folder, so one that did overwrite its input would
    // spoil only the copy.
    fs::copy_file(fixture("walk.json"), dir / "walk.json");
    fs::copy_file(fixture("empty_room.json"), dir / "room.json");
    // The link and the path with a dot in it name the same file in other words, so comparing path
    // strings would miss them.
    fs::create_symlink(dir / "walk.json", dir / "link.json");
    const std::string input = (dir / "walk.json").string();
    const std::string scene = (dir / "room.json").string();
    const std::string store = (dir / "prefs.db").string();
    ASSERT_EQ(runGame("--headless --frames 1 --scene " + scene + " --prefs " + store).exitCode, 0);
    struct Case {
        std::string trace, expected;
    };
    // The name ending in -wal is SQLite's write-ahead log beside the store, which can hold
    // committed data that the main file does not have yet.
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
            // The message repeats the path as it was given, not the file it resolves to; the
            // expected part then says what that file is.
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
    // The listing shows what comparing bytes cannot: no journal, renamed copy or new store was
    // left beside the three. Directory order is unspecified, hence the sort.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"folder", "level.json", "notes.db"}));
}

// Every file the game writes, the analytics log included, goes through one check before play:
// a FIFO would block the run, a device would swallow it, a folder cannot take it, and a scene in
// the assets folder would be refused at the next start.
TEST_F(HeadlessRunner, AnOutputOnAFifoADeviceAFolderOrALevelIsRefusedBeforePlay) {
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directories(dir / "folder");
    const std::string level = std::string(SNEAKY_TESTS_DIR) + "/../assets/scenes/Level1.json";
    // This is the game's real level and not a copy, because the rule is about its folder; its
    // bytes are compared at the end.
    const std::string levelBytes = bytesOf(level);
    struct Case {
        std::string path, expected;
    };
    const Case cases[] = {
        {(dir / "fifo").string(), "not a regular file"},
        {"/dev/full", "not a regular file"},
        {(dir / "folder").string(), "a folder"},
        {level, "inside the game's assets folder"},
    };
    const std::string run = "--headless --frames 30 --scene " + fixture("empty_room.json") +
                            " --prefs " + (dir / "prefs.db").string();
    for (const Case& c : cases) {
        for (const std::string option : {"--trace", "--record"}) {
            const GameRun r = runGame(run + " " + option + " " + c.path);
            EXPECT_EQ(r.exitCode, 2) << option << " " << c.path << "\n" << r.output;
            EXPECT_NE(r.output.find(option + ": " + c.path), std::string::npos) << r.output;
            EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
        }
        ::setenv("SNEAKY_STINK_ANALYTICS_LOG", c.path.c_str(), 1);
        // The path of the analytics log reaches the child through the environment variable, which
        // is unset straight afterwards so that later runs started by this process do not inherit
        // it.
        const GameRun r = runGame(run);
        ::unsetenv("SNEAKY_STINK_ANALYTICS_LOG");
        EXPECT_EQ(r.exitCode, 2) << c.path << "\n" << r.output;
        EXPECT_NE(r.output.find("analytics_log: " + c.path), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
    }
    EXPECT_EQ(bytesOf(level), levelBytes);
    // Still a FIFO, so it was not replaced by a regular file of the same name either.
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
}

// A run that fails on its inputs leaves an existing trace and recording as they were; a write
// that fails (here the file size limit) ends the run with the file named and a non-zero exit.
TEST_F(HeadlessRunner, OutputsAreWrittenOnlyByARunThatCanKeepThem) {
    std::ofstream(dir / "trace.jsonl") << "an earlier trace\n";
    std::ofstream(dir / "rec.json") << "an earlier recording\n";
    const std::string outputs = " --prefs :memory: --trace " + (dir / "trace.jsonl").string() +
                                " --record " + (dir / "rec.json").string();
    // Opening the outputs before the scene is known to load would truncate them, and the earlier
    // contents would be gone.
    const GameRun missing =
        runGame("--headless --frames 1 --scene " + fixture("missing.json") + outputs);
    EXPECT_EQ(missing.exitCode, 2) << missing.output;
    EXPECT_EQ(bytesOf(dir / "trace.jsonl"), "an earlier trace\n");
    EXPECT_EQ(bytesOf(dir / "rec.json"), "an earlier recording\n");

    // The children inherit the limit and the ignored signal, so a write past it fails instead
    // of killing them.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // Lowers the limit just for one run and then puts it back, since it binds the test process as
    // well.
    const auto limited = [&](const std::string& arguments) {
        rlimit small = before;
        // Only the soft limit is lowered: the hard one stays, so an unprivileged process may raise
        // it again. 64 bytes is less than a run's trace or recording takes.
        small.rlim_cur = 64;
        ::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &small);
        GameRun r = runGame(arguments);
        ::setrlimit(RLIMIT_FSIZE, &before);
        ::signal(SIGXFSZ, SIG_DFL);
        return r;
    };
    const std::string play = "--headless --frames 90 --prefs :memory: --scene " +
                             fixture("empty_room.json") + " --input " + fixture("walk.json");
    struct Case {
        std::string option;
        fs::path path;
    };
    // One output per run, so the message can be tied to its file. The reason in it is the system's
    // text for EFBIG.
    for (const Case& c :
         {Case{"--trace", dir / "full-trace.jsonl"}, Case{"--record", dir / "full-rec.json"}}) {
        const GameRun r = limited(play + " " + c.option + " " + c.path.string());
        EXPECT_NE(r.exitCode, 0) << c.option << "\n" << r.output;
        EXPECT_NE(r.output.find(c.option + ": " + c.path.string() + ": cannot be written (File " +
                                "too large)"),
                  std::string::npos)
            << r.output;
    }
}

// Spawns the game directly, without a shell, so the returned id belongs to the game and signals
// reach it. The argument list must end with a null pointer, and its pointers borrow from
// arguments, which outlives the call. posix_spawn returns 0 on success and an error number
// otherwise, which becomes -1 here. The caller has to wait for the process.
pid_t startGame(const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(SNEAKY_BINARY)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawn(&pid, SNEAKY_BINARY, nullptr, nullptr, argv.data(), environ) ? -1 : pid;
}

// A run stopped by the terminal or the system ends as a finished one does: the recording holds
// what was played until then, and the trace ends with the state.
TEST_F(HeadlessRunner, ARunStoppedBySigintOrSigtermKeepsItsRecording) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const fs::path trace = dir / "trace.jsonl", recording = dir / "rec.json";
        // The trace of the SIGINT round would satisfy the wait below at once, before the second
        // game has started playing.
        fs::remove(trace);
        fs::remove(recording);
        const pid_t game = startGame({"--headless", "--seconds", "86400", "--scene", "1", "--input",
                                      fixture("walk.json"), "--prefs", ":memory:", "--trace",
                                      trace.string(), "--record", recording.string()});
        // This has to stop the test on failure: kill with a process id of -1 would signal all
        // processes this user may signal.
        ASSERT_GT(game, 0);
        // The trace is written once the scene is in; the walk's input is over a second of game
        // time later, a moment of real time, and the day of play far from done.
        const auto start = std::chrono::steady_clock::now();
        while (bytesOf(trace).find(R"("type":"scene")") == std::string::npos &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ::kill(game, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(game, &status, 0), game);
        ASSERT_TRUE(WIFEXITED(status)) << "killed by the signal instead of stopping";
        // The shell's convention for a run ended by a signal, 130 for SIGINT and 143 for SIGTERM,
        // though here the process exits by itself.
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        // The false turns off exceptions, so a recording cut off midway comes back as discarded
        // and fails with its text shown.
        const nlohmann::json script = nlohmann::json::parse(bytesOf(recording), nullptr, false);
        ASSERT_FALSE(script.is_discarded()) << bytesOf(recording);
        EXPECT_EQ(script["events"].size(), 2u) << script.dump();
        const std::vector<std::string> lines = readLines(trace);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find(R"("type":"state")"), std::string::npos) << lines.back();
    }
}

// Standard output is for --help and --version alone; everything a run says goes to the log on
// standard error, and a machine without a sound device gets one line about it, not the sound
// libraries' own.
TEST_F(HeadlessRunner, ARunWritesNothingToStandardOutputAndAMissingSoundDeviceIsOneLine) {
    const fs::path errors = dir / "errors.txt";
    const struct {
        const char* name;
        std::string command;
    } cases[] = {
        {"headless, the bot playing",
         std::string(SNEAKY_BINARY) + " --headless --bot win --seconds 20 --prefs :memory:"},
        {"windowed, no sound card",
         "SDL_AUDIODRIVER=alsa AUDIODEV=hw:97 " + std::string(SNEAKY_BINARY) +
             " --prefs :memory: --screenshot " + (dir / "shot.png").string() + " --at 0.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The shell behind popen applies the variable settings in front of the command and sends
        // the log to a file, which it truncates for each case. Only standard output comes through
        // the pipe.
        FILE* pipe = popen((c.command + " 2>" + errors.string()).c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[4096];
        // Reads to the end of the stream before pclose, so the game does not stall on a full pipe
        // or lose its reader.
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        // pclose gives the wait status, which is 0 only for a normal exit with code 0.
        EXPECT_EQ(pclose(pipe), 0);
        EXPECT_EQ(output, "");
        const std::vector<std::string> lines = readLines(errors);
        // At most one, because a headless run need not mention sound at all.
        EXPECT_LE(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) {
                                    return line.find("audio") != std::string::npos ||
                                           line.find("ALSA") != std::string::npos;
                                }),
                  1)
            << testing::PrintToString(lines);
    }
}

}  // namespace
