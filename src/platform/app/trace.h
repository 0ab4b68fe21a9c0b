#pragma once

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
    // "-" is standard output.
    static bool open(const std::string& path);
    static void close();
    static bool isOpen();

    // Writes {"t":..,"gt":..,"frame":..,"type":type, fields...}.
    static void write(std::string_view type, const std::vector<TraceField>& fields);
    // Writes a record whose remaining fields are already JSON text ("\"a\":1,\"b\":[...]").
    static void writeRaw(std::string_view type, std::string_view jsonFields);
};

}  // namespace platform
