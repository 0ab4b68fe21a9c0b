#pragma once

#include "platform/graphics/material.h"
#include "platform/object/component.h"

namespace platform {

// Draws its object's MeshFilter with a material; swapping the material takes effect at once.
class MeshRenderer : public Component {
  public:
    SurfaceMaterial material;
    bool castShadow = false;  // a soft blob under the object, for characters

    static void Reflect(TypeBuilder<MeshRenderer>& type);
};

}  // namespace platform
