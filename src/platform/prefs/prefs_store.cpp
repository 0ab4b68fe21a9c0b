#include "platform/prefs/prefs_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <thread>

#include "platform/app/browser.h"
#include "platform/app/log.h"
#include "platform/app/trace.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr const char* kMemoryPath = ":memory:";

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// An open store: the connection and the statements every call reuses. The statements are
// declared after the connection so that they are finalized before it closes.
struct Store {
    std::string path;
    std::unique_ptr<sqlite3, CloseDb> db;
    Statement get, set, clear, all;
};

// Why an open gave no store: only Corrupt lets the file be moved aside; Busy is worth a retry.
enum class Failure { None, Corrupt, Foreign, Busy, Other };

struct OpenResult {
    std::unique_ptr<Store> store;
    Failure failure = Failure::None;
    std::string reason;
};

std::unique_ptr<Store> current;

// The sets of the open batch, traced once it is kept.
struct Batch {
    int depth = 0;
    bool begun = false;
    bool failed = false;
    std::vector<std::vector<TraceField>> traces;
} batch;

// Resets a shared statement on every way out, so that it never holds a read lock or a binding.
class Use {
  public:
    explicit Use(const Statement& statement) : statement_(statement.get()) {}
    ~Use() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    sqlite3_stmt* operator*() const { return statement_; }

  private:
    sqlite3_stmt* statement_;
};

// Binds text by pointer and length; an empty view may have no pointer, which would bind NULL.
int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(),
                             static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text,
                              static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

std::optional<int> columnInt(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) != SQLITE_INTEGER) return std::nullopt;
    sqlite3_int64 value = sqlite3_column_int64(statement, column);
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

bool isCorruption(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

OpenResult failed(sqlite3* db, int code) {
    const int primary = code & 0xff;
    const Failure failure = isCorruption(code)                                   ? Failure::Corrupt
                            : primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? Failure::Busy
                                                                                 : Failure::Other;
    return {nullptr, failure, db ? sqlite3_errmsg(db) : sqlite3_errstr(code)};
}

// What integrity_check finds wrong, in one line; nothing when the file is whole. A damaged key
// index passes the quicker check and reads a stored key as absent.
std::optional<std::string> integrityProblem(sqlite3* db, int& code) {
    sqlite3_stmt* raw = nullptr;
    code = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &raw, nullptr);
    if (code != SQLITE_OK) return std::nullopt;
    Statement check(raw);
    code = sqlite3_step(raw);
    if (code != SQLITE_ROW) return std::nullopt;
    code = SQLITE_OK;
    std::string verdict = columnText(raw, 0);
    if (verdict == "ok") return std::nullopt;
    // The report spans lines; the log gets one.
    std::replace(verdict.begin(), verdict.end(), '\n', ' ');
    return verdict;
}

// An index holds nothing of its own: it is rebuilt from the table, every key keeping its latest
// value (a key the damaged index hid may have been written twice).
bool rebuildIndex(sqlite3* db) {
    return sqlite3_exec(db,
                        "BEGIN IMMEDIATE; "
                        "DELETE FROM prefs NOT INDEXED WHERE rowid NOT IN "
                        "(SELECT max(rowid) FROM prefs NOT INDEXED GROUP BY key); "
                        "REINDEX prefs; COMMIT",
                        nullptr, nullptr, nullptr) == SQLITE_OK;
}

// What a database holds besides this game's one table, as a reason; nothing if it holds no
// more (an empty database is a store yet to be made). Only reads.
OpenResult foreignContent(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v2(db,
                                  "SELECT type, name FROM sqlite_master WHERE name NOT IN "
                                  "('prefs', 'sqlite_autoindex_prefs_1') LIMIT 1",
                                  -1, &raw, nullptr);
    if (code != SQLITE_OK) return failed(db, code);
    Statement schema(raw);
    code = sqlite3_step(raw);
    if (code == SQLITE_DONE) return {};
    if (code != SQLITE_ROW) return failed(db, code);
    return {nullptr, Failure::Foreign,
            "it holds another program's " + columnText(raw, 0) + " '" + columnText(raw, 1) + "'"};
}

