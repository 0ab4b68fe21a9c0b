// What the store does when its file cannot be used: only a file SQLite finds corrupt is moved
// aside; every other failure leaves the file as it was and plays on from memory. CI runs as
// root, where file modes stop no write: the faults come from real mounts (a full tmpfs, a
// read-only one, a read-only bind of the file) where the test may make them, else from a
// wrapper around SQLite's file layer that fails the same calls.
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/app/trace.h"
#include "platform/prefs/prefs_store.h"
#include "support/test_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// ---- simulated faults, for where no mount can be made ----

enum class Fault { None, DiskFull, ReadOnlyFile, ReadOnlyFolder };

// The SQLite callbacks below are lambdas without captures, so the fault they apply has to live in
// a global. SQLite also keeps pointers to vfs and methods after registration, which static storage
// keeps valid.
struct FaultyFiles {
    // Read on each call, so a change also affects files that are already open.
    Fault fault = Fault::None;
    std::string folder;  // files under it suffer the fault
    // Null until installFaultyFiles() has run, and doubles as its run-once mark.
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs vfs{};
    sqlite3_io_methods methods{};
} faulty;

// SQLite handles this as a plain sqlite3_file, so base must stay the first member. The real file's
// own structure follows directly behind this one in the same allocation.
struct FaultyFile {
    sqlite3_file base;
    sqlite3_file* real;
    // Settled when the file is opened; changing the folder later does not alter it.
    bool target;
};

sqlite3_file* realOf(sqlite3_file* file) {
    return reinterpret_cast<FaultyFile*>(file)->real;
}

// SQLite passes a null name for temporary files, and an empty folder would be a prefix of every
// name, so both count as outside.
bool underFolder(const char* name) {
    return name && !faulty.folder.empty() && std::string_view(name).starts_with(faulty.folder);
}

// Wraps SQLite's default file layer. The copied structure keeps the real functions except for
// opening and deleting, and opened files get a method table that forwards to the real file unless
// a fault applies. With no fault set, calls pass straight through.
void installFaultyFiles() {
    // A second run would find the wrapper itself as the default and make it forward to itself
    // without end.
    if (faulty.real) return;
    faulty.real = sqlite3_vfs_find(nullptr);
    faulty.vfs = *faulty.real;
    faulty.vfs.zName = "faulty";
    // SQLite allocates this many bytes per file, so it must cover the wrapper and the real file
    // behind it.
    faulty.vfs.szOsFile = static_cast<int>(sizeof(FaultyFile)) + faulty.real->szOsFile;
    faulty.vfs.xOpen = [](sqlite3_vfs*, const char* name, sqlite3_file* file, int flags,
                          int* outFlags) {
        auto* f = reinterpret_cast<FaultyFile*>(file);
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        f->target = underFolder(name);
        // SQLite calls xClose after a failed open if this is set. Leaving it null means the early
        // return below has nothing to close.
        f->base.pMethods = nullptr;
        std::error_code error;
        // Fails just the creation of a missing file; files already in the folder still open.
        if (f->target && faulty.fault == Fault::ReadOnlyFolder && (flags & SQLITE_OPEN_CREATE) &&
            !fs::exists(name, error))
            return SQLITE_CANTOPEN;
        // Swaps the read-write and create flags for read-only on the main database alone, so its
        // journal files open as usual.
        if (f->target && faulty.fault == Fault::ReadOnlyFile && (flags & SQLITE_OPEN_MAIN_DB))
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        // Gets the real layer's own structure rather than the wrapper's, as its functions expect.
        const int code = faulty.real->xOpen(faulty.real, name, f->real, flags, outFlags);
        // Follows the real file even when the open failed, so that xClose reaches it whenever
        // SQLite requires the call.
        if (f->real->pMethods) f->base.pMethods = &faulty.methods;
        return code;
    };
    faulty.vfs.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) {
        if (underFolder(name) && faulty.fault == Fault::ReadOnlyFolder) return SQLITE_IOERR_DELETE;
        return faulty.real->xDelete(faulty.real, name, syncDir);
    };
    sqlite3_io_methods& m = faulty.methods;
    // Version 3 announces the shared-memory and fetch methods below; WAL needs the shared-memory
    // ones. They forward without checking, so the real layer must provide them too.
    m.iVersion = 3;
    m.xClose = [](sqlite3_file* f) { return realOf(f)->pMethods->xClose(realOf(f)); };
    m.xRead = [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
        return realOf(f)->pMethods->xRead(realOf(f), data, amount, offset);
    };
    m.xWrite = [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        // Reads still succeed under this fault, so a store on a full disk can be read but not
        // changed.
        if (reinterpret_cast<FaultyFile*>(f)->target && faulty.fault == Fault::DiskFull)
            return SQLITE_FULL;
        return realOf(f)->pMethods->xWrite(realOf(f), data, amount, offset);
    };
    m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
        return realOf(f)->pMethods->xTruncate(realOf(f), size);
    };
    m.xSync = [](sqlite3_file* f, int flags) {
        return realOf(f)->pMethods->xSync(realOf(f), flags);
    };
    m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
        return realOf(f)->pMethods->xFileSize(realOf(f), size);
    };
    m.xLock = [](sqlite3_file* f, int level) {
        return realOf(f)->pMethods->xLock(realOf(f), level);
    };
    m.xUnlock = [](sqlite3_file* f, int level) {
        return realOf(f)->pMethods->xUnlock(realOf(f), level);
    };
    m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
        return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
    };
    m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
        return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
    };
    m.xSectorSize = [](sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); };
    m.xDeviceCharacteristics = [](sqlite3_file* f) {
        return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
    };
    m.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        // A nonzero extend asks for the shared-memory file to grow, which a full disk refuses.
        // Mapping a region that already exists goes through.
        if (reinterpret_cast<FaultyFile*>(f)->target && faulty.fault == Fault::DiskFull && extend)
            return SQLITE_FULL;
        return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, out);
    };
    m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
        return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
    };
    m.xShmBarrier = [](sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); };
    m.xShmUnmap = [](sqlite3_file* f, int deleteFlag) {
        return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
    };
    m.xFetch = [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
        return realOf(f)->pMethods->xFetch(realOf(f), offset, amount, out);
    };
    m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 offset, void* page) {
        return realOf(f)->pMethods->xUnfetch(realOf(f), offset, page);
    };
    // The 1 makes it the default, so connections opened without naming a file layer use it from
    // now on.
    sqlite3_vfs_register(&faulty.vfs, 1);
}

