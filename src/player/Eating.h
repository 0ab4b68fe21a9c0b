#pragma once

#include "platform/object/component.h"
#include "platform/object/ref.h"

// The level intro in which the character eats and farts; its operations are called by name
// from the intro animation, which ends by handing over to the intro controller above.
class Eating : public platform::Component {
  public:
    platform::Ref<platform::GameObject> hotdog;
    platform::Ref<platform::GameObject> fartParticles;
    platform::Ref<platform::GameObject> emoji;

    void EatStart();
    void EatEnd();
    void Fart();
    void IntroEnd();

    static void Reflect(platform::TypeBuilder<Eating>& type);
};
