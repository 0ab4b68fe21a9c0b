/*
 * Checks the preference store through its public calls, both in memory and on disk, including what
 * survives when a process dies. The fixture gives each test a private folder and an open in-memory
 * store; tests that need a file close that store and open their own in the folder. Crash and
 * concurrency cases fork children that open the store themselves, and the parent afterwards reads
 * what they left. Errors are observed through the trace, which has to be started before the action
 * and is closed when it is read back.
 */
#include "platform/prefs/prefs_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/trace.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact, which the comparisons of whole store files need. A file that
// cannot be opened reads as empty.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The temporary stream closes at the end of the statement, so the bytes
// are written out before the function returns.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class PrefsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        // mkdtemp replaces the X's in the buffer itself, so it needs writable storage; afterwards
        // the string holds the name of the created folder.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        ASSERT_TRUE(Prefs::open(":memory:"));
    }
    void TearDown() override {
        // The store and the trace may have files in the folder, so both are closed before it is
        // removed.
        Prefs::close();
        Trace::close();
        fs::remove_all(dir_);
    }

    std::string storePath() const { return (dir_ / "prefs.db").string(); }

    void startTrace() { ASSERT_TRUE(Trace::open((dir_ / "trace.jsonl").string())); }

    // The trace records of one type written since startTrace().
    std::vector<nlohmann::json> traced(const std::string& type) {
        // Closing first puts every record on disk. Call this after the last action to be traced,
        // as the trace stays closed afterwards.
        Trace::close();
        std::vector<nlohmann::json> records;
        std::ifstream in(dir_ / "trace.jsonl");
        for (std::string line; std::getline(in, line);) {
            nlohmann::json record = nlohmann::json::parse(line);
            if (record["type"] == type) records.push_back(record);
        }
        return records;
    }

    fs::path dir_;
};

TEST_F(PrefsStoreTest, IntsAndTextsRoundTripAndMissingKeysGiveTheDefault) {
    EXPECT_EQ(Prefs::getInt("absent", 17), 17);
    EXPECT_EQ(Prefs::getString("absent", "fallback"), "fallback");

    for (int value : {0, 1, -1, 42, INT_MAX, INT_MIN}) {
        Prefs::setInt("number", value);
        EXPECT_EQ(Prefs::getInt("number", 5), value);
    }
    // The empty text is a stored value and must come back instead of the default. The text with a
    // nul gives its length, 3 + 1 + 6 = 10, because construction from a plain literal would stop
    // at the nul.
    const std::string texts[] = {"", "1,2,4,", "with \"quotes\" and 'apostrophes'",
                                 std::string("nul\0inside", 10), "emoji \xF0\x9F\x92\xA9"};
    for (const std::string& text : texts) {
        Prefs::setString("text", text);
        EXPECT_EQ(Prefs::getString("text", "default"), text);
    }
}

// Types are not converted: the text "12" does not read as a number, nor the number 3 as a text.
TEST_F(PrefsStoreTest, ReadingTheOtherTypeGivesTheDefault) {
    Prefs::setString("text", "12");
    Prefs::setInt("number", 3);
    EXPECT_EQ(Prefs::getInt("text", -1), -1);
    EXPECT_EQ(Prefs::getString("number", "none"), "none");

    // A set replaces the value and its type.
    Prefs::setString("number", "now text");
    EXPECT_EQ(Prefs::getInt("number", -1), -1);
    EXPECT_EQ(Prefs::getString("number", "none"), "now text");
}

TEST_F(PrefsStoreTest, KeysAreDataWhateverTheyHold) {
    // Quotes, SQL, a parameter mark and wildcards would do harm if a key were pasted into a
    // statement or matched as a pattern. The last three would collide if keys ended at a nul or
    // ignored case.
    const std::vector<std::string> keys = {"",
                                           "it's",
                                           "say \"hi\"",
                                           "'); DROP TABLE prefs; --",
                                           "?1",
                                           "%_*",
                                           "ключ \xF0\x9F\x94\x91",
                                           std::string("a\0b", 3),
                                           "a",
                                           "A"};
    // All keys are set before any is read, so two keys sharing a row would show up as an
    // overwritten value.
    for (std::size_t i = 0; i < keys.size(); ++i)
        Prefs::setInt(keys[i], static_cast<int>(i));
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(Prefs::getInt(keys[i], -1), static_cast<int>(i)) << "key #" << i;

    std::vector<PrefsEntry> entries = Prefs::entries();
    ASSERT_EQ(entries.size(), keys.size());
}

