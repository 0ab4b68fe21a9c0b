/*
 * Eases the camera toward a goal near its target each frame, and stands aside while the
 * level-start flight moves it. Following and that flight both pass their wanted position through
 * Framed, which shifts it until the point looked at sits in the part of the screen the HUD leaves
 * free, backing off if a second point must fit too. The flight is a chain: MoveToGoldenSpot,
 * PauseTransition, MoveBackTransition, SetPlayerTarget. inIntroTrans is set at its start and
 * cleared at its end, and onUpdate does nothing in between. MoveCameraToPosition and
 * MoveCameraBack form a separate pair that shares OldPosition.
 */
#include "player/CameraFollow.h"

#include <cmath>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "core/GameManager.h"
#include "core/LevelData.h"
#include "enemies/EnemyController.h"
#include "hud/PlayArea.h"
#include "hud/UIManager.h"
#include "platform/graphics/scene_camera.h"
#include "platform/loop/time.h"
#include "platform/math/smooth_damp.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "player/PlayerController.h"

using platform::Ease;
using platform::Tweens;

REGISTER_COMPONENT(CameraFollow);

namespace {

constexpr float kBodyMiddle = 1.0f;    // metres above a character's feet
constexpr float kMaxPullBack = 12.0f;  // metres the camera may back off to show two things
constexpr float kEdgeMargin = 0.15f;   // of the free part's height, kept clear at its edges

// Looks for the PlayArea on the UIManager's own object. Null when the manager, the HUD or the
// component is absent, and Framed then returns its goal unchanged.
const PlayArea* playArea() {
    const GameManager* hub = GameManager::instance.get();
    const UIManager* hud = hub ? hub->uiManager.get() : nullptr;
    return hud ? hud->gameObject().getComponent<PlayArea>() : nullptr;
}

}  // namespace

void CameraFollow::Reflect(platform::TypeBuilder<CameraFollow>& type) {
    // Scene data can pass only a name, so "MoveCameraToPosition" is bound to
    // MoveCameraToNamedPosition, which finds the object and calls the Transform version.
    type.field("target", &CameraFollow::target)
        .field("yValueOffset", &CameraFollow::yValueOffset)
        .field("zValueOffset", &CameraFollow::zValueOffset)
        .field("zoomOutValue", &CameraFollow::zoomOutValue)
        .field("smoothTime", &CameraFollow::smoothTime)
        .method("ZoomOut", &CameraFollow::ZoomOut)
        .method("MoveCameraToPosition", &CameraFollow::MoveCameraToNamedPosition)
        .method("MoveCameraBack", &CameraFollow::MoveCameraBack)
        .method("PauseTransition", &CameraFollow::PauseTransition)
        .method("MoveBackTransition", &CameraFollow::MoveBackTransition)
        .method("SetPlayerTarget", &CameraFollow::SetPlayerTarget);
}

// The camera's rotation is level data and never changes here.
void CameraFollow::onUpdate() {
    if (inIntroTrans || !target) return;
    const glm::vec3 followed = target->position();
    const float zoom = isZoomOut ? zoomOutValue : 0.0f;
    // With the default offsets and a target at y 0, z 0, this gives (10, -10), or (13, -13) while
    // zoomed out: the zoom raises the camera as much as it pulls it back.
    yValue = followed.y + yValueOffset + zoom;
    zValue = followed.z - zValueOffset - zoom;
    const glm::vec3 goal = Framed(glm::vec3(followed.x, yValue, zValue),
                                  followed + glm::vec3(0, kBodyMiddle, 0), NearestNeighbour());
    platform::Transform& camera = transform();
    // velocity carries the damping state from one frame to the next, so it has to be a member and
    // not a local.
    camera.position(platform::smoothDamp(camera.position(), goal, velocity, smoothTime,
                                         platform::Time::deltaTime()));
}

