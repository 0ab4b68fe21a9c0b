/*
 * Both functions print the text to stderr, then write it as a trace record; the precision bounds
 * the print because a string_view need not end in NUL.
 */
#include "platform/app/log.h"

#include <cstdio>
#include <string>

#include "platform/app/trace.h"

namespace platform {

void logLine(std::string_view text) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    Trace::write("log", {{"text", std::string(text)}});
}

void logError(std::string_view text) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    Trace::write("error", {{"text", std::string(text)}});
}

}  // namespace platform
