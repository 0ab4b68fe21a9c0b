/*
 * Lists the label's fields by name for the reflection system and registers the component type with
 * it.
 */
#include "platform/ui/text.h"

namespace platform {

void Text::Reflect(TypeBuilder<Text>& type) {
    type.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("colour", &Text::colour)
        .field("alignment", &Text::alignment)
        .field("bold", &Text::bold)
        .field("outline", &Text::outline);
}

REGISTER_COMPONENT(Text);

}  // namespace platform
