#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// One field of a trace record: a name and a scalar value.
struct TraceField {
    using Value = std::variant<std::string, double, long long, bool>;
    std::string name;
    Value value;
};

// The JSON-lines trace of a run. Closed (every call a no-op) until opened.
class Trace {
  public:
    // Empties or creates the file ("-" is standard output) and writes every record held so far
    // to it; false with error "path: reason" when it is not a regular file or cannot be written.
    static bool open(const std::string& path, std::string& error);
    static bool open(const std::string& path);
    // Keeps the records in memory until open, so that a run whose inputs fail leaves the file
    // alone.
    static void hold();
    static void close();
    static bool isOpen();
    // Why a write to the open file failed; nothing is written after the first failure.
    static const std::optional<std::string>& failure();

    // Writes {"t":..,"gt":..,"frame":..,"type":type, fields...}.
    static void write(std::string_view type, const std::vector<TraceField>& fields);
    // Writes a record whose remaining fields are already JSON text ("\"a\":1,\"b\":[...]").
    static void writeRaw(std::string_view type, std::string_view jsonFields);
};

}  // namespace platform
