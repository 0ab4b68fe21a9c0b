#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// One stored key and its value, as the run's final snapshot reports it.
struct PrefsEntry {
    std::string key;
    std::variant<int, std::string> value;
};

// The key-value preference store: one row per key in an SQLite file; every set is durable once
// it returns (it survives the process being killed). Main thread only. No call ever fails: a get
// of a missing key, or of a key holding the other type, answers the default; a set that cannot
// be written is logged (and not traced). Before open() the calls use an in-memory store.
class Prefs {
  public:
    // Opens the store at path (":memory:" for a throwaway one). Only a file SQLite finds corrupt
    // or not a database is moved aside, and a fresh store started in its place. Any other
    // failure (a full disk, a read-only file or folder, a folder in its place, another
    // program's database) leaves the file untouched and plays on with an in-memory copy of what
    // could be read, saying so in one line. True when the store in use is the one at path.
    static bool open(const std::string& path);
    // Why the existing file at path is not one of this game's stores (a folder or device, a
    // file that is not SQLite, another program's database); nothing when it is one, is empty or
    // does not exist. Reads only.
    static std::optional<std::string> notAStore(const std::string& path);
    static void close();

    static int getInt(std::string_view key, int defaultValue);
    static void setInt(std::string_view key, int value);
    static std::string getString(std::string_view key, std::string_view defaultValue);
    static void setString(std::string_view key, std::string_view value);
    static void deleteAll();

    // Every stored key in key order; a value that is no 32-bit integer is given as text.
    static std::vector<PrefsEntry> entries();

    // The path of the store in use; ":memory:" for an in-memory one.
    static std::string path();
    // $XDG_DATA_HOME (or ~/.local/share)/sneaky-stink/prefs.db; creates the folder.
    static std::string defaultPath();
};

// Groups the sets made while it lives into one transaction: a kill or a failed write before its
// end keeps none of them, so values that belong together (a win's coins and key) never part.
// The sets are traced when the transaction is kept. Batches may nest; the outermost commits.
class PrefsBatch {
  public:
    PrefsBatch();
    ~PrefsBatch();
    PrefsBatch(const PrefsBatch&) = delete;
    PrefsBatch& operator=(const PrefsBatch&) = delete;
};

}  // namespace platform
