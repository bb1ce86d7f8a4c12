#pragma once
// Tweens: a value moved from where it is to a target over a duration, on game time, with an easing
// curve, an optional delay, repeats, a per-step callback and a completion callback.
//
//   Tween::move(go, target, 0.5f).setEase(Ease::SineOut).setDelay(0.2f).onComplete([] { ... });
//
// A tween starts by itself; its start value is read when the delay is over, so a tween queued
// behind another (by delay) starts from where the first one left the object. A tween bound to an
// object (every transform tween is bound to its object) holds a weak reference and simply stops,
// without onComplete, once that object is destroyed. Several tweens on one object run side by side;
// if two drive the same property the one created later wins each frame.
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class GameObject;

// How a tween that plays more than once starts each new pass.
enum class TweenLoop {
    Restart,   // jumps back to the start value
    PingPong,  // runs back to the start value, then forward again
};

namespace detail {
// The runner's record of one tween; reached through a Tween handle.
struct TweenState {
    std::vector<RefBase> owners;    // objects the tween dies with; none: lives until done or cancelled
    RefBase ownerObject;            // the GameObject of the first owner (isTweening / cancelAll)
    std::function<void()> capture;  // reads the start value
    std::function<float(float)>
        apply;  // writes the value at fraction f (0 start .. 1 target); returns what onUpdate gets
    Ease ease = kDefaultEase;
    std::function<float(float)> customEase;
    float duration = 0.0f;  // seconds per pass
    float delay = 0.0f;     // seconds before the first pass
    int plays = 1;          // passes in all; Tween::kForever repeats until cancelled
    TweenLoop loop = TweenLoop::Restart;
    bool unscaledTime = false;
    std::function<void(float)> onUpdate;
    std::function<void()> onComplete;
    double elapsed = 0.0;  // seconds since creation, delay included
    int passes = 0;        // passes completed
    bool started = false;  // start value read
    bool alive = true;
};
}  // namespace detail

class Tween {
public:
    static constexpr int kForever = -1;  // setLoops: repeat until cancelled

    // An empty handle: every setting and query does nothing.
    Tween() = default;

    // ---- Transform tweens (bound to the object). Null objects log and give an empty handle. ----
    // World position (exactly the target on a root object; under a parent its matrix may round the last bit).
    static Tween move(GameObject& object, const glm::vec3& worldTarget, float seconds);
    static Tween move(GameObject* object, const glm::vec3& worldTarget, float seconds);
    // Local position (relative to the parent).
    static Tween moveLocal(GameObject& object, const glm::vec3& localTarget, float seconds);
    static Tween moveLocal(GameObject* object, const glm::vec3& localTarget, float seconds);
    // Local scale.
    static Tween scale(GameObject& object, const glm::vec3& target, float seconds);
    static Tween scale(GameObject* object, const glm::vec3& target, float seconds);
    // World rotation to Euler degrees; each angle goes linearly from the current world angle (0..360)
    // to the target, so a target of (0, 720, 0) spins twice.
    static Tween rotate(GameObject& object, const glm::vec3& worldEulerTarget, float seconds);
    static Tween rotate(GameObject* object, const glm::vec3& worldEulerTarget, float seconds);
    // The same on the local rotation.
    static Tween rotateLocal(GameObject& object, const glm::vec3& localEulerTarget, float seconds);
    static Tween rotateLocal(GameObject* object, const glm::vec3& localEulerTarget, float seconds);
    // Turns by `degrees` about a local axis, relative to the rotation at the start.
    static Tween rotateAround(GameObject& object, const glm::vec3& localAxis, float degrees, float seconds);

    // ---- Value tweens through callbacks (bound to `owner` when given: a GameObject or component) ----
    // Any float property: reads the start with get, writes with set.
    static Tween value(Object* owner, std::function<float()> get, std::function<void(float)> set, float target,
                       float seconds);
    // An alpha 0..1 (targets outside are clamped with a log line).
    static Tween opacity(Object* owner, std::function<float()> get, std::function<void(float)> set, float target,
                         float seconds);
    // Any vector property (colours, anchored positions).
    static Tween vector(Object* owner, std::function<glm::vec3()> get, std::function<void(const glm::vec3&)> set,
                        const glm::vec3& target, float seconds);
    // A number from -> to, reported to onUpdate each step (counters, score roll-ups).
    static Tween number(float from, float to, float seconds, Object* owner = nullptr);

    // ---- Settings (chainable; meant right after creation) ----
    Tween& setEase(Ease ease);
    // A custom curve: progress 0..1 in, eased progress out (should give 0 at 0 and 1 at 1).
    Tween& setEase(std::function<float(float)> curve);
    // Seconds of game time before the tween starts (and reads its start value).
    Tween& setDelay(float seconds);
    // Plays the tween `plays` times in all (kForever: until cancelled); onComplete after the last.
    Tween& setLoops(int plays, TweenLoop mode = TweenLoop::Restart);
    // Runs on real time, so it keeps going while the game is paused (time scale 0), as pause menus do.
    Tween& setUnscaledTime(bool on = true);
    // Called every step with the value (value/number tweens) or the eased fraction 0..1 (others).
    Tween& onUpdate(std::function<void(float)> fn);
    // Called once, when the last pass reaches its target (never after cancel or owner destroyed).
    Tween& onComplete(std::function<void()> fn);
    // Ties the tween's life to an object (GameObject or component) besides any it already has.
    Tween& bindTo(const Object& owner);

    // Stops where it is; no onComplete.
    void cancel();
    // Jumps to the end value of the current pass and completes now (onComplete runs).
    void finish();
    // Still running or waiting on its delay.
    bool isActive() const;
    explicit operator bool() const { return isActive(); }

    // Every tween bound to this object (through the object or one of its components).
    static void cancelAll(GameObject& object);
    static bool isTweening(GameObject& object);

private:
    explicit Tween(std::shared_ptr<detail::TweenState> state) : m_state(std::move(state)) {}
    static Tween launch(std::shared_ptr<detail::TweenState> state);
    static Tween transformTween(GameObject* object, float seconds, const char* kind,
                                std::function<void(GameObject&)> capture,
                                std::function<void(GameObject&, float)> apply);

    std::shared_ptr<detail::TweenState> m_state;
};

}  // namespace engine
