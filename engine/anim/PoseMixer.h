#pragma once
// The playback core shared by ClipPlayer and StateMachine: a set of weighted tracks (one clip each)
// that advance on game time, fade in and out linearly, and blend into the local poses of the parts
// below an object. Parts a track does not animate are left alone; while weights sum to less than 1
// the remainder blends toward the part's rest pose (its pose when first animated), so a cross-fade
// from nothing, or to a clip that does not move a part, ends on the rest pose.
#include "engine/anim/AnimationClip.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class GameObject;

// One clip being played with a weight.
struct AnimTrack {
    std::shared_ptr<const AnimationClip> clip;
    int key = -1;               // the owner's unique id for this track
    int index = -1;             // the owner's index of what it plays (clip slot, state)
    float time = 0.0f;          // seconds into the clip
    float speed = 1.0f;         // clip seconds per second of game time; negative plays backwards
    double played = 0.0;        // clip seconds played in all, either direction (normalized time x duration)
    float weight = 0.0f;        // 0..1 share of the blend
    float fadeFrom = 0.0f;      // weight at the start of the current fade
    float fadeTo = 1.0f;        // weight at its end
    float fadeElapsed = 0.0f;   // seconds of game time into the fade
    float fadeDuration = 0.0f;  // seconds; 0 = no fade running
    bool holdAtEnd = false;     // a Once clip keeps its last frame instead of stopping (state machines)
    bool finished = false;      // a Once clip reached its end this frame; removed after the pose is applied
    bool retiring = false;      // removed after the next apply (faded out, stopped)
    bool fresh = true;          // not advanced yet: events at the start time still fire
    glm::vec3 rootDelta{0.0f};  // root position change of this frame (clip space)

    // Seconds of the clip; 0 for an empty clip.
    float duration() const { return clip ? clip->duration() : 0.0f; }
    // True while the track counts as playing (not fading out to nothing, not finished).
    bool active() const { return !retiring && !finished && !(fadeDuration > 0.0f && fadeTo == 0.0f); }
};

class PoseMixer {
public:
    PoseMixer() = default;
    // Copies (instantiate) start with nothing playing and no bindings: those belong to one object.
    PoseMixer(const PoseMixer&) {}
    PoseMixer& operator=(const PoseMixer&);

    std::vector<AnimTrack>& tracks() { return m_tracks; }
    const std::vector<AnimTrack>& tracks() const { return m_tracks; }
    // The live (not retiring) track with this key, or null.
    AnimTrack* find(int key);
    const AnimTrack* find(int key) const;

    // Makes `key` the playing track: it fades in over fadeSeconds (0 = at once) while every other
    // track fades out. A track already present keeps its time; a new one starts at startTime
    // (seconds; negative = the end of the clip when speed < 0, else 0).
    AnimTrack& fadeTo(int key, std::shared_ptr<const AnimationClip> clip, float speed, float fadeSeconds,
                      float startTime = -1.0f);
    // Drops every track; the pose stays where it is.
    void clear() { m_tracks.clear(); }
    // Drops one track at once; the pose stays where it is.
    void remove(int key);

    // Moves clip times and fades on by dt seconds of game time; records passed events and root motion.
    void advance(float dt);
    // Writes the blended pose into the parts below root. With rootMotion the root position curve of
    // each clip moves root's transform by its change instead of posing its part.
    void apply(GameObject& root, bool rootMotion);
    // Runs the events passed during the last advance (after apply, so callbacks see the new pose and
    // may play, stop or fade freely).
    void fireEvents(GameObject& root);

private:
    struct Slot {
        std::string path;
        Ref<GameObject> target;
        glm::vec3 restPosition{0.0f};
        glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 posSum{0.0f};
        float posWeight = 0.0f;
        glm::quat rotSum{0.0f, 0.0f, 0.0f, 0.0f};
        float rotWeight = 0.0f;
        bool posTouched = false;
        bool rotTouched = false;
    };
    struct Binding {
        std::shared_ptr<const AnimationClip> clip;  // held so the address is never reused
        std::vector<int> slots;                     // per curve; -1 = part missing
        std::vector<char> isRoot;                   // per curve: it animates the clip's root path
    };
    struct PendingEvent {
        std::shared_ptr<const AnimationClip> clip;
        std::size_t index = 0;
    };
    const Binding& bind(GameObject& root, const std::shared_ptr<const AnimationClip>& clip);
    int slotFor(GameObject& root, const std::string& path, const std::string& clipName);
    void advanceTrack(AnimTrack& track, float dt);

    std::vector<AnimTrack> m_tracks;
    std::vector<Slot> m_slots;
    std::vector<Binding> m_bindings;
    std::vector<PendingEvent> m_events;
};

}  // namespace engine
