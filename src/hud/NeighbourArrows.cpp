/*
 * Points at neighbours outside the free part of the screen, one arrow per entry of GameManager's
 * Enemies, matched by index. After each frame's updates it projects every neighbour to the screen,
 * hides the arrow if the neighbour is in view, and otherwise places it near the edge with the
 * sprite closest to its direction.
 */
#include "hud/NeighbourArrows.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/glm.hpp>

#include "core/GameManager.h"
#include "enemies/EnemyController.h"
#include "hud/PlayArea.h"
#include "platform/graphics/scene_camera.h"
#include "platform/object/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

REGISTER_COMPONENT(NeighbourArrows);

namespace {

constexpr float kBodyMiddle = 1.0f;  // metres above a neighbour's feet
constexpr float kInset = 70;         // canvas units from the free part's edge to an arrow's centre

// Counter-clockwise from pointing right, screen y up.
const std::array<const char*, 8> kArrowSprites = {"➡️", "↗️", "⬆️", "↖️",
                                                  "⬅️", "↙️", "⬇️", "↘️"};

}  // namespace

void NeighbourArrows::Reflect(platform::TypeBuilder<NeighbourArrows>& type) {
    type.field("arrows", &NeighbourArrows::arrows).field("playArea", &NeighbourArrows::playArea);
}

void NeighbourArrows::onLateUpdate() {
    const GameManager* hub = GameManager::instance.get();
    const platform::SceneCamera* camera = platform::SceneCamera::main();
    const std::optional<platform::UiRect> area =
        playArea ? playArea->FreeRect() : std::optional<platform::UiRect>();
    // When any of these is missing or the game is over, every enemy below is null and all arrows
    // go out.
    const bool playing = hub && camera && area && !hub->isGameOver;
    const platform::UiRect free = area.value_or(platform::UiRect{});
    const glm::vec2 screen = platform::Canvas::screenSize();
    for (std::size_t i = 0; i < arrows.size(); ++i) {
        platform::Image* arrow = arrows[i].get();
        if (!arrow) continue;
        // Arrows beyond the end of the list get no neighbour and are hidden.
        const EnemyController* enemy =
            playing && i < hub->Enemies.size() ? hub->Enemies[i].get() : nullptr;
        platform::RectTransform* rect = arrow->gameObject().getComponent<platform::RectTransform>();
        const platform::Canvas* canvas = rect ? rect->canvas() : nullptr;
        std::optional<glm::vec2> at;
        if (enemy && canvas)
            at = camera->worldToScreen(enemy->transform().position() + glm::vec3(0, kBodyMiddle, 0),
                                       screen);
        if (!enemy || !canvas || (at && free.contains(*at))) {
            arrow->gameObject().setActive(false);
            continue;
        }
        // Behind the camera the projection mirrors; the way to it is then straight down.
        glm::vec2 way = at ? *at - free.centre() : glm::vec2(0, 1);
        if (glm::length(way) < 1e-3f) way = {0, 1};
        const float scale = canvas->scaleFactor();
        // The inset is in canvas units and the rectangle in screen pixels, hence the scale.
        const glm::vec2 half = free.size * 0.5f - glm::vec2(kInset * scale);
        // The tighter axis limits the arrow. With half (430, 230) and way (860, 100) the ratios
        // are 0.5 and 2.3, so it sits at (430, 50) from the centre. The small floor avoids
        // dividing by zero, and the outer 0 keeps the arrow at the centre when the area is smaller
        // than its insets.
        const float reach = std::max(0.0f, std::min(half.x / std::max(std::abs(way.x), 1e-3f),
                                                    half.y / std::max(std::abs(way.y), 1e-3f)));
        const glm::vec2 edge = free.centre() + way * reach;
        // Converts pixels from the top left, y down, to canvas units from the centre, y up. On a
        // 1920 by 1080 screen at scale 2, (1820, 540) becomes (430, 0).
        rect->anchoredPosition(
            {(edge.x - screen.x * 0.5f) / scale, (screen.y * 0.5f - edge.y) / scale});
        const float angle = std::atan2(-way.y, way.x);  // screen y down, turned up
        // Rounds to the nearest eighth of a turn, and the mask wraps negatives: straight down
        // gives -2, which becomes 6, the down arrow. The sprite order depends on this.
        const int octant = static_cast<int>(std::lround(angle / (3.14159265f / 4))) & 7;
        arrow->sprite.name = kArrowSprites[static_cast<std::size_t>(octant)];
        arrow->gameObject().setActive(true);
    }
}
