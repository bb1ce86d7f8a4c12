/*
 * Runs the game frame by frame: runFrame advances the clocks, then takes the live scenes, the
 * hooks, the delayed calls and the routines through their phases in a fixed order. Callbacks may
 * add, cancel or stop entries while these lists are being walked, so removal only marks an entry
 * and a later sweep in the frame erases it. Delayed calls and routines keep a link to their owner,
 * which is checked before they run, so they end with it.
 */
#include "engine/core/Engine.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cassert>

namespace engine {
namespace {

// Set first in the constructor and cleared last in the destructor body, so code that runs while
// scenes and services are built or torn down can still call get().
Engine* g_engine = nullptr;
// Absorbs rounding in summed times: a call due at 1.0 still runs when m_time has only reached
// 0.9999999995.
constexpr double kTimeEpsilon = 1e-9;

bool alive(const std::shared_ptr<ObjectLink>& link) { return link && link->target != nullptr; }

}  // namespace

Engine::Engine() {
    assert(!g_engine && "one Engine at a time");
    g_engine = this;
    m_scenes = std::make_unique<SceneManager>();
    m_templates = std::make_unique<Scene>("Templates", -1, false);
}

Engine::~Engine() {
    m_scenes.reset();
    m_templates.reset();
    // Newest first: a later service may depend on an earlier one.
    while (!m_services.empty()) m_services.pop_back();
    // A waiting routine owns a suspended coroutine frame, which only an explicit destroy frees.
    // Finished or stopped entries already have a null handle.
    for (auto& r : m_routines) {
        if (r->handle) r->handle.destroy();
    }
    m_routines.clear();
    m_delayed.clear();
    g_engine = nullptr;
}

Engine& Engine::get() {
    assert(g_engine && "no Engine");
    return *g_engine;
}

bool Engine::exists() { return g_engine != nullptr; }

void Engine::setTimeScale(float scale) {
    // Written as a negated >= so that NaN is refused too. Zero is accepted: game time stands still
    // while unscaled time goes on.
    if (!(scale >= 0.0f)) {
        logWarn("time", "ignoring time scale {} (must be >= 0), keeping {}", scale, m_timeScale);
        return;
    }
    m_timeScale = scale;
}

HookId Engine::addHook(FramePhase phase, std::function<void()> fn, int order, FrameSection section) {
    const HookId id = m_nextHookId++;
    Hook hook{id, phase, order, std::move(fn), section};
    // upper_bound places the hook after those with an equal phase and order, so equals run in the
    // order they were added.
    auto at = std::upper_bound(m_hooks.begin(), m_hooks.end(), hook, [](const Hook& a, const Hook& b) {
        return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
    });
    m_hooks.insert(at, std::move(hook));
    return id;
}

void Engine::removeHook(HookId id) {
    for (Hook& h : m_hooks) {
        // Erasing here would shift the indexes runHooks is walking. An empty fn is skipped at
        // once, and runFrame erases it at the end of the frame.
        if (h.id == id) h.fn = nullptr;  // removed after the current pass
    }
}

void Engine::runHooks(FramePhase phase) {
    for (std::size_t i = 0; i < m_hooks.size(); ++i) {
        if (m_hooks[i].phase != phase || !m_hooks[i].fn) continue;
        auto fn = m_hooks[i].fn;  // a hook may add or remove hooks
        m_frameStats.push(m_hooks[i].section);
        fn();
        m_frameStats.pop();
    }
}

void Engine::runFrame(float unscaledDeltaSeconds) {
    // Negative and NaN deltas count as zero, since a NaN would stick in the running sums for good.
    if (!(unscaledDeltaSeconds >= 0.0f)) unscaledDeltaSeconds = 0.0f;
    m_unscaledDeltaTime = unscaledDeltaSeconds;
    m_deltaTime = unscaledDeltaSeconds * m_timeScale;
    m_unscaledTime += unscaledDeltaSeconds;
    m_time += m_deltaTime;
    const Scene& active = m_scenes->activeScene();
    m_frameStats.beginFrame(m_frameCount, active.buildIndex(), active.name());

    runHooks(FramePhase::BeginFrame);
    m_frameStats.push(FrameSection::Scripts);
    for (Scene* s : m_scenes->liveScenes()) s->runStarts();
    m_frameStats.pop();

    m_fixedAccumulator += m_deltaTime;
    int steps = 0;
    // A 0.05 s delta on an empty accumulator gives two steps and leaves about 0.01 s for the next
    // frame.
    while (m_fixedAccumulator + kTimeEpsilon >= kFixedDeltaTime && steps < kMaxFixedSteps) {
        m_fixedAccumulator -= kFixedDeltaTime;
        m_inFixedStep = true;
        m_frameStats.push(FrameSection::Scripts);
        for (Scene* s : m_scenes->liveScenes()) s->runFixedUpdates();
        m_frameStats.pop();
        runHooks(FramePhase::FixedStep);
        m_inFixedStep = false;
        ++steps;
    }
    // Drops the backlog after a long frame, so that slow physics can't make each following frame
    // slower. With 0.5 s accumulated, 8 steps use 0.16 s and the remaining 0.34 s is cut to 0.02
    // s.
    if (steps == kMaxFixedSteps) m_fixedAccumulator = std::min<double>(m_fixedAccumulator, kFixedDeltaTime);
    // The epsilon can let a step take slightly more time than was there.
    if (m_fixedAccumulator < 0.0) m_fixedAccumulator = 0.0;

    m_frameStats.push(FrameSection::Scripts);
    // Second pass, for components that appeared during the fixed steps: they get start() before
    // their first update().
    for (Scene* s : m_scenes->liveScenes()) s->runStarts();
    for (Scene* s : m_scenes->liveScenes()) s->runUpdates();
    m_frameStats.pop();
    runHooks(FramePhase::Update);
    m_frameStats.push(FrameSection::Scripts);
    runDelayedCalls();
    runRoutines();
    for (Scene* s : m_scenes->liveScenes()) s->runLateUpdates();
    m_frameStats.pop();
    runHooks(FramePhase::LateUpdate);
    runHooks(FramePhase::Render);

    m_frameStats.push(FrameSection::Scripts);
    for (Scene* s : m_scenes->liveScenes()) s->flushDestroyed();
    m_frameStats.pop();
    m_frameStats.push(FrameSection::Loading);
    m_scenes->processPendingLoads();
    m_frameStats.pop();
    runHooks(FramePhase::EndOfFrame);
    m_hooks.erase(std::remove_if(m_hooks.begin(), m_hooks.end(), [](const Hook& h) { return !h.fn; }), m_hooks.end());
    m_frameStats.endFrame();
    ++m_frameCount;
}

std::uint64_t Engine::schedule(const Object& owner, const InvokeKey& key, std::function<void()> fn, float delay,
                               float interval) {
    Delayed d;
    d.id = m_nextDelayedId++;
    // A zero or negative delay means the next runDelayedCalls. Scheduled from inside a delayed
    // call, that is the next frame, because the due list is already collected.
    d.due = m_time + std::max(0.0f, delay);
    d.seq = m_delayedSeq++;
    d.owner = owner.link();
    d.ownerPtr = &owner;
    d.key = key;
    d.fn = std::move(fn);
    d.interval = interval;
    m_delayed.push_back(std::make_unique<Delayed>(std::move(d)));
    return m_delayed.back()->id;
}

void Engine::cancelScheduled(const Object& owner, const InvokeKey* key) {
    for (auto& d : m_delayed) {
        // The address alone is not enough: a new object may sit where a dead owner was. The live
        // link tells them apart.
        if (d->ownerPtr != &owner || !alive(d->owner)) continue;
        // Without a key, engine jobs stay, so cancelling all of an object's calls does not cancel
        // its delayed destroy.
        if (key ? d->key == *key : !d->key.isEngineJob()) d->cancelled = true;
    }
}

bool Engine::isScheduled(const Object& owner, const InvokeKey& key) const {
    for (const auto& d : m_delayed) {
        if (!d->cancelled && d->ownerPtr == &owner && alive(d->owner) && d->key == key) return true;
    }
    return false;
}

void Engine::runDelayedCalls() {
    // Raw pointers stay valid while callbacks schedule more, because growth moves only the
    // unique_ptrs and erasing waits until after the loop.
    std::vector<Delayed*> due;
    for (auto& d : m_delayed) {
        if (!d->cancelled && alive(d->owner) && d->due <= m_time + kTimeEpsilon) due.push_back(d.get());
    }
    std::sort(due.begin(), due.end(),
              [](const Delayed* a, const Delayed* b) { return a->due != b->due ? a->due < b->due : a->seq < b->seq; });
    for (Delayed* d : due) {
        // An earlier call may have cancelled this one or destroyed its owner.
        if (d->cancelled || !alive(d->owner)) continue;
        if (d->interval < 0.0f) {
            // Marked before the call, so isScheduled no longer counts this entry while its
            // function runs.
            d->cancelled = true;
        } else {
            // Advances from the due time, not from now, so repeats don't drift. A late call runs
            // once per frame until it catches up: due 1.0, interval 0.1, time 1.35 runs once and
            // is next due at 1.1. Interval 0 runs every frame.
            d->due += std::max(d->interval, 0.0f);
        }
        auto fn = d->fn;  // the call may schedule more and grow m_delayed
        fn();
    }
    m_delayed.erase(std::remove_if(m_delayed.begin(), m_delayed.end(),
                                   [](const std::unique_ptr<Delayed>& d) { return d->cancelled || !alive(d->owner); }),
                    m_delayed.end());
}

RoutineId Engine::startRoutine(Component& owner, Routine routine) {
    Routine::Handle handle = routine.release();
    if (!handle) return 0;
    if (!owner.gameObject().activeInHierarchy()) {
        logWarn("routine", "not starting a routine on inactive object \"{}\"", owner.gameObject().name());
        handle.destroy();
        return 0;
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = m_nextRoutineId++;
    entry->handle = handle;
    entry->owner = owner.link();
    entry->ownerPtr = &owner;
    RoutineEntry* raw = entry.get();
    // Stored before the first resume, so the body can already be stopped through its owner. The
    // entry's address holds even if the body starts further routines.
    m_routines.push_back(std::move(entry));
    resume(*raw);  // runs up to its first wait, as a call would
    return raw->id;
}

// A coroutine frame must not be destroyed while it executes. While running is set, the stop
// methods only mark the entry, and the frame is destroyed here once the body has suspended.
void Engine::resume(RoutineEntry& entry) {
    entry.running = true;
    entry.handle.resume();
    entry.running = false;
    if (entry.handle.promise().done) entry.stopped = true;
    if (entry.stopped && entry.handle) {
        entry.handle.destroy();
        entry.handle = nullptr;
    }
}

void Engine::stopRoutine(RoutineId id) {
    for (auto& r : m_routines) {
        if (r->id != id || r->stopped) continue;
        r->stopped = true;
        if (!r->running && r->handle) {
            r->handle.destroy();
            r->handle = nullptr;
        }
    }
}

void Engine::stopRoutinesOf(const Component& owner) {
    for (auto& r : m_routines) {
        if (r->ownerPtr != &owner || r->stopped) continue;
        r->stopped = true;
        if (!r->running && r->handle) {
            r->handle.destroy();
            r->handle = nullptr;
        }
    }
}

std::size_t Engine::routineCount() const {
    std::size_t n = 0;
    for (const auto& r : m_routines) n += r->stopped ? 0 : 1;
    return n;
}

void Engine::runRoutines() {
    // The count is taken up front: routines started during this pass have already run to their
    // first wait and are next looked at in the following frame.
    for (std::size_t i = 0, n = m_routines.size(); i < n; ++i) {
        RoutineEntry& r = *m_routines[i];
        if (r.stopped) continue;
        if (!alive(r.owner)) {
            stopRoutine(r.id);
            continue;
        }
        const auto& p = r.handle.promise();
        const bool due = p.waitingForTime ? p.resumeAtTime <= m_time + kTimeEpsilon : p.resumeAtFrame <= m_frameCount;
        if (due) resume(r);
    }
    m_routines.erase(std::remove_if(m_routines.begin(), m_routines.end(),
                                    [](const std::unique_ptr<RoutineEntry>& r) { return r->stopped && !r->running; }),
                     m_routines.end());
}

}  // namespace engine
