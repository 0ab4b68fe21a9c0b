#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/loop/time.h"
#include "platform/scene/scene_manager.h"
#include "support/engine_fixture.h"
#include "support/test_folder.h"

namespace fs = std::filesystem;
using platform::SceneManager;
using platform::Time;

namespace {

// A game paused by a tutorial step or the social screens must not carry the pause into the
// next scene; a refused file leaves the running scene, and its pause, as they are.
class SceneLoadTimeScale : public EngineTest {
  protected:
    SceneLoadTimeScale() : dir(freshTestFolder("sneaky-timescale")) {
        write("Room.json", R"({"objects": [{"name": "Chair"}]})");
        write("Broken.json", R"({"objects": [{"name": 3}]})");
    }
    ~SceneLoadTimeScale() override {
        world.clearAll();
        fs::remove_all(dir);
    }

    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
    }
    bool load(const std::string& name) {
        std::vector<std::string> errors;
        return SceneManager::loadNow((dir / name).string(), errors);
    }

    fs::path dir;
};

TEST_F(SceneLoadTimeScale, ALoadedSceneStartsAtTimeScaleOne) {
    Time::timeScale(0);
    ASSERT_TRUE(load("Room.json"));
    EXPECT_EQ(Time::timeScale(), 1);
    const double before = Time::time();
    step(6);
    EXPECT_GT(Time::time(), before);
}

TEST_F(SceneLoadTimeScale, ARefusedSceneFileKeepsThePause) {
    ASSERT_TRUE(load("Room.json"));
    Time::timeScale(0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(load("Broken.json"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_NE(world.findObject("Chair"), nullptr);
    Time::timeScale(1);
}

}  // namespace
