/*
 * Reads a surface material from a scene file's JSON-like object.
 */
#include "platform/graphics/material.h"

#include "platform/object/reflection.h"

namespace platform {

void SurfaceMaterial::readField(const DataNode& node, SurfaceMaterial& value,
                                LoadContext& context) {
    if (!node.isObject()) {
        context.error(node,
                      "expected a material such as {\"colour\": [1, 1, 1, 1], \"lit\": true}");
        return;
    }
    // A missing key keeps the value already there, so {"lit": false} changes lit and leaves the
    // colour alone.
    if (node.has("colour")) FieldCodec<glm::vec4>::read(node.get("colour"), value.colour, context);
    if (node.has("lit")) FieldCodec<bool>::read(node.get("lit"), value.lit, context);
}

}  // namespace platform
