#pragma once

#include <optional>
#include <string>

namespace platform {

// The file that an asset path of a scene or asset ("prefabs/Key.json") names: relative, inside
// the assets folder once every link is followed, and a regular file. Otherwise nullopt, and
// error says why, naming the path.
std::optional<std::string> assetFile(const std::string& assetPath, std::string& error);

}  // namespace platform
