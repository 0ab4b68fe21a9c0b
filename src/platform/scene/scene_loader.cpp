/*
 * Turns parsed scene and prefab documents into objects of a World, or leaves none of them behind.
 * One Build holds the state of a load: buildObject makes an object, reads its common keys,
 * registers its id, adds its components and recurses into its children, while buildPrefabInstance
 * builds a template in a Scope of its own and lays the instance's keys over it. Steps handed to
 * Scope::defer wait until the whole tree exists. Then finish runs them, checks the collider bound
 * and, if the error list holds anything, destroys what was built. Objects stay unconstructed
 * throughout, so a successful scene build still needs activateBuilt.
 */
#include "platform/scene/scene_loader.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "platform/app/log.h"
#include "platform/object/game_object.h"
#include "platform/physics/collider.h"
#include "platform/scene/kept_objects.h"
#include "platform/scene/prefab.h"
#include "platform/scene/world.h"

namespace platform {

namespace {

// Prefabs may nest; a file that includes itself must not recurse forever.
constexpr int kMaxPrefabDepth = 16;
// Nor may one that includes itself several times at each level multiply without bound.
constexpr int kMaxPrefabInstances = 500;
// Compared with Build::created, which also holds objects that came out of prefabs, so it bounds
// the load as a whole: the 4000th object is made and the next one is an error.
constexpr std::size_t kMaxObjects = 4000;
// Colliders that overlap are tested pairwise every frame: a crowd at one spot costs the square of
// its size. Ten times what any level puts in one cubic metre.
constexpr std::size_t kMaxCollidersInOnePlace = 64;

struct Build;

// The ids of one file (a scene, or one prefab instance); unknown ids are looked up outside.
struct Scope final : LoadContext {
    Scope(Build& b, Scope* outer) : build(b), parent(outer) {}

    GameObject* resolve(std::string_view reference) override;
    bool skipAbsentKept(const DataNode& at, std::string_view reference) override;
    void defer(std::function<void()> step) override;
    void error(const DataNode& at, std::string_view why) override;
    void beginField(const void* object, const void* field) override;
    void endField() override;

    Build& build;
    // Null for the outermost scope, which ends the walk in resolve.
    Scope* parent;
    // Not owning. The World owns the objects, and finish may destroy them, so the map is of use
    // during the build alone.
    std::unordered_map<std::string, GameObject*> ids;
};

// A deferred step, and the read of the field that made it: it runs only if that read was the
// field's last (a later read has replaced what the step would write to).
struct DeferredStep {
    // Moved out just before it is called, so it is empty afterwards.
    std::function<void()> run;
    // Points at a counter inside Build::fieldReads and is compared with readNumber when the step's
    // turn comes.
    const unsigned* fieldReads = nullptr;  // null for a step made outside any field
    unsigned readNumber = 0;
};

// The state of one load, living on the stack of buildScene or loadTree. Both fill the first five
// members by position, so a change in their order must be made there too.
struct Build {
    World& world;
    std::vector<std::string>& errors;
    // Held by pointer because inner scopes keep the address of outer ones, which must not move
    // when the vector grows. The first entry is the outermost scope.
    std::vector<std::unique_ptr<Scope>> scopes;
    std::vector<DeferredStep> deferred;
    // In order of creation, with a parent before the children in its node. finish uses it to find
    // what to destroy.
    std::vector<GameObject*> created;
    // Runs parallel to created: the same index means the same object, so both must be pushed
    // together.
    std::vector<DataNode> createdFrom = {};  // the node each created object was read from
    // How many prefabs are open around the current node; it falls again when a template is done.
    int prefabDepth = 0;
    // The total for this load. It does not fall, so sibling instances count as well as nested
    // ones.
    int prefabInstances = 0;

