/*
 * Builds one JSON object per line and sends it to memory, a file or standard output. The state is
 * shared by the whole process: hold collects lines in held, open moves them to the file, and later
 * records go straight out. write turns its fields into JSON text and passes it to writeRaw, which
 * completes the line. A failed write stops the output, and its reason stays readable until close,
 * hold or open clears it.
 */
#include "platform/app/trace.h"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/app/output_file.h"
#include "platform/loop/time.h"

namespace platform {

namespace {

int traceFile = -1;
bool toStandardOutput = false;  // then the file is the process's own and stays open
std::string tracePath;
bool holding = false;
std::string held;  // the records written while holding, in order
std::optional<std::string> writeFailure;

std::string header(std::string_view type) {
    nlohmann::json head = {{"t", Time::realtimeSinceStartup()},
                           {"gt", Time::time()},
                           {"frame", Time::frameCount()},
                           {"type", type}};
    std::string text = head.dump();
    text.pop_back();  // reopen the object for the record's own fields
    return text;
}

// Leaves held and writeFailure alone, unlike Trace::close, which resets them too.
void closeFile() {
    if (traceFile >= 0 && !toStandardOutput) ::close(traceFile);
    traceFile = -1;
    toStandardOutput = false;
}

}  // namespace

bool Trace::open(const std::string& path, std::string& error) {
    // Taken out first because close clears held; if opening then fails, these records are gone.
    const std::string before = std::exchange(held, {});
    close();
    toStandardOutput = path == "-";
    traceFile = toStandardOutput ? STDOUT_FILENO : openOutputFile(path, false, error);
    if (traceFile < 0) return false;
    tracePath = path;
    if (!writeAll(traceFile, tracePath, before, error)) {
        close();
        return false;
    }
    return true;
}

bool Trace::open(const std::string& path) {
    std::string error;
    return open(path, error);
}

void Trace::hold() {
    close();
    holding = true;
}

void Trace::close() {
    closeFile();
    holding = false;
    held.clear();
    writeFailure.reset();
}

bool Trace::isOpen() {
    return traceFile >= 0 || holding;
}

const std::optional<std::string>& Trace::failure() {
    return writeFailure;
}

void Trace::write(std::string_view type, const std::vector<TraceField>& fields) {
    if (!isOpen()) return;
    nlohmann::json body = nlohmann::json::object();
    for (const TraceField& field : fields)
        std::visit([&](const auto& value) { body[field.name] = value; }, field.value);
    // Invalid UTF-8 in a value is replaced, where the default handler would throw.
    std::string text = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Drops the outer braces: {"a":1} becomes "a":1, and {} becomes empty text, for which writeRaw
    // adds no comma.
    writeRaw(type, std::string_view(text).substr(1, text.size() - 2));
}

void Trace::writeRaw(std::string_view type, std::string_view jsonFields) {
    if (!isOpen()) return;
    std::string line = header(type);
    if (!jsonFields.empty()) {
        line += ',';
        line += jsonFields;
    }
    line += "}\n";
    if (holding) {
        held += line;
        return;
    }
    std::string error;
    if (!writeAll(traceFile, tracePath, line, error)) {
        // The first failure is kept for the run to end on; nothing more is written after it.
        closeFile();
        writeFailure = error;
    }
}

}  // namespace platform
