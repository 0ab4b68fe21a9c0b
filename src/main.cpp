/*
 * Hands the platform a factory for the bot: "caught" selects caught mode, every other string win
 * mode.
 */
#include "bot/LevelBot.h"
#include "platform/app/app.h"

int main(int argc, char** argv) {
    return platform::runApp(argc, argv, [](const std::string& mode) {
        return std::make_unique<LevelBot>(mode == "caught" ? LevelBot::Mode::Caught
                                                           : LevelBot::Mode::Win);
    });
}
