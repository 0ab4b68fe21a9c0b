/*
 * Plays the sound and creates the particles and props for each of the character's actions. Each
 * action asks the level's audio manager for a clip and hands its prefabs to two helpers, one that
 * parents particles to a holder and one that leaves a prop in the world. The parts are
 * independent: a missing audio manager, prefab or holder drops only its own part. The vomiting
 * particles are remembered so that a later call can remove them, and the fart's prop arrives
 * through a delayed routine.
 */
#include "player/ActionsEffects.h"

#include "core/GameManager.h"
#include "core/LevelData.h"
#include "platform/app/random.h"
#include "platform/scene/world.h"
#include "player/AudioManager.h"
#include "player/PlayerController.h"

REGISTER_COMPONENT(ActionsEffects);

// Animations call the methods by the strings given here, so a renamed string no longer matches
// them.
void ActionsEffects::Reflect(platform::TypeBuilder<ActionsEffects>& type) {
    type.field("fart_Holder", &ActionsEffects::fart_Holder)
        .field("fart_Asset_Holder", &ActionsEffects::fart_Asset_Holder)
        .field("fart_Particles", &ActionsEffects::fart_Particles)
        .field("fart_Asset", &ActionsEffects::fart_Asset)
        .field("vomiting_Holder", &ActionsEffects::vomiting_Holder)
        .field("vomiting_Asset_Holder", &ActionsEffects::vomiting_Asset_Holder)
        .field("vomiting_Particles", &ActionsEffects::vomiting_Particles)
        .field("vomiting_Asset", &ActionsEffects::vomiting_Asset)
        .field("Vomit_ParticlesClone", &ActionsEffects::Vomit_ParticlesClone)
        .field("poop_Asset_Holder", &ActionsEffects::poop_Asset_Holder)
        .field("poop_Asset", &ActionsEffects::poop_Asset)
        .field("burping_Holder", &ActionsEffects::burping_Holder)
        .field("burping_Asset_Holder", &ActionsEffects::burping_Asset_Holder)
        .field("burping_Particles", &ActionsEffects::burping_Particles)
        .field("burping_Asset", &ActionsEffects::burping_Asset)
        .method("Fart", &ActionsEffects::Fart)
        .method("Vomiting", &ActionsEffects::Vomiting)
        .method("StopVomitting", &ActionsEffects::StopVomitting)
        .method("Pooping", &ActionsEffects::Pooping)
        .method("Burping", &ActionsEffects::Burping);
}

namespace {

// Null when there is no game manager or it has no audio manager; callers then go on without sound.
AudioManager* levelAudio() {
    return GameManager::instance ? GameManager::instance->audioManager.get() : nullptr;
}

}  // namespace

// Returns the new object, or null after reporting which field is unset. The field names are passed
// in only for that report.
platform::GameObject* ActionsEffects::spawnUnder(const platform::Prefab& particles,
                                                 const platform::Ref<platform::Transform>& holder,
                                                 const char* particlesField,
                                                 const char* holderField) {
    if (!particles) {
        reportLevelDataError(*this, particlesField, "is not set");
        return nullptr;
    }
    if (!holder) {
        reportLevelDataError(*this, holderField, "is not set");
        return nullptr;
    }
    return platform::instantiate(particles, holder.get());
}

void ActionsEffects::placeAt(const platform::Prefab& prop,
                             const platform::Ref<platform::Transform>& holder,
                             const char* propField, const char* holderField) {
    if (!prop) {
        reportLevelDataError(*this, propField, "is not set");
        return;
    }
    if (!holder) {
        reportLevelDataError(*this, holderField, "is not set");
        return;
    }
    // Only the holder's position is used; the identity rotation (w = 1) keeps the prop upright
    // however the holder is turned.
    platform::instantiate(prop, holder->position(), glm::quat(1, 0, 0, 0));
}

void ActionsEffects::Fart() {
    if (AudioManager* audio = levelAudio()) {
        // An empty list has no element to index, so it is reported and the particles and prop
        // still follow.
        if (audio->FartSsfx.empty())
            reportLevelDataError(*audio, "FartSsfx", "is empty; no fart sound to draw");
        else
            audio->PlaySfx(audio->FartSsfx[platform::Random::range(
                0, static_cast<int>(audio->FartSsfx.size()))]);
    }
    spawnUnder(fart_Particles, fart_Holder, "fart_Particles", "fart_Holder");
    startRoutine(PlaceFartAsset(0.5f));
}

platform::Routine ActionsEffects::PlaceFartAsset(float seconds) {
    // The prop's prefab and holder are checked after the wait, so an unset one is reported half a
    // second after the action.
    co_await platform::WaitSeconds{seconds};
    placeAt(fart_Asset, fart_Asset_Holder, "fart_Asset", "fart_Asset_Holder");
}

void ActionsEffects::Vomiting() {
    if (AudioManager* audio = levelAudio()) {
        // Safe to follow: levelAudio() returns non-null only when the instance exists.
        const GameManager& hub = *GameManager::instance;
        // Without a player the female clip is chosen.
        const bool male = hub.player && hub.player->isMale;
        audio->PlaySfx(male ? audio->pukeSfxMale : audio->pukeSfxFemale);
    }
    // Kept for StopVomitting; null if the particles could not be made.
    Vomit_ParticlesClone =
        spawnUnder(vomiting_Particles, vomiting_Holder, "vomiting_Particles", "vomiting_Holder");
    placeAt(vomiting_Asset, vomiting_Asset_Holder, "vomiting_Asset", "vomiting_Asset_Holder");
}

void ActionsEffects::StopVomitting() {
    // The test makes a stop with no vomit playing harmless. StopSfx below acts on the shared
    // effects source, so it ends whatever clip that source is playing.
    if (Vomit_ParticlesClone) platform::World::current().destroy(*Vomit_ParticlesClone);
    if (AudioManager* audio = levelAudio()) audio->StopSfx();
}

void ActionsEffects::Pooping() {
    if (AudioManager* audio = levelAudio()) audio->PlaySfx(audio->shitSfx);
    placeAt(poop_Asset, poop_Asset_Holder, "poop_Asset", "poop_Asset_Holder");
}

void ActionsEffects::Burping() {
    spawnUnder(burping_Particles, burping_Holder, "burping_Particles", "burping_Holder");
    // One burp clip serves both genders.
    if (AudioManager* audio = levelAudio()) audio->PlaySfx(audio->burpSfxMale);
    placeAt(burping_Asset, burping_Asset_Holder, "burping_Asset", "burping_Asset_Holder");
}
