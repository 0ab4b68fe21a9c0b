#pragma once

// The readers of remote config and settings take a path: each input is written to one file
// kept in memory-backed storage where there is some.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

inline std::string writeFuzzFile(const char* name, const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = std::filesystem::exists("/dev/shm")
                                                    ? std::filesystem::path("/dev/shm")
                                                    : std::filesystem::temp_directory_path();
    const std::string path =
        (folder / (std::string(name) + "-" + std::to_string(::getpid()) + ".json")).string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    return path;
}
