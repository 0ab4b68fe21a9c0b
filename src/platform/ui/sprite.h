#pragma once

#include <string>

#include "platform/object/data_node.h"
#include "platform/object/load_context.h"

namespace platform {

// What an image shows: an emoji or short icon text ("💨"), or the file name of an image asset
// ("ui/ring.png"). Empty shows the image's plain colour.
struct Sprite {
    std::string name;

    bool empty() const { return name.empty(); }
    // Asset names end in ".png"; anything else is drawn as text with the emoji font.
    bool isAsset() const;
    bool operator==(const Sprite&) const = default;

    // Scene files give a text, or null for none.
    static void readField(const DataNode& node, Sprite& value, LoadContext& context);
};

}  // namespace platform
