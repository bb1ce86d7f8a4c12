#include "engine/anim/AnimationSystem.h"

#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

AnimationSystem::AnimationSystem() {
    m_hook = Engine::get().addHook(
        FramePhase::Update, [this] { tick(Time::deltaTime()); }, kHookOrder, FrameSection::Animation);
}

AnimationSystem::~AnimationSystem() {
    if (Engine::exists()) Engine::get().removeHook(m_hook);
}

void AnimationSystem::add(Animated* a) {
    if (!a || std::find(m_members.begin(), m_members.end(), a) != m_members.end()) return;
    m_members.push_back(a);
}

void AnimationSystem::remove(Animated* a) {
    auto it = std::find(m_members.begin(), m_members.end(), a);
    if (it == m_members.end()) return;
    if (m_ticking) {
        *it = nullptr;
    } else {
        m_members.erase(it);
    }
}

std::size_t AnimationSystem::count() const {
    return static_cast<std::size_t>(std::count_if(m_members.begin(), m_members.end(), [](Animated* a) { return a; }));
}

void AnimationSystem::tick(float dt) {
    m_ticking = true;
    // Members added during the tick (an event enabling another player) start next frame.
    const std::size_t n = m_members.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (Animated* a = m_members[i]) a->tickAnimation(dt);
    }
    m_ticking = false;
    m_members.erase(std::remove(m_members.begin(), m_members.end(), nullptr), m_members.end());
}

}  // namespace engine
