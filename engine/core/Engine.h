#pragma once
// The runtime: scenes, time, delayed calls, routines and the hooks through which the engine
// modules (physics, navigation, animation, tweens, input, rendering) join the frame.
//
// One frame, in order (runFrame):
//   1. Time advances by the frame's real delta x time scale; then BeginFrame hooks (input applies
//      the events that arrived since the last frame).
//   2. start() for components that are active and enabled and have not started.
//   3. Fixed steps: while the accumulated game time holds a 0.02 s step (at most kMaxFixedSteps per
//      frame): fixedUpdate() on all, then FixedStep hooks (physics simulates one step and
//      dispatches the contacts and trigger entries it recorded).
//   4. update() on all; then Update hooks (navigation agents, animation, tweens, particles).
//   5. Delayed calls that are due, in due-time order; then routines that are due.
//   6. lateUpdate() on all; then LateUpdate hooks.
//   7. Render hooks (cameras, UI) — skipped by the null renderer.
//   8. End of frame: destroyed objects and components leave (onDestroy), a requested scene load
//      happens, EndOfFrame hooks run, the frame count grows.
// Changes made during a phase (instantiate, destroy, activate) never invalidate the iteration:
// new components join from the next phase that starts them, destroys wait for step 8.
#include "engine/core/Component.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Scene.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

enum class FramePhase { BeginFrame, FixedStep, Update, LateUpdate, Render, EndOfFrame };

using HookId = std::uint64_t;

class Engine {
public:
    static constexpr float kFixedDeltaTime = 0.02f;  // seconds of game time per physics step
    static constexpr int kMaxFixedSteps = 8;         // catch-up cap per frame

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process (one at a time; tests create and drop them).
    static Engine& get();
    static bool exists();

    SceneManager& scenes() { return *m_scenes; }

    // Runs one frame that took `unscaledDeltaSeconds` of real time.
    void runFrame(float unscaledDeltaSeconds);

    // Joins a phase of every frame; lower `order` runs first; its time is charged to `section` in
    // frameStats(). Returns an id for removeHook.
    HookId addHook(FramePhase phase, std::function<void()> fn, int order = 0,
                   FrameSection section = FrameSection::Other);
    void removeHook(HookId id);

    // Time (read through engine::Time).
    float deltaTime() const { return m_inFixedStep ? kFixedDeltaTime : m_deltaTime; }
    float unscaledDeltaTime() const { return m_unscaledDeltaTime; }
    double time() const { return m_time; }
    double unscaledTime() const { return m_unscaledTime; }
    float timeScale() const { return m_timeScale; }
    void setTimeScale(float scale);
    std::uint64_t frameCount() const { return m_frameCount; }
    bool inFixedStep() const { return m_inFixedStep; }

    // Delayed calls. `owner` (a component or object) going away drops the call.
    std::uint64_t schedule(const Object& owner, const InvokeKey& key, std::function<void()> fn, float delay,
                           float interval);
    void cancelScheduled(const Object& owner, const InvokeKey* key);  // null key: all of owner's
    bool isScheduled(const Object& owner, const InvokeKey& key) const;

    // Routines.
    RoutineId startRoutine(Component& owner, Routine routine);
    void stopRoutine(RoutineId id);
    void stopRoutinesOf(const Component& owner);
    std::size_t routineCount() const;

    // Real time per frame and per engine system, for the last frames.
    FrameStats& frameStats() { return m_frameStats; }
    const FrameStats& frameStats() const { return m_frameStats; }

    // Template store of Resources (a scene that never runs the lifecycle).
    Scene& templateScene() { return *m_templates; }

    // State of an engine module that lives as long as this engine (physics world, navigation mesh,
    // tween runner): made on first use with T's default constructor, destroyed with the engine
    // after the scenes are gone (so components may still reach it in onDestroy).
    template <class T>
    T& service() {
        const std::type_index key(typeid(T));
        for (auto& s : m_services) {
            if (s.first == key) return static_cast<ServiceHolder<T>*>(s.second.get())->value;
        }
        auto holder = std::make_unique<ServiceHolder<T>>();
        T* raw = &holder->value;
        m_services.emplace_back(
            key, ServicePtr(holder.release(), [](void* p) { delete static_cast<ServiceHolder<T>*>(p); }));
        return *raw;
    }
    template <class T>
    T* findService() {
        const std::type_index key(typeid(T));
        for (auto& s : m_services) {
            if (s.first == key) return &static_cast<ServiceHolder<T>*>(s.second.get())->value;
        }
        return nullptr;
    }

private:
    template <class T>
    struct ServiceHolder {
        T value;
    };
    using ServicePtr = std::unique_ptr<void, void (*)(void*)>;
    struct Hook {
        HookId id;
        FramePhase phase;
        int order;
        std::function<void()> fn;
        FrameSection section;
    };
    struct Delayed {
        std::uint64_t id;
        double due;
        std::uint64_t seq;
        std::shared_ptr<ObjectLink> owner;  // target turns null when the owner dies
        const Object* ownerPtr;
        InvokeKey key;
        std::function<void()> fn;
        float interval;  // < 0: once
        bool cancelled = false;
    };
    struct RoutineEntry {
        RoutineId id;
        Routine::Handle handle;
        std::shared_ptr<ObjectLink> owner;  // target turns null when the owner dies
        const Component* ownerPtr;
        bool stopped = false;
        bool running = false;
    };
    void runHooks(FramePhase phase);
    void runDelayedCalls();
    void runRoutines();
    void resume(RoutineEntry& entry);

    std::unique_ptr<SceneManager> m_scenes;
    std::vector<std::pair<std::type_index, ServicePtr>> m_services;
    std::unique_ptr<Scene> m_templates;
    std::vector<Hook> m_hooks;
    HookId m_nextHookId = 1;
    FrameStats m_frameStats;

    float m_deltaTime = 0.0f;
    float m_unscaledDeltaTime = 0.0f;
    double m_time = 0.0;
    double m_unscaledTime = 0.0;
    double m_fixedAccumulator = 0.0;
    float m_timeScale = 1.0f;
    std::uint64_t m_frameCount = 0;
    bool m_inFixedStep = false;

    std::vector<std::unique_ptr<Delayed>> m_delayed;
    std::uint64_t m_nextDelayedId = 1;
    std::uint64_t m_delayedSeq = 0;
    std::vector<std::unique_ptr<RoutineEntry>> m_routines;
    RoutineId m_nextRoutineId = 1;
};

}  // namespace engine
