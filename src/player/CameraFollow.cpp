/*
 * Moves the camera either by a smoothed follow on each update or by tweened flights of 1.5 s. The
 * golden-spot trip is a chain: MoveToGoldenSpot raises inIntroTrans, which suspends the follow,
 * and its completion leads through PauseTransition and MoveBackTransition to SetPlayerTarget,
 * which lowers the flag and notifies the player. MoveCameraToPosition and MoveCameraBack form a
 * separate pair that shares OldPosition and leaves the flag alone.
 */
#include "player/CameraFollow.h"

#include "core/GameManager.h"
#include "core/LevelData.h"
#include "platform/loop/time.h"
#include "platform/math/smooth_damp.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"
#include "player/PlayerController.h"

using platform::Ease;
using platform::Tweens;

REGISTER_COMPONENT(CameraFollow);

void CameraFollow::Reflect(platform::TypeBuilder<CameraFollow>& type) {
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
    // The follow must hold still during the intro flight, as both write the same position.
    if (inIntroTrans || !target) return;
    const glm::vec3 followed = target->position();
    const float zoom = isZoomOut ? zoomOutValue : 0.0f;
    // With the default offsets and a target at (2, 0, 5), the goal is (2, 10, -5), or (2, 13, -8)
    // while zoomed out.
    yValue = followed.y + yValueOffset + zoom;
    zValue = followed.z - zValueOffset - zoom;
    const glm::vec3 goal(followed.x, yValue, zValue);
    platform::Transform& camera = transform();
    // smoothDamp carries its speed from frame to frame in velocity, so that has to stay a member.
    camera.position(platform::smoothDamp(camera.position(), goal, velocity, smoothTime,
                                         platform::Time::deltaTime()));
}

void CameraFollow::ZoomOut(bool value) {
    isZoomOut = value;
}

// The flight's offsets ignore the zoom.
void CameraFollow::MoveToGoldenSpot(platform::Transform& spot) {
    inIntroTrans = true;
    const glm::vec3 at = spot.position();
    Tweens::move(gameObject(), glm::vec3(at.x, at.y + yValueOffset, at.z - zValueOffset), 1.5f)
        .ease(Ease::OutSine)
        .onComplete([this] { PauseTransition(); });
}

void CameraFollow::PauseTransition() {
    // The string is the name given in Reflect; rename both together.
    callLater("MoveBackTransition", 0.3f);
}

void CameraFollow::MoveBackTransition() {
    PlayerController* player =
        GameManager::instance ? GameManager::instance->player.get() : nullptr;
    if (!player) {
        reportLevelDataError(*this, "target", "no player to fly back to");
        return;
    }
    // Read once as the flight starts; if the player moves meanwhile, the follow makes up the
    // difference afterwards.
    const glm::vec3 at = player->transform().position();
    Tweens::move(gameObject(), glm::vec3(at.x, at.y + yValueOffset, at.z - zValueOffset), 1.5f)
        .ease(Ease::OutSine)
        .onComplete([this] { SetPlayerTarget(); });
}

void CameraFollow::SetPlayerTarget() {
    PlayerController* player =
        GameManager::instance ? GameManager::instance->player.get() : nullptr;
    if (!player) {
        reportLevelDataError(*this, "target", "no player to follow");
        return;
    }
    target = &player->transform();
    // Lowered only once target is set, so the next update already follows the player.
    inIntroTrans = false;
    player->GoldenCircleTransDone();
}

void CameraFollow::MoveCameraToPosition(platform::Transform& position) {
    // MoveCameraBack returns here, so this call has to come first; a second call before the return
    // overwrites the saved point.
    OldPosition = transform().position();
    Tweens::move(gameObject(), position.position(), 1.5f).ease(Ease::InOutExpo).realTime();
}

void CameraFollow::MoveCameraBack() {
    Tweens::move(gameObject(), OldPosition, 1.5f).ease(Ease::InOutExpo).realTime();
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
