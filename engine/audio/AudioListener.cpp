/*
 * Forwards the global volume and pause to the AudioDevice service, which holds the values, and
 * exposes both to the console. Without an engine the setters do nothing and the getters report
 * full volume, not paused.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <cmath>

namespace engine {

void AudioListener::setVolume(float volume) {
    if (!Engine::exists()) return;
    // Written as a negated range test so that NaN, which fails both comparisons, is caught too and
    // becomes 1.
    if (!(volume >= 0.0f && volume <= 1.0f)) {
        const float clamped = std::isnan(volume) ? 1.0f : (volume < 0.0f ? 0.0f : 1.0f);
        logWarn("audio", "listener volume {} out of 0..1, using {}", volume, clamped);
        volume = clamped;
    }
    Engine::get().service<AudioDevice>().setMasterVolume(volume);
}

float AudioListener::volume() {
    if (!Engine::exists()) return 1.0f;
    return Engine::get().service<AudioDevice>().masterVolume();
}

void AudioListener::setPause(bool paused) {
    if (!Engine::exists()) return;
    Engine::get().service<AudioDevice>().setPaused(paused);
}

bool AudioListener::pause() {
    if (!Engine::exists()) return false;
    return Engine::get().service<AudioDevice>().paused();
}

void AudioListener::registerStatics() {
    TypeRegistry::registerStatics("AudioListener", [](FieldVisitor& v) {
        float vol = volume();
        v.field("volume", vol);
        // Writes back only what the visitor changed; entering 1.5 differs from the current value
        // and reaches the clamp in setVolume().
        if (vol != volume()) setVolume(vol);
        bool paused = pause();
        v.field("pause", paused);
        if (paused != pause()) setPause(paused);
    });
}

}  // namespace engine
