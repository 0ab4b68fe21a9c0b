/*
 * Forwards static path queries to the current world's navigation service.
 */
#include "platform/nav/navigation.h"

namespace platform {

bool Navigation::CalculatePath(glm::vec3 from, glm::vec3 to, NavPath& path) {
    return NavScene::current().calculatePath(from, to, path);
}

}  // namespace platform