OpenResult openStore(const std::string& path) {
    auto store = std::make_unique<Store>();
    store->path = path;
    sqlite3* raw = nullptr;
    int code =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    store->db.reset(raw);  // a failed open still hands back a handle to close
    if (code != SQLITE_OK) return failed(raw, code);
    sqlite3* db = raw;

    // Another process of the game may hold the file for a moment; wait rather than fail.
    sqlite3_busy_timeout(db, 1000);
    // Before anything is written: another program's database stays exactly as it is.
    if (OpenResult foreign = foreignContent(db); foreign.failure != Failure::None) return foreign;
    // SQLite falls back to reading when the file cannot be written; a store that cannot keep
    // a set is no store.
    if (sqlite3_db_readonly(db, "main") == 1)
        return {nullptr, Failure::Other, "the file cannot be written"};
    // WAL with NORMAL sync: a commit is in the OS before the call returns, so it outlives a
    // killed process, at a fraction of the cost of a full sync per set.
    code = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                        nullptr);
    if (code != SQLITE_OK) return failed(db, code);

    if (const std::optional<std::string> problem = integrityProblem(db, code)) {
        if (!rebuildIndex(db) || integrityProblem(db, code) || code != SQLITE_OK) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return {nullptr, Failure::Corrupt, "integrity check failed: " + *problem};
        }
        logError("prefs: " + path + ": its key index was damaged (" + *problem +
                 "); rebuilt it from the stored values");
    }
    if (code != SQLITE_OK) return failed(db, code);

    // The value column has no declared type, so an integer stays an integer and text stays text.
    code =
        sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value)",
                     nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return failed(db, code);

    const std::pair<Statement*, const char*> statements[] = {
        {&store->get, "SELECT value FROM prefs WHERE key = ?1"},
        {&store->set,
         "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
         "ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&store->clear, "DELETE FROM prefs"},
        {&store->all, "SELECT key, value FROM prefs ORDER BY key"},
    };
    for (const auto& [statement, sql] : statements) {
        sqlite3_stmt* prepared = nullptr;
        code = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
        if (code != SQLITE_OK) return failed(db, code);
        statement->reset(prepared);
    }
    return {std::move(store), Failure::None, {}};
}

void useMemoryStore() {
    current = openStore(kMemoryPath).store;
}

// The file at path as an SQLite URI, with query parameters.
std::string fileUri(const std::string& path, std::string_view query) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : fs::absolute(path).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + std::string(query);
}

// An in-memory store holding what can still be read of the store at path, so the player keeps
// seeing their progress this session; the number of values copied.
int useMemoryCopyOf(const std::string& path) {
    useMemoryStore();
    // What is in the way of reading the database opened at uri, if anything.
    std::unique_ptr<sqlite3, CloseDb> source;
    const auto openSource = [&source](const std::string& uri) {
        sqlite3* raw = nullptr;
        const int code =
            sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        source.reset(raw);
        return code == SQLITE_OK ? foreignContent(raw).failure : Failure::Other;
    };
    Failure failure = openSource(fileUri(path, ""));
    // Reading a WAL store needs its shared-memory file, which a full disk or a read-only folder
    // refuses; then read the file as it stands.
    if (failure == Failure::Other) failure = openSource(fileUri(path, "?immutable=1"));
    if (failure != Failure::None) return 0;
    sqlite3* raw = source.get();
    sqlite3_stmt* hasTable = nullptr;
    if (sqlite3_prepare_v2(raw, "SELECT 1 FROM sqlite_master WHERE name = 'prefs'", -1, &hasTable,
                           nullptr) != SQLITE_OK)
        return 0;
    const bool copyable = sqlite3_step(hasTable) == SQLITE_ROW;
    sqlite3_finalize(hasTable);
    if (!copyable) return 0;
    sqlite3_backup* backup = sqlite3_backup_init(current->db.get(), "main", raw, "main");
    if (!backup) return 0;
    const int stepped = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE) {
        useMemoryStore();
        return 0;
    }
    return static_cast<int>(Prefs::entries().size());
}

Store* store() {
    if (!current) useMemoryStore();
    return current.get();
}

// Keeps a bad store for inspection under a name no earlier one holds; its WAL companions go with
// it, since a stale WAL left at the path would be replayed into the fresh store.
std::optional<std::string> moveAside(const std::string& path) {
    const std::string base = path + ".corrupt-" + std::to_string(std::time(nullptr));
    std::string target = base;
    std::error_code error;
    for (int n = 1; fs::exists(target, error) || fs::exists(target + "-wal", error); ++n)
        target = base + "-" + std::to_string(n);
    fs::rename(path, target, error);
    if (error) return std::nullopt;
    for (const char* suffix : {"-wal", "-shm"})
        if (fs::exists(path + suffix, error)) fs::rename(path + suffix, target + suffix, error);
    return target;
}

