#pragma once

#include <memory>

#include "platform/render/ui_types.h"
#include "platform/ui/ui_draw_list.h"

namespace platform {

class Renderer;

// How an interface text item is drawn: its size in pixels, weight, colour, alignment, outline.
TextStyle interfaceTextStyle(const UiDrawItem& item);

// Draws the current world with a renderer: the main camera's view of every mesh, sprite and
// shadow, then the interface on top. Keeps the GPU copies of meshes in step with their filters.
class SceneRenderer {
  public:
    explicit SceneRenderer(Renderer& renderer);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    void draw();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
