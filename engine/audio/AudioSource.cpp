/*
 * Keeps a component's playback settings and turns them into voices on the audio device. The source
 * holds voice ids, with 0 for no main voice: play() and playOneShot() start voices, while the
 * setters for volume, pitch, loop and mute, like pause() and unPause(), change the stored state
 * and then send it on through pushParams(). Disabling or destroying the source stops what it
 * started. Calls that start no voice reach the device through device() and cope with there being
 * none.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSynth.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kMaxPitch = 3.0f;

// Null when there is no engine, which can be so while a source is being destroyed; callers must
// check.
AudioDevice* device() { return Engine::exists() ? Engine::get().findService<AudioDevice>() : nullptr; }

float checked(const char* what, float value, float lo, float hi, float fallback, const std::string& owner) {
    // This test must come first: comparisons with NaN are false, so the range check would let it
    // through.
    if (std::isnan(value)) {
        logWarn("audio", "AudioSource on {}: {} is not a number, using {}", owner, what, fallback);
        return fallback;
    }
    if (value < lo || value > hi) {
        const float clamped = std::clamp(value, lo, hi);
        logWarn("audio", "AudioSource on {}: {} {} out of {}..{}, using {}", owner, what, value, lo, hi, clamped);
        return clamped;
    }
    return value;
}

}  // namespace

// m_voice, m_paused and m_oneShots keep their defaults; with copied ids, stopping the copy would
// stop the original's sounds.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      m_clip(other.m_clip),
      m_volume(other.m_volume),
      m_pitch(other.m_pitch),
      m_loop(other.m_loop),
      m_mute(other.m_mute),
      m_playOnAwake(other.m_playOnAwake) {}

AudioSource::~AudioSource() {
    // Normally onDisable has stopped everything; this covers a source dropped without it.
    if (AudioDevice* d = device()) {
        if (m_voice != 0) d->stop(m_voice);
        for (const OneShot& s : m_oneShots) d->stop(s.id);
    }
}

VoiceParams AudioSource::mainParams() const {
    VoiceParams p;
    p.volume = m_volume;
    p.pitch = m_pitch;
    p.loop = m_loop;
    p.muted = m_mute;
    p.paused = m_paused;
    return p;
}

// Loop and paused stay false, so a one-shot does not repeat and pause() does not hold it. A volume
// of 0.5 with scale 0.4 gives 0.2.
VoiceParams AudioSource::oneShotParams(float scale) const {
    VoiceParams p;
    p.volume = m_volume * scale;
    p.pitch = m_pitch;
    p.muted = m_mute;
    return p;
}

void AudioSource::pushParams() {
    AudioDevice* d = device();
    if (!d) return;
    if (m_voice != 0) d->setParams(m_voice, mainParams());
    // The stored scale lets each one-shot keep its own loudness when the source's volume changes.
    for (const OneShot& s : m_oneShots) d->setParams(s.id, oneShotParams(s.scale));
}

bool AudioSource::isVoiceAlive() const {
    AudioDevice* d = device();
    return d && m_voice != 0 && d->isActive(m_voice);
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        logWarn("audio", "AudioSource on {}: cannot play while inactive or disabled", name());
        return;
    }
    if (!m_clip) {
        logWarn("audio", "AudioSource on {}: play with no clip", name());
        return;
    }
    AudioDevice& d = Engine::get().service<AudioDevice>();
    // Stops the old voice before its id is overwritten, after which the source could no longer
    // reach it. m_paused is cleared before mainParams() reads it, or the new voice would start
    // held.
    if (m_voice != 0) d.stop(m_voice);
    m_paused = false;
    m_voice = d.play(m_clip, mainParams());
}

void AudioSource::stop() {
    AudioDevice* d = device();
    if (d) {
        if (m_voice != 0) d->stop(m_voice);
        for (const OneShot& s : m_oneShots) d->stop(s.id);
    }
    m_voice = 0;
    m_paused = false;
    m_oneShots.clear();
}

void AudioSource::pause() {
    // Ignored once the voice has ended, so that m_paused is not set with nothing to hold.
    if (!isVoiceAlive()) return;
    m_paused = true;
    pushParams();
}

void AudioSource::unPause() {
    if (!m_paused) return;
    m_paused = false;
    pushParams();
}

bool AudioSource::isPlaying() const { return !m_paused && isVoiceAlive(); }

float AudioSource::time() const {
    AudioDevice* d = device();
    return d && m_voice != 0 ? static_cast<float>(d->positionSeconds(m_voice)) : 0.0f;
}

void AudioSource::playOneShot(AudioClipPtr clip, float volumeScale) {
    if (!isActiveAndEnabled()) {
        logWarn("audio", "AudioSource on {}: cannot play a one-shot while inactive or disabled", name());
        return;
    }
    if (!clip) {
        logWarn("audio", "AudioSource on {}: playOneShot with no clip", name());
        return;
    }
    const float scale = checked("one-shot volume", volumeScale, 0.0f, 1.0f, 1.0f, name());
    AudioDevice& d = Engine::get().service<AudioDevice>();
    // Forgets one-shots that have ended; otherwise the list would grow with every shot until
    // stop().
    m_oneShots.erase(
        std::remove_if(m_oneShots.begin(), m_oneShots.end(), [&d](const OneShot& s) { return !d.isActive(s.id); }),
        m_oneShots.end());
    const VoiceId id = d.play(std::move(clip), oneShotParams(scale));
    if (id != 0) m_oneShots.push_back({id, scale});
}

void AudioSource::setVolume(float volume) {
    m_volume = checked("volume", volume, 0.0f, 1.0f, m_volume, name());
    pushParams();
}

void AudioSource::setPitch(float pitch) {
    m_pitch = checked("pitch", pitch, 0.0f, kMaxPitch, m_pitch, name());
    pushParams();
}

void AudioSource::setLoop(bool loop) {
    m_loop = loop;
    pushParams();
}

void AudioSource::setMute(bool mute) {
    m_mute = mute;
    pushParams();
}

void AudioSource::onEnable() {
    if (m_playOnAwake && m_clip) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::reflect(FieldVisitor& v) {
    Component::reflect(v);
    float volume = m_volume;
    float pitch = m_pitch;
    bool loop = m_loop;
    bool mute = m_mute;
    v.field("volume", volume);
    v.field("pitch", pitch);
    v.field("loop", loop);
    v.field("mute", mute);
    v.field("playOnAwake", m_playOnAwake);
    // The visitor may have written to the copies. Changes go through the setters, which check the
    // ranges and reach playing voices; unchanged values send nothing.
    if (volume != m_volume) setVolume(volume);
    if (pitch != m_pitch) setPitch(pitch);
    if (loop != m_loop) setLoop(loop);
    if (mute != m_mute) setMute(mute);

    std::string clipName = m_clip ? m_clip->name() : std::string();
    v.field("clip", clipName);
    if (clipName != (m_clip ? m_clip->name() : std::string())) {
        // An empty name removes the clip, and one that AudioSynth does not know leaves it as it
        // was. A voice already playing is not restarted or stopped by the change.
        if (clipName.empty()) {
            m_clip = nullptr;
        } else if (AudioClipPtr found = AudioSynth::byName(clipName)) {
            m_clip = std::move(found);
        }
    }
    // A local copy, so whatever a visitor writes to it is dropped.
    bool playing = isPlaying();
    v.field("isPlaying", playing);

    v.operation("play", [this] { play(); });
    v.operation("stop", [this] { stop(); });
    v.operation("pause", [this] { pause(); });
    v.operation("unPause", [this] { unPause(); });
}

}  // namespace engine
