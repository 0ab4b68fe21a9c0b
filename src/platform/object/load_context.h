#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/object/data_node.h"

namespace platform {

class GameObject;

// References that start so name an object kept across loads instead of one of the file.
inline constexpr std::string_view kKeptReferencePrefix = "kept:";
inline bool isKeptReference(std::string_view reference) {
    return reference.starts_with(kKeptReferencePrefix);
}

// What a field reader may ask of the file being loaded: object references by id, resolved only
// after every object of the file exists, and located error reporting.
class LoadContext {
  public:
    virtual ~LoadContext() = default;

    // An object of this file (or of the scene it is loaded into) by id or "id/Child/Path", or
    // an object kept across loads by "kept:Name" or "kept:Name/Child/Path".
    virtual GameObject* resolve(std::string_view reference) = 0;
    // True for a kept reference whose kept object does not exist at all (a level started on its
    // own): it stays unset and the load goes on, reported in one line for the whole file.
    virtual bool skipAbsentKept(const DataNode&, std::string_view) { return false; }
    // Runs after every object of the file has been created, in the order given.
    virtual void defer(std::function<void()> step) = 0;
    // Reports bad content; loading goes on with the field left at its default.
    virtual void error(const DataNode& at, std::string_view why) = 0;

    // Bracket the reading of one field of one object. Reading a field again (a prefab
    // instance's override does) replaces its values, so the steps its earlier read deferred,
    // which hold the addresses of those values, must not run; a context that defers drops them.
    // Nested fields (of records inside the field) belong to the outermost one.
    virtual void beginField(const void* /*object*/, const void* /*field*/) {}
    virtual void endField() {}
};

}  // namespace platform
