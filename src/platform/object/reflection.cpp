/*
 * Keeps one description per type for the whole process and uses it to fill objects from file
 * nodes. readFields goes by the keys in the file, so a field the file omits keeps its value. Bad
 * content is reported to the context and reading goes on.
 */
#include "platform/object/reflection.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>

#include "platform/object/transform.h"

namespace platform {

namespace {

// byType owns the descriptions and byName borrows them. Each sits in its own allocation, so its
// address survives rehashing, which components rely on when they compare type pointers.
struct Registry {
    std::map<std::string, TypeInfo*, std::less<>> byName;
    std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byType;
};

Registry& registry() {
    // Built on first call, so registrations made during static initialisation work in whatever
    // order they run.
    static Registry instance;
    return instance;
}

}  // namespace

const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
    for (const FieldInfo& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view methodName) const {
    auto it = methods.find(std::string(methodName));
    return it == methods.end() ? nullptr : &it->second;
}

void TypeInfo::readFields(void* object, const DataNode& fieldsNode, LoadContext& context) const {
    for (const std::string& key : fieldsNode.keys()) {
        const FieldInfo* f = field(key);
        if (!f) {
            context.error(fieldsNode.get(key), name + " has no field '" + key + "'");
            continue;
        }
        context.beginField(object, f);
        f->read(object, fieldsNode.get(key), context);
        context.endField();
    }
}

const TypeInfo* TypeRegistry::find(std::string_view name) {
    auto it = registry().byName.find(name);
    return it == registry().byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) {
    auto it = registry().byType.find(type);
    return it == registry().byType.end() ? nullptr : it->second.get();
}

// Adding a type again renames its existing description; the earlier name still finds it.
TypeInfo& TypeRegistry::add(std::type_index type, std::string name) {
    auto& slot = registry().byType[type];
    if (!slot) slot = std::make_unique<TypeInfo>();
    slot->name = name;
    registry().byName[name] = slot.get();
    return *slot;
}

std::string demangledName(const std::type_info& type) {
    int status = 0;
    char* text = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // A failed demangling falls back to the raw name; otherwise "platform::Transform" ends up as
    // "Transform".
    std::string result = status == 0 && text ? text : type.name();
    std::free(text);
    const std::size_t colon = result.rfind("::");
    return colon == std::string::npos ? result : result.substr(colon + 2);
}

void reportFieldType(const DataNode& node, LoadContext& context, std::string_view expected) {
    context.error(node, "expected " + std::string(expected) + ", found " + node.dump());
}

void FieldCodec<glm::quat>::read(const DataNode& node, glm::quat& value, LoadContext& context) {
    float degrees[3];
    if (!readFloats<3>(node, degrees, context)) return;
    const glm::vec3 r = glm::radians(glm::vec3(degrees[0], degrees[1], degrees[2]));
    // The rightmost factor acts first: a vector turns about Z, then X, then Y. Angles (0, 90, 0)
    // leave just the quarter turn about Y.
    value = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
            glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

}  // namespace platform
