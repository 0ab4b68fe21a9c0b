/*
 * Chooses the assets folder from three places in order: beside the installed program, the
 * environment variable, then the path compiled in. Only the first is checked for its contents; the
 * other two are returned as they stand.
 */
#include "platform/scene/assets_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

bool holdsAssets(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::is_regular_file(folder / "scenes" / "build.json", error);
}

}  // namespace

std::string findAssetsFolder() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        // Two steps up drop the file name and its folder, so /usr/bin/game looks under /usr/share.
        const std::filesystem::path installed =
            executable.parent_path().parent_path() / "share" / "sneaky-stink" / "assets";
        if (holdsAssets(installed)) return installed.string();
    }
    if (const char* fromEnvironment = std::getenv("SNEAKY_STINK_ASSETS");
        fromEnvironment != nullptr && *fromEnvironment != '\0')
        return fromEnvironment;
    return SNEAKY_ASSETS_DIR;
}

}  // namespace platform
