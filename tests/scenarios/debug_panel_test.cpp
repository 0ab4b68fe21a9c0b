#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "hud/UIManager.h"
#include "platform/app/input_script.h"
#include "platform/loop/time.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/text.h"
#include "services/AdsManager.h"
#include "support/engine_fixture.h"
#include "support/test_folder.h"
#include "tutorial/DebugPanel.h"

namespace fs = std::filesystem;
using platform::SceneManager;
using platform::Time;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Every scene after the launch scene, loaded as the game loads it: three quick taps on the
// top-right corner of the screen, from an input script, open the HUD's hidden debug panel on
// the zone rules.
class DebugPanelInLevels : public EngineTest {
  protected:
    // The store is emptied before and after, so saved progress neither affects this test nor leaks
    // out of it.
    DebugPanelInLevels() {
        dir = freshTestFolder("sneaky-debug");
        platform::Prefs::deleteAll();
    }
    ~DebugPanelInLevels() override {
        fs::remove_all(dir);
        platform::Prefs::deleteAll();
    }

    fs::path dir;
};

TEST_F(DebugPanelInLevels, ThreeQuickTapsInTheTopRightCornerOpenItOnTheZoneRules) {
    std::ofstream(dir / "taps.json") << R"({"events": [{"at": 0.5, "tap": [1040, 40]},
                                                     {"at": 0.6, "tap": [1040, 40]},
                                                     {"at": 0.7, "tap": [1040, 40]}]})";
    std::string error;
    ASSERT_TRUE(SceneManager::loadBuildList(error)) << error;
    ASSERT_GT(SceneManager::sceneCountInBuildSettings(), 1);
    for (int index = 1; index < SceneManager::sceneCountInBuildSettings(); ++index) {
        SCOPED_TRACE(index);
        std::vector<std::string> errors;
        ASSERT_TRUE(SceneManager::loadNow(std::to_string(index), errors))
            << testing::PrintToString(errors);
        // Level 1's welcome card would hold the taps until it is read.
        if (platform::GameObject* tutorial = platform::World::current().findObject("Tutorial"))
            tutorial->setActive(false);
        step(2);
        GameManager& gm = *GameManager::instance;
        // The persistent ads component, asleep so that no SDK start changes the rules set here.
        platform::GameObject& ads = world.createUnconstructed("Ads");
        ads.addComponent<AdsManager>()->AB_Zone_Rule = 1;
        gm.AdsManager = ads.getComponent<AdsManager>();
        ASSERT_TRUE(gm.uiManager && gm.uiManager->DebugPanel);
        platform::GameObject& panel = *gm.uiManager->DebugPanel;
        EXPECT_FALSE(panel.activeInHierarchy());

        platform::InputScript taps;
        ASSERT_TRUE(taps.load((dir / "taps.json").string(), error)) << error;
        const double start = Time::unscaledTime();
        for (int frame = 0; frame < static_cast<int>(1.0f / kFrame); ++frame) {
            taps.dispatchUntil(Time::unscaledTime() - start);
            step();
        }
        ASSERT_TRUE(taps.finished());
        EXPECT_TRUE(panel.activeInHierarchy());
        const auto* label = panel.getComponent<DebugPanel>();
        ASSERT_NE(label, nullptr);
        ASSERT_TRUE(label->ZoneRules);
        EXPECT_EQ(label->ZoneRules->text, "1");
    }
}

}  // namespace
