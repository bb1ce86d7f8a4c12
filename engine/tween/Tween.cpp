/*
 * Builds tweens as shared TweenState records and hands them to the engine's TweenRunner. A factory
 * checks its arguments, fills in the record's callbacks and passes it to launch(), which returns a
 * handle to the same record, so chained settings reach a tween that is already registered. Where a
 * start value must be read, capture stores it and apply blends from it, so capture has to run
 * before the first apply. A refused tween gives an empty handle, on which the settings, cancel()
 * and finish() do nothing.
 */
#include "engine/tween/Tween.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenRunner.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

using detail::TweenState;

// A negative, infinite or NaN duration becomes 0 with a warning; the tween is still created, not
// refused.
float checkedSeconds(float seconds, const char* kind) {
    if (std::isfinite(seconds) && seconds >= 0.0f) return seconds;
    logWarn("tween", "{}: duration {} is not >= 0; using 0", kind, seconds);
    return 0.0f;
}

// Records one more object the tween depends on. The first owner that is a GameObject, or a
// component of one, also fills ownerObject; later owners do not replace it while that object
// lives. An owner that is neither leaves it empty for a later bindTo() to fill.
void addOwner(TweenState& s, const Object& owner) {
    s.owners.emplace_back(&owner);
    if (!s.ownerObject.object()) {
        if (const auto* go = dynamic_cast<const GameObject*>(&owner)) {
            s.ownerObject.reset(go);
        } else if (const auto* c = dynamic_cast<const Component*>(&owner)) {
            s.ownerObject.reset(&c->gameObject());
        }
    }
}

}  // namespace

Tween Tween::launch(std::shared_ptr<TweenState> state) {
    if (!Engine::exists()) {
        logWarn("tween", "no engine running; tween ignored");
        return Tween();
    }
    // Must come before the move on the next line, which empties state.
    Engine::get().service<TweenRunner>().add(state);
    return Tween(std::move(state));
}

// Shared base of the transform tweens. The given callbacks are wrapped so that they look the
// object up through a Ref on each call and are skipped once it is gone, so they never touch a
// destroyed object.
Tween Tween::transformTween(GameObject* object, float seconds, const char* kind,
                            std::function<void(GameObject&)> capture, std::function<void(GameObject&, float)> apply) {
    if (!object) {
        logWarn("tween", "{}: no object to tween; ignored", kind);
        return Tween();
    }
    auto s = std::make_shared<TweenState>();
    addOwner(*s, *object);
    s->duration = checkedSeconds(seconds, kind);
    Ref<GameObject> target(object);
    s->capture = [target, capture = std::move(capture)] {
        if (GameObject* go = target.get()) capture(*go);
    };
    s->apply = [target, apply = std::move(apply)](float f) {
        if (GameObject* go = target.get()) apply(*go, f);
        // Transform tweens report the fraction they were given, since a position or rotation does
        // not fit the single float onUpdate takes.
        return f;
    };
    return launch(std::move(s));
}

Tween Tween::move(GameObject& object, const glm::vec3& worldTarget, float seconds) {
    return move(&object, worldTarget, seconds);
}

Tween Tween::move(GameObject* object, const glm::vec3& worldTarget, float seconds) {
    // The start value lives on the heap because capture and apply are separate closures: one
    // writes it, the other reads it. Held by value, apply would keep its own copy and always start
    // from zero. The other factories that read a start value do the same.
    auto from = std::make_shared<glm::vec3>(0.0f);
    return transformTween(
        object, seconds, "move", [from](GameObject& go) { *from = go.transform().position(); },
        [from, worldTarget](GameObject& go, float f) { go.transform().setPosition(glm::mix(*from, worldTarget, f)); });
}

Tween Tween::moveLocal(GameObject& object, const glm::vec3& localTarget, float seconds) {
    return moveLocal(&object, localTarget, seconds);
}

Tween Tween::moveLocal(GameObject* object, const glm::vec3& localTarget, float seconds) {
    auto from = std::make_shared<glm::vec3>(0.0f);
    return transformTween(
        object, seconds, "moveLocal", [from](GameObject& go) { *from = go.transform().localPosition(); },
        [from, localTarget](GameObject& go, float f) {
            go.transform().setLocalPosition(glm::mix(*from, localTarget, f));
        });
}

Tween Tween::scale(GameObject& object, const glm::vec3& target, float seconds) {
    return scale(&object, target, seconds);
}

