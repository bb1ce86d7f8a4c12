#pragma once
// Plays named clips on an object's parts: play by name, cross-fade by name, per-clip speed (negative
// plays backwards from the end), optional automatic play of a default clip. Evaluated once per frame
// by the AnimationSystem after every component's update, on game time.
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/PoseMixer.h"
#include "engine/core/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ClipPlayer : public Component, public Animated {
    ENGINE_COMPONENT(ClipPlayer)

public:
    static constexpr float kDefaultFadeSeconds = 0.3f;  // crossFade without a time

    ClipPlayer() = default;
    ClipPlayer(const ClipPlayer& other) = default;

    // Adds a clip under its name (replacing one of the same name). The first clip added becomes the
    // default clip unless one was named. Clips are shared between copies of the object.
    void addClip(AnimationClip clip);
    void addClip(std::shared_ptr<const AnimationClip> clip);
    bool hasClip(std::string_view name) const;
    const AnimationClip* clip(std::string_view name) const;
    std::size_t clipCount() const { return m_clips.size(); }

    // Plays the clip alone at full weight, from its start (its end for a negative speed); other clips
    // stop, and parts only they moved go back to rest. A clip already playing keeps its time (so
    // calling play every frame is harmless). False (with a log line) for an unknown name.
    bool play(std::string_view name);
    // Fades the clip in over fadeSeconds of game time while every other clip fades out; the outgoing
    // clips keep playing during the fade. A clip already playing or fading keeps its time.
    bool crossFade(std::string_view name, float fadeSeconds = kDefaultFadeSeconds);
    // Stops every clip (or one); the pose stays where it is.
    void stop();
    void stop(std::string_view name);
    // Whether any clip, or this clip, is playing (a clip fading out counts until its weight reaches 0).
    bool isPlaying() const;
    bool isPlaying(std::string_view name) const;
    // The clip that is playing or fading in at full strength, or "" when none.
    std::string currentClip() const;

    // Playback speed of a clip (1 = as authored; negative = backwards). Kept while the clip is stopped.
    void setSpeed(std::string_view name, float speed);
    float speed(std::string_view name) const;
    // Seconds into the clip while it plays (0 when it does not). setTime jumps and re-poses at once.
    float time(std::string_view name) const;
    void setTime(std::string_view name, float seconds);
    // Blend weight 0..1 of the clip (0 when not playing).
    float weight(std::string_view name) const;

    // Play the default clip when the component starts.
    bool playAutomatically() const { return m_playAutomatically; }
    void setPlayAutomatically(bool on) { m_playAutomatically = on; }
    const std::string& defaultClip() const { return m_defaultClip; }
    void setDefaultClip(std::string name) { m_defaultClip = std::move(name); }

    // Component lifecycle: joins the AnimationSystem while active and enabled; start() plays the
    // default clip when playAutomatically is set.
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void reflect(FieldVisitor& visitor) override;

    // Called by the AnimationSystem once per frame.
    void tickAnimation(float dt) override;
    const Transform* animatedTransform() const override { return &transform(); }

private:
    struct Entry {
        std::shared_ptr<const AnimationClip> clip;
        float speed = 1.0f;
    };
    int indexOf(std::string_view name) const;
    int require(std::string_view name, const char* action) const;

    std::vector<Entry> m_clips;
    std::string m_defaultClip;
    bool m_playAutomatically = true;
    bool m_dirty = false;  // something changed that the next tick must pose even at dt 0
    PoseMixer m_mixer;
};

}  // namespace engine
