#pragma once

#include <optional>
#include <string>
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

// The files a run with this scene, input script and store reads or keeps: an output must be
// none of them.
std::vector<NamedFile> runFiles(const std::string& scene, const std::string& inputScript,
                                const std::string& prefsPath);

}  // namespace platform
