/*
 * Vets an asset path first by its spelling and then by where it really leads on disk. Both
 * canonical calls and the file check report through an error code, so a missing file or folder
 * becomes a message and nullopt rather than an exception.
 */
#include "platform/scene/asset_file.h"

#include <algorithm>
#include <filesystem>

#include "platform/scene/scene_manager.h"

namespace platform {

namespace fs = std::filesystem;

std::optional<std::string> assetFile(const std::string& assetPath, std::string& error) {
    const fs::path relative(assetPath);
    // The test looks for two dots anywhere in the text, so a name like "a..b.png" is refused as
    // well.
    if (assetPath.empty() || relative.is_absolute() || assetPath.find("..") != std::string::npos) {
        error = "'" + assetPath + "' is not a relative path inside the assets folder";
        return std::nullopt;
    }
    std::error_code failure;
    const fs::path root = fs::canonical(SceneManager::assetsDir(), failure);
    if (failure) {
        error = "the assets folder " + SceneManager::assetsDir() + " cannot be read";
        return std::nullopt;
    }
    const std::string spelled = SceneManager::assetsDir() + "/" + assetPath;
    // Canonical follows links and fails when the file does not exist.
    const fs::path file = fs::canonical(root / relative, failure);
    if (failure) {
        error = spelled + ": cannot be read (" + failure.message() + ")";
        return std::nullopt;
    }
    // Compares whole path components, so /x/assets2/a is not taken to be inside /x/assets as a
    // plain string prefix would have it.
    if (std::mismatch(root.begin(), root.end(), file.begin(), file.end()).first != root.end()) {
        error = "'" + assetPath + "' leads out of the assets folder (to " + file.string() + ")";
        return std::nullopt;
    }
    if (!fs::is_regular_file(file, failure)) {
        error = spelled + ": not a regular file";
        return std::nullopt;
    }
    // Messages and caches keep the path as the files spell it.
    return spelled;
}

}  // namespace platform
