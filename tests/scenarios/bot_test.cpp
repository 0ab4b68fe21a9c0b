#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bot/LevelBot.h"
#include "core/GameManager.h"
#include "core/PreferenceManager.h"
#include "enemies/EnemyController.h"
#include "hud/GameOverScreen.h"
#include "hud/UIManager.h"
#include "platform/app/input.h"
#include "platform/app/random.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/services/remote_config.h"
#include "platform/services/remote_config_file.h"
#include "player/DirtySpotController.h"
#include "player/PlayerController.h"
#include "support/engine_fixture.h"
#include "support/run_game.h"
#include "support/test_folder.h"

namespace fs = std::filesystem;
using nlohmann::json;
using platform::Input;
using platform::Prefs;
using platform::SceneManager;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
const std::string kBonusScene = "Keys+Chest_Scene";

// The regular levels of the build list: every scene after the launch scene but the bonus one.
std::vector<std::string> shippedLevels() {
    std::ifstream in(std::string(SNEAKY_ASSETS_DIR) + "/scenes/build.json");
    const json build = json::parse(in);
    std::vector<std::string> levels;
    for (std::size_t i = 1; i < build["scenes"].size(); ++i)
        if (build["scenes"][i] != kBonusScene) levels.push_back(build["scenes"][i]);
    return levels;
}

// One shipped level played by the bot in process, frame by frame, as the headless runner does.
class BotPlay : public EngineTest, public ::testing::WithParamInterface<std::string> {
  protected:
    BotPlay() {
        Prefs::deleteAll();
        Input::joystickAxes({0, 0});
        std::string error;
        EXPECT_TRUE(SceneManager::loadBuildList(error)) << error;
    }
    ~BotPlay() override {
        Input::joystickAxes({0, 0});
        Prefs::deleteAll();
    }

    void load() {
        std::vector<std::string> errors;
        ASSERT_TRUE(SceneManager::loadNow(GetParam(), errors)) << testing::PrintToString(errors);
        step();
        hub = GameManager::instance.get();
        ASSERT_NE(hub, nullptr);
        player = hub->player.get();
        ASSERT_NE(player, nullptr);
    }

    // Long enough for a careful player: the opening, every action with its cooldown, and for
    // each action and the key one full round of the slowest patrol to wait out.
    float timeBound() const {
        float patrolRound = 0;
        for (EnemyController* enemy : world.findComponents<EnemyController>())
            if (enemy->MoveSpeed > 0)
                patrolRound =
                    std::max(patrolRound, 2 * (enemy->PathEndLimit / enemy->MoveSpeed +
                                               enemy->waitTimeBeforeSwitchingDirectionMax +
                                               enemy->SwitchDirectionSpeed));
        float bound = 8;  // the opening camera moves and the fade
        for (const PlayerAction& action : player->playerActions)
            bound += player->CooldownBeforeStartingAction + action.TotalActionTime + patrolRound;
        return bound + patrolRound;
    }

    // Plays until the level ends; the game seconds taken, or a negative number past the limit.
    float playUntilTheEnd(LevelBot& bot, float limit) {
        const double start = platform::Time::time();
        while (!hub->isGameOver) {
            if (platform::Time::time() - start > limit) return -1;
            bot.beforeFrame();
            step();
        }
        return static_cast<float>(platform::Time::time() - start);
    }

    int starsShown() {
        GameOverScreen& screen = *hub->uiManager->gameOverScreen;
        step(static_cast<int>(2.0f / kFrame));
        EXPECT_TRUE(screen.gameObject().activeSelf());
        int stars = 0;
        for (const auto& star : screen.stars)
            stars += star->activeSelf() ? 1 : 0;
        return stars;
    }

    bool hasGoldenCircle() const {
        for (DirtySpotController* spot : world.findComponents<DirtySpotController>())
            if (spot->isGoldenCircle) return true;
        return false;
    }

    // The win bot plays the loaded level to its end: won unseen in time, every action done, the
    // golden circle's key taken, three stars.
    void expectTheWinBotWinsWithThreeStarsAndTheKey() {
        const float bound = timeBound();
        const bool golden = hasGoldenCircle();
        LevelBot bot(LevelBot::Mode::Win);
        const float took = playUntilTheEnd(bot, bound);
        ASSERT_GE(took, 0) << "not over after " << bound << " s";
        EXPECT_FALSE(player->isCaught);
        for (const PlayerAction& action : player->playerActions)
            EXPECT_TRUE(action.ActionCompleted);
        EXPECT_EQ(hub->popularity, hub->popularityOriginal) << "a cone saw an action";
        if (golden) {
            EXPECT_EQ(GameManager::keysCollected(), 1) << "the golden-circle key";
        }
        EXPECT_EQ(starsShown(), 3);
    }

