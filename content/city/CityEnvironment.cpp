#include "content/city/CityEnvironment.h"

#include "content/Layers.h"
#include "content/city/CityParts.h"
#include "engine/core/Resources.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "game/level/CheckMapobject.h"

#include <array>
#include <cmath>

namespace content {
namespace {

using engine::GameObject;
using engine::Mesh;
using glm::vec3;
namespace c = city::colors;
using city::glowPart;
using city::group;
using city::part;

// The land the collider covers: the city, the strip up to the arena and the arena (x, z metres).
constexpr float kLandMinX = -335.0f;
constexpr float kLandMaxX = 335.0f;
constexpr float kLandMinZ = -335.0f;
constexpr float kLandMaxZ = 545.0f;

void wallBox(GameObject& parent, const std::string& name, const vec3& center, const vec3& size) {
    GameObject* w = group(parent, name, center);
    w->setLayer(layers::kWalls);
    w->addComponent<engine::BoxCollider>(size);
    w->addComponent<engine::NavMeshSource>(engine::NavSourceKind::Obstacle, size);
}

// A flat layer of the land: drawn after what stands on it, the highest layer first, so the layers
// it covers are not shaded where it hides them.
GameObject* groundPart(GameObject& parent, const std::string& name, const vec3& center, const vec3& size,
                       const vec3& color) {
    GameObject* o = part(parent, name, Mesh::box(), center, size, color);
    o->getComponent<engine::MeshRenderer>()->material().groundLayer = true;
    return o;
}

void buildGround(GameObject& root) {
    GameObject* ground = group(root, "Ground");
    ground->setLayer(layers::kGround);
    const vec3 size(kLandMaxX - kLandMinX, 4.0f, kLandMaxZ - kLandMinZ);
    const vec3 center((kLandMinX + kLandMaxX) * 0.5f, -2.0f, (kLandMinZ + kLandMaxZ) * 0.5f);
    ground->transform().setLocalPosition(center);
    ground->addComponent<engine::BoxCollider>(size);
    ground->addComponent<engine::NavMeshSource>(engine::NavSourceKind::Walkable, size);

    // Looks: grass over the land and beyond it to the north and east, a beach and the sea to the
    // south and west. Each layer is laid only where the one above leaves it in view: the sea
    // around the beach (x -370..730, z -370..1030), the beach in the strips west and south of the
    // grass (x -335..735, z -335..1035).
    GameObject* look = group(root, "Land");
    look->setLayer(layers::kGround);
    groundPart(*look, "Sea", {0.0f, -1.6f, 1515.0f}, {4000.0f, 2.0f, 970.0f}, c::kWater);
    groundPart(*look, "Sea", {0.0f, -1.6f, -1185.0f}, {4000.0f, 2.0f, 1630.0f}, c::kWater);
    groundPart(*look, "Sea", {-1185.0f, -1.6f, 330.0f}, {1630.0f, 2.0f, 1400.0f}, c::kWater);
    groundPart(*look, "Sea", {1365.0f, -1.6f, 330.0f}, {1270.0f, 2.0f, 1400.0f}, c::kWater);
    groundPart(*look, "Beach", {-352.5f, -0.55f, 330.0f}, {35.0f, 0.5f, 1400.0f}, c::kSand);
    groundPart(*look, "Beach", {197.5f, -0.55f, -352.5f}, {1065.0f, 0.5f, 35.0f}, c::kSand);
    groundPart(*look, "Grass", {200.0f, -0.15f, 350.0f}, {1070.0f, 0.2f, 1370.0f}, c::kGrass);
    // Darker meadow patches break up the green outside the city.
    city::Dice dice(91u);
    for (int i = 0; i < 40; ++i) {
        const float x = dice.range(-320.0f, 700.0f);
        const float z = dice.range(-320.0f, 1000.0f);
        if (std::abs(x) < 310.0f && z < 310.0f) continue;
        if (x > -100.0f && x < 100.0f && z > 320.0f && z < 520.0f) continue;
        groundPart(*look, "Meadow", {x, -0.02f, z}, {dice.range(30.0f, 80.0f), 0.1f, dice.range(30.0f, 80.0f)},
                   c::kGrassDark);
    }
    // Road from the city's north edge to the arena gate.
    groundPart(*look, "GateRoad", {0.0f, 0.1f, 312.0f}, {16.0f, 0.2f, 40.0f}, c::kAsphalt);
}

void buildBoundary(GameObject& root) {
    GameObject* b = group(root, "Boundary");
    const float h = 40.0f;
    wallBox(*b, "WestEdge", {kLandMinX, h * 0.5f, (kLandMinZ + kLandMaxZ) * 0.5f}, {4.0f, h, kLandMaxZ - kLandMinZ});
    wallBox(*b, "EastEdge", {kLandMaxX, h * 0.5f, (kLandMinZ + kLandMaxZ) * 0.5f}, {4.0f, h, kLandMaxZ - kLandMinZ});
    wallBox(*b, "SouthEdge", {0.0f, h * 0.5f, kLandMinZ}, {kLandMaxX - kLandMinX, h, 4.0f});
    wallBox(*b, "NorthEdge", {0.0f, h * 0.5f, kLandMaxZ}, {kLandMaxX - kLandMinX, h, 4.0f});
    // A low hedge and fence posts mark the edge on land.
    GameObject* hedge = group(root, "Hedge");
    hedge->setLayer(layers::kWalls);
    part(*hedge, "Hedge", Mesh::box(), {kLandMaxX - 2.0f, 1.5f, 105.0f}, {3.0f, 3.0f, 880.0f}, c::kLeaf * 0.8f);
    part(*hedge, "Hedge", Mesh::box(), {0.0f, 1.5f, kLandMaxZ - 2.0f}, {670.0f, 3.0f, 3.0f}, c::kLeaf * 0.8f);
    // Quay edge towards the sea on the south and west.
    part(*hedge, "Quay", Mesh::box(), {kLandMinX + 2.0f, 0.5f, 105.0f}, {3.0f, 1.0f, 880.0f}, c::kConcrete);
    part(*hedge, "Quay", Mesh::box(), {0.0f, 0.5f, kLandMinZ + 2.0f}, {670.0f, 1.0f, 3.0f}, c::kConcrete);
}

void buildScenery(GameObject& root) {
    GameObject* s = group(root, "Scenery");
    city::Dice dice(17u);
    // Rolling hills to the north and east, mountains behind them. Hills and islands are domes: the
    // lower half of a round hill would lie under the grass or the sea.
    for (int i = 0; i < 26; ++i) {
        const bool north = i % 2 == 0;
        const float x = north ? dice.range(-450.0f, 800.0f) : dice.range(420.0f, 700.0f);
        const float z = north ? dice.range(620.0f, 900.0f) : dice.range(-300.0f, 700.0f);
        const float w = dice.range(80.0f, 180.0f);
        part(*s, "Hill", Mesh::dome(), {x, 0.0f, z}, {w, dice.range(30.0f, 70.0f), w * dice.range(0.7f, 1.2f)},
             i % 3 == 0 ? c::kGrassDark : c::kGrass * 0.92f);
    }
    for (int i = 0; i < 9; ++i) {
        const float x = -600.0f + 210.0f * static_cast<float>(i);
        const float h = dice.range(160.0f, 260.0f);
        part(*s, "Mountain", Mesh::cone(), {x, h * 0.5f - 5.0f, 1150.0f + dice.range(0.0f, 150.0f)},
             {dice.range(260.0f, 380.0f), h, 260.0f}, {0.52f, 0.60f, 0.70f});
        part(*s, "Snow", Mesh::cone(), {x, h - 5.0f - h * 0.1f, 1150.0f}, {60.0f, h * 0.2f, 60.0f},
             {0.95f, 0.97f, 1.0f});
    }
    // Little islands and boats out at sea.
    for (int i = 0; i < 6; ++i) {
        const vec3 p(dice.range(-900.0f, 500.0f), -0.8f, dice.range(-900.0f, -450.0f));
        const float w = dice.range(40.0f, 90.0f);
        part(*s, "Island", Mesh::dome(), p, {w, 16.0f, w * 0.8f}, c::kSand);
        part(*s, "IslandTrees", Mesh::sphere(), p + vec3(0.0f, 6.0f, 0.0f), {w * 0.5f, 12.0f, w * 0.4f}, c::kLeaf);
    }
    for (int i = 0; i < 5; ++i) {
        const vec3 p(dice.range(-420.0f, 350.0f), 0.0f, dice.range(-420.0f, -370.0f));
        GameObject* boat = group(*s, "Boat", p, {0.0f, dice.range(0.0f, 360.0f), 0.0f});
        part(*boat, "Hull", Mesh::box(), {0.0f, 0.6f, 0.0f}, {5.0f, 2.0f, 14.0f}, {0.95f, 0.95f, 0.95f});
        part(*boat, "Stripe", Mesh::box(), {0.0f, 0.2f, 0.0f}, {5.1f, 0.5f, 14.1f}, {0.85f, 0.25f, 0.20f});
        part(*boat, "Cabin", Mesh::box(), {0.0f, 2.5f, -2.0f}, {3.5f, 2.0f, 4.0f}, {0.30f, 0.50f, 0.80f});
    }
}

// Builds one arena wall along x or z with merlons on top.
void arenaWall(GameObject& arena, const std::string& name, const vec3& center, const vec3& size, bool alongX) {
    wallBox(arena, name, center, size);
    const vec3 stone(0.78f, 0.70f, 0.58f);
    part(arena, name + "Look", Mesh::box(), center, size, stone);
    part(arena, name + "Band", Mesh::box(), center + vec3(0.0f, -size.y * 0.5f + 1.0f, 0.0f),
         size + vec3(0.4f, 0.0f, 0.4f) * 1.0f, stone * 0.75f);
    // The merlons never move or come apart: one mesh for the wall's row, without the bottoms that
    // stand on the wall.
    const float length = alongX ? size.x : size.z;
    const int merlons = static_cast<int>(length / 9.0f);
    std::vector<city::MergedShape> row;
    for (int i = 0; i < merlons; ++i) {
        const float t = -length * 0.5f + 4.5f + 9.0f * static_cast<float>(i);
        const vec3 off = alongX ? vec3(t, 0.0f, 0.0f) : vec3(0.0f, 0.0f, t);
        row.push_back({Mesh::box(), center + off + vec3(0.0f, size.y * 0.5f + 1.2f, 0.0f),
                       alongX ? vec3(4.5f, 2.4f, size.z + 0.4f) : vec3(size.x + 0.4f, 2.4f, 4.5f),
                       city::faces::kAll & ~city::faces::kNegY});
    }
    city::mergedShapes(arena, "Merlons", "BattleArena/" + name + "Merlons", row, stone * 0.92f);
}

void buildArena(GameObject& root, CityEnvironment& env) {
    GameObject* arena = group(root, "BattleArena");
    arena->setLayer(layers::kWalls);
    const float h = 14.0f;
    const float t = 4.0f;
    const float midZ = (kArenaMinZ + kArenaMaxZ) * 0.5f;
    const float spanX = kArenaMaxX - kArenaMinX;
    const float spanZ = kArenaMaxZ - kArenaMinZ;
    arenaWall(*arena, "SouthWall", {0.0f, h * 0.5f, kArenaMinZ}, {spanX + t, h, t}, true);
    arenaWall(*arena, "NorthWall", {0.0f, h * 0.5f, kArenaMaxZ}, {spanX + t, h, t}, true);
    arenaWall(*arena, "WestWall", {kArenaMinX, h * 0.5f, midZ}, {t, h, spanZ + t}, false);
    arenaWall(*arena, "EastWall", {kArenaMaxX, h * 0.5f, midZ}, {t, h, spanZ + t}, false);

    GameObject* floor = group(*arena, "Floor");
    floor->setLayer(layers::kGround);
    groundPart(*floor, "Sand", {0.0f, 0.05f, midZ}, {spanX - 2.0f, 0.1f, spanZ - 2.0f}, {0.86f, 0.74f, 0.52f});
    for (GameObject* disc :
         {part(*floor, "Ring", Mesh::cylinder(), {0.0f, 0.1f, midZ}, {110.0f, 0.04f, 110.0f}, {0.80f, 0.66f, 0.44f}),
          part(*floor, "Centre", Mesh::cylinder(), {0.0f, 0.16f, midZ}, {30.0f, 0.04f, 30.0f},
               {0.90f, 0.80f, 0.58f})}) {
        disc->getComponent<engine::MeshRenderer>()->material().groundLayer = true;
    }

    // Corner towers with red cone roofs and banners.
    const std::array<vec3, 4> corners = {vec3(kArenaMinX, 0.0f, kArenaMinZ), vec3(kArenaMaxX, 0.0f, kArenaMinZ),
                                         vec3(kArenaMinX, 0.0f, kArenaMaxZ), vec3(kArenaMaxX, 0.0f, kArenaMaxZ)};
    for (const vec3& p : corners) {
        wallBox(*arena, "Tower", p + vec3(0.0f, 12.0f, 0.0f), {12.0f, 24.0f, 12.0f});
        part(*arena, "TowerLook", Mesh::cylinder(), p + vec3(0.0f, 12.0f, 0.0f), {14.0f, 12.0f, 14.0f},
             {0.74f, 0.66f, 0.55f});
        part(*arena, "TowerRoof", Mesh::cone(), p + vec3(0.0f, 29.0f, 0.0f), {17.0f, 10.0f, 17.0f}, c::kRoofRed);
        part(*arena, "FlagPole", Mesh::cylinder(), p + vec3(0.0f, 36.0f, 0.0f), {0.3f, 3.0f, 0.3f}, c::kMetalDark);
        part(*arena, "Flag", Mesh::box(), p + vec3(2.0f, 38.0f, 0.0f), {4.0f, 2.2f, 0.1f}, {0.98f, 0.80f, 0.15f});
    }
    // The gate in the south wall: two gate towers and closed wooden doors (the dinosaur arrives by
    // being moved inside, never through it).
    for (float x : {-15.0f, 15.0f}) {
        wallBox(*arena, "GateTower", {x, 10.0f, kArenaMinZ}, {9.0f, 20.0f, 9.0f});
        part(*arena, "GateTowerLook", Mesh::box(), {x, 10.0f, kArenaMinZ}, {9.0f, 20.0f, 9.0f}, {0.74f, 0.66f, 0.55f});
        part(*arena, "GateTowerTop", Mesh::box(), {x, 20.6f, kArenaMinZ}, {10.4f, 1.2f, 10.4f}, {0.60f, 0.53f, 0.44f});
        glowPart(*arena, "Torch", Mesh::sphere(), {x * 0.62f, 9.0f, kArenaMinZ - 3.0f}, vec3(1.0f),
                 {1.0f, 0.65f, 0.2f});
    }
    part(*arena, "Gate", Mesh::box(), {0.0f, 6.5f, kArenaMinZ - 2.3f}, {21.0f, 13.0f, 0.8f}, c::kWoodDark);
    for (float y : {2.5f, 6.5f, 10.5f}) {
        part(*arena, "GateBand", Mesh::box(), {0.0f, y, kArenaMinZ - 2.8f}, {21.2f, 0.6f, 0.3f}, c::kMetalDark);
    }
    part(*arena, "GateSeam", Mesh::box(), {0.0f, 6.5f, kArenaMinZ - 2.75f}, {0.3f, 13.0f, 0.2f}, c::kMetalDark);
    part(*arena, "Arch", Mesh::box(), {0.0f, 15.5f, kArenaMinZ - 0.5f}, {22.0f, 4.0f, 5.0f}, {0.70f, 0.62f, 0.50f});
    part(*arena, "Banner", Mesh::box(), {0.0f, 15.5f, kArenaMinZ - 3.1f}, {12.0f, 2.6f, 0.2f}, {0.80f, 0.15f, 0.15f});

    // Stands along the east and west walls: three tiers with colourful seats.
    const std::array<vec3, 4> seats = {vec3(0.90f, 0.30f, 0.25f), vec3(0.25f, 0.55f, 0.90f), vec3(0.98f, 0.82f, 0.20f),
                                       vec3(0.35f, 0.75f, 0.40f)};
    for (float side : {-1.0f, 1.0f}) {
        for (int tier = 0; tier < 3; ++tier) {
            const float x = side * (kArenaMaxX - 3.0f - 2.5f * static_cast<float>(2 - tier));
            const float y = 1.0f + 1.6f * static_cast<float>(tier);
            const vec3 size(3.0f, 1.6f, spanZ - 40.0f);
            wallBox(*arena, "Stand", {x, y * 0.5f + 0.4f, midZ}, {3.0f, y + 0.8f, spanZ - 40.0f});
            part(*arena, "StandLook", Mesh::box(), {x, y * 0.5f + 0.4f, midZ}, {size.x, y + 0.8f, size.z},
                 {0.70f, 0.66f, 0.60f});
            part(*arena, "Seats", Mesh::box(), {x, y + 0.95f, midZ}, {2.4f, 0.3f, size.z - 2.0f},
                 seats[static_cast<std::size_t>(tier + (side > 0.0f ? 1 : 0)) % seats.size()]);
        }
    }

    // The dinosaur's arrival point: yaw -90 turns the controller's +X to +Z (north, into the arena).
    env.battlePos = group(*arena, "BattlePos", {0.0f, 0.0f, kArenaMinZ + 22.0f}, {0.0f, -90.0f, 0.0f});

    // The gun pick-up under its holder; both wait for the battle.
    GameObject* holder = group(*arena, "TakeGunHolder", {0.0f, 0.0f, kArenaMinZ + 70.0f});
    GameObject* icon = group(*holder, "MapIcon", {0.0f, 1.0f, 0.0f});
    icon->setLayer(layers::kMapIcons);
    glowPart(*icon, "Marker", Mesh::cylinder(), vec3(0.0f), {9.0f, 0.2f, 9.0f}, {1.0f, 0.85f, 0.15f});
    glowPart(*icon, "MarkerDot", Mesh::box(), {0.0f, 0.3f, 0.0f}, {5.0f, 0.2f, 1.6f}, {0.2f, 0.2f, 0.2f});
    auto* map = holder->addComponent<CheckMapobject>();
    map->Iconobj = icon;
    GameObject* crate = group(*holder, "TakeGuns_Crate");
    crate->setLayer(layers::kProps);
    auto* trigger = crate->addComponent<engine::BoxCollider>(vec3(6.0f), vec3(0.0f, 3.0f, 0.0f));
    trigger->setIsTrigger(true);
    const vec3 olive(0.38f, 0.45f, 0.25f);
    part(*crate, "Crate", Mesh::box(), {0.0f, 0.9f, 0.0f}, {5.0f, 1.8f, 3.0f}, olive);
    part(*crate, "Lid", Mesh::box(), {0.0f, 1.9f, 0.0f}, {5.2f, 0.2f, 3.2f}, olive * 0.8f);
    part(*crate, "Stencil", Mesh::box(), {0.0f, 1.0f, -1.52f}, {2.4f, 0.6f, 0.05f}, {0.95f, 0.85f, 0.30f});
    for (float z : {-0.7f, 0.7f}) {
        GameObject* gun = group(*crate, "Gun", {0.0f, 2.25f, z}, {0.0f, z > 0.0f ? 8.0f : -6.0f, 0.0f});
        part(*gun, "Barrel", Mesh::cylinder(), {0.8f, 0.0f, 0.0f}, {0.22f, 1.4f, 0.22f}, c::kMetalDark,
             {0.0f, 0.0f, 90.0f});
        part(*gun, "Body", Mesh::box(), {-0.8f, 0.0f, 0.0f}, {1.6f, 0.5f, 0.4f}, {0.22f, 0.22f, 0.25f});
        part(*gun, "Stock", Mesh::box(), {-1.9f, -0.1f, 0.0f}, {0.8f, 0.45f, 0.3f}, c::kWoodDark);
    }
    glowPart(*crate, "Beacon", Mesh::cylinder(), {0.0f, 4.5f, 0.0f}, {0.4f, 2.0f, 0.4f}, {1.0f, 0.85f, 0.15f});
    holder->setActive(false);
    env.takeGunHolder = holder;
    env.takeGunPickup = crate;

    // Health pick-ups in the corners and loose walls for cover.
    auto place = [&](const char* prefab, const vec3& p, float yaw) {
        if (GameObject* templ = engine::Resources::load(prefab)) {
            GameObject* o = GameObject::instantiate(*templ, arena);
            o->transform().setLocalPosition(p);
            o->transform().setLocalEulerAngles({0.0f, yaw, 0.0f});
        }
    };
    for (const vec3& p : {vec3(-68.0f, 0.0f, 350.0f), vec3(68.0f, 0.0f, 350.0f), vec3(-68.0f, 0.0f, 492.0f),
                          vec3(68.0f, 0.0f, 492.0f)}) {
        place("breath", p, 0.0f);
    }
    place("Wall", {-35.0f, 0.0f, 425.0f}, 20.0f);
    place("Wall", {38.0f, 0.0f, 430.0f}, -25.0f);
    place("Wall", {-12.0f, 0.0f, 470.0f}, 90.0f);
    place("Wall", {20.0f, 0.0f, 380.0f}, 0.0f);
    place("Wall", {-50.0f, 0.0f, 375.0f}, 70.0f);
}

}  // namespace

CityEnvironment buildCityEnvironment(GameObject& parent) {
    CityEnvironment env;
    env.root = group(parent, "CityEnvironment");
    GameObject* sun = group(*env.root, "Sun", vec3(0.0f, 200.0f, 0.0f), {52.0f, -38.0f, 0.0f});
    auto* light = sun->addComponent<engine::Light>();
    light->setColor({1.0f, 0.96f, 0.86f});
    light->setIntensity(0.9f);
    buildGround(*env.root);
    buildBoundary(*env.root);
    buildScenery(*env.root);
    buildArena(*env.root, env);
    return env;
}

void applyCityRenderSettings() {
    engine::RenderSettings& s = engine::Renderer::get().settings();
    s.ambientColor = {0.50f, 0.53f, 0.60f};
    s.fog = true;
    s.fogColor = kCitySkyColor;
    s.fogStart = 250.0f;
    s.fogEnd = 1400.0f;
}

}  // namespace content
