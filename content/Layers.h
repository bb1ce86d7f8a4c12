#pragma once
// The collision and camera layers the content puts objects on. Layer 15 (knocked away or killed)
// is the game's own: DinoCollider::kHitLayer.
namespace content::layers {

inline constexpr int kDefault = 0;
inline constexpr int kUi = 5;
inline constexpr int kPlayer = 8;     // the player dinosaur's colliders and model
inline constexpr int kGround = 9;     // ground, roads, arena floor
inline constexpr int kProps = 10;     // smashable city objects
inline constexpr int kEnemies = 11;   // tanks, soldiers, robots, hostile dinosaurs
inline constexpr int kPeople = 12;    // civilians, animals, vehicles
inline constexpr int kMapIcons = 13;  // map markers: only the map cameras draw them
inline constexpr int kWalls = 14;     // buildings that stand firm, arena walls
inline constexpr int kHit = 15;       // knocked away or killed (set by the game)
inline constexpr int kShowcase = 16;  // the menu's dinosaur stand: only the stand's camera draws it

}  // namespace content::layers
