/*
 * Assembles a level in code for the player tests and sends audio and haptics to recording backends
 * that the tests can read back. The constructor first resets saved prefs and joystick input, which
 * are shared by the whole process, then builds ground, hub, sounds, camera and joystick. The
 * player is added by makePlayer, which also ties it to the hub and the camera. The pointers held
 * here are borrowed from the world and from the installed backends, so they must not be deleted.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "platform/app/input.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/recording_audio.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/prefab.h"
#include "platform/services/haptics.h"
#include "platform/services/haptics_recording.h"
#include "platform/ui/joystick.h"
#include "platform/ui/rect_transform.h"
#include "player/AudioManager.h"
#include "player/CameraFollow.h"
#include "player/DirtySpotController.h"
#include "player/PlayerController.h"
#include "support/engine_fixture.h"

// A small level built in code: flat ground, the hub, the sounds, a camera and a joystick read
// from Input. The player comes from its prefab, as levels place it.
class LevelTest : public EngineTest {
  protected:
    LevelTest() {
        platform::Prefs::deleteAll();
        platform::Input::joystickAxes({0, 0});
        auto audio = std::make_unique<platform::RecordingAudio>();
        // Taken before the move, because the unique_ptr is empty afterwards. The pointer is good
        // for as long as this backend stays installed.
        sounds = audio.get();
        platform::Audio::useBackend(std::move(audio));
        auto haptics = std::make_unique<platform::RecordingHaptics>();
        pulses = haptics.get();
        platform::Haptics::useBackend(std::move(haptics));

        // Static colliders take their shape when enabled, so the ground is filled in first.
        platform::GameObject& ground = world.createUnconstructed("Ground");
        // The box is 1 high and centred at -0.5, so its top lies at y = 0, the height at which
        // characters are placed.
        ground.transform().position({0, -0.5f, 0});
        auto* box = ground.addComponent<platform::BoxCollider>();
        box->size = {80, 1, 80};
        box->isStatic = true;
        world.activate(ground);

        hub = world.createObject("GameManager").addComponent<GameManager>();
        platform::GameObject& speaker = world.createObject("Audio");
        audioManager = speaker.addComponent<AudioManager>();
        audioManager->sfxAudioSource = speaker.addComponent<platform::AudioSource>();
        audioManager->bgMusicAudioSource = speaker.addComponent<platform::AudioSource>();
        audioManager->buttonsAudioSource = speaker.addComponent<platform::AudioSource>();
        audioManager->ActionDone = platform::AudioClip::fromFile("audio/action_done.wav");
        hub->audioManager = audioManager;

        platform::GameObject& camera = world.createObject("Camera");
        // 10 above and 10 behind the origin, where makePlayer puts the character. The follow
        // settles at this same offset: a character at (-6, 0, 3) gives a camera at (-6, 10, -7).
        camera.transform().position({0, 10, -10});
        cameraFollow = camera.addComponent<CameraFollow>();

        platform::GameObject& stick = world.createObject("Joystick");
        stick.addComponent<platform::RectTransform>();
        stick.addComponent<platform::Joystick>();
    }

    // The player prefab with the given actions, followed by the camera.
    PlayerController& makePlayer(std::vector<PlayerAction> actions, float cooldown = 0.5f) {
        // glm::quat takes w first, so (1, 0, 0, 0) means no rotation. No frame is stepped in here:
        // the fields below are set before the next frame, and the caller steps when it wants the
        // player running. A second call points hub and camera at the newer player.
        platform::GameObject* object =
            platform::instantiate(load("prefabs/Player.json"), glm::vec3(0), glm::quat(1, 0, 0, 0));
        PlayerController& player = *object->getComponent<PlayerController>();
        player.playerActions = std::move(actions);
        player.CooldownBeforeStartingAction = cooldown;
        player.cameraFollowScript = cameraFollow;
        cameraFollow->target = &object->transform();
        hub->player = &player;
        return player;
    }

    DirtySpotController& makeSpot(const char* prefab, glm::vec3 at, ACTION_TYPE type) {
        platform::GameObject* object =
            platform::instantiate(load(prefab), at, glm::quat(1, 0, 0, 0));
        DirtySpotController& spot = *object->getComponent<DirtySpotController>();
        // Written to the spot's own record, which spotAction points to in the spot prefabs.
        spot.levelSpotAction.type = type;
        return spot;
    }

    static PlayerAction action(ACTION_TYPE type, float seconds) {
        PlayerAction made;
        made.type = type;
        made.TotalActionTime = seconds;
        return made;
    }

    static platform::Prefab load(const std::string& path) {
        std::string error;
        platform::Prefab prefab = platform::Prefab::load(path, error);
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value. The loader's own message becomes the failure text.
        EXPECT_TRUE(prefab) << error;
        return prefab;
    }

    // Holds the joystick for some frames, then lets go.
    void push(glm::vec2 axes, int frames) {
        platform::Input::joystickAxes(axes);
        step(frames);
        // Released without another step, so the centred stick is first seen in the caller's next
        // frame.
        platform::Input::joystickAxes({0, 0});
    }

    // Objects marked for destruction can still be in the world's list; they are left out so that
    // the count matches what remains.
    int countObjects(const std::string& name) const {
        int found = 0;
        for (const auto& object : world.objects())
            if (object->name == name && !object->destroyPending()) ++found;
        return found;
    }

    GameManager* hub = nullptr;
    AudioManager* audioManager = nullptr;
    CameraFollow* cameraFollow = nullptr;
    platform::RecordingAudio* sounds = nullptr;
    platform::RecordingHaptics* pulses = nullptr;
};
