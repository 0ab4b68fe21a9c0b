#pragma once

#include <string>

namespace platform {

// The folder holding scenes/, prefabs/, audio/ and the rest: ../share/sneaky-stink/assets
// beside the executable when the game is installed, else $SNEAKY_STINK_ASSETS, else the
// source tree's assets/ (a development build run from its build folder).
std::string findAssetsFolder();

}  // namespace platform
