/*
 * Plays named clips on a game object by handing them to a mixer that holds the running tracks. A
 * clip's index in m_clips doubles as its track key, so a name is turned into an index first and
 * the mixer is asked with that. Starting a clip only sets up its track; the pose is written in
 * tickAnimation(), which AnimationSystem calls while the component is enabled. play(), crossFade()
 * and setTime() also set m_dirty, so their effect shows even while game time stands still.
 */
#include "engine/anim/ClipPlayer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ClipPlayer::addClip(AnimationClip clip) { addClip(std::make_shared<const AnimationClip>(std::move(clip))); }

void ClipPlayer::addClip(std::shared_ptr<const AnimationClip> clip) {
    if (!clip) {
        logWarn("anim", "ClipPlayer: ignoring a null clip");
        return;
    }
    if (clip->name().empty()) logWarn("anim", "ClipPlayer: adding a clip without a name; play it as \"\"");
    const int existing = indexOf(clip->name());
    if (existing >= 0) {
        // A clip with a known name takes over the old one's index and speed. Its track is dropped
        // first, since it was started with the old clip.
        m_mixer.remove(existing);
        m_clips[static_cast<std::size_t>(existing)].clip = std::move(clip);
        return;
    }
    // The first clip becomes the default unless one was already named. The name has to be read
    // before the next line moves the clip away.
    if (m_clips.empty() && m_defaultClip.empty()) m_defaultClip = clip->name();
    m_clips.push_back(Entry{std::move(clip), 1.0f});
}

int ClipPlayer::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < m_clips.size(); ++i) {
        if (m_clips[i].clip->name() == name) return static_cast<int>(i);
    }
    return -1;
}

// For commands, where an unknown name deserves a warning; queries such as isPlaying() use
// indexOf() and stay silent.
int ClipPlayer::require(std::string_view name, const char* action) const {
    const int i = indexOf(name);
    if (i < 0) {
        logWarn("anim", "ClipPlayer on '{}': no clip '{}' to {}", consoleValue(), name, action);
    }
    return i;
}

bool ClipPlayer::hasClip(std::string_view name) const { return indexOf(name) >= 0; }

const AnimationClip* ClipPlayer::clip(std::string_view name) const {
    const int i = indexOf(name);
    return i < 0 ? nullptr : m_clips[static_cast<std::size_t>(i)].clip.get();
}

bool ClipPlayer::play(std::string_view name) {
    const int i = require(name, "play");
    if (i < 0) return false;
    const AnimTrack* t = m_mixer.find(i);
    // A clip that is playing keeps its time (calling play every frame must not freeze it).
    if (t && !t->active()) m_mixer.remove(i);
    const Entry& e = m_clips[static_cast<std::size_t>(i)];
    m_mixer.fadeTo(i, e.clip, e.speed, 0.0f);
    m_dirty = true;
    return true;
}

bool ClipPlayer::crossFade(std::string_view name, float fadeSeconds) {
    const int i = require(name, "cross-fade to");
    if (i < 0) return false;
    // A bad fade time doesn't cancel the request: NaN or -1 is replaced by the default and the
    // clip still starts. Zero is accepted.
    if (!std::isfinite(fadeSeconds) || fadeSeconds < 0.0f) {
        logWarn("anim", "ClipPlayer: fade time {} for '{}' is not >= 0; using {}", fadeSeconds, name,
                kDefaultFadeSeconds);
        fadeSeconds = kDefaultFadeSeconds;
    }
    const Entry& e = m_clips[static_cast<std::size_t>(i)];
    m_mixer.fadeTo(i, e.clip, e.speed, fadeSeconds);
    m_dirty = true;
    return true;
}

void ClipPlayer::stop() { m_mixer.clear(); }

void ClipPlayer::stop(std::string_view name) {
    const int i = indexOf(name);
    if (i >= 0) m_mixer.remove(i);
}

bool ClipPlayer::isPlaying() const {
    for (const AnimTrack& t : m_mixer.tracks()) {
        // Retiring tracks don't count here, whereas the overload that takes a name looks only at
        // whether that clip's track has finished.
        if (!t.retiring && !t.finished) return true;
    }
    return false;
}

bool ClipPlayer::isPlaying(std::string_view name) const {
    const int i = indexOf(name);
    if (i < 0) return false;
    const AnimTrack* t = m_mixer.find(i);
    return t && !t->finished;
}

