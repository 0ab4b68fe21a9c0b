/*
 * Measures the free band of the screen at the moment of the call, as the space between the lowest
 * edge of the visible top controls and the highest edge of the visible bottom ones.
 */
#include "hud/PlayArea.h"

#include <algorithm>

#include "platform/object/game_object.h"
#include "platform/ui/canvas.h"

REGISTER_COMPONENT(PlayArea);

void PlayArea::Reflect(platform::TypeBuilder<PlayArea>& type) {
    type.field("topStrip", &PlayArea::topStrip).field("bottomStrip", &PlayArea::bottomStrip);
}

std::optional<platform::UiRect> PlayArea::FreeRect() const {
    const glm::vec2 screen = platform::Canvas::screenSize();
    float top = 0, bottom = screen.y;
    for (const auto& rect : topStrip)
        if (rect && rect->gameObject().activeInHierarchy()) {
            const platform::UiRect r = rect->screenRect();
            // With y running down, position plus size is the lower edge. Hidden controls claim no
            // room, and with none showing the whole screen is free.
            top = std::max(top, r.position.y + r.size.y);
        }
    for (const auto& rect : bottomStrip)
        if (rect && rect->gameObject().activeInHierarchy())
            bottom = std::min(bottom, rect->screenRect().position.y);
    if (bottom <= top) return std::nullopt;
    return platform::UiRect{{0, top}, {screen.x, bottom - top}};
}