TEST_F(PrefsStoreTest, EntriesListEveryKeyWithItsKindAndDeleteAllClearsThem) {
    Prefs::setInt("keysCollected", 2);
    Prefs::setString("SceneKeysFound", "1,2,");
    Prefs::setInt("CoinsCount", -7);

    std::vector<PrefsEntry> entries = Prefs::entries();
    ASSERT_EQ(entries.size(), 3u);
    // Entries come in byte order of their keys, not in the order they were set: capitals sort
    // before small letters, so "keysCollected" is last.
    EXPECT_EQ(entries[0].key, "CoinsCount");
    // The extra parentheses keep the comma in the template arguments from splitting the macro's
    // arguments.
    EXPECT_EQ(entries[0].value, (std::variant<int, std::string>(-7)));
    EXPECT_EQ(entries[1].key, "SceneKeysFound");
    EXPECT_EQ(entries[1].value, (std::variant<int, std::string>("1,2,")));
    EXPECT_EQ(entries[2].key, "keysCollected");
    EXPECT_EQ(entries[2].value, (std::variant<int, std::string>(2)));

    Prefs::deleteAll();
    EXPECT_TRUE(Prefs::entries().empty());
    EXPECT_EQ(Prefs::getInt("keysCollected", 9), 9);
}

TEST_F(PrefsStoreTest, CallsBeforeOpenUseAnInMemoryStore) {
    // Undoes the open made by SetUp, so that the next call meets a store that was never opened.
    Prefs::close();
    EXPECT_EQ(Prefs::getInt("coins", 3), 3);
    Prefs::setInt("coins", 10);
    EXPECT_EQ(Prefs::getInt("coins", 3), 10);
    EXPECT_EQ(Prefs::path(), ":memory:");
}

TEST_F(PrefsStoreTest, EverySetWritesATraceRecord) {
    startTrace();
    Prefs::setInt("CoinsCount", 250);
    Prefs::setString("SceneKeysFound", "3,");
    std::vector<nlohmann::json> records = traced("prefs");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["key"], "CoinsCount");
    EXPECT_EQ(records[0]["value"], 250);
    EXPECT_EQ(records[1]["key"], "SceneKeysFound");
    EXPECT_EQ(records[1]["value"], "3,");
}

TEST_F(PrefsStoreTest, ASetSurvivesTheProcessBeingKilledRightAfterIt) {
    // An SQLite connection must not cross a fork: the child opens its own.
    Prefs::close();
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        Prefs::open(storePath());
        Prefs::setInt("CoinsCount", 1234);
        Prefs::setString("SceneKeysFound", "1,");
        // SIGKILL cannot be caught, so no destructor, flush or close runs in the child.
        kill(getpid(), SIGKILL);
        // Reached only if the kill fails. The child then exits normally, and the parent's check
        // for death by signal fails.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // The writes were never checkpointed, so reading them back goes through WAL recovery.
    EXPECT_TRUE(fs::exists(storePath() + "-wal"));

    ASSERT_TRUE(Prefs::open(storePath()));
    EXPECT_EQ(Prefs::getInt("CoinsCount", 0), 1234);
    EXPECT_EQ(Prefs::getString("SceneKeysFound", ""), "1,");
}

