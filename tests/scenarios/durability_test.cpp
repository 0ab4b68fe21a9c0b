// A player's progress survives the game being killed at any moment: the level bot plays from the
// launch scene and the process is killed with SIGKILL at random moments, many times over.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "platform/prefs/prefs_store.h"
#include "support/test_folder.h"

extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;
using platform::Prefs;

namespace {

using Store = std::map<std::string, json>;

// What the store holds after each frame that wrote to it, in order; the first is the empty store.
struct History {
    std::vector<long long> frames{0};
    std::vector<Store> stores{Store{}};
};

// The prefs records of a trace: every write the game made and kept, in order.
History readHistory(const fs::path& trace) {
    History history;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        // A kill may cut the last line short.
        const json record = json::parse(line, nullptr, false);
        if (record.is_discarded() || record["type"] != "prefs") continue;
        const long long frame = record["frame"];
        if (frame != history.frames.back()) {
            history.frames.push_back(frame);
            history.stores.push_back(history.stores.back());
        }
        history.stores.back()[record["key"]] = record["value"];
    }
    return history;
}

Store readStore() {
    Store store;
    for (const platform::PrefsEntry& entry : Prefs::entries())
        std::visit([&](const auto& value) { store[entry.key] = value; }, entry.value);
    return store;
}

std::string describe(const Store& store) {
    json all = json::object();
    for (const auto& [key, value] : store)
        all[key] = value;
    return all.dump();
}

// Starts the game with its output thrown away.
pid_t startGame(const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(SNEAKY_BINARY)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, SNEAKY_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

std::vector<std::string> playArguments(const fs::path& store, const fs::path& trace) {
    // Long enough for two wins and two keys picked up.
    return {"--headless", "--scene",      "0",       "--bot",       "win", "--seconds", "45",
            "--prefs",    store.string(), "--trace", trace.string()};
}

TEST(Durability, ProgressSurvivesAKillAtAnyMomentOfPlay) {
    const fs::path dir = freshTestFolder("sneaky-durability");

    // The whole run once, unkilled: the run repeats exactly, so its trace lists every state the
    // store may be found in.
    const auto started = std::chrono::steady_clock::now();
    const pid_t reference = startGame(playArguments(dir / "reference.db", dir / "reference.jsonl"));
    ASSERT_GT(reference, 0);
    int status = 0;
    ASSERT_EQ(waitpid(reference, &status, 0), reference);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto runTime = std::chrono::steady_clock::now() - started;
    const History expected = readHistory(dir / "reference.jsonl");
    ASSERT_GE(expected.frames.size(), 5u) << "the bot wrote too little to test";

    std::mt19937 random(11);
    std::uniform_int_distribution<long long> moment(
        0, std::chrono::duration_cast<std::chrono::microseconds>(runTime).count());
    const fs::path store = dir / "prefs.db";
    const fs::path trace = dir / "trace.jsonl";
    constexpr int kKills = 24;
    for (int kill = 0; kill < kKills; ++kill) {
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(store.string() + suffix);
        fs::remove(trace);
        const long long after = moment(random);
        const pid_t game = startGame(playArguments(store, trace));
        ASSERT_GT(game, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(after));
        ::kill(game, SIGKILL);
        ASSERT_EQ(waitpid(game, &status, 0), game);
        SCOPED_TRACE("killed after " + std::to_string(after) + " us");

        // The store opens as it is: nothing moved aside, nothing refused.
        EXPECT_EQ(Prefs::notAStore(store.string()), std::nullopt);
        ASSERT_TRUE(Prefs::open(store.string()));
        const Store found = readStore();
        Prefs::close();
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find(".corrupt"), std::string::npos)
                << "moved aside: " << entry.path();

        // It holds what the game held between two frames (a frame's writes belong together,
        // a win's coins and key), no older than the last write the game traced as kept. A kill
        // while a frame's writes were being traced finds that whole frame kept; one after a
        // commit and before its trace finds the next frame's writes too.
        const History traced = readHistory(trace);
        const std::size_t last = traced.frames.size() - 1;
        ASSERT_LT(last, expected.frames.size());
        ASSERT_EQ(traced.frames.back(), expected.frames[last]);
        bool matches = false;
        for (std::size_t i = last; i < std::min(last + 2, expected.stores.size()); ++i)
            matches = matches || found == expected.stores[i];
        EXPECT_TRUE(matches) << "store " << describe(found) << "\nlast traced frame "
                             << traced.frames.back() << ": " << describe(expected.stores[last]);
    }
    fs::remove_all(dir);
}

}  // namespace
