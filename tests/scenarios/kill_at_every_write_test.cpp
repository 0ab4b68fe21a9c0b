// Nothing a player earned is ever half kept: the whole game from the launch scene, the ads'
// consent question answered, through the levels into the bonus scene, with the store's files
// copied just before every single write SQLite makes to them, which is what a kill at that
// instant leaves on disk. Each copy must open at a state the store held between two frames (a
// frame's writes are one batch: the consent answer and "asked", a win's coins and key, a golden
// toilet's key and its coins).
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bot/LevelBot.h"
#include "platform/app/app.h"
#include "platform/services/service_settings.h"
#include "support/test_folder.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using Store = std::map<std::string, json>;

// Copies of the store as it stands before each write, into folder/N.
struct Snapshots {
    fs::path store;
    fs::path folder;
    int taken = 0;
} snapshots;

sqlite3_syscall_ptr realWrite = nullptr, realPwrite = nullptr, realPwrite64 = nullptr;

void snapshot() {
    const fs::path to = snapshots.folder / std::to_string(snapshots.taken++);
    fs::create_directories(to);
    std::error_code error;
    for (const char* suffix : {"", "-wal"}) {
        const fs::path from = snapshots.store.string() + suffix;
        if (fs::exists(from, error))
            fs::copy_file(from, to / ("prefs.db" + std::string(suffix)), error);
    }
}

ssize_t snapshotWrite(int fd, const void* data, size_t size) {
    snapshot();
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(realWrite)(fd, data, size);
}
ssize_t snapshotPwrite(int fd, const void* data, size_t size, off_t at) {
    snapshot();
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(realPwrite)(fd, data,
                                                                                      size, at);
}
ssize_t snapshotPwrite64(int fd, const void* data, size_t size, off64_t at) {
    snapshot();
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off64_t)>(realPwrite64)(fd, data,
                                                                                          size, at);
}

// Every write of SQLite's file layer passes through one of these calls.
void interceptWrites(bool on) {
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    const auto swap = [&](const char* name, sqlite3_syscall_ptr& real, sqlite3_syscall_ptr ours) {
        if (!real) real = vfs->xGetSystemCall(vfs, name);
        if (real) vfs->xSetSystemCall(vfs, name, on ? ours : real);
    };
    swap("write", realWrite, reinterpret_cast<sqlite3_syscall_ptr>(snapshotWrite));
    swap("pwrite", realPwrite, reinterpret_cast<sqlite3_syscall_ptr>(snapshotPwrite));
    swap("pwrite64", realPwrite64, reinterpret_cast<sqlite3_syscall_ptr>(snapshotPwrite64));
}

// The first launch's mark is set in the launch's frame beside its own batch, and belongs with
// nothing: kept or lost, the next launch is merely a first one again.
const std::string kStandsAlone = "LaunchedBefore";

Store readStore(const fs::path& path) {
    Store store;
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* all = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &all, nullptr) == SQLITE_OK)
            while (sqlite3_step(all) == SQLITE_ROW) {
                const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
                if (sqlite3_column_type(all, 1) == SQLITE_INTEGER)
                    store[key] = sqlite3_column_int(all, 1);
                else
                    store[key] = reinterpret_cast<const char*>(sqlite3_column_text(all, 1));
            }
        store.erase(kStandsAlone);
        sqlite3_finalize(all);
    }
    sqlite3_close(db);
    return store;
}

// The store after each frame that wrote to it, from the prefs records of the trace.
std::vector<Store> storesBetweenFrames(const fs::path& trace) {
    std::vector<Store> stores{Store{}};
    long long frame = -1;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const json record = json::parse(line);
        if (record["type"] != "prefs") continue;
        if (record["frame"] != frame) stores.push_back(stores.back());
        frame = record["frame"];
        if (record["key"] != kStandsAlone) stores.back()[record["key"]] = record["value"];
    }
    return stores;
}

TEST(KillAtEveryWrite, TheStoreIsAlwaysFoundBetweenTwoFrames) {
    const fs::path dir = freshTestFolder("sneaky-every-write");
    snapshots = {dir / "prefs.db", dir / "snapshots", 0};
    ::setenv("SNEAKY_STINK_AD_SANDBOX_CONSENT", "applies", 1);
    platform::ServiceSettings::reload();
    platform::Options options;
    options.headless = true;
    options.scene = "0";
    options.seconds = 420;
    options.prefsPath = snapshots.store.string();
    options.tracePath = (dir / "trace.jsonl").string();
    LevelBot bot(LevelBot::Mode::Win);
    interceptWrites(true);
    const int exitCode = platform::runHeadless(options, &bot);
    interceptWrites(false);
    snapshot();  // the last write kept
    ::unsetenv("SNEAKY_STINK_AD_SANDBOX_CONSENT");
    platform::ServiceSettings::reload();
    ASSERT_EQ(exitCode, 0);

    const std::vector<Store> expected = storesBetweenFrames(dir / "trace.jsonl");
    const auto has = [&](const char* key) { return expected.back().count(key) > 0; };
    ASSERT_TRUE(has("Consent") && has("Const_ConsentState") && has("keysCollected"))
        << "the run wrote too little";
    ASSERT_GE(snapshots.taken, 50) << "too few writes seen";
    std::size_t at = 0;  // the store only moves forward
    for (int n = 0; n < snapshots.taken; ++n) {
        const Store found = readStore(snapshots.folder / std::to_string(n) / "prefs.db");
        std::size_t match = at;
        while (match < expected.size() && expected[match] != found)
            ++match;
        ASSERT_LT(match, expected.size())
            << "a kill before write " << n << " finds " << json(found).dump() << "\nafter "
            << json(expected[at]).dump();
        at = match;
    }
    EXPECT_EQ(at + 1, expected.size()) << "the last write never showed";
    fs::remove_all(dir);
}

}  // namespace
