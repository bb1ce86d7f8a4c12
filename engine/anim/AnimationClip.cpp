/*
 * Stores keyframes per part path and works out a part's position or rotation at a given time. A
 * new key is checked first, then curveFor() finds or creates the part's curve and insertKey() puts
 * it in time order. Sampling depends on that order: a binary search finds the keys on either side
 * of the time, and the value is blended between them. The latest key time is tracked along the way
 * and serves as the clip's length when no explicit one is set.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Index of the first key with time > t (keys sorted by time).
template <class Key>
std::size_t upperKey(const std::vector<Key>& keys, float t) {
    // For keys at 0, 1 and 2, t = 0.5 gives index 1 and t = 1 gives index 2. Before the first key
    // the result is 0; from the last key on it is keys.size().
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    return static_cast<std::size_t>(it - keys.begin());
}

template <class Key>
void insertKey(std::vector<Key>& keys, const Key& key) {
    auto it = std::lower_bound(keys.begin(), keys.end(), key.time, [](const Key& k, float v) { return k.time < v; });
    // Replacing a key at exactly the same time keeps the times strictly increasing, so the
    // samplers never divide by a zero gap between neighbours.
    if (it != keys.end() && it->time == key.time) {
        *it = key;
    } else {
        keys.insert(it, key);
    }
}

}  // namespace

AnimationClip::AnimationClip(std::string name, float durationSeconds, WrapMode wrap)
    : m_name(std::move(name)), m_wrap(wrap) {
    // Goes through the setter for its checks: a non-finite argument leaves m_duration at its
    // initial 0.
    setDuration(durationSeconds);
}

float AnimationClip::duration() const { return m_duration > 0.0f ? m_duration : m_lastKeyTime; }

void AnimationClip::setDuration(float seconds) {
    if (!std::isfinite(seconds)) {
        logWarn("anim", "clip '{}': ignoring duration {} (not finite), keeping {}", m_name, seconds, m_duration);
        return;
    }
    // 0 marks "no explicit length". With the last key at 2.5, setting -1 stores 0 and duration()
    // returns 2.5.
    m_duration = seconds > 0.0f ? seconds : 0.0f;
}

// The returned reference points into m_curves, and adding another part can reallocate that vector,
// so use it at once and don't keep it.
AnimationClip::Curve& AnimationClip::curveFor(std::string_view path) {
    for (Curve& c : m_curves) {
        if (c.path == path) return c;
    }
    m_curves.push_back(Curve{std::string(path), {}, {}});
    return m_curves.back();
}

const AnimationClip::Curve* AnimationClip::curve(std::string_view path) const {
    for (const Curve& c : m_curves) {
        if (c.path == path) return &c;
    }
    return nullptr;
}

bool AnimationClip::validKeyTime(std::string_view path, float timeSeconds) const {
    if (std::isfinite(timeSeconds) && timeSeconds >= 0.0f) return true;
    logWarn("anim", "clip '{}': ignoring key of '{}' at time {} (must be >= 0)", m_name, path, timeSeconds);
    return false;
}

void AnimationClip::addPositionKey(std::string_view path, float timeSeconds, const glm::vec3& localPosition) {
    // Checks run before curveFor(), so a rejected key doesn't leave an empty curve behind for its
    // part.
    if (!validKeyTime(path, timeSeconds)) return;
    if (!finite(localPosition)) {
        logWarn("anim", "clip '{}': ignoring position key of '{}' at {} (not finite)", m_name, path, timeSeconds);
        return;
    }
    insertKey(curveFor(path).position, PositionKey{timeSeconds, localPosition});
    // Taking the maximum is enough because keys are added or replaced at the same time, but not
    // removed.
    m_lastKeyTime = std::max(m_lastKeyTime, timeSeconds);
}

// Does no checks itself; both addRotationKey() overloads validate the time and value before
// calling it.
void AnimationClip::addRotation(std::string_view path, const RotationKey& key) {
    insertKey(curveFor(path).rotation, key);
    m_lastKeyTime = std::max(m_lastKeyTime, key.time);
}

void AnimationClip::addRotationKey(std::string_view path, float timeSeconds, const glm::vec3& localEulerDegrees) {
    if (!validKeyTime(path, timeSeconds)) return;
    if (!finite(localEulerDegrees)) {
        logWarn("anim", "clip '{}': ignoring rotation key of '{}' at {} (not finite)", m_name, path, timeSeconds);
        return;
    }
    // Keeps both forms: the angles for blending with another Euler key, the quaternion for the
    // ends of the curve and for slerp with a quaternion key.
    addRotation(path, RotationKey{timeSeconds, Transform::fromEuler(localEulerDegrees), localEulerDegrees, true});
}

void AnimationClip::addRotationKey(std::string_view path, float timeSeconds, const glm::quat& localRotation) {
    if (!validKeyTime(path, timeSeconds)) return;
    const float len = glm::length(localRotation);
    // A length near zero gives no usable direction and would blow up in the division below. Other
    // lengths are normalised: (2, 0, 0, 0) is stored as (1, 0, 0, 0).
    if (!std::isfinite(len) || len < 1e-6f) {
        logWarn("anim", "clip '{}': ignoring rotation key of '{}' at {} (not a rotation)", m_name, path, timeSeconds);
        return;
    }
    addRotation(path, RotationKey{timeSeconds, localRotation / len, glm::vec3(0.0f), false});
}

void AnimationClip::addEvent(float timeSeconds, std::function<void(GameObject&)> fn) {
    if (!std::isfinite(timeSeconds) || timeSeconds < 0.0f || !fn) {
        logWarn("anim", "clip '{}': ignoring event at time {} (needs a time >= 0 and a callback)", m_name, timeSeconds);
        return;
    }
    Event e{timeSeconds, std::move(fn)};
    // Unlike keys, events at the same time don't replace each other; upper_bound places the new
    // one after them, so they stay in the order they were added.
    auto it = std::upper_bound(m_events.begin(), m_events.end(), timeSeconds,
                               [](float v, const Event& ev) { return v < ev.time; });
    m_events.insert(it, std::move(e));
}

void AnimationClip::addEvent(float timeSeconds, std::function<void()> fn) {
    if (!fn) {
        // Passes an empty callback on so that the other overload logs and rejects it. Wrapped in
        // the lambda below, it would look like a valid callback and throw when called.
        addEvent(timeSeconds, std::function<void(GameObject&)>());
        return;
    }
    addEvent(timeSeconds, std::function<void(GameObject&)>([fn = std::move(fn)](GameObject&) { fn(); }));
}

bool AnimationClip::samplePosition(const Curve& curve, float t, glm::vec3& out) {
    const auto& keys = curve.position;
    if (keys.empty()) return false;
    const std::size_t hi = upperKey(keys, t);
    if (hi == 0) {
        out = keys.front().value;
    } else if (hi == keys.size()) {
        out = keys.back().value;
    } else {
        const PositionKey& a = keys[hi - 1];
        const PositionKey& b = keys[hi];
        // With keys at 1 s and 3 s, t = 1.5 gives f = 0.25, a quarter of the way from a to b.
        const float f = (t - a.time) / (b.time - a.time);
        out = glm::mix(a.value, b.value, f);
    }
    return true;
}

bool AnimationClip::sampleRotation(const Curve& curve, float t, glm::quat& out) {
    const auto& keys = curve.rotation;
    if (keys.empty()) return false;
    const std::size_t hi = upperKey(keys, t);
    if (hi == 0) {
        out = keys.front().value;
    } else if (hi == keys.size()) {
        out = keys.back().value;
    } else {
        const RotationKey& a = keys[hi - 1];
        const RotationKey& b = keys[hi];
        const float f = (t - a.time) / (b.time - a.time);
        // Blending angles preserves long turns: from 0 to 360 degrees, f = 0.5 gives 180. As
        // quaternions both ends are the same orientation, so slerp would show no turn.
        if (a.isEuler && b.isEuler) {
            out = Transform::fromEuler(glm::mix(a.euler, b.euler, f));
        } else {
            out = glm::slerp(a.value, b.value, f);
        }
    }
    return true;
}

std::optional<glm::vec3> AnimationClip::samplePosition(std::string_view path, float timeSeconds) const {
    glm::vec3 v(0.0f);
    const Curve* c = curve(path);
    if (c && samplePosition(*c, timeSeconds, v)) return v;
    return std::nullopt;
}

std::optional<glm::quat> AnimationClip::sampleRotation(std::string_view path, float timeSeconds) const {
    glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
    const Curve* c = curve(path);
    if (c && sampleRotation(*c, timeSeconds, q)) return q;
    return std::nullopt;
}

}  // namespace engine
