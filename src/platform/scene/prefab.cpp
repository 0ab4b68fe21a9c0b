/*
 * Reads prefab files into shared templates and copies them into the current world. A path goes
 * through load, which hands back the cached template or parses and stores a new one; build passes
 * the template's root to a SceneLoader, and instantiate activates the finished tree. Until that
 * activation the copy is in the world but unconstructed, so each caller of build has to activate
 * what it gets.
 */
#include "platform/scene/prefab.h"

#include <map>

#include "platform/app/log.h"
#include "platform/object/game_object.h"
#include "platform/scene/asset_file.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"

namespace platform {

namespace {

// A prefab file is parsed once per process; instances read the shared document.
std::map<std::string, Prefab>& cache() {
    static std::map<std::string, Prefab> prefabs;
    return prefabs;
}

}  // namespace

// Only a successful parse enters the cache, so a path that failed is read again on the next call.
// A cached hit leaves error as it was.
Prefab Prefab::load(const std::string& assetPath, std::string& error) {
    auto cached = cache().find(assetPath);
    if (cached != cache().end()) return cached->second;
    const std::optional<std::string> file = assetFile(assetPath, error);
    if (!file) {
        error = "prefab " + error;
        return {};
    }
    DataNode root;
    if (!DataNode::parseFile(*file, root, error)) return {};
    if (!root.isObject()) {
        error = root.describe("a prefab must be one object");
        return {};
    }
    Prefab prefab;
    // Copies of a Prefab share this one document; it is const because the cache holds it too.
    prefab.root_ = std::make_shared<const DataNode>(root);
    prefab.assetPath_ = assetPath;
    cache().emplace(assetPath, prefab);
    return prefab;
}

std::string Prefab::name() const {
    return root_ ? root_->get("name").isString() ? root_->get("name").asString() : "GameObject"
                 : std::string();
}

// Null clears the field and a node of the wrong type leaves it as it was, while a path that fails
// to load leaves it empty.
void Prefab::readField(const DataNode& node, Prefab& value, LoadContext& context) {
    if (node.isNull()) {
        value = {};
        return;
    }
    if (!node.isString()) {
        context.error(node, "expected a prefab path such as \"prefabs/Name.json\"");
        return;
    }
    std::string error;
    value = load(node.asString(), error);
    if (!value) context.error(node, error);
}

static GameObject* build(const Prefab& prefab, Transform* parent) {
    if (!prefab) {
        logError("instantiate: the template is not set");
        return nullptr;
    }
    SceneLoader loader(World::current());
    GameObject* root = nullptr;
    if (!loader.loadTree(prefab.root(), parent, root)) {
        for (const std::string& line : loader.errors())
            logError(line);
        return nullptr;
    }
    root->name += "(Clone)";
    return root;
}

GameObject* instantiate(const Prefab& prefab, glm::vec3 position, glm::quat rotation) {
    GameObject* root = build(prefab, nullptr);
    if (!root) return nullptr;
    // The pose is set before activation so that hooks run by it already see the object in place,
    // not at the template's pose.
    root->transform().position(position);
    root->transform().rotation(rotation);
    World::current().activate(*root);
    return root;
}

GameObject* instantiate(const Prefab& prefab, Transform* parent) {
    GameObject* root = build(prefab, parent);
    if (root) World::current().activate(*root);
    return root;
}

}  // namespace platform