void reportStepError(const Store& store, std::string_view what, std::string_view key) {
    logError("prefs: " + std::string(what) + " of \"" + std::string(key) + "\" in " + store.path +
             " failed: " + sqlite3_errmsg(store.db.get()));
}

// A write or batch reached the store: in a web page, its file goes on to the browser's storage.
void committed() {
    if (current && current->path != kMemoryPath) Browser::storeCommitted();
}

// True when the store took the value (it is durable once any open batch is kept).
bool write(std::string_view key, const auto& bindValue) {
    Store* prefs = store();
    if (!prefs) return false;
    Use set(prefs->set);
    bindText(*set, 1, key);
    bindValue(*set);
    if (sqlite3_step(*set) == SQLITE_DONE) {
        if (batch.depth == 0) committed();
        return true;
    }
    reportStepError(*prefs, "write", key);
    if (batch.depth > 0) batch.failed = true;
    return false;
}

// Only a set that was made is traced; inside a batch, only once the batch is kept.
void traceSet(std::string_view key, TraceField::Value value) {
    std::vector<TraceField> fields{{"key", std::string(key)}, {"value", std::move(value)}};
    if (batch.depth > 0)
        batch.traces.push_back(std::move(fields));
    else
        Trace::write("prefs", fields);
}

// Runs one statement on the store in use; on failure, why.
bool exec(const char* sql, std::string& why) {
    sqlite3* db = store()->db.get();
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    why = sqlite3_errmsg(db);
    return false;
}

// The value of key as readValue takes it from the row; nothing when the key is absent.
template <typename Read>
auto read(std::string_view key, Read readValue) -> decltype(readValue(nullptr)) {
    Store* prefs = store();
    if (!prefs) return std::nullopt;
    Use get(prefs->get);
    bindText(*get, 1, key);
    int code = sqlite3_step(*get);
    if (code == SQLITE_ROW) return readValue(*get);
    if (code != SQLITE_DONE) reportStepError(*prefs, "read", key);
    return std::nullopt;
}

}  // namespace

bool Prefs::open(const std::string& path) {
    current.reset();
    batch = {};
    // Opening creates the file, or moves a corrupt one aside.
    if (path != kMemoryPath) Browser::storeCommitted();
    if (path == kMemoryPath) {
        useMemoryStore();
        return true;
    }
    const auto inMemory = [&path](const std::string& reason) {
        const int copied = useMemoryCopyOf(path);
        logError("prefs: cannot use " + path + " (" + reason + "); left it untouched and " +
                 (copied > 0 ? "playing on with an in-memory copy of its " +
                                   std::to_string(copied) + " values"
                             : std::string("using an in-memory store")) +
                 ", nothing will be kept");
        return false;
    };
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (fs::exists(status) && !fs::is_regular_file(status))
        return inMemory(fs::is_directory(status) ? "a folder is in its place"
                                                 : "it is not a regular file");
    OpenResult result = openStore(path);
    // Other games on the same store may hold it while they open or write; WAL lets them take
    // turns, so wait for ours rather than give up the player's progress.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (result.failure == Failure::Busy && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        result = openStore(path);
    }
    if (result.store) {
        current = std::move(result.store);
        return true;
    }
    if (result.failure != Failure::Corrupt) return inMemory(result.reason);

    std::optional<std::string> aside = moveAside(path);
    if (!aside) {
        logError("prefs: " + path + " is corrupt (" + result.reason +
                 ") and cannot be moved aside; using an in-memory store, nothing will be kept");
        useMemoryStore();
        return false;
    }
    logError("prefs: " + path + " is corrupt (" + result.reason + "); moved it to " + *aside +
             " and started a fresh store with defaults");
    result = openStore(path);
    if (result.store) {
        current = std::move(result.store);
        return true;
    }
    logError("prefs: cannot start a fresh store at " + path + " (" + result.reason +
             "); using an in-memory store, nothing will be kept");
    useMemoryStore();
    return false;
}