    // How often each (object, field) has been read so far; node addresses stay put.
    std::map<std::pair<const void*, const void*>, unsigned> fieldReads = {};
    // The number of beginField calls still open. The outermost one decides which field a deferred
    // step belongs to.
    int fieldNesting = 0;
    const unsigned* currentField = nullptr;
    unsigned currentRead = 0;
    // Kept references left unset because their kept object does not exist; the first one's
    // place is reported.
    std::vector<std::string> absentKept = {};
    std::string topFile = {};  // the scene (or prefab) being loaded, which may hold the others
    // Each cause of error once, at its first place, with how often it came up: a prefab that
    // includes itself, or a file past a bound, would otherwise repeat one line thousands of times.
    std::map<std::string, std::pair<std::size_t, std::size_t>, std::less<>> causes = {};
    // Keys of objects that the loader does not know (a designer's typo), one line each place;
    // they leave the object as it would be without them.
    std::vector<std::string> warnings = {};

    Scope& newScope(Scope* outer) {
        scopes.push_back(std::make_unique<Scope>(*this, outer));
        return *scopes.back();
    }

    GameObject* buildObject(const DataNode& node, Transform* parent, Scope& scope);
    GameObject* buildPrefabInstance(const DataNode& node, Transform* parent, Scope& scope);
    void readCommon(const DataNode& node, GameObject& object, Scope& scope);
    void buildChildren(const DataNode& node, GameObject& object, Scope& scope);
    void registerId(const DataNode& node, GameObject& object, Scope& scope);
    void warnUnknownKeys(const DataNode& node, std::initializer_list<std::string_view> known,
                         std::string_view what);
};

// Looks from the innermost file outwards, so a prefab's own id hides the same id in the file that
// includes it. For "door/Handle" the id is "door" and the child path "Handle". Once the id is
// found the search ends: a missing child gives null even if an outer scope has the same id.
GameObject* Scope::resolve(std::string_view reference) {
    // Kept references name objects outside this load, so the id maps are not asked.
    if (isKeptReference(reference)) return KeptObjects::resolve(build.world, reference);
    const std::size_t slash = reference.find('/');
    const std::string id(reference.substr(0, slash));
    for (Scope* s = this; s; s = s->parent) {
        auto it = s->ids.find(id);
        if (it == s->ids.end()) continue;
        if (slash == std::string_view::npos) return it->second;
        Transform* found = it->second->transform().find(reference.substr(slash + 1));
        return found ? &found->gameObject() : nullptr;
    }
    return nullptr;
}

// Returns true when the kept object's root does not exist. The case is noted in absentKept and not
// in errors, so the load can still succeed.
bool Scope::skipAbsentKept(const DataNode& at, std::string_view reference) {
    if (!isKeptReference(reference) || !KeptObjects::rootAbsent(build.world, reference))
        return false;
    build.absentKept.push_back(
        at.describe("no object '" + std::string(reference.substr(kKeptReferencePrefix.size())) +
                    "' is kept across loads (was the game started without its launch scene?)"));
    return true;
}

// Stamps the step with the field being read at this moment. Outside a field the stamp is null and
// finish runs the step without a check.
void Scope::defer(std::function<void()> step) {
    build.deferred.push_back({std::move(step), build.currentField, build.currentRead});
}

void Scope::beginField(const void* object, const void* field) {
    // A field read inside another one adds to the depth and returns, so its deferred steps carry
    // the stamp of the outer field.
    if (build.fieldNesting++ > 0) return;
    // The map creates a missing counter as zero, so the first read of a field gets number 1 and a
    // later override number 2.
    unsigned& reads = build.fieldReads[{object, field}];
    build.currentField = &reads;
    build.currentRead = ++reads;
}

// Must pair with beginField. With two open, the first call lowers the depth to 1 and keeps the
// stamp; the second reaches 0 and clears it.
void Scope::endField() {
    if (--build.fieldNesting > 0) return;
    build.currentField = nullptr;
    build.currentRead = 0;
}

// The reason text alone identifies a cause. Its first use adds a line with the place, and later
// uses raise the count that finish appends. The build goes on after an error, so one load can
// report several causes.
void Scope::error(const DataNode& at, std::string_view why) {
    auto cause = build.causes.find(why);
    if (cause == build.causes.end()) {
        // Stores the index of the line and not a pointer, because errors may reallocate as it
        // grows.
        build.causes.emplace(std::string(why), std::pair{build.errors.size(), std::size_t{1}});
        build.errors.push_back(at.describe(why));
    } else {
        ++cause->second.second;
    }
}

// Unknown keys do not fail the load. A prefab used many times gives the same line each time, so a
// line already in the list is not added again.
void Build::warnUnknownKeys(const DataNode& node, std::initializer_list<std::string_view> known,
                            std::string_view what) {
    for (const std::string& key : node.keys())
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            std::string line = node.get(key).describe("'" + key + "' is not a key of " +
                                                      std::string(what) + "; ignored");
            if (std::find(warnings.begin(), warnings.end(), line) == warnings.end())
                warnings.push_back(std::move(line));
        }
}

// An id is optional. On a duplicate, emplace keeps the first object and the error makes finish
// reject the build.
void Build::registerId(const DataNode& node, GameObject& object, Scope& scope) {
    const DataNode id = node.get("id");
    if (id.isNull()) return;
    if (!id.isString() || id.asString().empty()) {
        scope.error(id, "an id must be a non-empty text");
        return;
    }
    if (!scope.ids.emplace(id.asString(), &object).second)
        scope.error(id, "the id '" + id.asString() + "' is used twice");
}

// Touches just the keys that are present. For a prefab instance it runs twice on the same root,
// first with the template's node and then with the instance's, so keys the instance leaves out
// keep the template's values.
void Build::readCommon(const DataNode& node, GameObject& object, Scope& scope) {
    if (node.has("name")) FieldCodec<std::string>::read(node.get("name"), object.name, scope);
    if (node.has("tag")) FieldCodec<std::string>::read(node.get("tag"), object.tag, scope);
    if (node.has("layer")) {
        // Read into a copy, so that a number outside 0..31 is reported without reaching the
        // object: 31 is stored, 32 is not.
        int layer = object.layer;
        FieldCodec<int>::read(node.get("layer"), layer, scope);
        if (layer < 0 || layer > 31)
            scope.error(node.get("layer"), "a layer is 0..31");
        else
            object.layer = layer;
    }
    if (node.has("active")) {
        bool active = true;
        FieldCodec<bool>::read(node.get("active"), active, scope);
        object.setActive(active);
    }
    Transform& t = object.transform();
    if (node.has("position")) {
        // The copy starts from the current pose and goes back through the setter. Rotation and
        // scale below work the same way, all relative to the parent.
        glm::vec3 p = t.localPosition();
        FieldCodec<glm::vec3>::read(node.get("position"), p, scope);
        t.localPosition(p);
    }
    if (node.has("rotation")) {
        glm::quat r = t.localRotation();
        FieldCodec<glm::quat>::read(node.get("rotation"), r, scope);
        t.localRotation(r);
    }
    if (node.has("scale")) {
        glm::vec3 s = t.localScale();
        FieldCodec<glm::vec3>::read(node.get("scale"), s, scope);
        t.localScale(s);
    }
}

// A child that fails has already recorded its error, so its null result is dropped and the
// siblings are still read. That brings their errors into the same report.
void Build::buildChildren(const DataNode& node, GameObject& object, Scope& scope) {
    const DataNode children = node.get("children");
    if (children.isNull()) return;
    if (!children.isArray()) {
        scope.error(children, "children must be an array of objects");
        return;
    }
    for (std::size_t i = 0; i < children.size(); ++i)
        buildObject(children.at(i), &object.transform(), scope);
}

// Returns null after recording an error. The order matters: the parent is set before the local
// pose is read, and the id is registered before the children are built, so a child can name this
// object as its "parent".
GameObject* Build::buildObject(const DataNode& node, Transform* parent, Scope& scope) {
    if (!node.isObject()) {
        scope.error(node, "an object must be a JSON object");
        return nullptr;
    }
    // An explicit parent replaces the one passed in. It is resolved at once and not deferred,
    // which is why its object must come earlier in the file.
    if (node.has("parent")) {
        const DataNode parentId = node.get("parent");
        GameObject* p = parentId.isString() ? scope.resolve(parentId.asString()) : nullptr;
        if (!p) {
            scope.error(parentId, "the parent must be the id of an object listed before");
            return nullptr;
        }
        parent = &p->transform();
    }
    // Branches off before the object bound and before anything is created: the template's root
    // comes back through buildObject and is counted there.
    if (node.has("prefab")) return buildPrefabInstance(node, parent, scope);
    if (created.size() >= kMaxObjects) {
        scope.error(node, "more than " + std::to_string(kMaxObjects) + " objects in one load");
        return nullptr;
    }

    warnUnknownKeys(node,
                    {"name", "tag", "layer", "active", "position", "rotation", "scale", "id",
                     "parent", "components", "children"},
                    "an object");
    // The name given here stays if the node has no "name" key.
    GameObject& object = world.createUnconstructed("GameObject");
    created.push_back(&object);
    createdFrom.push_back(node);
    if (parent) object.transform().setParent(parent, false);
    readCommon(node, object, scope);
    registerId(node, object, scope);

    const DataNode components = node.get("components");
    if (!components.isNull() && !components.isArray()) scope.error(components, "expected an array");
    for (std::size_t i = 0; i < components.size(); ++i) {
        const DataNode entry = components.at(i);
        if (entry.isObject()) warnUnknownKeys(entry, {"type", "enabled", "fields"}, "a component");
        const std::string typeName = entry.get("type").asString();
        const TypeInfo* type = TypeRegistry::find(typeName);
        // A registered type without a create function is refused like an unknown name. The loop
        // goes on, so later components are still checked.
        if (!type || !type->create) {
            scope.error(entry.get("type"), "unknown component type '" + typeName + "'");
            continue;
        }
        Component* component = object.addComponent(*type);
        if (entry.has("enabled")) component->enabled(entry.get("enabled").asBool());
        const DataNode fields = entry.get("fields");
        if (fields.isObject())
            type->readFields(component, fields, scope);
        else if (!fields.isNull())
            scope.error(fields, "fields must be an object");
    }
    buildChildren(node, object, scope);
    return &object;
}

// Layers an instance over its template: the template is built first, then the instance's common
// keys, its "set" overrides and its extra children. The instance's node is read in the outer
// scope, so its ids and references belong to the including file.
GameObject* Build::buildPrefabInstance(const DataNode& node, Transform* parent, Scope& scope) {
    warnUnknownKeys(node,
                    {"name", "tag", "layer", "active", "position", "rotation", "scale", "id",
                     "parent", "prefab", "set", "children"},
                    "a prefab instance");
    std::string failure;
    const Prefab prefab = Prefab::load(node.get("prefab").asString(), failure);
    if (!prefab) {
        scope.error(node.get("prefab"), failure);
        return nullptr;
    }
    // Tested before the depth is raised, so sixteen prefabs may be open at once and a seventeenth
    // inside them is refused.
    if (prefabDepth >= kMaxPrefabDepth) {
        scope.error(node.get("prefab"), "prefabs nest too deep (does one include itself?)");
        return nullptr;
    }
    if (prefabInstances >= kMaxPrefabInstances) {
        scope.error(node.get("prefab"), "more than " + std::to_string(kMaxPrefabInstances) +
                                            " prefab instances in one load (does one include "
                                            "itself?)");
        return nullptr;
    }
    ++prefabInstances;
    ++prefabDepth;
    // The template can see ids of the including file through the parent link, but that file cannot
    // see the template's ids.
    Scope& inner = newScope(&scope);
    GameObject* root = buildObject(prefab.root(), parent, inner);
    // Lowered before the null check, so a failed template does not leave the depth too high for
    // the siblings that follow.
    --prefabDepth;
    if (!root) return nullptr;

    readCommon(node, *root, scope);
    // Registered in the outer scope. If the template gave its root an id as well, that one stays
    // in the inner scope and the two do not clash.
    registerId(node, *root, scope);
    // The keys are child paths, and below them component type names: {"Door/Handle": {"SomeType":
    // {...}}}. An empty path means the instance's root.
    const DataNode overrides = node.get("set");
    for (const std::string& path : overrides.keys()) {
        const DataNode perComponent = overrides.get(path);
        Transform* target = path.empty() ? &root->transform() : root->transform().find(path);
        if (!target) {
            scope.error(perComponent, "the prefab has no child '" + path + "'");
            continue;
        }
        for (const std::string& typeName : perComponent.keys()) {
            const TypeInfo* type = TypeRegistry::find(typeName);
            // Overrides reach components the template already has; a missing one is an error and
            // is not added.
            Component* component = type ? target->gameObject().getComponent(*type) : nullptr;
            if (!component) {
                scope.error(perComponent.get(typeName),
                            "'" + target->gameObject().name + "' has no " + typeName);
                continue;
            }
            type->readFields(component, perComponent.get(typeName), scope);
        }
    }
    // Built after the overrides, so a "set" path cannot reach children that the instance itself
    // adds.
    buildChildren(node, *root, scope);
    return root;
}

}  // namespace