// The middle of the body of the neighbour nearest the character: the player keeps it in sight.
std::optional<glm::vec3> CameraFollow::NearestNeighbour() const {
    const GameManager* hub = GameManager::instance.get();
    if (!hub || !target) return std::nullopt;
    std::optional<glm::vec3> nearest;
    float best = 0;
    // Empty entries are skipped, and of two neighbours equally far the earlier in the list wins.
    // With none left the result is empty and only the character is framed.
    for (const auto& enemy : hub->Enemies) {
        if (!enemy) continue;
        const glm::vec3 at = enemy->transform().position();
        const float distance = glm::distance(at, target->position());
        if (!nearest || distance < best) {
            best = distance;
            nearest = at + glm::vec3(0, kBodyMiddle, 0);
        }
    }
    return nearest;
}

void CameraFollow::ZoomOut(bool value) {
    isZoomOut = value;
}

// The flight's offsets ignore the zoom.
void CameraFollow::MoveToGoldenSpot(platform::Transform& spot) {
    // Set before the tween starts, so onUpdate does not pull the camera back toward its target
    // during the flight.
    inIntroTrans = true;
    const glm::vec3 at = spot.position();
    // The character stays in the picture too, so the player sees where the circle is from them.
    std::optional<glm::vec3> character;
    if (GameManager::instance && GameManager::instance->player)
        character =
            GameManager::instance->player->transform().position() + glm::vec3(0, kBodyMiddle, 0);
    const glm::vec3 goal =
        Framed(glm::vec3(at.x, at.y + yValueOffset, at.z - zValueOffset), at, character);
    // The whole chain takes 1.5 s out, 0.3 s of pause and 1.5 s back.
    Tweens::move(gameObject(), goal, 1.5f).ease(Ease::OutSine).onComplete([this] {
        PauseTransition();
    });
}

void CameraFollow::PauseTransition() {
    // The string must stay equal to the name given in Reflect, so rename both together.
    callLater("MoveBackTransition", 0.3f);
}

void CameraFollow::MoveBackTransition() {
    PlayerController* player =
        GameManager::instance ? GameManager::instance->player.get() : nullptr;
    // Without a player the chain stops here: inIntroTrans stays set and the camera rests at the
    // spot.
    if (!player) {
        reportLevelDataError(*this, "target", "no player to fly back to");
        return;
    }
    const glm::vec3 at = player->transform().position();
    const glm::vec3 goal = Framed(glm::vec3(at.x, at.y + yValueOffset, at.z - zValueOffset),
                                  at + glm::vec3(0, kBodyMiddle, 0));
    Tweens::move(gameObject(), goal, 1.5f).ease(Ease::OutSine).onComplete([this] {
        SetPlayerTarget();
    });
}

void CameraFollow::SetPlayerTarget() {
    PlayerController* player =
        GameManager::instance ? GameManager::instance->player.get() : nullptr;
    if (!player) {
        reportLevelDataError(*this, "target", "no player to follow");
        return;
    }
    // The target is in place before following resumes, and the player hears of the end of the
    // flight last, when the camera is already its own again.
    target = &player->transform();
    inIntroTrans = false;
    player->GoldenCircleTransDone();
}

void CameraFollow::MoveCameraToPosition(platform::Transform& position) {
    // The only record of where to return to: another call before MoveCameraBack replaces it with
    // the camera's place at that moment.
    OldPosition = transform().position();
    Tweens::move(gameObject(), position.position(), 1.5f).ease(Ease::InOutExpo).realTime();
}

void CameraFollow::MoveCameraBack() {
    Tweens::move(gameObject(), OldPosition, 1.5f).ease(Ease::InOutExpo).realTime();
}