std::optional<std::string> Prefs::notAStore(const std::string& path) {
    if (path == kMemoryPath) return std::nullopt;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) return std::nullopt;
    if (fs::is_directory(status)) return "it is a folder";
    if (!fs::is_regular_file(status)) return "it is not a regular file";
    // Every SQLite file starts with this text; a shorter file that begins it is a store cut
    // short, which counts as corrupt rather than foreign.
    static constexpr std::string_view kHeader("SQLite format 3\0", 16);
    std::string head(kHeader.size(), '\0');
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return "it cannot be read";
    head.resize(std::fread(head.data(), 1, head.size(), file));
    std::fclose(file);
    if (!kHeader.starts_with(head)) return "it is not an SQLite database";
    if (head.size() < kHeader.size()) return std::nullopt;
    sqlite3* raw = nullptr;
    const int code = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, CloseDb> db(raw);
    if (code != SQLITE_OK) return std::nullopt;  // what open() makes of it decides
    const OpenResult content = foreignContent(raw);
    if (content.failure == Failure::Foreign) return content.reason;
    return std::nullopt;
}

void Prefs::close() {
    current.reset();
    batch = {};
}

int Prefs::getInt(std::string_view key, int defaultValue) {
    return read(key, [](sqlite3_stmt* row) { return columnInt(row, 0); }).value_or(defaultValue);
}

void Prefs::setInt(std::string_view key, int value) {
    if (write(key, [value](sqlite3_stmt* set) { sqlite3_bind_int(set, 2, value); }))
        traceSet(key, static_cast<long long>(value));
}

std::string Prefs::getString(std::string_view key, std::string_view defaultValue) {
    std::optional<std::string> value =
        read(key, [](sqlite3_stmt* row) -> std::optional<std::string> {
            if (sqlite3_column_type(row, 0) != SQLITE_TEXT) return std::nullopt;
            return columnText(row, 0);
        });
    return value ? *value : std::string(defaultValue);
}

void Prefs::setString(std::string_view key, std::string_view value) {
    if (write(key, [value](sqlite3_stmt* set) { bindText(set, 2, value); }))
        traceSet(key, std::string(value));
}

void Prefs::deleteAll() {
    Store* prefs = store();
    if (!prefs) return;
    Use clear(prefs->clear);
    if (sqlite3_step(*clear) == SQLITE_DONE)
        committed();
    else
        logError("prefs: clearing " + prefs->path + " failed: " + sqlite3_errmsg(prefs->db.get()));
}

std::vector<PrefsEntry> Prefs::entries() {
    std::vector<PrefsEntry> result;
    Store* prefs = store();
    if (!prefs) return result;
    Use all(prefs->all);
    int code;
    while ((code = sqlite3_step(*all)) == SQLITE_ROW) {
        PrefsEntry entry{columnText(*all, 0), 0};
        if (std::optional<int> number = columnInt(*all, 1))
            entry.value = *number;
        else
            entry.value = columnText(*all, 1);
        result.push_back(std::move(entry));
    }
    if (code != SQLITE_DONE)
        logError("prefs: listing " + prefs->path + " failed: " + sqlite3_errmsg(prefs->db.get()));
    return result;
}

std::string Prefs::path() {
    return current ? current->path : kMemoryPath;
}

std::string Prefs::defaultPath() {
    fs::path base;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // The XDG rules say a relative value is to be ignored.
    if (dataHome && fs::path(dataHome).is_absolute())
        base = dataHome;
    else if (home && *home)
        base = fs::path(home) / ".local" / "share";
    const fs::path folder = base / "sneaky-stink";
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) logError("prefs: cannot create " + folder.string() + ": " + error.message());
    return (folder / "prefs.db").string();
}

PrefsBatch::PrefsBatch() {
    if (batch.depth++ > 0) return;
    // IMMEDIATE takes the write lock now, so no set of the batch can find the store busy later.
    std::string why;
    batch.begun = exec("BEGIN IMMEDIATE", why);
    if (!batch.begun) {
        // The sets go one by one, each still durable on its own.
        logError("prefs: cannot group the next sets in " + Prefs::path() + " (" + why + ")");
    }
}

PrefsBatch::~PrefsBatch() {
    if (batch.depth == 0 || --batch.depth > 0) return;
    std::string why = "a set failed";
    if (batch.begun && !batch.failed && exec("COMMIT", why)) {
        committed();
        for (const std::vector<TraceField>& fields : batch.traces)
            Trace::write("prefs", fields);
    } else if (batch.begun) {
        // A failed commit may have ended the transaction already.
        std::string ignored;
        if (!sqlite3_get_autocommit(store()->db.get())) exec("ROLLBACK", ignored);
        logError("prefs: " + std::to_string(batch.traces.size()) +
                 " sets made together were not kept in " + Prefs::path() + " (" + why + ")");
    } else {
        for (const std::vector<TraceField>& fields : batch.traces)
            Trace::write("prefs", fields);
    }
    batch = {};
}

}  // namespace platform
