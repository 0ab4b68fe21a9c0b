#include "platform/audio/sdl_mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/app/log.h"
#include "platform/audio/recording_audio.h"
#include "platform/audio/sound_trace.h"
#include "platform/audio/volume.h"

namespace platform {

namespace {

// A level plays a handful of sources plus bursts of overlapping one-shots; 32 leaves room.
constexpr int kChannels = 32;
constexpr int kOutputRate = 44100;
// ~23 ms at 44.1 kHz: short enough that an action's sound lands with its animation.
constexpr int kBufferFrames = 1024;

struct ChunkFree {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
struct MusicFree {
    void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
};

// The sound libraries under SDL write their own lines to standard error while they look for a
// device; with none there, the fallback's one log line says what happened.
class QuietStandardError {
  public:
    QuietStandardError() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            dup2(null, STDERR_FILENO);
            close(null);
        }
    }
    ~QuietStandardError() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    int saved_ = -1;
};

int mixVolume(float volume) {
    return static_cast<int>(std::lround(clampVolume(volume) * MIX_MAX_VOLUME));
}

}  // namespace

struct SdlMixerAudio::State {
    struct Source {
        int channel = -1;  // the channel of its last play; another sound may own it since
        float volume = 1;
    };

    // Who started the sound now on each channel: a source id, or 0 for a one-shot. Only this
    // thread starts sounds, so the table is exact even after a sound has ended by itself.
    std::vector<AudioSourceId> channelOwner;
    std::map<AudioSourceId, Source> sources;
    AudioSourceId nextId = 1;
    // By path; null once a file has failed to load, so the failure is logged only once.
    std::unordered_map<std::string, std::unique_ptr<Mix_Chunk, ChunkFree>> chunks;
    std::unordered_map<std::string, std::unique_ptr<Mix_Music, MusicFree>> musics;

    bool owns(const Source& source, AudioSourceId id) const {
        return source.channel >= 0 && channelOwner[source.channel] == id;
    }

    Mix_Chunk* chunk(const AudioClip& clip) {
        auto [it, added] = chunks.try_emplace(clip.path);
        if (added) {
            it->second.reset(Mix_LoadWAV(clip.path.c_str()));
            if (!it->second) logLoadFailure(clip);
        }
        return it->second.get();
    }

    Mix_Music* music(const AudioClip& clip) {
        auto [it, added] = musics.try_emplace(clip.path);
        if (added) {
            it->second.reset(Mix_LoadMUS(clip.path.c_str()));
            if (!it->second) logLoadFailure(clip);
        }
        return it->second.get();
    }

    static void logLoadFailure(const AudioClip& clip) {
        logError("audio: cannot load clip '" + clip.name + "' from " + clip.path + ": " +
                 Mix_GetError());
    }

    // Starts chunk on a free channel; the channel, or -1 when none could start it.
    int start(const AudioClip& clip, Mix_Chunk* chunk, bool loop, float volume,
              AudioSourceId owner) {
        int channel = Mix_GroupAvailable(-1);
        if (channel < 0) {
            logError("audio: all " + std::to_string(channelOwner.size()) + " channels busy, '" +
                     clip.name + "' not played");
            return -1;
        }
        // Volume before the start, or the first buffer would mix at the channel's old volume.
        Mix_Volume(channel, mixVolume(volume));
        if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
            logError("audio: cannot play '" + clip.name + "': " + Mix_GetError());
            return -1;
        }
        channelOwner[channel] = owner;
        return channel;
    }
};

std::unique_ptr<AudioBackend> SdlMixerAudio::open() {
    auto fallback = [](const std::string& why) -> std::unique_ptr<AudioBackend> {
        logLine("audio: no sound device (" + why + "); sounds are traced, not played");
        return std::make_unique<RecordingAudio>();
    };
    std::optional<std::string> failure;
    {
        const QuietStandardError quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure = SDL_GetError();
        } else if (Mix_OpenAudio(kOutputRate, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
            failure = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (failure) return fallback(*failure);
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        logLine(std::string("audio: OGG clips will not load: ") + Mix_GetError());
    auto state = std::make_unique<State>();
    state->channelOwner.assign(Mix_AllocateChannels(kChannels), 0);
    return std::unique_ptr<AudioBackend>(new SdlMixerAudio(std::move(state)));
}

SdlMixerAudio::SdlMixerAudio(std::unique_ptr<State> state) : state_(std::move(state)) {}

SdlMixerAudio::~SdlMixerAudio() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    state_.reset();  // frees the decoded clips while the mixer is still open
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioSourceId SdlMixerAudio::createSource() {
    state_->sources.emplace(state_->nextId, State::Source{});
    return state_->nextId++;
}

void SdlMixerAudio::destroySource(AudioSourceId source) {
    stop(source);
    state_->sources.erase(source);
}

void SdlMixerAudio::play(AudioSourceId source, const AudioClip& clip, bool loop) {
    auto it = state_->sources.find(source);
    if (it == state_->sources.end()) return;
    traceSound(clip, loop ? "loop" : "play");
    stop(source);
    if (Mix_Chunk* chunk = state_->chunk(clip))
        it->second.channel = state_->start(clip, chunk, loop, it->second.volume, source);
}

void SdlMixerAudio::stop(AudioSourceId source) {
    auto it = state_->sources.find(source);
    if (it == state_->sources.end()) return;
    if (state_->owns(it->second, source)) {
        Mix_HaltChannel(it->second.channel);
        state_->channelOwner[it->second.channel] = 0;
    }
    it->second.channel = -1;
}

void SdlMixerAudio::setVolume(AudioSourceId source, float volume) {
    auto it = state_->sources.find(source);
    if (it == state_->sources.end()) return;
    it->second.volume = clampVolume(volume);
    if (state_->owns(it->second, source)) Mix_Volume(it->second.channel, mixVolume(volume));
}

void SdlMixerAudio::playOnce(const AudioClip& clip, float volume) {
    traceSound(clip, "once");
    if (Mix_Chunk* chunk = state_->chunk(clip)) state_->start(clip, chunk, false, volume, 0);
}

void SdlMixerAudio::playMusic(const AudioClip& clip, bool loop, float volume) {
    traceSound(clip, "music");
    Mix_HaltMusic();
    Mix_Music* music = state_->music(clip);
    if (!music) return;
    Mix_VolumeMusic(mixVolume(volume));
    if (Mix_PlayMusic(music, loop ? -1 : 0) != 0)
        logError("audio: cannot play music '" + clip.name + "': " + Mix_GetError());
}

void SdlMixerAudio::stopMusic() {
    Mix_HaltMusic();
}

void SdlMixerAudio::pauseAll(bool paused) {
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
        return;
    }
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

bool SdlMixerAudio::isPlaying(AudioSourceId source) const {
    auto it = state_->sources.find(source);
    return it != state_->sources.end() && state_->owns(it->second, source) &&
           Mix_Playing(it->second.channel) != 0;
}

int SdlMixerAudio::busyChannels() const {
    return Mix_Playing(-1);
}

bool SdlMixerAudio::isMusicPlaying() const {
    return Mix_PlayingMusic() != 0;
}

}  // namespace platform
