#pragma once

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
// of a missing key, or of a key holding the other type, answers the default. Before open() the
// calls use an in-memory store.
class Prefs {
  public:
    // Opens the store at path (":memory:" for a throwaway one). A corrupt or unreadable file is
    // moved aside and a fresh store started in its place; if that fails too, an in-memory store.
    // True when the store in use is the one at path.
    static bool open(const std::string& path);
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

}  // namespace platform