TEST_F(PrefsStoreTest, AKillInsideABatchKeepsNoneOfItsSets) {
    Prefs::close();
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        Prefs::open(storePath());
        // Set before the batch begins, so it is kept by itself and is the value the parent must
        // find.
        Prefs::setInt("CoinsCount", 100);
        // The batch lasts as long as this object. The kill comes before its destructor, so the
        // sets of 150 and "1," must both vanish, leaving 100 and no text.
        const PrefsBatch win;
        Prefs::setInt("CoinsCount", 150);
        Prefs::setString("SceneKeysFound", "1,");
        kill(getpid(), SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    ASSERT_TRUE(Prefs::open(storePath()));
    EXPECT_EQ(Prefs::getInt("CoinsCount", 0), 100);
    EXPECT_EQ(Prefs::getString("SceneKeysFound", ""), "");
}

TEST_F(PrefsStoreTest, AnUnopenablePathFallsBackToMemoryWithOneError) {
    // The parent folder does not exist, so no database file can be created there.
    const std::string path = (dir_ / "missing-folder" / "prefs.db").string();
    startTrace();
    // open() reports the failure, yet the calls after it work, on a store in memory.
    EXPECT_FALSE(Prefs::open(path));
    Prefs::setInt("CoinsCount", 5);
    EXPECT_EQ(Prefs::getInt("CoinsCount", 0), 5);
    EXPECT_EQ(Prefs::path(), ":memory:");

    std::vector<nlohmann::json> errors = traced("error");
    // Only the failed open is logged; the later set and reads add no further error.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0]["text"].get<std::string>().find(path), std::string::npos);
}

// The name becomes part of the test's name, where only letters, digits and underscores are
// allowed.
struct BadStoreCase {
    const char* name;
    // Leaves a bad store at the path and returns its bytes.
    std::function<std::string(const std::string& path)> make;
};

class BadStoreTest : public PrefsStoreTest, public ::testing::WithParamInterface<BadStoreCase> {};

TEST_P(BadStoreTest, IsMovedAsideIntactAndAFreshStoreTakesItsPlace) {
    const std::string path = storePath();
    // The store is closed first because make() may open and close one of its own at the same path.
    Prefs::close();
    const std::string bytes = GetParam().make(path);
    // Confirms that the bad bytes are really on disk, since the comparison with the moved file
    // rests on them.
    ASSERT_EQ(readFile(path), bytes);

    startTrace();
    // Starting afresh counts as success: unlike an unopenable path, the store is again a file at
    // the requested place.
    EXPECT_TRUE(Prefs::open(path));
    EXPECT_EQ(Prefs::path(), path);
    EXPECT_EQ(Prefs::getInt("CoinsCount", 0), 0);
    Prefs::setInt("CoinsCount", 30);
    EXPECT_EQ(Prefs::getInt("CoinsCount", 0), 30);

    std::vector<nlohmann::json> errors = traced("error");
    ASSERT_EQ(errors.size(), 1u);
    const std::string message = errors[0]["text"];
    EXPECT_NE(message.find(path), std::string::npos) << message;

    std::optional<fs::path> aside;
    // The rest of the file's name is not fixed, so it is found by its prefix.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_))
        if (entry.path().filename().string().starts_with("prefs.db.corrupt-")) aside = entry.path();
    ASSERT_TRUE(aside.has_value());
    EXPECT_NE(message.find(aside->string()), std::string::npos) << message;
    // The old file must be kept byte for byte, so that whatever it holds can still be recovered by
    // hand.
    EXPECT_EQ(readFile(*aside), bytes);

    Prefs::close();
    // Opening again shows that the fresh store is valid on disk and keeps its value.
    ASSERT_TRUE(Prefs::open(path));
    EXPECT_EQ(Prefs::getInt("CoinsCount", 0), 30);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadStoreTest,
    ::testing::Values(BadStoreCase{"NotADatabase",
                                   [](const std::string& path) {
                                       // 300 lines of 24 bytes make 7200 bytes of plain text, with
                                       // no SQLite header at the start.
                                       std::string garbage;
                                       for (int i = 0; i < 300; ++i)
                                           garbage += "these are not the prefs\n";
                                       writeFile(path, garbage);
                                       return garbage;
                                   }},
                      BadStoreCase{"DamagedTablePage",
                                   [](const std::string& path) {
                                       Prefs::open(path);
                                       for (int i = 0; i < 20; ++i)
                                           Prefs::setInt("key" + std::to_string(i), i);
                                       // The close brings the rows out of the write-ahead log into
                                       // the main file, whose bytes are read next.
                                       Prefs::close();
                                       // The header page stays valid; the page after it (the table)
                                       // does not.
                                       std::string bytes = readFile(path);
                                       // With pages of 4096 bytes, this offset is the start of the
                                       // second page. Overwriting 64 bytes there destroys the
                                       // page's own header, while the size check keeps the loop
                                       // inside the file.
                                       for (std::size_t i = 4096; i < 4096 + 64 && i < bytes.size();
                                            ++i)
                                           bytes[i] = '\x5a';
                                       writeFile(path, bytes);
                                       return bytes;
                                   }}),
    [](const ::testing::TestParamInfo<BadStoreCase>& info) { return info.param.name; });

// A store cut short by one byte has its key index damaged, which the quick check misses: read
// through it a stored key is absent and its next set adds a second row. The index holds nothing
// of its own, so it is rebuilt and every value kept; nothing is moved aside.
TEST_F(PrefsStoreTest, ADamagedKeyIndexIsRebuiltKeepingEveryValue) {
    const std::string path = storePath();
    Prefs::close();
    ASSERT_TRUE(Prefs::open(path));
    for (int i = 0; i < 20; ++i)
        Prefs::setInt("key" + std::to_string(i), i);
    Prefs::close();
    std::string bytes = readFile(path);
    // Shortens the file by one byte, so its last page is no longer complete.
    bytes.pop_back();
    writeFile(path, bytes);

    // Started only now, so that the trace holds the errors of the reopening alone.
    startTrace();
    ASSERT_TRUE(Prefs::open(path));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Prefs::getInt("key" + std::to_string(i), -1), i) << i;
    // Each key is set a second time because a faulty index would show here: the existing row would
    // not be found and the count below would exceed 20.
    for (int i = 0; i < 20; ++i)
        Prefs::setInt("key" + std::to_string(i), 100 + i);
    EXPECT_EQ(Prefs::entries().size(), 20u);
    const std::vector<nlohmann::json> errors = traced("error");
    ASSERT_EQ(errors.size(), 1u);
    const std::string message = errors[0]["text"];
    EXPECT_NE(message.find(path + ": its key index was damaged"), std::string::npos) << message;
    // A repaired store stays in place, so no file set aside may appear in the folder.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt"), std::string::npos);
}

