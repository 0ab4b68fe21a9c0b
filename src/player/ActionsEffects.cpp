#include "player/ActionsEffects.h"

REGISTER_COMPONENT(ActionsEffects);

void ActionsEffects::Reflect(platform::TypeBuilder<ActionsEffects>& type) {
    type.method("Fart", &ActionsEffects::Fart)
        .method("Vomiting", &ActionsEffects::Vomiting)
        .method("StopVomitting", &ActionsEffects::StopVomitting)
        .method("Pooping", &ActionsEffects::Pooping)
        .method("Burping", &ActionsEffects::Burping);
}
