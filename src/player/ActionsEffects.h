#pragma once

#include "platform/loop/routine.h"
#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/scene/prefab.h"

// The particles, props and sounds of the character's actions, called by name from its action
// animations ("StopVomitting" also by the message that ends a PUKE action). Particles are made
// under their holder and follow the character; props are placed in the world at their holder's
// position and stay behind.
class ActionsEffects : public platform::Component {
  public:
    platform::Ref<platform::Transform> fart_Holder;
    platform::Ref<platform::Transform> fart_Asset_Holder;
    platform::Prefab fart_Particles;
    platform::Prefab fart_Asset;  // placed 0.5 s after the particles
    platform::Ref<platform::Transform> vomiting_Holder;
    platform::Ref<platform::Transform> vomiting_Asset_Holder;
    platform::Prefab vomiting_Particles;
    platform::Prefab vomiting_Asset;
    platform::Ref<platform::GameObject> Vomit_ParticlesClone;  // the vomit now playing
    platform::Ref<platform::Transform> poop_Asset_Holder;
    platform::Prefab poop_Asset;
    platform::Ref<platform::Transform> burping_Holder;
    platform::Ref<platform::Transform> burping_Asset_Holder;
    platform::Prefab burping_Particles;
    platform::Prefab burping_Asset;

    void Fart();
    void Vomiting();
    void StopVomitting();
    void Pooping();
    void Burping();

    static void Reflect(platform::TypeBuilder<ActionsEffects>& type);

  private:
    // Places the fart prop after the given seconds of game time, at the holder's position then.
    platform::Routine PlaceFartAsset(float seconds);
    platform::GameObject* spawnUnder(const platform::Prefab& particles,
                                     const platform::Ref<platform::Transform>& holder,
                                     const char* particlesField, const char* holderField);
    void placeAt(const platform::Prefab& prop, const platform::Ref<platform::Transform>& holder,
                 const char* propField, const char* holderField);
};