// ---- real faults, from mounts in a mount namespace of this test process's own ----

bool ownMountNamespace() {
    // Tried once per process and remembered. Making the mounts private keeps those made later from
    // spreading to other namespaces; without the needed privilege the result is false and callers
    // simulate the fault instead.
    static const bool made = ::unshare(CLONE_NEWNS) == 0 &&
                             ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return made;
}

bool mountTmpfs(const fs::path& at, const char* options) {
    // Checks the namespace first, so nothing is ever mounted in the one shared with other
    // processes.
    return ownMountNamespace() && ::mount("tmpfs", at.c_str(), "tmpfs", 0, options) == 0;
}

bool remountReadOnly(const fs::path& at, bool bind) {
    // A single file is not a mount of its own, so it is first bound onto itself to give the
    // remount something to act on.
    if (bind && ::mount(at.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    // With MS_BIND the remount makes just this mount read-only; without it the whole filesystem
    // changes, which suits the tmpfs.
    return ::mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | (bind ? MS_BIND : 0),
                   nullptr) == 0;
}

// ---- the cases ----

// A store of the game's with two values, left closed.
void makeStore(const fs::path& path) {
    // A failed assertion leaves only this function; the calling case carries on.
    ASSERT_TRUE(Prefs::open(path.string()));
    Prefs::setInt("CoinsCount", 70);
    Prefs::setString("SceneKeysFound", "1,2,");
    Prefs::close();
}

struct StoreCase {
    // Also becomes the test's name, so it may hold only letters and digits.
    const char* name;
    // Leaves the fault in place for the store at path, in its own folder; says how.
    std::function<std::string(const fs::path& path)> make;
    // Compared with the first error traced; a refused set may add another one after it.
    const char* says;    // a part of the one error line
    bool movedAside;     // only a truly corrupt file
    bool keepsProgress;  // the values stay readable this session
};

// Failures name the case, not its bytes.
void PrintTo(const StoreCase& c, std::ostream* out) {
    *out << c.name;
}

class StoreFailureTest : public ::testing::TestWithParam<StoreCase> {
  protected:
    void SetUp() override {
        dir_ = freshTestFolder("sneaky-store");
        // The store gets a folder of its own so that a full or read-only mount there does not stop
        // the trace, which is written one level up.
        folder_ = dir_ / "store";
        fs::create_directories(folder_);
    }
    void TearDown() override {
        Prefs::close();
        Trace::close();
        faulty.fault = Fault::None;
        // The wrapper stays registered for the rest of the process; an empty folder makes it
        // harmless to later tests.
        faulty.folder.clear();
        ::umount2(folder_.c_str(), MNT_DETACH);
        ::umount2((folder_ / "prefs.db").c_str(), MNT_DETACH);
        // Comes after both unmounts, since a read-only mount still in place would refuse the
        // deletion. Their results are ignored because many cases mount nothing.
        fs::remove_all(dir_);
    }

    fs::path dir_, folder_;
};

const StoreCase kCases[] = {
    {"FullDisk",
     [](const fs::path& path) {
         const fs::path folder = path.parent_path();
         if (mountTmpfs(folder, "size=128k")) {
             makeStore(path);
             // Fill every block that is left.
             std::ofstream filler(folder / "filler", std::ios::binary);
             const std::string block(4096, 'x');
             // Flushing each block makes a failed write show at once, so the loop ends at the
             // first block that no longer fits.
             while (filler.write(block.data(), block.size()) && filler.flush()) {
             }
             return std::string("a full 128 KiB tmpfs");
         }
         // Without a mount the store is made in the ordinary folder, and the fault is switched on
         // last because making the store needs working writes.
         makeStore(path);
         installFaultyFiles();
         faulty.folder = folder.string();
         faulty.fault = Fault::DiskFull;
         return std::string("writes failing as on a full disk");
     },
     "left it untouched and playing on with an in-memory copy of its 2 values", false, true},
    {"ReadOnlyFile",
     [](const fs::path& path) {
         makeStore(path);
         // If either step fails, the file is still writable and the simulated fault takes over.
         if (ownMountNamespace() && remountReadOnly(path, true))
             return std::string("a read-only bind mount of the file");
         installFaultyFiles();
         faulty.folder = path.parent_path().string();
         faulty.fault = Fault::ReadOnlyFile;
         return std::string("the file opened read-only");
     },
     "cannot use", false, true},
    {"ReadOnlyFolder",
     [](const fs::path& path) {
         const fs::path folder = path.parent_path();
         if (mountTmpfs(folder, "size=1m")) {
             makeStore(path);
             // If the remount fails, the writable tmpfs stays mounted; the same two values are
             // written again and the simulated fault is used on top of it.
             if (remountReadOnly(folder, false)) return std::string("a read-only tmpfs");
         }
         makeStore(path);
         installFaultyFiles();
         faulty.folder = folder.string();
         faulty.fault = Fault::ReadOnlyFolder;
         return std::string("no file may be made or removed in the folder");
     },
     "cannot use", false, false},
    {"FolderInItsPlace",
     [](const fs::path& path) {
         // The inner folder makes the obstacle non-empty, and the test later looks for it to show
         // that nothing was removed.
         fs::create_directories(path / "inside");
         return std::string("a folder");
     },
     "(a folder is in its place); left it untouched", false, false},
    {"Truncated",
     [](const fs::path& path) {
         // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda must
         // return a string.
         EXPECT_TRUE(Prefs::open(path.string()));
         for (int i = 0; i < 400; ++i)
             Prefs::setString("key" + std::to_string(i), std::string(40, 'v'));
         Prefs::close();
         std::string bytes = bytesOf(path);
         // 400 values of 40 characters fill several pages. Halving the file keeps the header but
         // leaves fewer pages than it states.
         bytes.resize(bytes.size() / 2);
         writeBytes(path, bytes);
         return std::string("cut to half its length");
     },
     "is corrupt", true, false},
    {"RandomBytes",
     [](const fs::path& path) {
         // The fixed seed gives the same noise on every run.
         std::mt19937 random(11);
         std::string bytes(8192, '\0');
         for (char& c : bytes)
             c = static_cast<char>(random());
         writeBytes(path, bytes);
         return std::string("8 KiB of noise");
     },
     "is corrupt (file is not a database)", true, false},
    {"AnotherProgramsDatabase",
     [](const fs::path& path) {
         // Uses SQLite directly, so the file is a valid database with nothing of Prefs in it.
         sqlite3* db = nullptr;
         EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
         EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE notes (text); INSERT INTO notes VALUES ('hi')",
                                nullptr, nullptr, nullptr),
                   SQLITE_OK);
         sqlite3_close(db);
         return std::string("a notes database");
     },
     "(it holds another program's table 'notes'); left it untouched", false, false},
};