// Several games started at once on one store each keep their progress in it: none falls back to
// memory because another holds the file while it opens.
TEST_F(PrefsStoreTest, GamesOpeningOneStoreAtOnceAllKeepTheirProgress) {
    const std::string path = storePath();
    Prefs::close();
    constexpr int kGames = 12;
    std::vector<pid_t> games;
    // Used as a starting gate: nothing is ever written to it, and a read returns only when every
    // write end has been closed.
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    for (int game = 0; game < kGames; ++game) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(start[1]);
            char go;
            // Each child closes its own copy of the write end above, or it would wait for itself.
            // Once the parent closes the last copy, read returns 0 in all the children together.
            if (::read(start[0], &go, 1) != 0) ::_exit(3);  // all start at the same moment
            const bool kept = Prefs::open(path);
            // Each game sets a key of its own. The _exit below leaves at once, so the child never
            // runs TearDown, which would delete the folder the others are using.
            Prefs::setInt("game" + std::to_string(game), game);
            ::_exit(kept && Prefs::path() == path ? 0 : 1);
        }
        games.push_back(pid);
    }
    ::close(start[0]);
    ::close(start[1]);
    for (const pid_t pid : games) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // Exit code 0 means that the store opened and is the file itself; 1 means a fallback, and
        // 3 a failed start.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a game lost its store";
    }
    ASSERT_TRUE(Prefs::open(path));
    // One key per game makes 12 entries, so a smaller number means that a reported success did not
    // reach the file.
    EXPECT_EQ(Prefs::entries().size(), static_cast<std::size_t>(kGames));
}

// Sets or unsets an environment variable for one scope; nullptr unsets.
class ScopedEnv {
  public:
    // The old value is copied before the variable changes, because the pointer from getenv may not
    // survive setenv. The name is kept as a pointer only and must outlive the object.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    // A variable that was not set before is unset again, not left as an empty text.
    ~ScopedEnv() { set(old_ ? old_->c_str() : nullptr); }
    // A copy would restore the variable a second time, at the end of its own scope.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    // May be called repeatedly within the scope; the value to restore stays the one found at
    // construction.
    void set(const char* value) {
        if (value)
            setenv(name_, value, 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(PrefsStoreTest, DefaultPathIsTheUserDataFolder) {
    const fs::path home = dir_ / "home";
    const fs::path dataHome = dir_ / "data";
    // The raw pointers refer to strings owned by the paths above, which must outlive this table.
    const struct {
        const char* name;
        const char* dataHome;
        fs::path expectedBase;
    } cases[] = {
        {"XDG_DATA_HOME set", dataHome.c_str(), dataHome},
        {"XDG_DATA_HOME unset", nullptr, home / ".local" / "share"},
        {"XDG_DATA_HOME relative, so ignored", "relative/data", home / ".local" / "share"},
    };
    // HOME points into the test folder, so the fallback cases create nothing in the real home
    // folder.
    ScopedEnv homeEnv("HOME", home.c_str());
    ScopedEnv dataHomeEnv("XDG_DATA_HOME", nullptr);
    for (const auto& c : cases) {
        dataHomeEnv.set(c.dataHome);
        const fs::path expected = c.expectedBase / "sneaky-stink" / "prefs.db";
        EXPECT_EQ(Prefs::defaultPath(), expected.string()) << c.name;
        // defaultPath() must also create the folder, since opening a store in a missing one fails.
        EXPECT_TRUE(fs::is_directory(expected.parent_path())) << c.name;
    }
}

}  // namespace
}  // namespace platform
