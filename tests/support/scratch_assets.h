#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/scene/scene_manager.h"
#include "support/engine_fixture.h"
#include "support/test_folder.h"

// An engine test whose assets folder is a scratch folder of its own, filled by the test; the
// shipped assets come back when it ends.
class ScratchAssetsTest : public EngineTest {
  protected:
    explicit ScratchAssetsTest(const std::string& folderPrefix)
        : dir(freshTestFolder(folderPrefix)), shippedAssets(platform::SceneManager::assetsDir()) {
        platform::SceneManager::assetsDir(dir.string());
    }
    ~ScratchAssetsTest() override {
        platform::SceneManager::assetsDir(shippedAssets);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // Writes a file under the scratch assets, making its folders.
    void write(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((dir / relative).parent_path());
        std::ofstream(dir / relative) << text;
    }
    // Loads a scene by name and returns the error lines.
    std::vector<std::string> load(const std::string& scene) {
        std::vector<std::string> errors;
        platform::SceneManager::loadNow(scene, errors);
        return errors;
    }

    const std::filesystem::path dir;
    const std::string shippedAssets;
};
