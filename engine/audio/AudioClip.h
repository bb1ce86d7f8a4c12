#pragma once
// A sound held in memory: 16-bit samples (interleaved when stereo) at a sample rate, read back as
// floats in -1..1. Clips are immutable once made and shared (std::shared_ptr<const AudioClip>)
// between sources and the mixer. 16 bits a value is what the sound device plays, at half the
// memory of floats (a 13 s music loop: 1.1 MB instead of 2.3 MB).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // `samples` holds frames x channels values in -1..1 (beyond is clipped); channels is 1 (mono)
    // or 2 (stereo). Each is kept rounded to the nearest 1/32768. Bad arguments give an empty clip
    // with a log line.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

    const std::string& name() const { return m_name; }
    // Frames per second.
    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }
    // Number of frames (one value per channel each).
    std::size_t frameCount() const { return m_channels > 0 ? m_pcm.size() / static_cast<std::size_t>(m_channels) : 0; }
    // Length in seconds at the clip's own rate.
    float duration() const;
    // All values as stored, interleaved: signed 16-bit, 32768 = 1.0.
    const std::vector<std::int16_t>& pcm() const { return m_pcm; }
    // One value in -1..1: frame 0..frameCount()-1, channel 0..channels()-1.
    float sample(std::size_t frame, int channel) const {
        return static_cast<float>(
                   m_pcm[frame * static_cast<std::size_t>(m_channels) + static_cast<std::size_t>(channel)]) *
               kFromPcm;
    }
    // The stored value nearest to `value` (clipped to -1..1).
    static std::int16_t toPcm(float value);
    static constexpr float kFromPcm = 1.0f / 32768.0f;

private:
    std::string m_name;
    int m_sampleRate = 44100;
    int m_channels = 1;
    std::vector<std::int16_t> m_pcm;
};

// How clips are passed around.
using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
