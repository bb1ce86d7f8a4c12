#pragma once
// What every city level shares: the ground, the sea and hills around it, the boundary that keeps the
// dinosaur in, the sun, and the walled battle arena north of the city with its gun pick-up.
#include "engine/core/GameObject.h"

#include <glm/glm.hpp>

namespace content {

// The ground area a level's content may use (x and z, metres).
inline constexpr float kCityHalfSize = 300.0f;
// The battle arena's inner rectangle (x, z in metres); its walls stand on these lines.
inline constexpr float kArenaMinX = -90.0f;
inline constexpr float kArenaMaxX = 90.0f;
inline constexpr float kArenaMinZ = 330.0f;
inline constexpr float kArenaMaxZ = 510.0f;
// Sky colour for the game camera's background and the fog (RGB 0-1).
inline constexpr glm::vec3 kCitySkyColor{0.58f, 0.80f, 0.96f};

struct CityEnvironment {
    engine::GameObject* root = nullptr;
    // Where the dinosaur controller stands when the battle begins: just inside the arena's south
    // wall. Its rotation is yaw -90 degrees, which turns the controller's +X (the way the dinosaur's
    // model faces) to +Z, so the dinosaur looks north into the arena.
    engine::GameObject* battlePos = nullptr;
    // Inactive holder of the gun pick-up (carries CheckMapobject; its Iconobj is a map marker on
    // layer kMapIcons). The game activates it when the battle starts.
    engine::GameObject* takeGunHolder = nullptr;
    // The gun crate: name "TakeGuns_Crate", a 6 m trigger box; active itself, so it shows as soon as
    // its holder is activated.
    engine::GameObject* takeGunPickup = nullptr;
};

// Builds the shared surroundings under `parent` (in parent's scene) and returns the named parts.
CityEnvironment buildCityEnvironment(engine::GameObject& parent);
// Sets the renderer's ambient light and fog to the city's (call from the scene set-up).
void applyCityRenderSettings();

}  // namespace content
