#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/app/trace.h"

// Opens the run trace in a fresh temp file for one test and reads records back by type.
class TraceFile {
  public:
    TraceFile()
        : path_(std::filesystem::temp_directory_path() /
                ("trace_test_" + std::to_string(getpid()) + "_" + std::to_string(counter_++) +
                 ".jsonl")) {
        platform::Trace::open(path_.string());
    }
    ~TraceFile() {
        platform::Trace::close();
        std::filesystem::remove(path_);
    }

    // The fields after "type" of every record of that type, e.g.
    // "\"clip\":\"fart\",\"mode\":\"once\"".
    std::vector<std::string> records(const std::string& type) const {
        const std::string marker = "\"type\":\"" + type + "\"";
        std::vector<std::string> found;
        std::ifstream in(path_);
        for (std::string line; std::getline(in, line);) {
            auto at = line.find(marker);
            if (at == std::string::npos) continue;
            at += marker.size();
            if (line[at] == ',') ++at;
            found.push_back(line.substr(at, line.size() - 1 - at));
        }
        return found;
    }

  private:
    static inline int counter_ = 0;
    std::filesystem::path path_;
};
