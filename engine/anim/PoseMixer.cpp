/*
 * Moves weighted clip tracks through time, blends their samples into the local transforms of an
 * object's parts, then runs the clip events passed on the way. A frame goes advance, apply,
 * fireEvents: advance leaves times, weights, root deltas and pending events behind, apply turns
 * them into one pose and erases tracks marked retiring or finished, and fireEvents calls back once
 * that pose stands. fadeTo sets up the weights that advance then moves. Part lookups and rest
 * poses are cached on first use, which ties a mixer to one root object.
 */
#include "engine/anim/PoseMixer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Beyond this many wraps in one frame the remaining whole loops are skipped (no events, no root motion).
constexpr int kMaxWrapsPerFrame = 64;

// A stretch of clip time passed in one frame, in playing order (from > to when playing backwards).
struct Span {
    float from = 0.0f;
    float to = 0.0f;
    bool includeFrom = false;  // events exactly at `from` fire (start of playback, after a wrap)
};

// The start is left out and the end counted, so an event on a frame border fires once: with spans
// 0.2 to 0.4 and 0.4 to 0.6, an event at 0.4 belongs to the first. Backwards spans mirror this.
bool eventInSpan(float e, const Span& s) {
    if (s.includeFrom && e == s.from) return true;
    if (s.from <= s.to) return e > s.from && e <= s.to;
    return e < s.from && e >= s.to;
}

}  // namespace

// Cached slots go too, so the next apply looks the parts up again and takes new rest poses.
PoseMixer& PoseMixer::operator=(const PoseMixer&) {
    m_tracks.clear();
    m_slots.clear();
    m_bindings.clear();
    m_events.clear();
    return *this;
}

// Skipping retiring tracks lets a key be played anew while its old track still waits for a last
// apply; for that moment two tracks may share the key.
AnimTrack* PoseMixer::find(int key) {
    for (AnimTrack& t : m_tracks) {
        if (t.key == key && !t.retiring) return &t;
    }
    return nullptr;
}

const AnimTrack* PoseMixer::find(int key) const {
    for (const AnimTrack& t : m_tracks) {
        if (t.key == key && !t.retiring) return &t;
    }
    return nullptr;
}

// Unlike find, this takes retiring tracks as well. Events already recorded stay queued.
void PoseMixer::remove(int key) {
    m_tracks.erase(std::remove_if(m_tracks.begin(), m_tracks.end(), [key](const AnimTrack& t) { return t.key == key; }),
                   m_tracks.end());
}

AnimTrack& PoseMixer::fadeTo(int key, std::shared_ptr<const AnimationClip> clip, float speed, float fadeSeconds,
                             float startTime) {
    // Written as a negation so that NaN also becomes 0.
    if (!(fadeSeconds > 0.0f)) fadeSeconds = 0.0f;
    AnimTrack* track = find(key);
    // A clip that ended in the last advance is listed until apply; dropping it here makes this
    // call start a new run.
    if (track && track->finished) {
        remove(key);
        track = nullptr;
    }
    if (!track) {
        AnimTrack fresh;
        fresh.clip = std::move(clip);
        fresh.key = key;
        fresh.index = key;
        fresh.speed = speed;
        const float duration = fresh.duration();
        fresh.time = startTime >= 0.0f ? std::min(startTime, duration) : (speed < 0.0f ? duration : 0.0f);
        fresh.weight = 0.0f;
        m_tracks.push_back(std::move(fresh));
        track = &m_tracks.back();
    }
    for (AnimTrack& t : m_tracks) {
        const bool incoming = &t == track;
        if (!incoming && t.retiring) continue;
        // Fading from the present weight avoids a jump when a fade is interrupted: a track at 0.4
        // goes 0.4, 0.2 at half time, then 0.
        t.fadeFrom = t.weight;
        t.fadeTo = incoming ? 1.0f : 0.0f;
        t.fadeElapsed = 0.0f;
        t.fadeDuration = fadeSeconds;
        if (fadeSeconds == 0.0f) {
            t.weight = t.fadeTo;
            t.fadeDuration = 0.0f;
            // Pose once more at weight 0, so parts only the outgoing clip moved return to rest.
            if (!incoming) t.retiring = true;
        }
    }
    return *track;
}

