#pragma once
// Plays clips on its object: one main clip (play/stop/pause, loop, pitch) plus any number of
// fire-and-forget one-shots. Everything it plays stops when the component stops being active and
// enabled (object deactivated or destroyed). Volume, pitch and mute apply to sounds already playing.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

#include <vector>

namespace engine {

class AudioSource : public Component {
    ENGINE_COMPONENT(AudioSource)
public:
    AudioSource() = default;
    // Copies the settings and the clip, never what is playing.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    void setClip(AudioClipPtr clip) { m_clip = std::move(clip); }
    const AudioClipPtr& clip() const { return m_clip; }

    // Plays the clip from its start (restarting it if playing). Needs an active, enabled source.
    void play();
    // Stops the clip and the one-shots.
    void stop();
    // Holds the clip where it is; unPause goes on from there.
    void pause();
    void unPause();
    // The main clip is playing (not paused, not finished); one-shots do not count.
    bool isPlaying() const;
    bool isPaused() const { return m_paused && isVoiceAlive(); }
    // Seconds into the main clip.
    float time() const;
    // Plays `clip` once over whatever is playing, at volume x volumeScale (0..1).
    void playOneShot(AudioClipPtr clip, float volumeScale = 1.0f);

    // Gain 0..1.
    float volume() const { return m_volume; }
    void setVolume(float volume);
    // Playback rate 0..3 (1 = as recorded; 2 = an octave up, twice as fast).
    float pitch() const { return m_pitch; }
    void setPitch(float pitch);
    bool loop() const { return m_loop; }
    void setLoop(bool loop);
    // Silent while still advancing.
    bool mute() const { return m_mute; }
    void setMute(bool mute);
    // Play the clip each time the source becomes active and enabled.
    bool playOnAwake() const { return m_playOnAwake; }
    void setPlayOnAwake(bool on) { m_playOnAwake = on; }

    // Becoming active and enabled: plays the clip when playOnAwake.
    void onEnable() override;
    // Stopping being active and enabled: stops everything it plays.
    void onDisable() override;
    // Fields volume, pitch, loop, mute, playOnAwake, clip (a clip name; see AudioSynth::byName),
    // isPlaying (read only); operations play, stop, pause, unPause.
    void reflect(FieldVisitor& visitor) override;

private:
    struct OneShot {
        VoiceId id;
        float scale;
    };
    VoiceParams mainParams() const;
    VoiceParams oneShotParams(float scale) const;
    void pushParams();
    bool isVoiceAlive() const;

    AudioClipPtr m_clip;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    bool m_loop = false;
    bool m_mute = false;
    bool m_playOnAwake = true;
    // Runtime only (never copied).
    VoiceId m_voice = 0;
    bool m_paused = false;
    std::vector<OneShot> m_oneShots;
};

}  // namespace engine
