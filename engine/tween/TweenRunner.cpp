#include "engine/tween/TweenRunner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {
namespace {

using detail::TweenState;

// Float frame deltas summed in double still land a hair short of a duration (30 x 1/60 s); times
// this close to a pass's end count as its end.
constexpr double kTimeEpsilon = 1e-6;
// A single huge step (a long hitch) on a short looping tween stops wrapping after this many passes.
constexpr int kMaxPassesPerStep = 1000;

bool ownersAlive(const TweenState& s) {
    for (const RefBase& o : s.owners) {
        if (!o.object()) return false;
    }
    return true;
}

float eased(const TweenState& s, float p) {
    if (s.customEase) return p <= 0.0f ? 0.0f : p >= 1.0f ? 1.0f : s.customEase(p);
    return evaluateEase(s.ease, p);
}

}  // namespace

TweenRunner::TweenRunner() {
    m_hook = Engine::get().addHook(
        FramePhase::Update, [this] { tick(Time::deltaTime(), Time::unscaledDeltaTime()); }, kHookOrder,
        FrameSection::Scripts);
}

TweenRunner::~TweenRunner() {
    if (Engine::exists()) Engine::get().removeHook(m_hook);
}

void TweenRunner::add(std::shared_ptr<TweenState> tween) {
    if (tween) m_tweens.push_back(std::move(tween));
}

void TweenRunner::cancelAll(const GameObject& object) {
    for (auto& t : m_tweens) {
        if (t->ownerObject.object() == &object) t->alive = false;
    }
}

bool TweenRunner::isTweening(const GameObject& object) const {
    for (const auto& t : m_tweens) {
        if (t->alive && t->ownerObject.object() == &object && ownersAlive(*t)) return true;
    }
    return false;
}

std::size_t TweenRunner::count() const {
    return static_cast<std::size_t>(
        std::count_if(m_tweens.begin(), m_tweens.end(), [](const auto& t) { return t->alive && ownersAlive(*t); }));
}

void TweenRunner::step(TweenState& s, float dt) {
    if (!s.alive) return;
    if (!ownersAlive(s)) {
        s.alive = false;
        return;
    }
    if (s.started && !(dt > 0.0f)) return;  // paused: nothing moves
    if (dt > 0.0f) s.elapsed += dt;
    const double local = s.elapsed - s.delay;
    if (local < -kTimeEpsilon) return;
    if (!s.started) {
        s.started = true;
        if (s.capture) s.capture();
    }
    const double duration = s.duration;
    for (int guard = 0; guard < kMaxPassesPerStep; ++guard) {
        const double passTime = local - s.passes * duration;
        const bool passDone = duration <= 0.0 || passTime >= duration - kTimeEpsilon;
        const float p = passDone ? 1.0f : static_cast<float>(std::max(0.0, passTime) / duration);
        const float e = eased(s, p);
        const bool backwards = s.loop == TweenLoop::PingPong && s.passes % 2 == 1;
        const float reported = s.apply ? s.apply(backwards ? 1.0f - e : e) : e;
        if (s.onUpdate) s.onUpdate(reported);
        if (!s.alive || !passDone) return;  // a callback may cancel
        ++s.passes;
        if (s.plays != Tween::kForever && s.passes >= s.plays) {
            s.alive = false;
            if (s.onComplete) s.onComplete();
            return;
        }
        // Show the end of a pass for a frame unless time already runs into the next one.
        if (duration <= 0.0 || local - s.passes * duration <= kTimeEpsilon) return;
    }
}

void TweenRunner::tick(float dt, float unscaledDt) {
    // Tweens added by callbacks during this tick take their first step next frame.
    const std::size_t n = m_tweens.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::shared_ptr<TweenState> t = m_tweens[i];  // callbacks may add tweens (and grow the vector)
        step(*t, t->unscaledTime ? unscaledDt : dt);
    }
    m_tweens.erase(std::remove_if(m_tweens.begin(), m_tweens.end(), [](const auto& t) { return !t->alive; }),
                   m_tweens.end());
}

}  // namespace engine
