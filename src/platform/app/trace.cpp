#include "platform/app/trace.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/loop/time.h"

namespace platform {

namespace {

std::FILE* traceFile = nullptr;

std::string header(std::string_view type) {
    nlohmann::json head = {{"t", Time::realtimeSinceStartup()},
                           {"gt", Time::time()},
                           {"frame", Time::frameCount()},
                           {"type", type}};
    std::string text = head.dump();
    text.pop_back();  // reopen the object for the record's own fields
    return text;
}

}  // namespace

bool Trace::open(const std::string& path) {
    close();
    traceFile = path == "-" ? stdout : std::fopen(path.c_str(), "w");
    return traceFile != nullptr;
}

void Trace::close() {
    if (traceFile && traceFile != stdout) std::fclose(traceFile);
    traceFile = nullptr;
}

bool Trace::isOpen() {
    return traceFile != nullptr;
}

void Trace::write(std::string_view type, const std::vector<TraceField>& fields) {
    if (!traceFile) return;
    nlohmann::json body = nlohmann::json::object();
    for (const TraceField& field : fields)
        std::visit([&](const auto& value) { body[field.name] = value; }, field.value);
    std::string text = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    writeRaw(type, std::string_view(text).substr(1, text.size() - 2));
}

void Trace::writeRaw(std::string_view type, std::string_view jsonFields) {
    if (!traceFile) return;
    std::string line = header(type);
    if (!jsonFields.empty()) {
        line += ',';
        line += jsonFields;
    }
    line += "}\n";
    std::fwrite(line.data(), 1, line.size(), traceFile);
    std::fflush(traceFile);
}

}  // namespace platform
