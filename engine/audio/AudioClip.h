#pragma once
// A sound held in memory: float samples (interleaved when stereo) at a sample rate. Clips are
// immutable once made and shared (std::shared_ptr<const AudioClip>) between sources and the mixer.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // `samples` holds frames x channels values in -1..1; channels is 1 (mono) or 2 (stereo).
    // Bad arguments give an empty clip with a log line.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

    const std::string& name() const { return m_name; }
    // Frames per second.
    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }
    // Number of frames (one value per channel each).
    std::size_t frameCount() const {
        return m_channels > 0 ? m_samples.size() / static_cast<std::size_t>(m_channels) : 0;
    }
    // Length in seconds at the clip's own rate.
    float duration() const;
    // All values, interleaved.
    const std::vector<float>& samples() const { return m_samples; }
    // One value: frame 0..frameCount()-1, channel 0..channels()-1.
    float sample(std::size_t frame, int channel) const {
        return m_samples[frame * static_cast<std::size_t>(m_channels) + static_cast<std::size_t>(channel)];
    }

private:
    std::string m_name;
    int m_sampleRate = 44100;
    int m_channels = 1;
    std::vector<float> m_samples;
};

// How clips are passed around.
using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
