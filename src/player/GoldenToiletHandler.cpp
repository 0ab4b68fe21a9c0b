#include "player/GoldenToiletHandler.h"

REGISTER_COMPONENT(GoldenToiletHandler);

void GoldenToiletHandler::Reflect(platform::TypeBuilder<GoldenToiletHandler>& type) {
    type.field("coinsToAdd", &GoldenToiletHandler::coinsToAdd);
}
