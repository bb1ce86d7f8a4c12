#pragma once
// The grazing of a forest animal or young dinosaur: it ambles to a point near its home, stops to
// graze a few seconds, and picks another, driving its own rigid body. Once it has been hit (its
// tag is no longer its kind) it stops for good and may tumble, and a few seconds later it has fled
// (its object is switched off), so the herd's fallen never block the way to the rest.
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>

class ForestWander : public engine::Component {
    ENGINE_COMPONENT(ForestWander)
public:
    glm::vec3 Home{0.0f};     // where it grazes around (world, y ignored)
    float Radius = 10.0f;     // units from Home it may go
    float Speed = 1.5f;       // units per second while walking
    float GrazeMin = 2.0f;    // seconds it stands still between walks, at least
    float GrazeMax = 5.0f;    // and at most
    std::uint32_t Seed = 1u;  // the same seed, the same walk
    std::string Kind;         // its tag while it has not been hit
    float GoneAfter = 4.0f;   // seconds after a hit until it has fled out of the level (0: stays)

    // start: remembers the kind and begins with a graze.
    void start() override;
    // fixedUpdate: walks towards the current point or grazes; stops once hit.
    void fixedUpdate() override;
    void reflect(engine::FieldVisitor& v) override;

private:
    float next();
    void pickTarget();
    // Walking or grazing, with the model's walk or idle clip when it has them.
    void setWalking(bool walking);

    glm::vec3 m_target{0.0f};
    float m_graze = 0.0f;  // seconds of grazing left
    bool m_walking = false;
    bool m_done = false;
    float m_sinceHit = 0.0f;  // seconds
    std::uint32_t m_state = 0u;
    engine::Ref<engine::ClipPlayer> m_clips;
};
