/*
 * Turns float samples into the 16-bit values a clip keeps, checking the format at construction so
 * that duration() can divide by the rate without a test.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : m_name(std::move(name)), m_sampleRate(sampleRate), m_channels(channels) {
    // An odd number of stereo values would leave half a frame at the end.
    if (m_sampleRate <= 0 || (m_channels != 1 && m_channels != 2) || (m_channels == 2 && samples.size() % 2 != 0)) {
        logWarn("audio", "clip {}: bad format ({} Hz, {} channels, {} values); using an empty mono clip", m_name,
                sampleRate, channels, samples.size());
        m_sampleRate = 44100;
        m_channels = 1;
        return;
    }
    m_pcm.resize(samples.size());
    std::transform(samples.begin(), samples.end(), m_pcm.begin(), &AudioClip::toPcm);
}

std::int16_t AudioClip::toPcm(float value) {
    // NaN reads as silence rather than as whatever the conversion makes of it.
    if (std::isnan(value)) return 0;
    // Full scale is lopsided: -1.0 gives -32768, but 1.0 scales to 32768, one past the 16-bit
    // range, so the second clamp makes it 32767.
    const long scaled = std::lround(static_cast<double>(std::clamp(value, -1.0f, 1.0f)) * 32768.0);
    return static_cast<std::int16_t>(std::clamp(scaled, -32768L, 32767L));
}

float AudioClip::duration() const {
    return static_cast<float>(static_cast<double>(frameCount()) / static_cast<double>(m_sampleRate));
}

}  // namespace engine
