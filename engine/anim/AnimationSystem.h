#pragma once
// Runs every enabled ClipPlayer and StateMachine once per frame, in the Update phase after all
// components' update() (so parameters and plays set there show this frame), on game time: a time
// scale of 0 holds every animation. Reached as Engine::get().service<AnimationSystem>().
//
// Detail by distance: while the game names a centre each frame (the player), members farther than
// nearRadius from it are posed every 2nd frame and those beyond farRadius every 4th, with the game
// time in between added up (clips, fades and events run exactly as at full rate, only the pose
// shows less often). Without a centre every member is posed every frame.
#include "engine/core/Engine.h"

#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Transform;

// An animation component that the system ticks; ClipPlayer and StateMachine implement it.
class Animated {
public:
    virtual ~Animated() = default;
    // Advances by dt seconds of game time and writes the pose.
    virtual void tickAnimation(float dt) = 0;
    // Where the animated object stands, for detail by distance (null: always full rate).
    virtual const Transform* animatedTransform() const { return nullptr; }
};

class AnimationSystem {
public:
    // Joins the frame's Update phase, before tweens (so a tween can move a part on top of a pose).
    static constexpr int kHookOrder = 0;

    AnimationSystem();
    ~AnimationSystem();
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    // Components join while active and enabled (onEnable) and leave in onDisable.
    void add(Animated* a);
    void remove(Animated* a);
    std::size_t count() const;
    // One frame of every member (the Update hook calls this with Time::deltaTime()).
    void tick(float dt);

    // The centre for detail by distance, valid for this frame and the next (call it every frame).
    void setDetailCentre(const glm::vec3& centre);
    // Metres from the centre beyond which members are posed every 2nd / every 4th frame.
    void setDetailRadii(float nearRadius, float farRadius);
    // Members posed in the last tick (the rest waited their turn).
    std::size_t posedLastTick() const { return m_posed; }

private:
    struct Member {
        Animated* anim = nullptr;  // null = left during a tick, compacted after it
        float pending = 0.0f;      // game time not yet handed to it (waiting its turn)
    };
    std::vector<Member> m_members;
    glm::vec3 m_centre{0.0f};
    std::uint64_t m_centreFrame = 0;
    bool m_hasCentre = false;
    float m_nearRadius = 40.0f;
    float m_farRadius = 100.0f;
    std::size_t m_posed = 0;
    bool m_ticking = false;
    HookId m_hook = 0;
};

}  // namespace engine