std::string ClipPlayer::currentClip() const {
    for (const AnimTrack& t : m_mixer.tracks()) {
        // Judges a fading track by its target, not its present weight: a clip fading from 0 to 1
        // is already current at weight 0.2. With no such track the result is an empty string.
        if (t.active() && (t.fadeDuration > 0.0f ? t.fadeTo : t.weight) >= 1.0f) return t.clip->name();
    }
    return {};
}

void ClipPlayer::setSpeed(std::string_view name, float speed) {
    const int i = require(name, "set the speed of");
    if (i < 0) return;
    if (!std::isfinite(speed)) {
        logWarn("anim", "ClipPlayer: ignoring speed {} for '{}' (not finite)", speed, name);
        return;
    }
    m_clips[static_cast<std::size_t>(i)].speed = speed;
    // Running tracks hold their own copy of the speed, so changing the entry alone would only
    // affect later plays.
    for (AnimTrack& t : m_mixer.tracks()) {
        if (t.key == i) t.speed = speed;
    }
}

float ClipPlayer::speed(std::string_view name) const {
    const int i = indexOf(name);
    return i < 0 ? 0.0f : m_clips[static_cast<std::size_t>(i)].speed;
}

float ClipPlayer::time(std::string_view name) const {
    const int i = indexOf(name);
    const AnimTrack* t = i < 0 ? nullptr : m_mixer.find(i);
    return t ? t->time : 0.0f;
}

void ClipPlayer::setTime(std::string_view name, float seconds) {
    const int i = require(name, "set the time of");
    if (i < 0) return;
    AnimTrack* t = m_mixer.find(i);
    if (!t) {
        logWarn("anim", "ClipPlayer: clip '{}' is not playing; setTime ignored", name);
        return;
    }
    // Clamping can't put a NaN in range, so non-finite times become 0 first. On a 2 s clip, 5 then
    // ends up as 2 and -1 as 0.
    if (!std::isfinite(seconds)) seconds = 0.0f;
    t->time = std::clamp(seconds, 0.0f, t->duration());
    m_dirty = true;
}

float ClipPlayer::weight(std::string_view name) const {
    const int i = indexOf(name);
    const AnimTrack* t = i < 0 ? nullptr : m_mixer.find(i);
    return t ? t->weight : 0.0f;
}

void ClipPlayer::onEnable() { Engine::get().service<AnimationSystem>().add(this); }

void ClipPlayer::onDisable() {
    if (Engine::exists()) {
        // During shutdown the engine or the animation system may already be gone, so both are
        // checked before leaving the list.
        if (AnimationSystem* s = Engine::get().findService<AnimationSystem>()) s->remove(this);
    }
}

void ClipPlayer::start() {
    // A clip that other code started before this point is left playing instead of being replaced
    // by the default.
    if (!m_playAutomatically || m_defaultClip.empty() || isPlaying()) return;
    play(m_defaultClip);
}

void ClipPlayer::tickAnimation(float dt) {
    // With a time scale of 0, dt is 0 and the pose is left alone, unless a call since the last
    // tick asked for a refresh.
    if (dt <= 0.0f && !m_dirty) return;
    m_dirty = false;
    if (m_mixer.tracks().empty()) return;
    // The order matters: time moves first, the pose is written from the new time, and events fire
    // last, so their callbacks see the object already posed.
    m_mixer.advance(dt);
    m_mixer.apply(gameObject(), false);
    m_mixer.fireEvents(gameObject());
}

void ClipPlayer::reflect(FieldVisitor& v) {
    Component::reflect(v);
    v.field("playAutomatically", m_playAutomatically);
    v.field("defaultClip", m_defaultClip);
    std::string current = currentClip();
    v.field("currentClip", current);  // read-only: shows the clip playing
    bool playing = isPlaying();
    v.field("isPlaying", playing);  // read-only
    float t = time(current);
    v.field("time", t);
    // The visitor may have written to t. Comparing it with the clip's own time tells an edit from
    // a plain read, so only an edit seeks.
    if (!current.empty() && t != time(current)) setTime(current, t);
    v.operation("play", [this](const std::string& name) { play(name); });
    v.operation("crossFade", [this](const std::string& name) { crossFade(name); });
    v.operation("stop", [this] { stop(); });
}

}  // namespace engine
