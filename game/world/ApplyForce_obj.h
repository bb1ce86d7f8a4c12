#pragma once
// Throws a rigid body on its first frame: a fixed spin and a push up and to the side. Debris of a
// blast carries it, so the pieces fly when the blast object is shown.
#include "engine/core/Component.h"
#include "engine/physics/Rigidbody.h"

#include <glm/glm.hpp>

class ApplyForce_obj : public engine::Component {
    ENGINE_COMPONENT(ApplyForce_obj)
public:
    // Radians per second of the spin, and the push (newtons over one physics step).
    static constexpr glm::vec3 kSpin{5.0f, 3.0f, -6.0f};
    static constexpr glm::vec3 kPush{250.0f, 1000.0f, 0.0f};

    engine::Ref<engine::Rigidbody> obj;  // the body thrown; this object's own when left empty

    // A push of `force` newtons over one physics step, handed to the body as the velocity change it
    // makes (force x step / mass): unlike a force it survives the body being rebuilt before that
    // step, as a mass or kinematic switch made just before does.
    static void pushForOneStep(engine::Rigidbody& body, const glm::vec3& force);
    // The same for a blast at `centre` of `strength` newtons, falling off to nothing at `reach` units;
    // the blast point sits `upwardsModifier` units lower, so it lifts too.
    static void blastForOneStep(engine::Rigidbody& body, float strength, const glm::vec3& centre, float reach,
                                float upwardsModifier);

    // First frame: the throw.
    void start() override;
    void reflect(engine::FieldVisitor& v) override;
};
