#pragma once

#include <vector>

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/ui/image.h"

class PlayArea;

// An arrow at the edge of the free part of the screen for each neighbour the camera leaves out,
// pointing the way to it, so that a player always knows where every neighbour is.
class NeighbourArrows : public platform::Component {
  public:
    std::vector<platform::Ref<platform::Image>> arrows;  // one per neighbour, in level order
    platform::Ref<PlayArea> playArea;

    void onLateUpdate() override;

    static void Reflect(platform::TypeBuilder<NeighbourArrows>& type);
};
