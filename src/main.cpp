/*
 * Starts the platform, giving it a factory that makes the level bot for a named mode; unknown
 * names get the winning bot.
 */
#include "bot/LevelBot.h"
#include "platform/app/app.h"

int main(int argc, char** argv) {
    return platform::runApp(argc, argv, [](const std::string& mode) {
        const LevelBot::Mode bot = mode == "caught"  ? LevelBot::Mode::Caught
                                   : mode == "human" ? LevelBot::Mode::Human
                                                     : LevelBot::Mode::Win;
        return std::make_unique<LevelBot>(bot);
    });
}
