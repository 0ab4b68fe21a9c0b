/*
 * Switches the bonus scene to its gameplay camera, canvas and character in a single call, then
 * reports the start of the game to the manager.
 */
#include "player/ChestIntroController.h"

#include "core/GameManager.h"
#include "core/LevelData.h"
#include "platform/graphics/scene_camera.h"

REGISTER_COMPONENT(ChestIntroController);

void ChestIntroController::Reflect(platform::TypeBuilder<ChestIntroController>& type) {
    type.field("camera", &ChestIntroController::camera)
        .field("character", &ChestIntroController::character)
        .field("canvas", &ChestIntroController::canvas)
        .method("EnableCamera", &ChestIntroController::EnableCamera);
}

void ChestIntroController::EnableCamera() {
    platform::SceneCamera* view = camera ? camera->getComponent<platform::SceneCamera>() : nullptr;
    // A missing camera is reported but does not stop the handover.
    if (view)
        view->enabled(true);
    else
        reportLevelDataError(*this, "camera", "is not set or carries no camera");
    if (canvas) canvas->setActive(true);
    if (character) character->setActive(true);
    if (GameManager::instance) GameManager::instance->OnGameStart();
    // Comes last because it deactivates the object that carries this component.
    gameObject().setActive(false);
}
