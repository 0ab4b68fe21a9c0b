#include "enemies/EnemyController.h"

REGISTER_COMPONENT(EnemyController);

void EnemyController::Reflect(platform::TypeBuilder<EnemyController>& type) {
    type.method("PlayEndAnimation", &EnemyController::PlayEndAnimation);
}
