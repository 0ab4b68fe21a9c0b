/*
 * Tells image asset names from icon text and loads a sprite from a scene node.
 */
#include "platform/ui/sprite.h"

#include "platform/object/reflection.h"

namespace platform {

bool Sprite::isAsset() const {
    constexpr std::string_view extension = ".png";
    // The length test leaves a bare ".png" as text.
    return name.size() > extension.size() && name.ends_with(extension);
}

void Sprite::readField(const DataNode& node, Sprite& value, LoadContext& context) {
    if (node.isNull())
        value.name.clear();
    else if (node.isString())
        value.name = node.asString();
    else
        reportFieldType(node, context, "a text (an emoji or an image asset name)");
}

}  // namespace platform