Tween Tween::scale(GameObject* object, const glm::vec3& target, float seconds) {
    auto from = std::make_shared<glm::vec3>(1.0f);
    return transformTween(
        object, seconds, "scale", [from](GameObject& go) { *from = go.transform().localScale(); },
        [from, target](GameObject& go, float f) { go.transform().setLocalScale(glm::mix(*from, target, f)); });
}

Tween Tween::rotate(GameObject& object, const glm::vec3& worldEulerTarget, float seconds) {
    return rotate(&object, worldEulerTarget, seconds);
}

// Blends each Euler angle on its own and does not look for the shortest way round: from 350 to 10
// degrees the halfway point is 180, not 0.
Tween Tween::rotate(GameObject* object, const glm::vec3& worldEulerTarget, float seconds) {
    auto from = std::make_shared<glm::vec3>(0.0f);
    return transformTween(
        object, seconds, "rotate", [from](GameObject& go) { *from = go.transform().eulerAngles(); },
        [from, worldEulerTarget](GameObject& go, float f) {
            go.transform().setEulerAngles(glm::mix(*from, worldEulerTarget, f));
        });
}

Tween Tween::rotateLocal(GameObject& object, const glm::vec3& localEulerTarget, float seconds) {
    return rotateLocal(&object, localEulerTarget, seconds);
}

Tween Tween::rotateLocal(GameObject* object, const glm::vec3& localEulerTarget, float seconds) {
    auto from = std::make_shared<glm::vec3>(0.0f);
    return transformTween(
        object, seconds, "rotateLocal", [from](GameObject& go) { *from = go.transform().localEulerAngles(); },
        [from, localEulerTarget](GameObject& go, float f) {
            go.transform().setLocalEulerAngles(glm::mix(*from, localEulerTarget, f));
        });
}

Tween Tween::rotateAround(GameObject& object, const glm::vec3& localAxis, float degrees, float seconds) {
    const float len = glm::length(localAxis);
    // A near-zero axis has no usable direction, and dividing by its length would give huge or NaN
    // components.
    if (!std::isfinite(len) || len < 1e-6f || !std::isfinite(degrees)) {
        logWarn("tween", "rotateAround: axis length {} / {} degrees is not usable; ignored", len, degrees);
        return Tween();
    }
    const glm::vec3 axis = localAxis / len;
    auto from = std::make_shared<glm::quat>(1.0f, 0.0f, 0.0f, 0.0f);
    return transformTween(
        &object, seconds, "rotateAround", [from](GameObject& go) { *from = go.transform().localRotation(); },
        [from, axis, degrees](GameObject& go, float f) {
            // Scaling the angle, rather than blending two quaternions, keeps turns beyond 180
            // degrees intact: 720 degrees at f = 0.25 is a half turn. Multiplying on the right
            // applies the turn about the object's own axis as it stood at the start.
            go.transform().setLocalRotation(*from * glm::angleAxis(glm::radians(degrees * f), axis));
        });
}

Tween Tween::value(Object* owner, std::function<float()> get, std::function<void(float)> set, float target,
                   float seconds) {
    // Calling an empty std::function throws, so both callbacks are checked here, before the tween
    // can run.
    if (!get || !set || !std::isfinite(target)) {
        logWarn("tween", "value: needs a getter, a setter and a finite target ({}); ignored", target);
        return Tween();
    }
    auto s = std::make_shared<TweenState>();
    if (owner) addOwner(*s, *owner);
    s->duration = checkedSeconds(seconds, "value");
    auto from = std::make_shared<float>(0.0f);
    s->capture = [from, get = std::move(get)] { *from = get(); };
    s->apply = [from, set = std::move(set), target](float f) {
        // With finite values this form gives exactly the target at f = 1, where from + (target -
        // from) * f could be off by rounding.
        const float v = *from * (1.0f - f) + target * f;
        set(v);
        // Reports the value itself, so onUpdate gets the number written and not the fraction.
        return v;
    };
    return launch(std::move(s));
}

Tween Tween::opacity(Object* owner, std::function<float()> get, std::function<void(float)> set, float target,
                     float seconds) {
    // The finite test keeps infinity from being clamped to 1; a target that is not finite goes on
    // unchanged and is refused by value().
    if (std::isfinite(target) && (target < 0.0f || target > 1.0f)) {
        const float clamped = std::clamp(target, 0.0f, 1.0f);
        logWarn("tween", "opacity: target {} is outside 0..1; using {}", target, clamped);
        target = clamped;
    }
    return value(owner, std::move(get), std::move(set), target, seconds);
}