glm::vec3 CameraFollow::Framed(glm::vec3 goal, glm::vec3 looked,
                               const std::optional<glm::vec3>& alsoShown) const {
    const platform::SceneCamera* camera = gameObject().getComponent<platform::SceneCamera>();
    const PlayArea* area = playArea();
    const glm::vec2 screen = platform::Canvas::screenSize();
    const std::optional<platform::UiRect> free = area ? area->FreeRect() : std::nullopt;
    // Also guards the divisions by the screen size below.
    if (!camera || !free || screen.x <= 0 || screen.y <= 0) return goal;
    const glm::quat rotation = transform().rotation();
    const glm::vec3 right = rotation * glm::vec3(1, 0, 0);
    const glm::vec3 up = rotation * glm::vec3(0, 1, 0);
    const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
    const float tanHalf = std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    // tanHalf is half the picture's height at depth 1; multiplied by aspect it is half the width.
    const float aspect = screen.x / screen.y;
    // The free part in the camera's normalised height, -1 at the bottom edge, 1 at the top.
    const float freeTop = 1 - 2 * free->position.y / screen.y;
    // For a screen 1920 high with the free part starting at 192 and 1152 high, freeTop is 0.8 and
    // freeBottom -0.4, so margin is 0.18 and centre 0.2.
    const float freeBottom = 1 - 2 * (free->position.y + free->size.y) / screen.y;
    const float margin = (freeTop - freeBottom) * kEdgeMargin;
    const float centre = (freeTop + freeBottom) * 0.5f;

    // Moving along its own up axis slides every point at one depth the same way on screen.
    const auto centred = [&](glm::vec3 from, glm::vec3 point) {
        const glm::vec3 to = point - from;
        // The floor keeps the depth positive for a point level with the camera or behind it, where
        // the offset would otherwise vanish or change sign.
        const float depth = std::max(glm::dot(to, forward), 0.01f);
        // Moves the camera by the difference between the point's present height and the height
        // that projects to centre at this depth. The sideways position is left as it was.
        return from + up * (glm::dot(to, up) - centre * depth * tanHalf);
    };
    const auto inside = [&](glm::vec3 from, glm::vec3 point) {
        const glm::vec3 to = point - from;
        const float depth = glm::dot(to, forward);
        // A point behind the camera would be divided by a negative depth and could pass as
        // visible, mirrored.
        if (depth <= 0) return false;
        const float y = glm::dot(to, up) / (depth * tanHalf);
        const float x = glm::dot(to, right) / (depth * tanHalf * aspect);
        // Vertically the point must be in the free part less its margin, from -0.22 to 0.62 in the
        // example above. Sideways the whole screen width counts, less the same margin: up to 0.82
        // either way.
        return y <= freeTop - margin && y >= freeBottom + margin && std::abs(x) <= 1 - margin;
    };
    const glm::vec3 framed = centred(goal, looked);
    if (!alsoShown || inside(framed, *alsoShown)) return framed;
    // Look between the two and back off until both fit.
    const glm::vec3 between = (looked + *alsoShown) * 0.5f;
    // Keeps the camera's offset from what it looks at, now measured from the midpoint instead of
    // `looked`.
    const glm::vec3 aimed = goal + (between - looked);
    // Tries 0, 0.5, 1 and so on up to 12, and takes the first that fits, so the camera backs off
    // no further than needed. Centring is redone each time because the shift depends on depth.
    for (float back = 0; back <= kMaxPullBack; back += 0.5f) {
        const glm::vec3 from = centred(aimed - forward * back, between);
        if (inside(from, looked) && inside(from, *alsoShown)) return from;
    }
    // Even the longest pull-back does not show both; settle for the midpoint centred from there.
    return centred(aimed - forward * kMaxPullBack, between);
}

void CameraFollow::MoveCameraToNamedPosition(const std::string& objectName) {
    platform::GameObject* object = platform::World::current().findObject(objectName);
    if (!object) {
        reportLevelDataError(*this, "MoveCameraToPosition",
                             "no active object named '" + objectName + "'");
        return;
    }
    MoveCameraToPosition(object->transform());
}
