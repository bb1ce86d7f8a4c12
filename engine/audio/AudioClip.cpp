#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : m_name(std::move(name)), m_sampleRate(sampleRate), m_channels(channels), m_samples(std::move(samples)) {
    if (m_sampleRate <= 0 || (m_channels != 1 && m_channels != 2) || (m_channels == 2 && m_samples.size() % 2 != 0)) {
        logWarn("audio", "clip {}: bad format ({} Hz, {} channels, {} values); using an empty mono clip", m_name,
                sampleRate, channels, m_samples.size());
        m_sampleRate = 44100;
        m_channels = 1;
        m_samples.clear();
    }
}

float AudioClip::duration() const {
    return static_cast<float>(static_cast<double>(frameCount()) / static_cast<double>(m_sampleRate));
}

}  // namespace engine
