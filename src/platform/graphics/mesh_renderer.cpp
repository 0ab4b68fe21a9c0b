/*
 * Registers the mesh-drawing component and lets scene files set its material and shadow.
 */
#include "platform/graphics/mesh_renderer.h"

namespace platform {

REGISTER_COMPONENT(MeshRenderer);

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& type) {
    type.field("material", &MeshRenderer::material).field("castShadow", &MeshRenderer::castShadow);
}

}  // namespace platform