Tween Tween::vector(Object* owner, std::function<glm::vec3()> get, std::function<void(const glm::vec3&)> set,
                    const glm::vec3& target, float seconds) {
    if (!get || !set) {
        logWarn("tween", "vector: needs a getter and a setter; ignored");
        return Tween();
    }
    auto s = std::make_shared<TweenState>();
    if (owner) addOwner(*s, *owner);
    s->duration = checkedSeconds(seconds, "vector");
    auto from = std::make_shared<glm::vec3>(0.0f);
    s->capture = [from, get = std::move(get)] { *from = get(); };
    s->apply = [from, set = std::move(set), target](float f) {
        set(glm::mix(*from, target, f));
        return f;
    };
    return launch(std::move(s));
}

// Both ends are given, so there is no capture step and nothing is written anywhere: the number
// leaves only as apply's return value. From 100 to 300, f = 0.5 reports 200.
Tween Tween::number(float from, float to, float seconds, Object* owner) {
    if (!std::isfinite(from) || !std::isfinite(to)) {
        logWarn("tween", "number: {} -> {} is not finite; ignored", from, to);
        return Tween();
    }
    auto s = std::make_shared<TweenState>();
    if (owner) addOwner(*s, *owner);
    s->duration = checkedSeconds(seconds, "number");
    s->apply = [from, to](float f) { return from * (1.0f - f) + to * f; };
    return launch(std::move(s));
}

Tween& Tween::setEase(Ease ease) {
    if (m_state) {
        m_state->ease = ease;
        // Drops a custom curve set earlier, so the latest setEase() call decides.
        m_state->customEase = nullptr;
    }
    return *this;
}

Tween& Tween::setEase(std::function<float(float)> curve) {
    if (m_state) m_state->customEase = std::move(curve);
    return *this;
}

Tween& Tween::setDelay(float seconds) {
    if (!m_state) return *this;
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        logWarn("tween", "delay {} is not >= 0; using 0", seconds);
        seconds = 0.0f;
    }
    m_state->delay = seconds;
    return *this;
}

Tween& Tween::setLoops(int plays, TweenLoop mode) {
    if (!m_state) return *this;
    // kForever is -1 and must pass this check; 0 or -5 is turned into a single play.
    if (plays < 1 && plays != kForever) {
        logWarn("tween", "loop count {} is not >= 1 (or kForever); playing once", plays);
        plays = 1;
    }
    m_state->plays = plays;
    m_state->loop = mode;
    return *this;
}

Tween& Tween::setUnscaledTime(bool on) {
    if (m_state) m_state->unscaledTime = on;
    return *this;
}

Tween& Tween::onUpdate(std::function<void(float)> fn) {
    if (m_state) m_state->onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
    if (m_state) m_state->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::bindTo(const Object& owner) {
    if (m_state) addOwner(*m_state, owner);
    return *this;
}

// Only clears the flag: the property keeps its last value and no callback runs here.
void Tween::cancel() {
    if (m_state) m_state->alive = false;
}

// Completes the tween at once, even during its delay or when it repeats forever; the passes still
// to come are skipped.
void Tween::finish() {
    if (!isActive()) return;
    TweenState& s = *m_state;
    // If any owner is gone the tween ends silently, with no write and no callbacks.
    for (const RefBase& o : s.owners) {
        if (!o.object()) {
            s.alive = false;
            return;
        }
    }
    // A tween still in its delay has not read its start value. rotateAround, for one, builds its
    // end rotation from it and would otherwise turn from the identity rotation.
    if (!s.started) {
        s.started = true;
        if (s.capture) s.capture();
    }
    // passes counts completed passes, so an odd count in PingPong means the current pass is
    // heading back to the start. With passes = 1 the end is fraction 0; with passes = 2 it is 1.
    const bool backwards = s.loop == TweenLoop::PingPong && s.passes % 2 == 1;
    const float reported = s.apply ? s.apply(backwards ? 0.0f : 1.0f) : 0.0f;
    // Cleared before the callbacks run, so a finish() called from inside one returns at once and
    // onComplete cannot run twice.
    s.alive = false;
    if (s.onUpdate) s.onUpdate(reported);
    if (s.onComplete) s.onComplete();
}

bool Tween::isActive() const { return m_state && m_state->alive; }

void Tween::cancelAll(GameObject& object) {
    // With no engine or no runner the pointer is null and there is nothing to cancel.
    if (TweenRunner* r = Engine::exists() ? Engine::get().findService<TweenRunner>() : nullptr) r->cancelAll(object);
}

bool Tween::isTweening(GameObject& object) {
    const TweenRunner* r = Engine::exists() ? Engine::get().findService<TweenRunner>() : nullptr;
    return r && r->isTweening(object);
}

}  // namespace engine
