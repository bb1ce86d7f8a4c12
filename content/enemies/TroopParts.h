#pragma once
// Building blocks of the city's troops (soldiers, jeeps, robots, drones): coloured primitive parts,
// muzzle flashes, blasts, blood, health bars that face the camera, minimap icons and sounds. Every
// part takes its parent's layer.
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleEmitter.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace content::troops {

// An empty pivot.
engine::GameObject* pivot(engine::GameObject& parent, const std::string& name, const glm::vec3& position = {},
                          const glm::vec3& eulerDeg = {});
// A primitive with a flat colour (and an optional glow).
engine::GameObject* part(engine::GameObject& parent, const std::string& name, std::shared_ptr<const engine::Mesh> mesh,
                         const glm::vec3& position, const glm::vec3& scale, const glm::vec3& color,
                         const glm::vec3& eulerDeg = {}, const glm::vec3& emissive = {});
// A box, the commonest part.
engine::GameObject* box(engine::GameObject& parent, const std::string& name, const glm::vec3& position,
                        const glm::vec3& size, const glm::vec3& color, const glm::vec3& eulerDeg = {});

// Parts that never move against each other, drawn as one mesh per look: every part added is baked
// into its pivot's space and joins the other parts of the same colour, glow and opacity; finish()
// makes one child per look (named after its first part, so "Paint..." names still repaint). A
// few draws per unit instead of one per part: software GL pays for every draw. The round parts'
// stand-ins for far views are baked the same way. A look baked to the same shape as an earlier
// one (the other leg, another rotor, the same robot in another armour colour) reuses its mesh, so
// they are all drawn in one draw call.
class Sculpt {
public:
    explicit Sculpt(engine::GameObject& pivot) : m_pivot(pivot) {}
    Sculpt(const Sculpt&) = delete;
    Sculpt& operator=(const Sculpt&) = delete;

    void add(const std::string& name, std::shared_ptr<const engine::Mesh> mesh, const glm::vec3& position,
             const glm::vec3& scale, const glm::vec3& color, const glm::vec3& eulerDeg = {},
             const glm::vec3& emissive = {}, float alpha = 1.0f);
    void box(const std::string& name, const glm::vec3& position, const glm::vec3& size, const glm::vec3& color,
             const glm::vec3& eulerDeg = {});
    // Makes the children (once; later parts start new ones) and returns the first, or null.
    engine::GameObject* finish();

    // The look's radius on screen, in pixels, below which it is drawn as its specks: each round
    // part a box covering as many pixels, the parts under a sixth of the look's radius left out.
    static constexpr float kSpeckPixels = 3.0f;

private:
    // The part itself, two stand-ins (the round parts' far and tiny versions) and the specks.
    static constexpr int kLevels = 4;
    static constexpr int kSpeck = kLevels - 1;
    // One part as the specks draw it, kept until finish() knows the look's size.
    struct Speck {
        std::vector<engine::MeshVertex> vertices;
        std::vector<std::uint32_t> indices;
        float radius = 0.0f;  // of the part's sphere, in the pivot's units
    };
    struct Look {
        std::string name;
        glm::vec4 color{1.0f};
        glm::vec3 emissive{0.0f};
        std::vector<engine::MeshVertex> vertices[kLevels];
        std::vector<std::uint32_t> indices[kLevels];
        float pixels[kLevels] = {0.0f, 0.0f, 0.0f, kSpeckPixels};  // stand-in thresholds (levels 1-3)
        bool standIn[kLevels] = {true, false, false, false};
        std::vector<Speck> specks;
    };
    engine::GameObject& m_pivot;
    std::vector<Look> m_looks;
};

// Marks the unit's drawn parts as one whole (engine::MeshRenderer::setWholeBelow) with a sphere
// `margin` times the one around its parts as built: wide enough for every pose its clips take (a
// fall, a turning turret). Its map icon, high over it and drawn by the map cameras alone, stays
// out. While no camera can show the unit its parts are not posed for drawing, and their details
// all go at the same distance. Call it once the unit is complete; parts thrown off at its death
// are moved out from under the root and leave the whole.
void markWhole(engine::GameObject& root, float margin);

// A short cone of flame along the parent's +Z, played by code for each shot (`size`: metres across).
engine::ParticleEmitter* muzzleFlash(engine::GameObject& parent, const std::string& name, const glm::vec3& position,
                                     float size);
// An explosion of about `size` metres (fireball, smoke, sparks) with its sound; inactive until shown,
// it plays each time it is shown.
engine::GameObject* blast(engine::GameObject& parent, const std::string& name, const glm::vec3& position, float size);
// A spray of blood and a pool on the ground; inactive until shown.
engine::GameObject* blood(engine::GameObject& parent, const std::string& name, const glm::vec3& position);

// A health bar over a unit: "HealthBarFrame" (turned to the camera) holds a dark back and
// "HealthBar", a pivot on the bar's left end whose x scale is the health left (its y and z scale
// `fillScale`), with the red fill to its right.
struct HealthBar {
    engine::GameObject* frame = nullptr;
    engine::GameObject* fill = nullptr;
};
HealthBar healthBar(engine::GameObject& root, const glm::vec3& position, float width, float height, float fillScale);

// A flat disc high over the unit that only the map cameras draw.
engine::GameObject* mapIcon(engine::GameObject& root, const std::string& name, float height, float size,
                            const glm::vec3& color);

// A sound source playing synthesised clip `clip` when asked (or each time it is shown).
engine::AudioSource* sound(engine::GameObject& parent, const std::string& name, const char* clip, float volume,
                           bool playOnShow = false);

}  // namespace content::troops
