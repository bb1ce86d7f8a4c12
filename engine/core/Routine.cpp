/*
 * Manages ownership of coroutine frames and records in a waiting routine's promise when it may run
 * again.
 */
#include "engine/core/Routine.h"

#include "engine/core/Engine.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (m_handle) m_handle.destroy();
        m_handle = other.m_handle;
        // Without this both objects would destroy the same frame.
        other.m_handle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle) m_handle.destroy();
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    // Set by both kinds of wait, since a routine may alternate between them.
    p.waitingForTime = true;
    p.resumeAtTime = Engine::get().time() + static_cast<double>(seconds);
}

void WaitFrame::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.waitingForTime = false;
    p.resumeAtFrame = Engine::get().frameCount() + 1;
}

}  // namespace engine
