#pragma once

#include <string_view>

namespace platform {

class GameObject;
class World;

// A scene or prefab file names an object kept across loads (the services object and what it
// holds) by "kept:Name" or "kept:Name/Child/Path": Name is the kept root's object name.
// Such references are resolved against the running world when the file is loaded.
struct KeptObjects {
    // The kept object the reference names, or null.
    static GameObject* resolve(const World& world, std::string_view reference);
    // No kept root carries the reference's name: the game was started without the scene that
    // creates it (a level on its own), rather than the file naming it wrongly.
    static bool rootAbsent(const World& world, std::string_view reference);
};

}  // namespace platform
