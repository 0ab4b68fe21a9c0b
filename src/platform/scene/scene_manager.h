#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/object/data_node.h"
#include "platform/object/event.h"

namespace platform {

// The build list and scene changes. A load replaces every object not kept across loads; asked
// for during a frame, it happens at that frame's end.
class SceneManager {
  public:
    // The folder holding scenes/, prefabs/, audio/...; the source tree's assets by default.
    static const std::string& assetsDir();
    static void assetsDir(std::string path);

    // Reads scenes/build.json: {"scenes": ["Launch", "Level1", ...]}, index 0 first.
    static bool loadBuildList(std::string& error);
    static int sceneCountInBuildSettings() { return static_cast<int>(buildList().size()); }
    static std::optional<int> buildIndexOf(const std::string& name);

    static void LoadScene(int buildIndex);
    static void LoadScene(const std::string& name);

    // Loads at once (start-up, tests). A scene argument is a build index, a scene name or a
    // path to a .json file. On failure the current scene stays and errors are returned.
    static bool loadNow(const std::string& scene, std::vector<std::string>& errors);

    static int activeSceneBuildIndex() { return activeIndex_; }
    static const std::string& activeSceneName() { return activeName_; }
    // The "settings" object of the active scene (navigation sizes, camera, ...).
    static const DataNode& activeSceneSettings() { return activeSettings_; }

    // Raised after a scene's objects exist and have been activated.
    static Event<>& sceneLoaded();
    // Raised before the old scene's objects are destroyed.
    static Event<>& sceneUnloading();

  private:
    static std::vector<std::string>& buildList();
    static bool loadFile(const std::string& path, int buildIndex, std::vector<std::string>& errors);

    static inline int activeIndex_ = -1;
    static inline std::string activeName_;
    static inline DataNode activeSettings_;
};

}  // namespace platform
