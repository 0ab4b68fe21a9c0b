#pragma once

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/app/trace.h"
#include "support/engine_fixture.h"
#include "support/test_folder.h"

// An engine test with a folder of its own and the run trace open in it, read back by record
// type as the run writes it.
class TracedEngineTest : public EngineTest {
  protected:
    explicit TracedEngineTest(const std::string& folderPrefix)
        : dir(freshTestFolder(folderPrefix)) {
        restartTrace();
    }
    ~TracedEngineTest() override {
        platform::Trace::close();
        std::filesystem::remove_all(dir);
    }

    // Starts the trace again from empty, for a table of cases run one after another.
    void restartTrace() { platform::Trace::open((dir / "trace.jsonl").string()); }

    std::vector<nlohmann::json> records(const std::string& type) const {
        std::vector<nlohmann::json> found;
        std::ifstream in(dir / "trace.jsonl");
        for (std::string line; std::getline(in, line);) {
            nlohmann::json record = nlohmann::json::parse(line);
            if (record["type"] == type) found.push_back(record);
        }
        return found;
    }
    std::vector<std::string> logLines(const std::string& prefix) const {
        std::vector<std::string> lines;
        for (const nlohmann::json& record : records("log")) {
            const std::string text = record["text"];
            if (text.rfind(prefix, 0) == 0) lines.push_back(text);
        }
        return lines;
    }
    // Calls on the ad network, of one format or of any.
    int adCalls(const std::string& call, const std::string& format = "") const {
        int count = 0;
        for (const nlohmann::json& record : records("ad"))
            if (record["call"] == call && (format.empty() || record.value("format", "") == format))
                ++count;
        return count;
    }

    std::filesystem::path dir;
};
