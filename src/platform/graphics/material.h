#pragma once

#include <glm/glm.hpp>

#include "platform/object/data_node.h"
#include "platform/object/load_context.h"

namespace platform {

// How a surface is drawn: a straight-alpha colour (below 1 draws blended), lit or unlit.
struct SurfaceMaterial {
    glm::vec4 colour{1};
    bool lit = true;

    bool operator==(const SurfaceMaterial&) const = default;
    // Scene files: {"colour": [r, g, b, a], "lit": true}.
    static void readField(const DataNode& node, SurfaceMaterial& value, LoadContext& context);
};

}  // namespace platform
