#pragma once
// The audio output of the engine (a service: Engine::get().service<AudioDevice>()). Owns the mixer
// and drives it from one of two back ends:
//   Sdl  - an SDL audio device (float32 stereo, 48 kHz asked, whatever rate SDL grants), mixed
//          on SDL's audio thread; the game thread's commands take the same mutex briefly.
//          With SDL_AUDIODRIVER=dummy this is a silent device that still consumes in real time.
//   Null - no device; at the end of every frame the mixer advances by the frame's real (unscaled)
//          duration, so sounds end after their length just as they would audibly. Headless runs
//          use it: playback then follows the fixed frame clock and is deterministic.
// The device opens on the first sound (or setBackend), falling back to Null with a log line when
// SDL cannot open one.
#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"

#include <SDL2/SDL_audio.h>

#include <mutex>

namespace engine {

enum class AudioBackend { Auto, Sdl, Null };

class AudioDevice {
public:
    // Output rate asked of SDL, and used by the null back end.
    static constexpr int kPreferredRate = 48000;

    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Auto: try SDL, else Null. Switching keeps the playing voices.
    void setBackend(AudioBackend backend);
    // The back end in use (opens the device if nothing is open yet).
    AudioBackend backend();

    // ---- Thread-safe voice control (game thread) ----
    VoiceId play(AudioClipPtr clip, const VoiceParams& params);
    void stop(VoiceId id);
    void setParams(VoiceId id, const VoiceParams& params);
    bool isActive(VoiceId id);
    double positionSeconds(VoiceId id);
    void stopAll();
    // Listener volume 0..1 and pause.
    void setMasterVolume(float volume);
    float masterVolume();
    void setPaused(bool paused);
    bool paused();
    // Voices held (finished ones leave at the end of the frame).
    std::size_t voiceCount();
    int outputRate();

private:
    static void sdlCallback(void* self, Uint8* stream, int bytes);
    void ensureOpen();
    void open(AudioBackend backend);
    void close();
    void endOfFrame(float unscaledDeltaSeconds);

    std::mutex m_mutex;
    AudioMixer m_mixer{kPreferredRate};
    AudioBackend m_backend = AudioBackend::Auto;  // Auto until opened
    SDL_AudioDeviceID m_device = 0;
    bool m_sdlAudioInit = false;
    double m_nullCarry = 0.0;  // fractional frames owed to the null back end
    HookId m_hook = 0;
};

}  // namespace engine
