#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// A file the run reads or keeps (its name in messages, its path).
using NamedFile = std::pair<std::string, std::string>;

// Which of files the output path would overwrite (the same file, by any name or link), or the
// assets folder it would write into; nothing when neither. Paths that do not exist yet are
// compared once resolved.
std::optional<std::string> overwrites(const std::string& output,
                                      const std::vector<NamedFile>& files);

// Why path cannot take an output, or nothing: only a regular file, or a new one in a folder
// that exists, is written (a FIFO or a device would block the run or swallow what it is given).
// Creates nothing.
std::optional<std::string> outputRefused(const std::string& path);

// Opens a checked output for writing, emptied unless append; never blocks. -1 with error
// "path: reason" when it cannot be opened or is no longer a regular file.
int openOutputFile(const std::string& path, bool append, std::string& error);

// Writes all of text to fd; false with error "path: reason" when any of it is not written.
bool writeAll(int fd, const std::string& path, std::string_view text, std::string& error);

// The files a run with this scene, input script and store reads or keeps: an output must be
// none of them.
std::vector<NamedFile> runFiles(const std::string& scene, const std::string& inputScript,
                                const std::string& prefsPath);

}  // namespace platform
