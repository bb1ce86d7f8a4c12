/*
 * Keeps onEnable and onDisable paired as the enabled flag changes, and hands delayed calls and
 * routines to the Engine, passing the component along as their owner. The Engine does the
 * scheduling; no timers are kept here.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <fmt/format.h>

namespace engine {

// Owner and lifecycle flags keep their defaults, so a copy begins unowned, not awoken and not
// started, whatever state the source is in.
Component::Component(const Component& other) : Object(other), m_enabled(other.m_enabled) {}

Component::~Component() = default;

void Component::reflect(FieldVisitor& visitor) { visitor.field("enabled", m_enabled); }

std::string Component::consoleValue() const {
    return fmt::format("{}/{}", m_owner ? m_owner->name() : std::string("?"), typeName());
}

Transform& Component::transform() const { return m_owner->transform(); }

const std::string& Component::name() const { return m_owner->name(); }

bool Component::isActiveAndEnabled() const { return m_enabled && m_owner && m_owner->activeInHierarchy(); }

void Component::setEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    // Stored before the checks below, so the flag is remembered even when no callback may run yet.
    m_enabled = enabled;
    if (!m_owner || m_destroyPending) return;
    Scene& scene = m_owner->scene();
    if (!scene.runsLifecycle() || !m_awoken) return;
    if (enabled && m_owner->activeInHierarchy() && !m_enabledNotified) {
        // Changed before the callback, so a setEnabled call made inside onEnable sees the current
        // state.
        m_enabledNotified = true;
        onEnable();
        // start is queued, not called here; re-enabling a started component skips this.
        if (!m_started) scene.m_pendingStart.push_back(this);
    } else if (!enabled && m_enabledNotified) {
        m_enabledNotified = false;
        onDisable();
    }
}

void Component::scheduleInvoke(const InvokeKey& key, std::function<void()> fn, float delay, float interval) {
    Engine::get().schedule(*this, key, std::move(fn), delay, interval);
}

void Component::invokeLater(std::function<void()> fn, float delaySeconds) {
    // The default key carries type void, which no member-function key has.
    Engine::get().schedule(*this, InvokeKey{}, std::move(fn), delaySeconds, -1.0f);
}

void Component::cancelAllInvokes() { Engine::get().cancelScheduled(*this, nullptr); }

void Component::cancelInvoke(const InvokeKey& key) { Engine::get().cancelScheduled(*this, &key); }

bool Component::isInvoking(const InvokeKey& key) const { return Engine::get().isScheduled(*this, key); }

RoutineId Component::startRoutine(Routine routine) { return Engine::get().startRoutine(*this, std::move(routine)); }

void Component::stopRoutine(RoutineId id) { Engine::get().stopRoutine(id); }

void Component::stopAllRoutines() { Engine::get().stopRoutinesOf(*this); }

}  // namespace engine
