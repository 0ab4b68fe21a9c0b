#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

// What a run of the game binary did: its exit code and its stdout and stderr together (or its
// stdout alone, when `errors` sends them elsewhere).
struct GameRun {
    int exitCode;
    std::string output;
};

inline GameRun runGame(const std::string& arguments, const std::string& errors = "2>&1") {
    const std::string command = std::string(SNEAKY_BINARY) + " " + arguments + " " + errors;
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}