void PoseMixer::advanceTrack(AnimTrack& t, float dt) {
    // Cleared before the early return, or a retiring track would repeat its last root motion in
    // apply.
    t.rootDelta = glm::vec3(0.0f);
    if (t.retiring || t.finished) return;

    if (t.fadeDuration > 0.0f) {
        t.fadeElapsed += dt;
        const float f = std::min(1.0f, t.fadeElapsed / t.fadeDuration);
        // At the end the target is taken exactly, because the test against 0 below relies on it.
        t.weight = f >= 1.0f ? t.fadeTo : t.fadeFrom + (t.fadeTo - t.fadeFrom) * f;
        if (f >= 1.0f) {
            t.fadeDuration = 0.0f;
            if (t.fadeTo == 0.0f) t.retiring = true;
        }
    }

    const float d = dt * t.speed;
    if (d == 0.0f) return;
    // A track without a clip still counts time, so a state with no clip can reach an exit time.
    if (!t.clip) {
        t.played += std::abs(static_cast<double>(d));
        return;
    }
    const float dur = t.duration();
    const WrapMode wrap = t.clip->wrapMode();
    Span spans[kMaxWrapsPerFrame + 1];
    int count = 0;
    bool reachedEnd = false;

    // A clip without length is a single instant: events at 0 fire on the first advance only, and a
    // Once clip ends there unless it is held.
    if (dur <= 0.0f) {
        spans[count++] = Span{0.0f, 0.0f, t.fresh};
        t.time = 0.0f;
        reachedEnd = true;
    } else if (wrap == WrapMode::Loop) {
        float remaining = d;
        bool include = t.fresh;
        // With a length of 1, a step of 70.25 exceeds 64 loops and becomes 0.25.
        if (std::abs(remaining) > dur * kMaxWrapsPerFrame) remaining = std::fmod(remaining, dur);
        if (remaining > 0.0f) {
            // Each wrap closes one span and opens the next at 0, including events exactly there.
            // Length 1, time 0.9 and step 0.3 give 0.9 to 1 and 0 to 0.2. Landing exactly on the
            // end does not wrap until the next step.
            while (t.time + remaining > dur && count < kMaxWrapsPerFrame) {
                spans[count++] = Span{t.time, dur, include};
                remaining -= dur - t.time;
                t.time = 0.0f;
                include = true;
            }
            spans[count++] = Span{t.time, t.time + remaining, include};
            t.time = std::min(dur, t.time + remaining);
        } else {
            while (t.time + remaining < 0.0f && count < kMaxWrapsPerFrame) {
                spans[count++] = Span{t.time, 0.0f, include};
                remaining += t.time;
                t.time = dur;
                include = true;
            }
            spans[count++] = Span{t.time, t.time + remaining, include};
            t.time = std::max(0.0f, t.time + remaining);
        }
    } else {
        const float to = std::clamp(t.time + d, 0.0f, dur);
        spans[count++] = Span{t.time, to, t.fresh};
        t.time = to;
        reachedEnd = d > 0.0f ? to >= dur : to <= 0.0f;
    }
    t.fresh = false;
    // Adds the whole step even when the time was clamped or loops were skipped, so a held clip's
    // normalized time runs on past 1.
    t.played += std::abs(static_cast<double>(d));
    if (reachedEnd && wrap == WrapMode::Once && !t.holdAtEnd) t.finished = true;

    const AnimationClip::Curve* root = t.clip->curve(t.clip->rootPath());
    const auto& events = t.clip->events();
    const bool fadingOut = t.fadeDuration > 0.0f && t.fadeTo == 0.0f;
    for (int i = 0; i < count; ++i) {
        const Span& s = spans[i];
        // Summing per span leaves out the jump from end to start. If x runs 0 to 2 over one
        // second, 0.9 to 1 and 0 to 0.2 add 0.2 + 0.4 = 0.6.
        if (root && !root->position.empty()) {
            glm::vec3 a(0.0f);
            glm::vec3 b(0.0f);
            AnimationClip::samplePosition(*root, s.from, a);
            AnimationClip::samplePosition(*root, s.to, b);
            t.rootDelta += b - a;
        }
        if (fadingOut) continue;  // an outgoing clip's events (footsteps, hits) no longer fire
        for (std::size_t e = 0; e < events.size(); ++e) {
            if (eventInSpan(events[e].time, s)) m_events.push_back(PendingEvent{t.clip, e});
        }
    }
}

void PoseMixer::advance(float dt) {
    if (!(dt >= 0.0f)) dt = 0.0f;
    for (AnimTrack& t : m_tracks) advanceTrack(t, dt);
}

int PoseMixer::slotFor(GameObject& root, const std::string& path, const std::string& clipName) {
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        // Clips that move the same path share one slot and so one rest pose. A missing part is
        // cached too, which keeps the warning to one per path.
        if (m_slots[i].path == path) return m_slots[i].target ? static_cast<int>(i) : -1;
    }
    Slot slot;
    slot.path = path;
    GameObject* target = &root;
    if (!path.empty()) {
        Transform* t = root.transform().find(path);
        target = t ? &t->gameObject() : nullptr;
    }
    if (!target) {
        logWarn("anim", "'{}' has no part '{}' (clip '{}'); that curve is skipped", root.name(), path, clipName);
    } else {
        slot.target = target;
        slot.restPosition = target->transform().localPosition();
        slot.restRotation = target->transform().localRotation();
    }
    m_slots.push_back(std::move(slot));
    return target ? static_cast<int>(m_slots.size() - 1) : -1;
}

