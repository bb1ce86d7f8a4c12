/*
 * Keeps one mixer moving, either from SDL's audio thread through sdlCallback() or from the
 * end-of-frame hook when there is no device. m_mutex guards the mixer between those paths and the
 * voice calls, which lock it and forward. The device opens lazily: play() and backend() go through
 * ensureOpen(), and open() always leaves the back end as Sdl or Null, so a failed attempt is not
 * repeated for every sound. close() returns it to Auto, which here means not opened.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace engine {

AudioDevice::AudioDevice() {
    AudioListener::registerStatics();
    m_hook = Engine::get().addHook(
        FramePhase::EndOfFrame, [this] { endOfFrame(Engine::get().unscaledDeltaTime()); }, 0, FrameSection::Audio);
}

AudioDevice::~AudioDevice() {
    if (Engine::exists()) Engine::get().removeHook(m_hook);
    // Closing here, before the members are destroyed, ends the callbacks that use m_mutex and
    // m_mixer.
    close();
}

void AudioDevice::setBackend(AudioBackend backend) {
    // close() leaves m_mixer alone, which is how voices carry over to the new back end.
    close();
    open(backend);
}

AudioBackend AudioDevice::backend() {
    ensureOpen();
    return m_backend;
}

void AudioDevice::ensureOpen() {
    if (m_backend == AudioBackend::Auto) open(AudioBackend::Auto);
}

void AudioDevice::open(AudioBackend backend) {
    if (backend == AudioBackend::Null) {
        m_backend = AudioBackend::Null;
        return;
    }
    if (!m_sdlAudioInit) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            logWarn("audio", "SDL audio unavailable ({}); sounds play silently", SDL_GetError());
            m_backend = AudioBackend::Null;
            return;
        }
        m_sdlAudioInit = true;
    }
    SDL_AudioSpec want{};
    want.freq = kPreferredRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioDevice::sdlCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Only the rate may differ from the request; SDL converts any other mismatch, so the callback
    // can count on stereo floats.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (m_device == 0) {
        logWarn("audio", "no audio device ({}); sounds play silently", SDL_GetError());
        m_backend = AudioBackend::Null;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_mixer.setOutputRate(have.freq);
    }
    m_backend = AudioBackend::Sdl;
    logInfo("audio", "audio device open: {} Hz stereo float ({})", have.freq,
            SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
    // SDL opens devices paused, so the first callback comes only after the mixer knows the granted
    // rate.
    SDL_PauseAudioDevice(m_device, 0);
}

void AudioDevice::close() {
    if (m_device != 0) {
        // Runs without m_mutex held: the callback takes that mutex, so waiting for it with the
        // lock held could deadlock.
        SDL_CloseAudioDevice(m_device);  // waits for the callback to return
        m_device = 0;
    }
    if (m_sdlAudioInit) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_sdlAudioInit = false;
    }
    m_backend = AudioBackend::Auto;
}

void AudioDevice::sdlCallback(void* self, Uint8* stream, int bytes) {
    auto* device = static_cast<AudioDevice*>(self);
    // A frame is two floats, 8 bytes, so 8192 bytes are 1024 frames.
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    std::lock_guard<std::mutex> lock(device->m_mutex);
    device->m_mixer.mix(reinterpret_cast<float*>(stream), frames);
}

void AudioDevice::endOfFrame(float unscaledDeltaSeconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_backend == AudioBackend::Null && m_mixer.voiceCount() > 0) {
        // At 48000 Hz a game frame of 1/144 s owes 333.33 sample frames: 333 are advanced and the
        // fraction waits for the next call, so rounding does not make sounds drift.
        m_nullCarry += static_cast<double>(std::max(0.0f, unscaledDeltaSeconds)) * m_mixer.outputRate();
        // Nobody hears it: the voices only move on.
        constexpr int kChunk = 1024;
        while (m_nullCarry >= 1.0) {
            const int frames = static_cast<int>(std::min<double>(kChunk, m_nullCarry));
            m_mixer.advance(frames);
            m_nullCarry -= frames;
        }
    } else if (m_mixer.voiceCount() == 0) {
        // With no voices left, an old fraction must not count towards the next sound.
        m_nullCarry = 0.0;
    }
    m_mixer.reap();
}

VoiceId AudioDevice::play(AudioClipPtr clip, const VoiceParams& params) {
    // Must come before the lock, since open() locks the same non-recursive mutex.
    ensureOpen();
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mixer.play(std::move(clip), params);
}

void AudioDevice::stop(VoiceId id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mixer.stop(id);
}

void AudioDevice::setParams(VoiceId id, const VoiceParams& params) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mixer.setParams(id, params);
}

bool AudioDevice::isActive(VoiceId id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mixer.isActive(id);
}

double AudioDevice::positionSeconds(VoiceId id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mixer.positionSeconds(id);
}

void AudioDevice::stopAll() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mixer.stopAll();
}

void AudioDevice::setMasterVolume(float volume) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mixer.setMasterVolume(volume);
}

float AudioDevice::masterVolume() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mixer.masterVolume();
}

void AudioDevice::setPaused(bool paused) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mixer.setPaused(paused);
}

bool AudioDevice::paused() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mixer.paused();
}

std::size_t AudioDevice::voiceCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mixer.voiceCount();
}

int AudioDevice::outputRate() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mixer.outputRate();
}

}  // namespace engine
