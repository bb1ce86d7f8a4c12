/*
 * Ticks the registered animation components from an engine Update hook and poses distant ones less
 * often. Each member carries the game time it is owed; a tick adds dt to it and hands over the
 * whole sum when the member's turn comes. Ticking a member can lead back into add() or remove(),
 * so the list is never shortened until the loop has ended.
 */
#include "engine/anim/AnimationSystem.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace engine {

AnimationSystem::AnimationSystem() {
    m_hook = Engine::get().addHook(
        FramePhase::Update, [this] { tick(Time::deltaTime()); }, kHookOrder, FrameSection::Animation);
}

AnimationSystem::~AnimationSystem() {
    // The hook captures this, so it must be removed before the object goes, unless the engine
    // itself is already gone.
    if (Engine::exists()) Engine::get().removeHook(m_hook);
}

namespace {
auto findMember(auto& members, const Animated* a) {
    return std::find_if(members.begin(), members.end(), [a](const auto& m) { return m.anim == a; });
}
}  // namespace

void AnimationSystem::add(Animated* a) {
    // Refusing duplicates keeps a component from being advanced twice in one frame.
    if (!a || findMember(m_members, a) != m_members.end()) return;
    m_members.push_back({a, 0.0f});
}

void AnimationSystem::remove(Animated* a) {
    auto it = findMember(m_members, a);
    if (it == m_members.end()) return;
    if (m_ticking) {
        // Erasing here would shift the entries under the index loop in tick().
        it->anim = nullptr;
    } else {
        m_members.erase(it);
    }
}

std::size_t AnimationSystem::count() const {
    return static_cast<std::size_t>(
        std::count_if(m_members.begin(), m_members.end(), [](const Member& m) { return m.anim; }));
}

void AnimationSystem::setDetailCentre(const glm::vec3& centre) {
    m_centre = centre;
    m_centreFrame = Time::frameCount();
    m_hasCentre = true;
}

void AnimationSystem::setDetailRadii(float nearRadius, float farRadius) {
    m_nearRadius = std::max(0.0f, nearRadius);
    // The far radius can't fall below the near one: (50, 20) becomes 50 and 50, which leaves no
    // every-2nd-frame band.
    m_farRadius = std::max(m_nearRadius, farRadius);
}

void AnimationSystem::tick(float dt) {
    m_ticking = true;
    m_posed = 0;
    const std::uint64_t frame = Time::frameCount();
    // A centre set in frame 10 counts in frames 10 and 11, so it may be set before or after the
    // tick. Once it is older, everyone is back at full rate.
    const bool byDistance = m_hasCentre && frame - m_centreFrame <= 1;
    const float near2 = m_nearRadius * m_nearRadius;
    const float far2 = m_farRadius * m_farRadius;
    // Members added during the tick (an event enabling another player) start next frame.
    const std::size_t n = m_members.size();
    for (std::size_t i = 0; i < n; ++i) {
        Member& m = m_members[i];
        if (!m.anim) continue;
        m.pending += dt;
        if (byDistance) {
            if (const Transform* t = m.anim->animatedTransform()) {
                const glm::vec3 d = t->position() - m_centre;
                const float d2 = glm::dot(d, d);
                // Compares squared distances to avoid a square root. With radii 40 and 100, a
                // member 60 m away has 3600 > 1600 and gets 2; one 120 m away has 14400 > 10000
                // and gets 4.
                const std::uint64_t every = d2 > far2 ? 4 : d2 > near2 ? 2 : 1;
                // Staggered by place in the list, so each frame poses a share of the far ones.
                if ((frame + i) % every != 0) continue;
            }
        }
        // Copied and cleared before the call, because tickAnimation() may add a member, reallocate
        // the list and leave m dangling.
        const float step = m.pending;
        m.pending = 0.0f;
        ++m_posed;
        m.anim->tickAnimation(step);  // may remove members (set to null, compacted below)
    }
    m_ticking = false;
    m_members.erase(std::remove_if(m_members.begin(), m_members.end(), [](const Member& m) { return !m.anim; }),
                    m_members.end());
}

}  // namespace engine
