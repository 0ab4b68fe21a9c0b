/*
 * Turns a kept reference into a live object. The prefix is cut off, the part before the first
 * slash is matched against the kept roots of the world, and the rest is walked down from that
 * root's transform.
 */
#include "platform/scene/kept_objects.h"

#include "platform/object/load_context.h"
#include "platform/scene/world.h"

namespace platform {

namespace {

GameObject* keptRoot(const World& world, std::string_view name) {
    for (GameObject* root : world.roots())
        if (root->keptAcrossLoads() && !root->destroyPending() && root->name == name) return root;
    return nullptr;
}

// The reference must already be known to carry the prefix: substr throws on a shorter text.
std::string_view afterPrefix(std::string_view reference) {
    return reference.substr(kKeptReferencePrefix.size());
}

}  // namespace

GameObject* KeptObjects::resolve(const World& world, std::string_view reference) {
    const std::string_view path = afterPrefix(reference);
    const std::size_t slash = path.find('/');
    // Without a slash, substr(0, npos) is the whole path, so this serves "Name" as well as
    // "Name/Child".
    GameObject* root = keptRoot(world, path.substr(0, slash));
    if (!root || slash == std::string_view::npos) return root;
    Transform* found = root->transform().find(path.substr(slash + 1));
    return found ? &found->gameObject() : nullptr;
}

bool KeptObjects::rootAbsent(const World& world, std::string_view reference) {
    const std::string_view path = afterPrefix(reference);
    return keptRoot(world, path.substr(0, path.find('/'))) == nullptr;
}

}  // namespace platform
