/*
 * Resamples mono or stereo clips and sums them into an interleaved stereo float buffer. Voices
 * enter through play(), are moved one output frame at a time by mix() or advance() through the
 * shared stepOf() and moveOn(), and are marked finished when stopped or at their end. Marked
 * voices stay in m_voices until reap() erases them, so neither mix() nor stop() changes the list's
 * length.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioMixer::AudioMixer(int outputRate) { setOutputRate(outputRate); }

void AudioMixer::setOutputRate(int rate) {
    // stepOf() divides by m_outputRate, so a zero or negative rate must not get in; from the
    // constructor, a bad value leaves the member's default of 48000.
    if (rate <= 0) {
        logWarn("audio", "ignoring output rate {} Hz, keeping {}", rate, m_outputRate);
        return;
    }
    m_outputRate = rate;
}

VoiceId AudioMixer::play(AudioClipPtr clip, const VoiceParams& params) {
    // mix() uses frameCount() - 1 as an unsigned index, which would wrap round for an empty clip.
    if (!clip || clip->frameCount() == 0) return 0;
    const VoiceId id = m_nextId++;
    m_voices.push_back({id, std::move(clip), params, 0.0, false});
    return id;
}

// The pointer goes into m_voices, so it must not be kept across a play() or reap().
AudioMixer::Voice* AudioMixer::find(VoiceId id) {
    for (Voice& v : m_voices) {
        if (v.id == id) return &v;
    }
    return nullptr;
}

const AudioMixer::Voice* AudioMixer::find(VoiceId id) const {
    for (const Voice& v : m_voices) {
        if (v.id == id) return &v;
    }
    return nullptr;
}

void AudioMixer::stop(VoiceId id) {
    if (Voice* v = find(id)) v->finished = true;
}

void AudioMixer::stopAll() {
    for (Voice& v : m_voices) v.finished = true;
}

void AudioMixer::setParams(VoiceId id, const VoiceParams& params) {
    if (Voice* v = find(id)) v->params = params;
}

bool AudioMixer::isActive(VoiceId id) const {
    const Voice* v = find(id);
    return v && !v->finished;
}

double AudioMixer::positionSeconds(VoiceId id) const {
    const Voice* v = find(id);
    return v ? v->position / static_cast<double>(v->clip->sampleRate()) : 0.0;
}

void AudioMixer::setMasterVolume(float volume) { m_master = std::clamp(volume, 0.0f, 1.0f); }

void AudioMixer::mix(float* out, int frames) {
    std::fill(out, out + 2 * std::max(0, frames), 0.0f);
    if (m_paused || frames <= 0) return;
    for (Voice& v : m_voices) {
        if (v.finished || v.params.paused) continue;
        const AudioClip& clip = *v.clip;
        const double length = static_cast<double>(clip.frameCount());
        const double step = stepOf(v);
        const float gain = v.params.muted ? 0.0f : std::clamp(v.params.volume, 0.0f, 1.0f) * m_master;
        const bool stereo = clip.channels() == 2;
        const std::size_t last = clip.frameCount() - 1;
        for (int i = 0; i < frames; ++i) {
            // Linear interpolation: at position 2.25 the output is 0.75 of frame 2 plus 0.25 of
            // frame 3. moveOn() keeps the position of an unfinished voice below the frame count,
            // so i0 is a valid index.
            const std::size_t i0 = static_cast<std::size_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(i0));
            // The frame after the last is the first when looping, silence otherwise.
            const bool wraps = i0 >= last;
            const std::size_t i1 = wraps ? 0 : i0 + 1;
            const float w1 = wraps && !v.params.loop ? 0.0f : frac;
            const float l = clip.sample(i0, 0) * (1.0f - frac) + clip.sample(i1, 0) * w1;
            const float r = stereo ? clip.sample(i0, 1) * (1.0f - frac) + clip.sample(i1, 1) * w1 : l;
            out[2 * i] += l * gain;
            out[2 * i + 1] += r * gain;
            if (!moveOn(v, step, length)) break;
        }
    }
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::advance(int frames) {
    if (m_paused || frames <= 0) return;
    for (Voice& v : m_voices) {
        if (v.finished || v.params.paused) continue;
        const double length = static_cast<double>(v.clip->frameCount());
        const double step = stepOf(v);
        // Frame by frame as mix() steps, so a voice ends on the same frame either way.
        for (int i = 0; i < frames; ++i) {
            if (!moveOn(v, step, length)) break;
        }
    }
}

// A 24000 Hz clip at 48000 Hz output and pitch 1 moves 0.5 clip frames per output frame. Pitch 0
// gives a step of 0: the voice stays where it is and does not end.
double AudioMixer::stepOf(const Voice& v) const {
    return static_cast<double>(v.clip->sampleRate()) / m_outputRate * std::max(0.0f, v.params.pitch);
}

bool AudioMixer::moveOn(Voice& v, double step, double length) {
    v.position += step;
    if (v.position < length) return true;
    if (!v.params.loop) {
        v.finished = true;
        return false;
    }
    // Keeps the overshoot so that loops stay in time: with length 100, 99.5 + 2 = 101.5 becomes
    // 1.5. fmod also copes with a step longer than the clip.
    v.position = std::fmod(v.position, length);
    return true;
}

void AudioMixer::reap() {
    m_voices.erase(std::remove_if(m_voices.begin(), m_voices.end(), [](const Voice& v) { return v.finished; }),
                   m_voices.end());
}

}  // namespace engine
