#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/run_game.h"
#include "support/test_folder.h"

// The game binary run headless on one scene with scripted input and a store of its own, which
// later runs of the same test share (a restart); what a run did is read back from its trace.
class GameTrace : public ::testing::Test {
  protected:
    GameTrace() : dir(freshTestFolder("sneaky-trace")) {}
    ~GameTrace() override { std::filesystem::remove_all(dir); }

    // Runs the scene for the given seconds and returns its trace records; fails the test on a
    // non-zero exit. Extra arguments go to the command line as they are.
    std::vector<nlohmann::json> run(const std::string& scene, double seconds,
                                    const nlohmann::json& events, const std::string& extra = "") {
        std::ofstream(dir / "input.json") << nlohmann::json{{"events", events}}.dump();
        const GameRun r = runGame(
            "--headless --scene " + scene + " --seconds " + std::to_string(seconds) + " --input " +
            (dir / "input.json").string() + " --trace " + (dir / "trace.jsonl").string() +
            " --prefs " + (dir / "prefs.db").string() + " " + extra);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        std::vector<nlohmann::json> trace;
        std::ifstream in(dir / "trace.jsonl");
        for (std::string line; std::getline(in, line);)
            trace.push_back(nlohmann::json::parse(line));
        return trace;
    }

    // The records of one type from the given real time on.
    static std::vector<nlohmann::json> records(const std::vector<nlohmann::json>& trace,
                                               const std::string& type, double from = 0) {
        std::vector<nlohmann::json> found;
        for (const nlohmann::json& record : trace)
            if (record["type"] == type && record["t"].get<double>() >= from)
                found.push_back(record);
        return found;
    }

    std::filesystem::path dir;
};