const PoseMixer::Binding& PoseMixer::bind(GameObject& root, const std::shared_ptr<const AnimationClip>& clip) {
    for (const Binding& b : m_bindings) {
        // The returned reference holds only until the next bind, which may grow the vector.
        if (b.clip == clip) return b;
    }
    Binding b;
    b.clip = clip;
    for (const AnimationClip::Curve& c : clip->curves()) {
        b.slots.push_back(slotFor(root, c.path, clip->name()));
        b.isRoot.push_back(c.path == clip->rootPath() ? 1 : 0);
    }
    m_bindings.push_back(std::move(b));
    return m_bindings.back();
}

void PoseMixer::apply(GameObject& root, bool rootMotion) {
    glm::vec3 motion(0.0f);
    for (const AnimTrack& t : m_tracks) {
        if (!t.clip) continue;
        const Binding& binding = bind(root, t.clip);
        const std::vector<int>& slots = binding.slots;
        const auto& curves = t.clip->curves();
        const float w = t.weight;
        for (std::size_t c = 0; c < curves.size(); ++c) {
            if (slots[c] < 0) continue;
            Slot& s = m_slots[static_cast<std::size_t>(slots[c])];
            const AnimationClip::Curve& curve = curves[c];
            const bool isRoot = rootMotion && binding.isRoot[c] != 0;
            glm::vec3 p(0.0f);
            if (!isRoot && AnimationClip::samplePosition(curve, t.time, p)) {
                s.posSum += w * p;
                s.posWeight += w;
                // Kept apart from the weight: a track at weight 0 must still touch the part so
                // that it returns to rest.
                s.posTouched = true;
            }
            glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
            if (AnimationClip::sampleRotation(curve, t.time, q)) {
                // Keep every contribution in the rest pose's hemisphere so the sum does not cancel.
                if (glm::dot(q, s.restRotation) < 0.0f) q = -q;
                s.rotSum =
                    glm::quat(s.rotSum.w + w * q.w, s.rotSum.x + w * q.x, s.rotSum.y + w * q.y, s.rotSum.z + w * q.z);
                s.rotWeight += w;
                s.rotTouched = true;
            }
        }
        if (rootMotion) motion += w * t.rootDelta;
    }

    for (Slot& s : m_slots) {
        GameObject* target = s.target.get();
        if (target && s.posTouched) {
            glm::vec3 p = s.posSum;
            // Overlapping fades can sum above 1 and are averaged. Below 1 the rest pose fills up:
            // weight 0.25 at x 4 with rest x 2 gives 1 + 0.75 * 2 = 2.5.
            if (s.posWeight > 1.0f) {
                p /= s.posWeight;
            } else if (s.posWeight < 1.0f) {
                p += (1.0f - s.posWeight) * s.restPosition;
            }
            // A part already in this pose (a held key, a paused clip) is left alone, so nothing
            // that watches its transform hears of a change.
            if (p != target->transform().localPosition()) target->transform().setLocalPosition(p);
        }
        if (target && s.rotTouched) {
            glm::quat q = s.rotSum;
            // A sum above 1 needs no division here, since normalizing below removes the scale.
            if (s.rotWeight < 1.0f) {
                const float r = 1.0f - s.rotWeight;
                q = glm::quat(q.w + r * s.restRotation.w, q.x + r * s.restRotation.x, q.y + r * s.restRotation.y,
                              q.z + r * s.restRotation.z);
            }
            const float len = glm::length(q);
            const glm::quat pose = len > 1e-6f ? q / len : s.restRotation;
            // (compared as the transform stores it: normalized once more)
            if (glm::normalize(pose) != target->transform().localRotation()) {
                target->transform().setLocalRotation(pose);
            }
        }
        // The sums start from zero in the next apply.
        s.posSum = glm::vec3(0.0f);
        s.posWeight = 0.0f;
        s.rotSum = glm::quat(0.0f, 0.0f, 0.0f, 0.0f);
        s.rotWeight = 0.0f;
        s.posTouched = false;
        s.rotTouched = false;
    }

    if (rootMotion && motion != glm::vec3(0.0f)) root.transform().translate(motion, Transform::Space::Self);

    // Erased only now, so that a finished clip's last frame and a faded track's weight 0 have been
    // posed.
    m_tracks.erase(
        std::remove_if(m_tracks.begin(), m_tracks.end(), [](const AnimTrack& t) { return t.retiring || t.finished; }),
        m_tracks.end());
}

void PoseMixer::fireEvents(GameObject& root) {
    if (m_events.empty()) return;
    std::vector<PendingEvent> due;
    // Swapped out first, since a callback may change the mixer while this loop runs.
    due.swap(m_events);
    Ref<GameObject> alive(&root);
    for (const PendingEvent& e : due) {
        // Tested before each callback, as an earlier one may have destroyed the object.
        if (!alive) break;
        e.clip->events()[e.index].fn(root);
    }
}

}  // namespace engine
