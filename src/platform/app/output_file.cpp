/*
 * Guards the files of a run against being replaced by its output. runFiles lists what the run
 * reads or keeps, and overwrites compares an output path with that list and with the assets
 * folder, returning words for an error message on a clash.
 */
#include "platform/app/output_file.h"

#include <algorithm>
#include <filesystem>

#include "platform/scene/scene_manager.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    // When both exist, the file system itself decides, which sees through links; otherwise the
    // resolved paths are compared.
    if (fs::exists(a, error) && fs::exists(b, error)) return fs::equivalent(a, b, error);
    const fs::path left = fs::weakly_canonical(a, error);
    if (error) return false;
    const fs::path right = fs::weakly_canonical(b, error);
    return !error && left == right;
}

}  // namespace

std::optional<std::string> overwrites(const std::string& output,
                                      const std::vector<NamedFile>& files) {
    std::error_code error;
    const fs::path assets = fs::weakly_canonical(SceneManager::assetsDir(), error);
    const fs::path resolved = fs::weakly_canonical(output, error);
    // Compares whole path components: the output is inside when the assets path runs out first.
    // "/g/assets/a.png" is inside "/g/assets", but "/g/assets2/a.png" is not.
    if (!error &&
        std::mismatch(assets.begin(), assets.end(), resolved.begin(), resolved.end()).first ==
            assets.end())
        return "inside the game's assets folder " + SceneManager::assetsDir();
    for (const auto& [what, path] : files)
        if (!path.empty() && sameFile(output, path)) return what + " " + path;
    return std::nullopt;
}

std::vector<NamedFile> runFiles(const std::string& scene, const std::string& inputScript,
                                const std::string& prefsPath) {
    std::vector<NamedFile> files = {{"the input script", inputScript}};
    if (scene.ends_with(".json")) files.push_back({"the scene", scene});
    // The store's companions hold its latest writes until they are folded in.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        files.push_back({"the preference store", prefsPath + suffix});
    return files;
}

}  // namespace platform
