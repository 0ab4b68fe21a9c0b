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
};

}  // namespace platform
