#pragma once

#include <memory>

namespace platform {

class Renderer;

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
