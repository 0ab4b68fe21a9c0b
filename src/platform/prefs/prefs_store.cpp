#include "platform/prefs/prefs_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>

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

struct OpenResult {
    std::unique_ptr<Store> store;
    int code = SQLITE_OK;
    std::string reason;
};

std::unique_ptr<Store> current;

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

OpenResult failed(sqlite3* db, int code) {
    return {nullptr, code, db ? sqlite3_errmsg(db) : sqlite3_errstr(code)};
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
    // WAL with NORMAL sync: a commit is in the OS before the call returns, so it outlives a
    // killed process, at a fraction of the cost of a full sync per set.
    code = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                        nullptr);
    if (code != SQLITE_OK) return failed(db, code);

    sqlite3_stmt* check = nullptr;
    code = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (code != SQLITE_OK) return failed(db, code);
    Statement checkStatement(check);
    code = sqlite3_step(check);
    if (code != SQLITE_ROW) return failed(db, code);
    std::string verdict = columnText(check, 0);
    // The report spans lines; the log gets one.
    std::replace(verdict.begin(), verdict.end(), '\n', ' ');
    if (verdict != "ok") return {nullptr, SQLITE_CORRUPT, "integrity check failed: " + verdict};
    checkStatement.reset();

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
    return {std::move(store), SQLITE_OK, {}};
}

void useMemoryStore() {
    current = openStore(kMemoryPath).store;
}

Store* store() {
    if (!current) useMemoryStore();
    return current.get();
}

bool isRegularFile(const std::string& path) {
    std::error_code error;
    return path != kMemoryPath && fs::is_regular_file(path, error);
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

void write(std::string_view key, const auto& bindValue) {
    Store* prefs = store();
    if (!prefs) return;
    Use set(prefs->set);
    bindText(*set, 1, key);
    bindValue(*set);
    if (sqlite3_step(*set) != SQLITE_DONE) reportStepError(*prefs, "write", key);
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
    const bool existed = isRegularFile(path);
    OpenResult result = openStore(path);
    if (result.store) {
        current = std::move(result.store);
        return true;
    }
    const bool inUse = result.code == SQLITE_BUSY || result.code == SQLITE_LOCKED;
    if (!existed || inUse) {
        logError("prefs: cannot open " + path + " (" + result.reason +
                 "); using an in-memory store, nothing will be kept");
        useMemoryStore();
        return false;
    }
    std::optional<std::string> aside = moveAside(path);
    if (!aside) {
        logError("prefs: " + path + " is corrupt or unreadable (" + result.reason +
                 ") and cannot be moved aside; using an in-memory store, nothing will be kept");
        useMemoryStore();
        return false;
    }
    logError("prefs: " + path + " is corrupt or unreadable (" + result.reason + "); moved it to " +
             *aside + " and started a fresh store with defaults");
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

void Prefs::close() {
    current.reset();
}

int Prefs::getInt(std::string_view key, int defaultValue) {
    return read(key, [](sqlite3_stmt* row) { return columnInt(row, 0); }).value_or(defaultValue);
}

void Prefs::setInt(std::string_view key, int value) {
    write(key, [value](sqlite3_stmt* set) { sqlite3_bind_int(set, 2, value); });
    Trace::write("prefs", {{"key", std::string(key)}, {"value", static_cast<long long>(value)}});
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
    write(key, [value](sqlite3_stmt* set) { bindText(set, 2, value); });
    Trace::write("prefs", {{"key", std::string(key)}, {"value", std::string(value)}});
}

void Prefs::deleteAll() {
    Store* prefs = store();
    if (!prefs) return;
    Use clear(prefs->clear);
    if (sqlite3_step(*clear) != SQLITE_DONE)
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

}  // namespace platform
