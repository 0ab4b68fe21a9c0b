#pragma once

#include <sstream>
#include <string>

// A level loaded without the launch scene says in one line that its references to the kept
// services stay unset; tests of the level's own content look at every other line.
inline std::string withoutStartedAloneNote(const std::string& log) {
    std::istringstream in(log);
    std::string kept;
    for (std::string line; std::getline(in, line);)
        if (line.find("is kept across loads") == std::string::npos) kept += line + "\n";
    return kept;
}