TEST_P(StoreFailureTest, OnlyACorruptFileIsMovedAsideAndNothingElseIsTouched) {
    const StoreCase& c = GetParam();
    const fs::path path = folder_ / "prefs.db";
    const std::string how = c.make(path);
    // Noted, like the bytes, after the fault is in place and before Prefs sees the path, so any
    // damage belongs to the expected content.
    const bool isFile = fs::is_regular_file(path);
    const std::string before = isFile ? bytesOf(path) : "";

    // Opened after the case is prepared, so the sets that built the store are not counted below.
    ASSERT_TRUE(Trace::open((dir_ / "trace.jsonl").string()));
    Prefs::open(path.string());
    if (c.keepsProgress) {
        EXPECT_EQ(Prefs::getInt("CoinsCount", 0), 70) << how;
        EXPECT_EQ(Prefs::getString("SceneKeysFound", ""), "1,2,") << how;
    }
    Prefs::setInt("CoinsCount", 80);
    // Whether the set is accepted depends on the case, so it is read back instead of assumed:
    // accepted must mean one trace record, refused none and an error naming the key.
    const bool made = Prefs::getInt("CoinsCount", 0) == 80;
    Prefs::close();
    // Lifted after the close, so closing the store also happens under the fault.
    faulty.fault = Fault::None;
    Trace::close();

    std::vector<std::string> errors;
    std::vector<nlohmann::json> sets;
    std::ifstream in(dir_ / "trace.jsonl");
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json record = nlohmann::json::parse(line);
        if (record["type"] == "error") errors.push_back(record["text"]);
        if (record["type"] == "prefs") sets.push_back(record);
    }
    ASSERT_FALSE(errors.empty()) << how;
    EXPECT_NE(errors[0].find(path.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.says), std::string::npos) << how << ": " << errors[0];
    // A set is traced only when it was made (in memory, or in the store when it took it).
    EXPECT_EQ(sets.size(), made ? 1u : 0u) << how;
    if (!made) {
        // The error from opening comes first, so the refused write is looked for in the last one.
        EXPECT_NE(errors.back().find("write of \"CoinsCount\""), std::string::npos)
            << errors.back();
    }

    std::optional<fs::path> aside;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_))
        if (entry.path().filename().string().starts_with("prefs.db.corrupt-")) aside = entry.path();
    EXPECT_EQ(aside.has_value(), c.movedAside) << how;
    if (c.movedAside) {
        EXPECT_EQ(bytesOf(*aside), before);
    } else if (isFile) {
        EXPECT_EQ(bytesOf(path), before) << how;
    } else {
        EXPECT_TRUE(fs::is_directory(path / "inside"));
    }
    if (std::string_view(c.name) == "AnotherProgramsDatabase") {
        sqlite3* db = nullptr;
        // Opened read-only so that the check itself cannot alter the file.
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* list = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT group_concat(name) FROM sqlite_master", -1, &list,
                                     nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(list), SQLITE_ROW);
        // The names are joined into one string, so any table added beside "notes" would make it
        // differ.
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)), "notes");
        sqlite3_finalize(list);
        sqlite3_close(db);
        EXPECT_FALSE(fs::exists(path.string() + "-wal"));  // the journal mode is as it was
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreFailureTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StoreCase>& info) {
                             return std::string(info.param.name);
                         });

