/*
 * Measures how long it takes to draw and show a frame, first for a hand-built scene and then for
 * the game's own scenes at two window sizes. The hand-built scene owns its meshes and draws
 * everything straight through the renderer, with each pose derived from a frame index. The scene
 * runs instead load a level into a world and let a scene renderer draw it. Both open an offscreen
 * window first, run some frames untimed, then hand a draw, swap and finish sequence to the shared
 * timing loop, which supplies the manual iteration times.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <glm/ext/matrix_transform.hpp>
#include <glm/ext/quaternion_trigonometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/graphics/scene_renderer.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "support/bench_setup.h"

namespace {

using namespace platform;

// A level seen from the follow camera: floor, crates, the player with its blob shadow, an
// enemy's vision cone rebuilt every frame, a spot's filling ring, and the HUD over it all.
class Showcase {
  public:
    // The cone and ring made here are only starting shapes, since frame() replaces the contents of
    // both before each draw. The renderer is held by reference and must outlive this object,
    // because the destructor hands the meshes back to it.
    explicit Showcase(Renderer& renderer) : renderer_(renderer) {
        floor_ = renderer.createMesh(MeshData::box({30.0f, 0.2f, 30.0f}));
        crate_ = renderer.createMesh(MeshData::box(glm::vec3(1.0f)));
        body_ = renderer.createMesh(MeshData::capsule(0.4f, 1.8f));
        cone_ = renderer.createMesh(coneMesh(0));
        ring_ = renderer.createMesh(MeshData::ring(0.7f, 0.9f, 0.0f));
        camera_.position = {0.0f, 13.0f, -5.0f};
        camera_.rotation = glm::angleAxis(glm::radians(62.0f), glm::vec3(1, 0, 0));
        camera_.verticalFov = 50.0f;
    }
    ~Showcase() {
        for (MeshHandle mesh : {floor_, crate_, body_, cone_, ring_})
            renderer_.destroyMesh(mesh);
    }

    // Everything that moves depends on index alone, at 60 indices to the second, so a run draws
    // the same sequence however slow the machine is. Mesh updates come before begin(), and all
    // drawing sits between begin() and end().
    void frame(int index, glm::vec2 screen) {
        const float t = static_cast<float>(index) / 60.0f;
        renderer_.updateMesh(cone_, coneMesh(t));
        // The fill wraps to zero each time t * 0.4 reaches 1, which is every 2.5 seconds or 150
        // frames; at index 75 it is half full.
        renderer_.updateMesh(ring_, MeshData::ring(0.7f, 0.9f, std::fmod(t * 0.4f, 1.0f)));

        renderer_.begin(camera_, light_);
        renderer_.draw(floor_, {{0.55f, 0.7f, 0.5f, 1.0f}, true}, at({0.0f, -0.1f, 0.0f}));
        const glm::vec3 crates[5] = {
            {-3, 0.5f, 2}, {3.5f, 0.5f, 4}, {-1.5f, 0.5f, 6}, {2, 0.5f, -1}, {-4, 0.5f, -2}};
        const glm::vec4 crateColours[5] = {{0.8f, 0.5f, 0.2f, 1},
                                           {0.3f, 0.5f, 0.9f, 1},
                                           {0.9f, 0.3f, 0.3f, 1},
                                           {0.6f, 0.4f, 0.8f, 1},
                                           {0.9f, 0.8f, 0.3f, 1}};
        for (int i = 0; i < 5; ++i)
            renderer_.draw(crate_, {crateColours[i], true}, at(crates[i]));

        const glm::vec3 player{std::sin(t) * 1.5f, 0.0f, 1.0f};
        renderer_.blobShadow(player, 0.6f, 0.5f);
        // The lift of 0.9 is half the capsule's 1.8 height, as the player position itself lies at
        // floor level.
        renderer_.draw(body_, {{0.95f, 0.55f, 0.75f, 1}, true}, at(player + glm::vec3(0, 0.9f, 0)));
        const glm::vec3 enemy{1.0f, 0.0f, 7.0f};
        renderer_.blobShadow(enemy, 0.6f, 0.5f);
        renderer_.draw(body_, {{0.3f, 0.3f, 0.4f, 1}, true}, at(enemy + glm::vec3(0, 0.9f, 0)));
        // Drawn slightly above floor level, as is the ring below at 0.03, so that neither flat
        // shape shares a plane with the floor's top or with the other.
        renderer_.draw(cone_, {{1.0f, 0.9f, 0.2f, 0.35f}, false},
                       at(enemy + glm::vec3(0, 0.05f, 0)));
        renderer_.sprite({"\U0001F92E", {}}, enemy + glm::vec3(0, 2.4f, 0), 0.8f, camera_.position);
        renderer_.draw(ring_, {{1.0f, 0.92f, 0.02f, 1}, false}, at({-2.0f, 0.03f, 3.0f}));

        TextStyle title;
        title.pixelSize = 44;
        title.weight = FontWeight::Bold;
        title.horizontal = HAlign::Centre;
        title.vertical = VAlign::Middle;
        title.outlineWidth = 3;
        renderer_.quad(panel({{0, 0}, {screen.x, 150}}, {0, 0, 0, 0.35f}));
        renderer_.text("Level 3", {{0, 20}, {screen.x, 70}}, title);
        TextStyle coins;
        coins.pixelSize = 36;
        coins.horizontal = HAlign::Right;
        coins.vertical = VAlign::Middle;
        coins.shadowColour = {0, 0, 0, 0.6f};
        renderer_.text("\U0001FA99 125", {{screen.x - 260, 20}, {240, 70}}, coins);
        renderer_.text("\u2B50\u2B50\u2B50", {{20, 20}, {240, 70}}, coins);

        const Rect bar{{60, 100}, {screen.x - 120, 26}};
        renderer_.quad(panel(bar, {0.1f, 0.1f, 0.1f, 0.8f}));
        UiQuad fill = panel(bar, {0.35f, 0.85f, 0.35f, 1});
        fill.fill = FillMethod::Horizontal;
        // Maps the sine's range of -1 to 1 onto 0 to 1, so the bar starts half full and never
        // leaves the valid range.
        fill.fillAmount = 0.5f + 0.5f * std::sin(t);
        renderer_.quad(fill);

        const Rect button{{screen.x - 220, screen.y - 240}, {170, 170}};
        renderer_.quad(panel(button, {0.15f, 0.15f, 0.2f, 0.7f}));
        UiQuad progress = panel(button, {1.0f, 0.92f, 0.02f, 0.8f});
        progress.fill = FillMethod::Radial;
        progress.fillAmount = std::fmod(t * 0.4f, 1.0f);
        renderer_.quad(progress);
        // An inset of 35 on each side centres the 100-pixel icon in the 170-pixel button: 35 + 100
        // + 35 = 170.
        UiQuad icon = panel({button.position + 35.0f, {100, 100}}, glm::vec4(1.0f));
        icon.picture.emoji = "\U0001F4A8";
        icon.rotation = 10.0f * std::sin(t * 3);
        renderer_.quad(icon);
        renderer_.end();
    }

  private:
    static glm::mat4 at(glm::vec3 position) { return glm::translate(glm::mat4(1.0f), position); }
    static UiQuad panel(const Rect& rect, glm::vec4 colour) {
        UiQuad quad;
        quad.rect = rect;
        quad.colour = colour;
        return quad;
    }

    // 33 rays over 90 degrees about +z, shortened where they would hit something.
    static MeshData coneMesh(float t) {
        std::vector<glm::vec3> vertices = {{0, 0, 0}};
        std::vector<int> triangles;
        for (int i = 0; i < 33; ++i) {
            // At t = 0 the angles run from 135 to 225 degrees, and the sine term then swings the
            // whole fan by up to 20 degrees either way.
            const float angle = glm::radians(
                180.0f - 45.0f + 90.0f * static_cast<float>(i) / 32.0f + 20.0f * std::sin(t));
            // Rays 9 to 13 stop at 2.5 instead of 4.5, which cuts a notch into the fan.
            const float reach = i > 8 && i < 14 ? 2.5f : 4.5f;
            vertices.push_back({std::sin(angle) * reach, 0, std::cos(angle) * reach});
            // Vertex 0 is the apex, so ray i is vertex i + 1 and each triangle joins the previous
            // ray to this one. The first ray has no predecessor, leaving 32 triangles for 33 rays.
            if (i > 0) triangles.insert(triangles.end(), {0, i, i + 1});
        }
        return MeshData::fromTriangles(vertices, triangles);
    }

    Renderer& renderer_;
    Camera camera_;
    DirectionalLight light_;
    MeshHandle floor_, crate_, body_, cone_, ring_;
};

void ShowcaseFrame(benchmark::State& state) {
    Window window;
    Renderer renderer(window);
    if (!bench::openOffscreen(state, window, renderer)) return;
    Showcase showcase(renderer);
    const glm::vec2 screen(window.drawableSize());
    // Glyphs and shaders warm up outside the measurement.
    showcase.frame(0, screen);
    window.finish();

    // Index 0 was spent on the warm-up frame.
    int index = 1;
    bench::timeFrames(
        state, [] {},
        [&] {
            showcase.frame(index++, screen);
            window.swap();
            window.finish();
        });
}
// Manual time is needed because timeFrames() reports each duration through SetIterationTime(). The
// fixed 300 iterations give the median and 90th percentile the same number of samples in every
// run.
BENCHMARK(ShowcaseFrame)->Iterations(300)->Unit(benchmark::kMillisecond)->UseManualTime();

// A shipped scene as the game runs it: the world stepped, drawn and shown, the wait for the GPU
// included. The first two seconds (loading, shaders, glyphs) are left out.
void SceneFrame(benchmark::State& state, const std::string& scene, int width, int height) {
    Window window;
    Renderer renderer(window);
    if (!bench::openOffscreen(state, window, renderer, width, height)) return;
    {
        // The inner block ends the world and scene renderer while the window and renderer are
        // still alive.
        World world;
        const glm::ivec2 drawable = window.drawableSize();
        Canvas::setScreenSize(drawable.x, drawable.y);
        if (!bench::loadLevel(state, scene)) return;
        SceneRenderer sceneRenderer(renderer);
        const auto frame = [&] {
            // The step is a fixed sixtieth of a second whatever the frame really took, so 120
            // warm-up frames make exactly the two seconds of game time left out.
            world.step(1.0f / 60.0f);
            sceneRenderer.draw();
            window.swap();
            window.finish();
        };
        for (int i = 0; i < 120; ++i)
            frame();
        // Nothing is passed as untimed work, so the world's step counts towards the frame time
        // along with drawing.
        bench::timeFrames(
            state, [] {}, frame);
    }
}

// Initialising this constant runs the lambda before main(), so the benchmarks exist by the time
// the library looks for them. Seven scenes at two sizes give 14 entries, with names such as
// "SceneFrame/Level1/720x1280".
const bool scenesRegistered = [] {
    for (const char* scene :
         {"Launch", "Level1", "Level2", "Level3", "Level4", "Level5", "Keys+Chest_Scene"}) {
        for (auto [width, height] : {std::pair{720, 1280}, std::pair{1080, 2340}}) {
            const std::string name = std::string("SceneFrame/") + scene + "/" +
                                     std::to_string(width) + "x" + std::to_string(height);
            benchmark::RegisterBenchmark(name.c_str(), SceneFrame, scene, width, height)
                ->Iterations(300)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime();
        }
    }
    return true;
}();

}  // namespace