    GameManager* hub = nullptr;
    PlayerController* player = nullptr;
};

TEST_P(BotPlay, TheWinBotWinsWithThreeStarsAndTheKeyInTime) {
    load();
    expectTheWinBotWinsWithThreeStarsAndTheKey();
}

TEST_P(BotPlay, TheCaughtBotIsCaught) {
    load();
    const float bound = timeBound();
    LevelBot bot(LevelBot::Mode::Caught);
    ASSERT_GE(playUntilTheEnd(bot, bound), 0) << "not over after " << bound << " s";
    EXPECT_TRUE(player->isCaught);
    ASSERT_FALSE(player->playerActions.empty());
    EXPECT_FALSE(player->playerActions.back().ActionCompleted);
    EXPECT_EQ(starsShown(), 0);
    EXPECT_EQ(hub->uiManager->gameOverScreen->GameOverText->text, "U Got Caught!");
}

// A person who plays from the cones on screen, a moment late, wins each level within three tries
// on most days: ten seeds, each with up to three tries, and at least eight of them won.
TEST_P(BotPlay, ThePersonLikeBotWinsWithinThreeTriesOnEightSeedsOfTen) {
    constexpr int kSeeds = 10, kTries = 3;
    int won = 0;
    std::vector<int> triesTaken;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        platform::Random::seed(static_cast<std::uint64_t>(seed));
        int tries = 0;
        bool win = false;
        while (!win && tries < kTries) {
            ++tries;
            load();
            LevelBot bot(LevelBot::Mode::Human);
            win = playUntilTheEnd(bot, 2 * timeBound()) >= 0 && !player->isCaught;
        }
        won += win ? 1 : 0;
        triesTaken.push_back(win ? tries : 0);
    }
    EXPECT_GE(won, 8) << "tries taken per seed (0: lost three times): "
                      << testing::PrintToString(triesTaken);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, BotPlay, ::testing::ValuesIn(shippedLevels()),
                         [](const auto& info) { return info.param; });

// The remote switch on, as the launch scene's services read it: a spot then takes only its own
// type of action, and every level must still be won unseen, and lost.
class BotPlayWithZoneRules : public BotPlay {
  protected:
    BotPlayWithZoneRules() : dir(freshTestFolder("sneaky-zone-rules")) {
        std::ofstream(dir / "remote.json") << R"({"zonerules": 1})";
        platform::RemoteConfig::useBackend(
            std::make_unique<platform::FileRemoteConfig>((dir / "remote.json").string()));
    }
    ~BotPlayWithZoneRules() override {
        world.clearAll();
        platform::RemoteConfig::useBackend(nullptr);
        fs::remove_all(dir);
    }

    // Through the launch scene, whose services stay for every level after it.
    void launchThenLoad() {
        std::vector<std::string> errors;
        ASSERT_TRUE(SceneManager::loadNow("0", errors)) << testing::PrintToString(errors);
        for (int frame = 0; frame < 3 / kFrame && SceneManager::activeSceneBuildIndex() != 1;
             ++frame)
            step();
        load();
        ASSERT_TRUE(hub->DoesZoneHasRules()) << "the switch never reached the level";
    }

    const fs::path dir;
};

TEST_P(BotPlayWithZoneRules, TheWinBotWinsWithThreeStarsAndTheKey) {
    launchThenLoad();
    ASSERT_NE(hub, nullptr);
    expectTheWinBotWinsWithThreeStarsAndTheKey();
}

TEST_P(BotPlayWithZoneRules, TheCaughtBotIsCaught) {
    launchThenLoad();
    ASSERT_NE(hub, nullptr);
    const float bound = timeBound();
    LevelBot bot(LevelBot::Mode::Caught);
    ASSERT_GE(playUntilTheEnd(bot, bound), 0) << "not over after " << bound << " s";
    EXPECT_TRUE(player->isCaught);
    EXPECT_EQ(starsShown(), 0);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, BotPlayWithZoneRules, ::testing::ValuesIn(shippedLevels()),
                         [](const auto& info) { return info.param; });

class BotInTheBonusScene : public EngineTest {};

