#pragma once

#include <cstdint>

#include "platform/object/component.h"

// A golden toilet of the bonus level. Only the coin amount the game manager deals so far; the
// opening arrives later.
class GoldenToiletHandler : public platform::Component {
  public:
    std::int32_t coinsToAdd = 0;  // paid when opened

    static void Reflect(platform::TypeBuilder<GoldenToiletHandler>& type);
};
