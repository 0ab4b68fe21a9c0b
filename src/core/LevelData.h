#pragma once

#include <glm/gtc/quaternion.hpp>
#include <string_view>

namespace platform {
class Component;
class Prefab;
}  // namespace platform

// Bad level data (an unset reference, an empty list, an index out of range): one error line
// naming the object, the component and the field; the caller skips the step.
void reportLevelDataError(const platform::Component& component, std::string_view field,
                          std::string_view why);

// The rotation written in a template's file; identity when the file gives none.
glm::quat templateRotation(const platform::Prefab& prefab);
