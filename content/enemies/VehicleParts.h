#pragma once
// Building blocks of the military and explosive templates: coloured primitives, the health bar,
// gun muzzles, loose parts that fly at death, and the blast, smoke and debris effects.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleEmitter.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace content::vehicles {

// The palette (RGB 0-1).
namespace colors {
inline constexpr glm::vec3 kOlive{0.36f, 0.42f, 0.22f};
inline constexpr glm::vec3 kOliveLight{0.46f, 0.53f, 0.29f};
inline constexpr glm::vec3 kOliveDark{0.24f, 0.29f, 0.15f};
inline constexpr glm::vec3 kSand{0.76f, 0.65f, 0.42f};
inline constexpr glm::vec3 kSandDark{0.56f, 0.47f, 0.30f};
inline constexpr glm::vec3 kTrack{0.11f, 0.11f, 0.12f};
inline constexpr glm::vec3 kWheel{0.30f, 0.30f, 0.32f};
inline constexpr glm::vec3 kGunMetal{0.20f, 0.21f, 0.23f};
inline constexpr glm::vec3 kConcrete{0.62f, 0.62f, 0.60f};
inline constexpr glm::vec3 kConcreteDark{0.45f, 0.45f, 0.44f};
inline constexpr glm::vec3 kSandbag{0.74f, 0.66f, 0.47f};
inline constexpr glm::vec3 kStone{0.70f, 0.67f, 0.60f};
inline constexpr glm::vec3 kBronze{0.30f, 0.56f, 0.46f};
inline constexpr glm::vec3 kMailBlue{0.12f, 0.30f, 0.72f};
inline constexpr glm::vec3 kBarrelRed{0.82f, 0.14f, 0.10f};
inline constexpr glm::vec3 kHazard{1.0f, 0.80f, 0.10f};
inline constexpr glm::vec3 kWood{0.66f, 0.46f, 0.25f};
inline constexpr glm::vec3 kWoodDark{0.42f, 0.28f, 0.15f};
inline constexpr glm::vec3 kGlass{0.35f, 0.52f, 0.62f};
inline constexpr glm::vec3 kWhite{0.95f, 0.95f, 0.90f};
inline constexpr glm::vec3 kEnemyRed{0.95f, 0.12f, 0.08f};
inline constexpr glm::vec3 kPropYellow{0.98f, 0.78f, 0.12f};
inline constexpr glm::vec3 kEnergy{0.30f, 1.0f, 0.45f};
inline constexpr glm::vec3 kCharred{0.10f, 0.09f, 0.08f};
}  // namespace colors

// An empty child at a local pose, on its parent's layer.
engine::GameObject* node(engine::GameObject& parent, const std::string& name,
                         const glm::vec3& position = glm::vec3(0.0f), const glm::vec3& eulerDeg = glm::vec3(0.0f));
// A child drawing `mesh` at a local pose, scaled, in a colour (and a glow).
engine::GameObject* part(engine::GameObject& parent, const std::string& name, std::shared_ptr<const engine::Mesh> mesh,
                         const glm::vec3& position, const glm::vec3& scale, const glm::vec3& color,
                         const glm::vec3& eulerDeg = glm::vec3(0.0f), const glm::vec3& emissive = glm::vec3(0.0f));
// The same, unlit: the colour as is whatever the light (bars, markers, glowing signs).
engine::GameObject* flatPart(engine::GameObject& parent, const std::string& name,
                             std::shared_ptr<const engine::Mesh> mesh, const glm::vec3& position,
                             const glm::vec3& scale, const glm::vec3& color,
                             const glm::vec3& eulerDeg = glm::vec3(0.0f));

// A health bar over an object: a camera-facing frame with a dark back, and the fill pivot at its
// left end (scaling its x empties the bar towards the left). Returns the fill pivot; its parent is
// the frame.
engine::GameObject* healthBar(engine::GameObject& root, float height, float width, const glm::vec3& fill);

// A muzzle at a local position: the fire point (its +Z is the way shots go) with a flash and a
// report. `size` scales the flash.
struct Muzzle {
    engine::GameObject* point = nullptr;
    engine::ParticleEmitter* flash = nullptr;
    engine::AudioSource* report = nullptr;
};
Muzzle muzzle(engine::GameObject& parent, const glm::vec3& position, float size, engine::AudioClipPtr sound,
              float pitch);

// Makes `part` a loose part: a kinematic body with a box collider on the hit layer (bullets pass
// through it), both switched off until the part is thrown.
engine::Rigidbody* loosen(engine::GameObject& part, float mass, const glm::vec3& size,
                          const glm::vec3& center = glm::vec3(0.0f));

// The blast shown at death, hidden until then: a fireball, sparks, smoke rising for a few seconds,
// a few pieces of debris thrown when it shows, and the blast sound. `size` is the fireball's span
// in units; `debris` is the debris colour; `partScale` undoes a scaled root for the debris pieces.
engine::GameObject* blastEffect(engine::GameObject& root, const glm::vec3& position, float size,
                                const glm::vec3& debris, int pieces, float partScale = 1.0f);

// An emitter child pointing up (its +Z along world up), at a local position.
engine::ParticleEmitter* emitterUp(engine::GameObject& parent, const std::string& name,
                                   const engine::ParticleSettings& settings, const glm::vec3& position);
// A one-shot burst of `count` particles in every direction.
engine::ParticleSettings burstSettings(int count, float size, float speed, const glm::vec4& from, const glm::vec4& to,
                                       float lifetime, engine::ParticleBlend blend);

// Every object at or below `o` on `layer`.
void setLayerDeep(engine::GameObject& o, int layer);

}  // namespace content::vehicles