// One line per file: a level started on its own runs without the services, and says so once.
static void reportAbsentKept(const Build& build) {
    if (build.absentKept.empty()) return;
    const std::string& first = build.absentKept.front();
    // A reference inside a prefab is described by the prefab's file, so the loaded file is put in
    // front. If the text already starts with that file, it is used as it is.
    std::string line = first.starts_with(build.topFile) ? first : build.topFile + ": " + first;
    line += "; the file's ";
    line += std::to_string(build.absentKept.size());
    line += build.absentKept.size() == 1 ? " reference to kept objects stays unset"
                                         : " references to kept objects stay unset";
    logLine(line);
}

// Refuses a build that crowds more colliders into one cubic metre than the bound, at the object
// that went past it.
static void boundCrowds(Build& build, Scope& scope) {
    // Colliders per cell of one metre, keyed by the floored world position of the object that
    // holds them.
    std::map<std::tuple<int, int, int>, std::size_t> perCell;
    for (std::size_t i = 0; i < build.created.size(); ++i) {
        const std::size_t colliders = build.created[i]->getComponents<Collider>().size();
        if (colliders == 0) continue;
        // Clamped first because converting a float that does not fit an int is undefined in C++.
        // Objects further out are counted in the cells at the edge.
        const glm::vec3 at = glm::clamp(build.created[i]->transform().position(), -1e6f, 1e6f);
        // Floored and not truncated: -0.5 belongs to cell -1 and 0.5 to cell 0, while truncation
        // would put both in cell 0.
        const std::tuple cell{static_cast<int>(std::floor(at.x)),
                              static_cast<int>(std::floor(at.y)),
                              static_cast<int>(std::floor(at.z))};
        std::size_t& count = perCell[cell];
        count += colliders;
        // True just for the object that crosses the bound. With 60 counted, 5 more give 65 and an
        // error; the next one gives 66, but 65 was already over, so nothing is added.
        if (count > kMaxCollidersInOnePlace && count - colliders <= kMaxCollidersInOnePlace)
            scope.error(build.createdFrom[i], "more than " +
                                                  std::to_string(kMaxCollidersInOnePlace) +
                                                  " colliders within one cubic metre");
    }
}

