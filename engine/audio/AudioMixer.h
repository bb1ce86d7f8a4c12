#pragma once
// The software mixer: a list of voices (clips being played) summed into a stereo float buffer.
// Not synchronised itself: AudioDevice guards it with a mutex shared with SDL's audio thread.
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <vector>

namespace engine {

// Identifies one playing voice; 0 is never used.
using VoiceId = std::uint64_t;

// How a voice plays; changeable while it plays.
struct VoiceParams {
    float volume = 1.0f;  // 0..1 gain
    float pitch = 1.0f;   // playback rate: 2 = an octave up and half as long
    bool loop = false;    // wrap to the start instead of ending
    bool muted = false;   // silent but still advancing
    bool paused = false;  // holds its position, silent
};

class AudioMixer {
public:
    // `outputRate`: frames per second of the buffers mix() fills.
    explicit AudioMixer(int outputRate = 48000);

    // Starts a voice at the clip's beginning; returns 0 (and plays nothing) for a null or empty clip.
    VoiceId play(AudioClipPtr clip, const VoiceParams& params);
    void stop(VoiceId id);
    void stopAll();
    void setParams(VoiceId id, const VoiceParams& params);
    // Playing or paused, not yet finished or stopped.
    bool isActive(VoiceId id) const;
    // Seconds into the clip (0 for an unknown voice).
    double positionSeconds(VoiceId id) const;

    // Overall gain 0..1 applied after summing (the listener volume).
    void setMasterVolume(float volume);
    float masterVolume() const { return m_master; }
    // Holds every voice (the listener pause).
    void setPaused(bool paused) { m_paused = paused; }
    bool paused() const { return m_paused; }

    // Fills `frames` stereo frames (2 x frames floats) with the sum of the voices, clamped to -1..1,
    // and advances them. Finished voices are only marked; reap() frees them (on the game thread).
    void mix(float* out, int frames);
    // Advances the voices by `frames` output frames exactly as mix() would, without summing any
    // samples (the null device: positions and endings without the sound).
    void advance(int frames);
    // Drops finished voices.
    void reap();

    int outputRate() const { return m_outputRate; }
    // Changes the output rate (voices keep their place in their clips).
    void setOutputRate(int rate);
    // Voices held, finished ones included until reap().
    std::size_t voiceCount() const { return m_voices.size(); }

private:
    struct Voice {
        VoiceId id;
        AudioClipPtr clip;
        VoiceParams params;
        double position;  // frames into the clip
        bool finished;
    };
    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    // Clip frames a voice moves per output frame (its rate against ours, times its pitch).
    double stepOf(const Voice& v) const;
    // Moves a voice one output frame on; false once a voice that does not loop has ended.
    static bool moveOn(Voice& v, double step, double length);

    std::vector<Voice> m_voices;
    VoiceId m_nextId = 1;
    int m_outputRate = 48000;
    float m_master = 1.0f;
    bool m_paused = false;
};

}  // namespace engine