// Entered from level 2 (keys refilled in an earlier visit let a player come back early), NEXT
// goes on to level 3.
TEST_F(BotInTheBonusScene, OpensAToiletPerKeyThenTapsNextToTheLevelAfterTheOneLeft) {
    Prefs::deleteAll();
    std::string error;
    ASSERT_TRUE(SceneManager::loadBuildList(error)) << error;
    GameManager::keysCollected(3);
    PreferenceManager::currentLevelBeforeBonusLevel(2);
    std::vector<std::string> errors;
    ASSERT_TRUE(SceneManager::loadNow(kBonusScene, errors)) << testing::PrintToString(errors);
    LevelBot bot(LevelBot::Mode::Win);
    int opened = 0;
    for (int frame = 0; frame < 60 / kFrame && SceneManager::activeSceneName() == kBonusScene;
         ++frame) {
        if (GameManager::instance) opened = GameManager::instance->TotalToiletsOpened;
        bot.beforeFrame();
        step();
    }
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(GameManager::keysCollected(), 0);
    EXPECT_EQ(SceneManager::activeSceneName(), "Level3") << "NEXT was never tapped";
    Input::joystickAxes({0, 0});
    Prefs::deleteAll();
}

// The whole game from the launch scene, its second launch, the bot at the controls of the real
// program: it plays on through the levels, into the bonus scene once the keys of levels 2 to 4
// are won, opens its toilets, and goes on to the last level and round to the first.
TEST(BotRun, FromLaunchTheWinBotPlaysEveryLevelInOrderWithTheBonusSceneAfterTheFourth) {
    const fs::path dir = freshTestFolder("sneaky-bot");
    // A first launch shows no interstitial in its first minutes; the bot must meet one.
    ASSERT_EQ(
        runGame("--headless --scene 0 --seconds 1 --prefs " + (dir / "prefs.db").string()).exitCode,
        0);
    const GameRun r =
        runGame("--headless --scene 0 --bot win --seconds 420 --trace " +
                (dir / "trace.jsonl").string() + " --prefs " + (dir / "prefs.db").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::vector<json> trace;
    std::ifstream in(dir / "trace.jsonl");
    for (std::string line; std::getline(in, line);)
        trace.push_back(json::parse(line));
    fs::remove_all(dir);

    auto bonus = std::find_if(trace.begin(), trace.end(), [](const json& record) {
        return record["type"] == "scene" && record["name"] == kBonusScene;
    });
    ASSERT_NE(bonus, trace.end()) << "never reached the bonus scene";
    // Test interstitials stood in the way at level ends; each was waited out and closed.
    const auto adsClosed = std::count_if(trace.begin(), bonus, [](const json& record) {
        return record["type"] == "ad" && record["call"] == "hidden";
    });
    EXPECT_GE(adsClosed, 1);
    // Three keys open three toilets, one key each; then NEXT goes on to a level.
    std::vector<int> keysLeft;
    auto after = bonus + 1;
    for (; after != trace.end() && after->value("type", "") != "scene"; ++after)
        if ((*after)["type"] == "prefs" && (*after)["key"] == "keysCollected")
            keysLeft.push_back((*after)["value"]);
    EXPECT_EQ(keysLeft, (std::vector<int>{2, 1, 0}));
    ASSERT_NE(after, trace.end()) << "stayed in the bonus scene";

    std::vector<std::string> loaded;
    for (const json& record : trace)
        if (record["type"] == "scene" && loaded.size() < 8) loaded.push_back(record["name"]);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Launch", "Level1", "Level2", "Level3", "Level4",
                                                kBonusScene, "Level5", "Level1"}));
}

// A window on a slow machine steps the game in longer frames: the neighbours then trail their
// paths further and turn later, and the bot must still act only where no cone will look.
TEST(BotRun, TheWinBotWinsEachLevelUnseenAtThirtyFramesASecond) {
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE(level);
        const fs::path dir = freshTestFolder("sneaky-bot-30");
        const GameRun r =
            runGame("--headless --scene " + std::to_string(level) +
                    " --bot win --dt 0.0333333 --seconds 140 --prefs :memory: " + "--trace " +
                    (dir / "trace.jsonl").string());
        ASSERT_EQ(r.exitCode, 0) << r.output;
        std::ifstream in(dir / "trace.jsonl");
        int coins = -1;
        bool next = false;
        for (std::string line; std::getline(in, line) && !next;) {
            const json record = json::parse(line);
            if (record["type"] == "prefs" && record["key"] == "CoinsCount") coins = record["value"];
            next = record["type"] == "scene" && record["index"] != level;
        }
        fs::remove_all(dir);
        EXPECT_TRUE(next) << "NEXT was never reached";
        EXPECT_EQ(coins, 50) << "three stars pay 50 coins";
    }
}

}  // namespace