// The last stage of a load: deferred steps, crowd check, warnings, repeat counts, then either
// removal of the build or success. Errors raised by a deferred step count like those raised while
// reading.
static bool finish(Build& build, World& world) {
    // By index: a step may defer another.
    for (std::size_t i = 0; i < build.deferred.size(); ++i) {
        const DeferredStep& step = build.deferred[i];
        // If a template set a field and the instance's "set" read it again, the first step holds
        // number 1 while the counter stands at 2, so it is dropped and the second runs.
        if (step.fieldReads && *step.fieldReads != step.readNumber) continue;
        // Moved out before the call, because a step that defers another may reallocate the list
        // and leave `step` dangling.
        std::function<void()> run = std::move(build.deferred[i].run);
        run();
    }
    // Runs after the deferred steps. A build that already has errors is going to be removed, so
    // its crowds are not measured.
    if (build.errors.empty() && !build.scopes.empty()) boundCrowds(build, *build.scopes.front());
    // Once a process: a prefab instantiated in play would repeat its file's warnings.
    static std::set<std::string> warned;
    // Logged before the outcome is decided, so a rejected file still shows its unknown keys.
    for (const std::string& warning : build.warnings)
        if (warned.insert(warning).second) logLine(warning);
    for (const auto& [why, cause] : build.causes)
        if (cause.second > 1)
            build.errors[cause.first] +=
                " (and " + std::to_string(cause.second - 1) + " more like it)";
    if (!build.errors.empty()) {
        // The top objects of the build; their trees hold everything else it created.
        const std::unordered_set<const GameObject*> built(build.created.begin(),
                                                          build.created.end());
        // Collected before the first is destroyed, because destruction detaches an object from its
        // parent and would change what this test sees.
        std::vector<GameObject*> tops;
        for (GameObject* object : build.created) {
            // A parent outside the build, such as a kept object or the one given to loadTree, must
            // survive, so the object below it counts as a top.
            const Transform* parent = object->transform().parent();
            if (!parent || !built.count(&parent->gameObject())) tops.push_back(object);
        }
        for (GameObject* top : tops)
            world.destroyImmediate(*top);
        return false;
    }
    reportAbsentKept(build);
    return true;
}

