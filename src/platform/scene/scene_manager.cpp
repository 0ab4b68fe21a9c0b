/*
 * Keeps the list of known scenes and replaces the active one, with all its state static to the
 * process. LoadScene queues a load for the end of the frame, loadNow turns an index, name or path
 * into a file, and loadFile makes the change. The new scene is built beside the old one, so a bad
 * file is refused while the old scene is still whole. Names and indexes resolve once loadBuildList
 * has filled the list; a .json path works without it.
 */
#include "platform/scene/scene_manager.h"

#include <charconv>

#include "platform/app/log.h"
#include "platform/app/trace.h"
#include "platform/loop/time.h"
#include "platform/scene/asset_file.h"
#include "platform/scene/assets_folder.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/world.h"

namespace platform {

namespace {

std::string& assetsFolder() {
    // The search runs on first use and its result is kept until the setter replaces it.
    static std::string folder = findAssetsFolder();
    return folder;
}

// The whole text must be a number: "3" gives 3, while "3b", an empty text or a number too large
// for an int give nothing, and the caller then tries the text as a name. "-1" does parse, and
// loadNow's range check refuses it.
std::optional<int> parseIndex(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    // The length is tested first because the subtraction is unsigned and would wrap for a text
    // shorter than the suffix.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void logAll(const std::vector<std::string>& errors) {
    for (const std::string& line : errors)
        logError(line);
}

}  // namespace

const std::string& SceneManager::assetsDir() {
    return assetsFolder();
}
void SceneManager::assetsDir(std::string path) {
    assetsFolder() = std::move(path);
}

std::vector<std::string>& SceneManager::buildList() {
    // Created on first use, so it does not depend on the order in which static objects of other
    // files are initialised.
    static std::vector<std::string> scenes;
    return scenes;
}

Event<>& SceneManager::sceneLoaded() {
    static Event<> event;
    return event;
}

Event<>& SceneManager::sceneUnloading() {
    static Event<> event;
    return event;
}

// On failure the error is filled in and the existing list stays as it was.
bool SceneManager::loadBuildList(std::string& error) {
    DataNode root;
    const std::optional<std::string> file = assetFile("scenes/build.json", error);
    if (!file) {
        // A missing folder is named by the file the player would look for.
        if (error.find("scenes/build.json") == std::string::npos)
            error = assetsDir() + "/scenes/build.json: " + error;
        return false;
    }
    if (!DataNode::parseFile(*file, root, error)) return false;
    const DataNode scenes = root.get("scenes");
    if (!scenes.isArray() || scenes.size() == 0) {
        error = scenes.describe("expected a non-empty array of scene names");
        return false;
    }
    std::vector<std::string> names;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const DataNode name = scenes.at(i);
        // A name becomes "scenes/<name>.json", so a slash is refused to keep it a plain file name.
        if (!name.isString() || name.asString().empty() ||
            name.asString().find('/') != std::string::npos) {
            error = name.describe("expected a scene name");
            return false;
        }
        names.push_back(name.asString());
    }
    // Replaced in one step, after the last name has passed.
    buildList() = std::move(names);
    return true;
}

// If a name is listed twice, the lower index is returned.
std::optional<int> SceneManager::buildIndexOf(const std::string& name) {
    const auto& list = buildList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) return static_cast<int>(i);
    return std::nullopt;
}

// The index travels as text, so 2 becomes "2" and loadNow parses it back. By the time the load
// runs the caller has returned, so errors go to the log.
void SceneManager::LoadScene(int buildIndex) {
    World::current().atEndOfFrame([buildIndex] {
        std::vector<std::string> errors;
        if (!loadNow(std::to_string(buildIndex), errors)) logAll(errors);
    });
}

void SceneManager::LoadScene(const std::string& name) {
    // The name is captured by copy, since the caller's string may be gone at the end of the frame.
    World::current().atEndOfFrame([name] {
        std::vector<std::string> errors;
        if (!loadNow(name, errors)) logAll(errors);
    });
}

bool SceneManager::loadNow(const std::string& scene, std::vector<std::string>& errors) {
    errors.clear();
    if (endsWith(scene, ".json")) {
        // Without a slash find_last_of returns npos, and adding 1 wraps to 0, so the whole text is
        // taken.
        const std::string file = scene.substr(scene.find_last_of('/') + 1);
        // Drops the five characters of ".json": "scenes/Level1.json" is looked up as "Level1". A
        // file outside the list still loads, with index -1.
        const std::optional<int> index = buildIndexOf(file.substr(0, file.size() - 5));
        return loadFile(scene, index.value_or(-1), errors);
    }
    // A number wins over a name, so a scene called "3" in the list is not found by that name;
    // index 3 is meant.
    std::optional<int> index = parseIndex(scene);
    if (!index) index = buildIndexOf(scene);
    if (!index || *index < 0 || *index >= sceneCountInBuildSettings()) {
        errors.push_back("scene '" + scene + "' is not in the build list (" +
                         std::to_string(sceneCountInBuildSettings()) + " scenes)");
        return false;
    }
    // Read under the same containment as prefabs: a scene linked out of the folder is refused.
    std::string error;
    const std::optional<std::string> file =
        assetFile("scenes/" + buildList()[*index] + ".json", error);
    if (!file) {
        errors.push_back("scene " + error);
        return false;
    }
    return loadFile(*file, *index, errors);
}

// Everything that can refuse the file comes before sceneUnloading is raised, so a false result
// leaves the active scene and its settings untouched.
bool SceneManager::loadFile(const std::string& path, int buildIndex,
                            std::vector<std::string>& errors) {
    DataNode document;
    std::string error;
    if (!DataNode::parseFile(path, document, error)) {
        errors.push_back(error);
        return false;
    }
    if (!document.isObject() || !document.get("objects").isArray()) {
        errors.push_back(document.describe("a scene needs an \"objects\" array"));
        return false;
    }
    World& world = World::current();
    SceneLoader loader(world);
    // Old and new objects exist side by side from here on. The new ones are still unconstructed,
    // which is how clearScene tells them apart and spares them.
    if (!loader.buildScene(document)) {
        // Copied, because the loader and its list end with this function.
        errors = loader.errors();
        return false;
    }
    sceneUnloading().raise();
    world.clearScene();
    // A pause belongs to the scene that set it; the new scene's own start may pause again.
    Time::timeScale(1);
    // Index, name and settings are set before activateBuilt, so hooks of the new objects that ask
    // for them get the new scene's values.
    activeIndex_ = buildIndex;
    // The document's own name comes first, then the build list's, then the path for a file outside
    // the list.
    activeName_ = document.get("name").isString() ? document.get("name").asString()
                  : buildIndex >= 0               ? buildList()[buildIndex]
                                                  : path;
    activeSettings_ = document.get("settings");
    loader.activateBuilt();
    Trace::write("scene", {{"index", static_cast<long long>(activeIndex_)}, {"name", activeName_}});
    sceneLoaded().raise();
    return true;
}

}  // namespace platform
