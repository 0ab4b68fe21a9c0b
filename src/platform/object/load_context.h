#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/object/data_node.h"

namespace platform {

class GameObject;

// What a field reader may ask of the file being loaded: object references by id, resolved only
// after every object of the file exists, and located error reporting.
class LoadContext {
  public:
    virtual ~LoadContext() = default;

    // An object of this file (or of the scene it is loaded into) by id or "id/Child/Path".
    virtual GameObject* resolve(std::string_view reference) = 0;
    // Runs after every object of the file has been created, in the order given.
    virtual void defer(std::function<void()> step) = 0;
    // Reports bad content; loading goes on with the field left at its default.
    virtual void error(const DataNode& at, std::string_view why) = 0;
};

}  // namespace platform