// Sets made together are kept together or not at all, and a set that was not kept is never
// traced as if it were.
TEST(PrefsBatchTest, AFailedWriteKeepsNoneOfTheBatchAndTracesNothing) {
    const fs::path dir = freshTestFolder("sneaky-batch");
    const std::string path = (dir / "prefs.db").string();
    // Installed, with the folder set, before the store opens: a connection picks its file layer
    // then, and each file is marked as a target then.
    installFaultyFiles();
    faulty.folder = dir.string();
    ASSERT_TRUE(Prefs::open(path));
    Prefs::setInt("CoinsCount", 10);

    // Starts after the 10 was set, so no prefs record at all may appear. The fault does not reach
    // this file, because it acts only on files SQLite opens.
    ASSERT_TRUE(Trace::open((dir / "trace.jsonl").string()));
    faulty.fault = Fault::DiskFull;
    {
        // The inner scope ends the batch while the disk still counts as full, so keeping its two
        // sets must fail.
        const PrefsBatch win;
        Prefs::setInt("CoinsCount", 20);
        Prefs::setString("SceneKeysFound", "1,");
    }
    // A lone set outside the batch, which must fail with an error of its own.
    Prefs::setInt("keysCollected", 1);
    faulty.fault = Fault::None;
    Prefs::close();
    Trace::close();

    ASSERT_TRUE(Prefs::open(path));
    // Read from a reopened store, so these are the values in the file: the 10 from before the
    // fault, and neither the batch nor the lone set.
    EXPECT_EQ(Prefs::getInt("CoinsCount", 0), 10);
    EXPECT_EQ(Prefs::getString("SceneKeysFound", ""), "");
    EXPECT_EQ(Prefs::getInt("keysCollected", 0), 0);
    Prefs::close();

    std::vector<std::string> errors;
    std::ifstream in(dir / "trace.jsonl");
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json record = nlohmann::json::parse(line);
        EXPECT_NE(record["type"], "prefs") << line;
        if (record["type"] == "error") errors.push_back(record["text"]);
    }
    ASSERT_FALSE(errors.empty());
    // The batch reports one error giving its number of sets, while the lone set's error, checked
    // next, names its key.
    EXPECT_NE(errors[0].find("2 sets made together were not kept in " + path), std::string::npos)
        << errors[0];
    EXPECT_NE(errors.back().find("write of \"keysCollected\" in " + path), std::string::npos)
        << errors.back();
    faulty.folder.clear();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace platform