// The early returns come before any object exists, so they need no call to finish. errors_ is
// shared with the Build by reference and is what errors() shows afterwards.
bool SceneLoader::buildScene(const DataNode& scene) {
    errors_.clear();
    // Roots of an earlier build that were not activated are forgotten here, not destroyed.
    builtRoots_.clear();
    Build build{world_, errors_, {}, {}, {}};
    build.topFile = scene.file();
    Scope& root = build.newScope(nullptr);
    if (!scene.isObject()) {
        root.error(scene, "a scene must be a JSON object");
        return false;
    }
    const DataNode objects = scene.get("objects");
    if (!objects.isArray()) {
        root.error(objects, "a scene needs an \"objects\" array");
        return false;
    }
    for (std::size_t i = 0; i < objects.size(); ++i)
        build.buildObject(objects.at(i), nullptr, root);
    if (!finish(build, world_)) return false;
    // Roots are enough, since World::activate walks down from each of them.
    for (GameObject* object : build.created)
        if (!object->transform().parent()) builtRoots_.push_back(object);
    return true;
}

void SceneLoader::activateBuilt() {
    // A hook of one root may destroy a later one. Its Ref is then empty and it is skipped.
    for (const Ref<GameObject>& root : builtRoots_)
        if (GameObject* object = root.get()) world_.activate(*object);
    // A second call therefore has nothing to activate.
    builtRoots_.clear();
}

// Does not activate the tree; that is left to the caller. On failure root is set to null, because
// finish has destroyed what it pointed to.
bool SceneLoader::loadTree(const DataNode& object, Transform* parent, GameObject*& root) {
    errors_.clear();
    Build build{world_, errors_, {}, {}, {}};
    build.topFile = object.file();
    Scope& scope = build.newScope(nullptr);
    root = build.buildObject(object, parent, scope);
    // finish comes first in the test so that it also runs when the root is null.
    if (!finish(build, world_) || !root) {
        root = nullptr;
        return false;
    }
    return true;
}

}  // namespace platform
