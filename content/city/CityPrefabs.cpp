#include "content/city/CityPrefabs.h"

#include "content/Layers.h"
#include "content/city/CityDetails.h"
#include "content/city/CityParts.h"
#include "content/city/Spinner.h"
#include "content/enemies/TroopPrefabs.h"
#include "engine/anim/StateMachine.h"
#include "engine/core/Resources.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/PeopleRunning.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace content {
namespace {

using engine::GameObject;
using engine::Mesh;
using glm::vec3;
namespace c = city::colors;
using city::emitter;
using city::glowPart;
using city::group;
using city::part;

void prepareRoot(GameObject& root, const std::string& tag, int layer) {
    root.setTag(tag);
    root.setLayer(layer);
}

// The wreck look shared by the things that burn: flames, smoke and a few charred patches.
GameObject* wreck(GameObject& root, float radius, float height, const std::vector<vec3>& firePoints,
                  const std::vector<std::pair<vec3, vec3>>& charred) {
    GameObject* w = group(root, "Wreck");
    for (std::size_t i = 0; i < firePoints.size(); ++i) {
        emitter(*w, "Fire", city::fireSettings(radius, height), firePoints[i]);
        if (i == 0)
            emitter(*w, "Smoke", city::smokeSettings(radius, height * 3.0f), firePoints[i] + vec3(0.0f, height, 0.0f));
    }
    for (const auto& [pos, size] : charred) part(*w, "Charred", Mesh::box(), pos, size, c::kCharred);
    w->setActive(false);
    return w;
}

void buildPalm(GameObject& root) {
    prepareRoot(root, "Tree_Palm", layers::kProps);
    root.addComponent<engine::CapsuleCollider>(1.0f, 15.0f, engine::CapsuleCollider::Direction::Y,
                                               vec3(0.0f, 7.5f, 0.0f));
    // A gently curving trunk of tapering rings.
    vec3 top(0.0f);
    std::array<std::vector<city::MergedPiece>, 2> rings;  // by shade
    for (int i = 0; i < 5; ++i) {
        const float f = static_cast<float>(i);
        const float d = 1.25f - 0.1f * f;
        const vec3 p(0.12f * f * f, 1.5f + 3.0f * f, 0.0f);
        GameObject* ring = part(root, "Trunk", Mesh::cylinder(), p, {d, 1.55f, d},
                                i % 2 == 0 ? c::kTrunk : c::kTrunk * 0.85f, {0.0f, 0.0f, -2.5f * f});
        rings[static_cast<std::size_t>(i % 2)].push_back({ring, city::faces::kSides});
        top = p + vec3(0.0f, 1.5f, 0.0f);
    }
    // Far away the rings are drawn as two meshes, one per shade, without the caps they hide
    // (CityDetails).
    city::mergedPart(root, "FarTrunk", "Tree_Palm/FarTrunk", rings[0], c::kTrunk);
    city::mergedPart(root, "FarTrunkShade", "Tree_Palm/FarTrunkShade", rings[1], c::kTrunk * 0.85f);
    GameObject* crown = group(root, "Crown", top);
    part(*crown, "Crown", Mesh::sphere(), {0.0f, 0.0f, 0.0f}, {1.6f, 1.2f, 1.6f}, c::kLeaf * 0.8f);
    std::array<std::vector<city::MergedPiece>, 2> leaves;  // by shade
    for (int k = 0; k < 7; ++k) {
        const float yaw = 360.0f / 7.0f * static_cast<float>(k) + 10.0f;
        GameObject* frond =
            group(*crown, "Frond", {0.0f, 0.2f, 0.0f}, {18.0f + 6.0f * static_cast<float>(k % 2), yaw, 0.0f});
        const vec3 green = k % 2 == 0 ? c::kLeaf : c::kLeafLight;
        GameObject* leaf = part(*frond, "PaintLeaf", Mesh::box(), {0.0f, 0.0f, 2.6f}, {1.7f, 0.22f, 5.2f}, green);
        GameObject* tip = group(*frond, "Tip", {0.0f, 0.0f, 5.0f}, {28.0f, 0.0f, 0.0f});
        GameObject* tipLeaf = part(*tip, "PaintLeaf", Mesh::box(), {0.0f, 0.0f, 1.5f}, {1.2f, 0.2f, 3.2f}, green);
        // From afar a leaf is its faces and long edges: its 0.2 m ends are under a pixel.
        for (GameObject* piece : {leaf, tipLeaf})
            leaves[static_cast<std::size_t>(k % 2)].push_back({piece, city::faces::kX | city::faces::kY});
    }
    city::mergedPart(*crown, "FarFronds", "Tree_Palm/FarFronds", leaves[0], c::kLeaf);
    city::mergedPart(*crown, "FarFrondsLight", "Tree_Palm/FarFrondsLight", leaves[1], c::kLeafLight);
    for (int k = 0; k < 3; ++k) {
        const float a = glm::radians(120.0f * static_cast<float>(k));
        part(*crown, "Coconut", Mesh::sphere(), {0.6f * std::cos(a), -0.7f, 0.6f * std::sin(a)}, vec3(0.7f),
             {0.45f, 0.30f, 0.15f});
    }
}

void buildBigTree(GameObject& root) {
    prepareRoot(root, "Tree_Big", layers::kProps);
    root.addComponent<engine::CapsuleCollider>(1.5f, 14.0f, engine::CapsuleCollider::Direction::Y,
                                               vec3(0.0f, 7.0f, 0.0f));
    const GameObject* trunk = part(root, "Trunk", Mesh::cylinder(), {0.0f, 3.5f, 0.0f}, {1.6f, 3.5f, 1.6f}, c::kTrunk);
    const GameObject* branch =
        part(root, "Branch", Mesh::cylinder(), {0.9f, 6.5f, 0.0f}, {0.6f, 1.5f, 0.6f}, c::kTrunk, {0.0f, 0.0f, -35.0f});
    const std::vector<const GameObject*> leaves = {
        part(root, "PaintLeaf", Mesh::sphere(), {0.0f, 10.0f, 0.0f}, {9.0f, 7.0f, 9.0f}, c::kLeaf),
        part(root, "PaintLeaf", Mesh::sphere(), {-2.2f, 9.0f, -1.5f}, {5.8f, 5.0f, 5.8f}, c::kLeaf * 0.9f)};
    const std::vector<const GameObject*> light = {
        part(root, "PaintLeafLight", Mesh::sphere(), {2.4f, 8.8f, 1.2f}, {5.5f, 4.8f, 5.5f}, c::kLeafLight),
        part(root, "PaintLeafLight", Mesh::sphere(), {0.5f, 12.6f, -0.4f}, {5.0f, 3.6f, 5.0f}, c::kLeafLight)};
    // Far away the wood and each shade of leaves are one mesh (the leaves painted as they are), at
    // the parts' far detail, without what lies inside the crown: the trunk's top, a third of the
    // light clumps, the overlap of the dark ones.
    std::vector<const GameObject*> crown = leaves;
    crown.insert(crown.end(), light.begin(), light.end());
    city::mergedRound(root, "FarWood", "Tree_Big/FarWood", {trunk, branch}, crown, 1, c::kTrunk);
    city::mergedRound(root, "PaintFarLeaf", "Tree_Big/FarLeaf", leaves, light, 1, c::kLeaf);
    city::mergedRound(root, "PaintFarLeafLight", "Tree_Big/FarLeafLight", light, leaves, 1, c::kLeafLight);
}

// Two-storey house, 16 wide (x) and 14 deep (z), ridge 19 high; its front (door) faces -Z.
void buildHouse(GameObject& root) {
    prepareRoot(root, "House", layers::kProps);
    root.addComponent<engine::BoxCollider>(vec3(16.0f, 19.0f, 14.0f), vec3(0.0f, 9.5f, 0.0f));
    wreck(root, 2.2f, 5.0f, {{-4.0f, 15.5f, -2.0f}, {4.5f, 13.0f, 3.0f}, {0.0f, 6.0f, -7.3f}},
          {{{-3.5f, 16.2f, -2.6f}, {6.0f, 0.7f, 5.0f}},
           {{4.0f, 14.6f, 3.6f}, {5.0f, 0.7f, 4.0f}},
           {{2.0f, 7.0f, -7.1f}, {5.0f, 5.0f, 0.4f}}});
    const vec3 walls(0.96f, 0.88f, 0.70f);
    part(root, "PaintWalls", Mesh::box(), {0.0f, 6.0f, 0.0f}, {16.0f, 12.0f, 14.0f}, walls);
    // Gable walls: a square prism on its edge, half of it sunk into the walls below.
    part(root, "PaintWalls", Mesh::box(), {0.0f, 12.0f, 0.0f}, {15.9f, 9.9f, 9.9f}, walls, {45.0f, 0.0f, 0.0f});
    part(root, "PaintRoof", Mesh::box(), {0.0f, 15.68f, 3.68f}, {17.4f, 0.5f, 11.0f}, c::kRoofRed, {45.0f, 0.0f, 0.0f});
    part(root, "PaintRoof", Mesh::box(), {0.0f, 15.68f, -3.68f}, {17.4f, 0.5f, 11.0f}, c::kRoofRed,
         {-45.0f, 0.0f, 0.0f});
    part(root, "Chimney", Mesh::box(), {4.5f, 17.0f, 2.5f}, {1.6f, 4.5f, 1.6f}, {0.62f, 0.36f, 0.30f});
    part(root, "Base", Mesh::box(), {0.0f, 0.4f, 0.0f}, {16.4f, 0.8f, 14.4f}, c::kStone);
    // Door with a little porch roof.
    part(root, "Door", Mesh::box(), {0.0f, 2.1f, -7.05f}, {2.6f, 4.2f, 0.2f}, c::kWoodDark);
    part(root, "PaintRoof", Mesh::box(), {0.0f, 4.6f, -7.6f}, {4.0f, 0.3f, 1.4f}, c::kRoofRed);
    // Windows with white sills: two floors, front and back, and one per floor on each side.
    std::vector<city::MergedPiece> lit;   // glowing, front and back
    std::vector<city::MergedPiece> dark;  // on the sides
    std::vector<city::MergedPiece> sills;
    for (int floor = 0; floor < 2; ++floor) {
        const float y = floor == 0 ? 3.2f : 8.6f;
        for (float x : {-5.0f, 5.0f}) {
            for (float z : {-7.05f, 7.05f}) {
                const unsigned outward = z < 0.0f ? city::faces::kNegZ : city::faces::kPosZ;
                lit.push_back({glowPart(root, "Window", Mesh::box(), {x, y, z}, {2.6f, 2.4f, 0.2f}, c::kGlass * 0.8f),
                               outward | city::faces::kX | city::faces::kPosY});
                // From afar a sill is its front, ends and top: its back faces the wall.
                sills.push_back(
                    {part(root, "Sill", Mesh::box(), {x, y - 1.35f, z * 1.02f}, {3.0f, 0.3f, 0.3f}, vec3(1.0f)),
                     outward | city::faces::kX | city::faces::kPosY});
            }
        }
        if (floor == 1) {
            dark.push_back({part(root, "Window", Mesh::box(), {0.0f, y, -7.05f}, {2.0f, 2.4f, 0.2f}, c::kGlass * 0.8f),
                            city::faces::kNegZ | city::faces::kX | city::faces::kPosY});
        }
        for (float x : {-8.05f, 8.05f}) {
            dark.push_back(
                {part(root, "Window", Mesh::box(), {x, y, 0.0f}, {0.2f, 2.4f, 3.0f}, c::kGlass * 0.8f),
                 (x < 0.0f ? city::faces::kNegX : city::faces::kPosX) | city::faces::kZ | city::faces::kPosY});
        }
    }
    // Far away the windows are two meshes (glowing and not), without the faces inside the walls and
    // underneath.
    city::mergedPart(root, "FarWindows", "House/FarWindows", lit, c::kGlass * 0.8f, true);
    city::mergedPart(root, "FarSideWindows", "House/FarSideWindows", dark, c::kGlass * 0.8f);
    city::mergedPart(root, "FarSills", "House/FarSills", sills, vec3(1.0f));
}

// A 12 x 5 x 5 shipping container, long along x, ribbed sides and doors at +x.
void buildContainer(GameObject& root) {
    prepareRoot(root, "Home_Container", layers::kProps);
    root.addComponent<engine::BoxCollider>(vec3(12.0f, 5.0f, 5.0f), vec3(0.0f, 2.5f, 0.0f));
    const vec3 body(0.85f, 0.35f, 0.20f);
    part(root, "PaintBody", Mesh::box(), {0.0f, 2.5f, 0.0f}, {12.0f, 5.0f, 5.0f}, body);
    // Far away the ribs, the rims and the door bars are one mesh each, without the faces inside the
    // body or on the ground and the bars' 15 cm ends.
    std::vector<city::MergedPiece> ribs;
    for (int i = 0; i < 9; ++i) {
        const float x = -5.2f + 1.3f * static_cast<float>(i);
        ribs.push_back({part(root, "PaintRib", Mesh::box(), {x, 2.5f, 0.0f}, {0.35f, 4.6f, 5.2f}, body * 0.82f),
                        city::faces::kX | city::faces::kZ});
    }
    const unsigned exposed = city::faces::kAll & ~city::faces::kNegY;
    std::vector<city::MergedPiece> rims = {
        {part(root, "Rim", Mesh::box(), {0.0f, 4.95f, 0.0f}, {12.1f, 0.2f, 5.1f}, body * 0.6f), exposed},
        {part(root, "Rim", Mesh::box(), {0.0f, 0.1f, 0.0f}, {12.1f, 0.2f, 5.1f}, body * 0.6f), exposed}};
    std::vector<city::MergedPiece> bars;
    for (float z : {-1.25f, 1.25f}) {
        for (float zz : {z * 0.55f, z * 1.6f}) {
            bars.push_back({part(root, "DoorBar", Mesh::box(), {6.05f, 2.5f, zz}, {0.15f, 4.6f, 0.15f}, c::kMetal),
                            city::faces::kX | city::faces::kZ});
        }
    }
    city::mergedPart(root, "PaintFarRib", "Home_Container/FarRibs", ribs, body * 0.82f);
    city::mergedPart(root, "FarRims", "Home_Container/FarRims", rims, body * 0.6f);
    city::mergedPart(root, "FarDoorBars", "Home_Container/FarDoorBars", bars, c::kMetal);
    part(root, "DoorSeam", Mesh::box(), {6.03f, 2.5f, 0.0f}, {0.1f, 4.8f, 0.08f}, body * 0.5f);
}

// A fuel truck, 14 long along +z (its driving direction): cab at the front, silver tank behind.
void buildOilTanker(GameObject& root) {
    prepareRoot(root, "OilTanker", layers::kProps);
    root.addComponent<engine::BoxCollider>(vec3(3.2f, 4.8f, 14.0f), vec3(0.0f, 2.4f, 0.0f));
    wreck(root, 2.0f, 6.0f, {{0.0f, 5.0f, -1.5f}, {0.0f, 4.0f, 5.0f}},
          {{{0.0f, 5.05f, -1.5f}, {2.6f, 0.4f, 6.0f}}, {{0.0f, 4.35f, 5.2f}, {3.1f, 0.3f, 2.9f}}});
    part(root, "Chassis", Mesh::box(), {0.0f, 1.1f, 0.0f}, {2.6f, 0.6f, 13.6f}, c::kMetalDark);
    const vec3 cab(0.85f, 0.18f, 0.15f);
    part(root, "PaintCab", Mesh::box(), {0.0f, 2.9f, 5.3f}, {3.0f, 2.9f, 3.0f}, cab);
    part(root, "PaintCab", Mesh::box(), {0.0f, 1.9f, 6.65f}, {3.0f, 1.2f, 0.5f}, cab * 0.8f);
    part(root, "Windscreen", Mesh::box(), {0.0f, 3.4f, 6.82f}, {2.6f, 1.2f, 0.1f}, c::kGlassDark);
    part(root, "SideWindow", Mesh::box(), {0.0f, 3.4f, 5.6f}, {3.05f, 1.1f, 1.6f}, c::kGlassDark);
    glowPart(root, "Headlight", Mesh::box(), {-1.1f, 1.9f, 6.92f}, {0.6f, 0.4f, 0.1f}, {1.0f, 0.95f, 0.7f});
    glowPart(root, "Headlight", Mesh::box(), {1.1f, 1.9f, 6.92f}, {0.6f, 0.4f, 0.1f}, {1.0f, 0.95f, 0.7f});
    part(root, "Tank", Mesh::cylinder(), {0.0f, 3.3f, -1.6f}, {3.1f, 4.6f, 3.1f}, {0.85f, 0.87f, 0.90f},
         {90.0f, 0.0f, 0.0f});
    part(root, "TankEnd", Mesh::sphere(), {0.0f, 3.3f, -6.2f}, {3.1f, 3.1f, 1.0f}, {0.80f, 0.82f, 0.86f});
    part(root, "TankEnd", Mesh::sphere(), {0.0f, 3.3f, 3.0f}, {3.1f, 3.1f, 1.0f}, {0.80f, 0.82f, 0.86f});
    part(root, "PaintStripe", Mesh::cylinder(), {0.0f, 3.3f, -1.6f}, {3.16f, 1.0f, 3.16f}, {0.95f, 0.60f, 0.10f},
         {90.0f, 0.0f, 0.0f});
    part(root, "Hatch", Mesh::cylinder(), {0.0f, 4.9f, -1.6f}, {1.0f, 0.15f, 1.0f}, c::kMetal);
    std::vector<city::MergedPiece> wheels;
    for (float z : {5.0f, -2.6f, -4.6f}) {
        for (float x : {-1.35f, 1.35f}) {
            wheels.push_back({part(root, "Wheel", Mesh::cylinder(), {x, 0.75f, z}, {1.5f, 0.25f, 1.5f}, c::kTyre,
                                   {0.0f, 0.0f, 90.0f}),
                              city::faces::kAll});
            part(root, "Hub", Mesh::cylinder(), {x * 1.1f, 0.75f, z}, {0.6f, 0.05f, 0.6f}, c::kMetal,
                 {0.0f, 0.0f, 90.0f});
        }
    }
    // Far away the wheels are one mesh.
    city::mergedPart(root, "FarWheels", "OilTanker/FarWheels", wheels, c::kTyre);
}

// A 3.5 m wooden crate with dark bands.
void buildWoodenBox(GameObject& root) {
    prepareRoot(root, "wood", layers::kProps);
    root.addComponent<engine::BoxCollider>(vec3(3.5f), vec3(0.0f, 1.75f, 0.0f));
    part(root, "Body", Mesh::box(), {0.0f, 1.75f, 0.0f}, vec3(3.5f), c::kWood);
    // Far away the bands are one mesh of their sides and the crossing bands' tops: the rest lies
    // inside the body, on the ground or is a 6 cm rim.
    std::vector<city::MergedPiece> bands;
    for (float y : {0.2f, 1.75f, 3.3f}) {
        bands.push_back({part(root, "Band", Mesh::box(), {0.0f, y, 0.0f}, {3.62f, 0.35f, 3.62f}, c::kWoodDark),
                         city::faces::kX | city::faces::kZ});
    }
    bands.push_back({part(root, "Band", Mesh::box(), {0.0f, 1.75f, 0.0f}, {0.4f, 3.62f, 3.62f}, c::kWoodDark),
                     city::faces::kZ | city::faces::kPosY});
    bands.push_back({part(root, "Band", Mesh::box(), {0.0f, 1.75f, 0.0f}, {3.62f, 3.62f, 0.4f}, c::kWoodDark),
                     city::faces::kX | city::faces::kPosY});
    city::mergedPart(root, "FarBands", "wood/FarBands", bands, c::kWoodDark);
}

// A 10 m street lamp; its arm reaches over the road along +z.
void buildStreetLight(GameObject& root) {
    prepareRoot(root, "StreetLight", layers::kProps);
    root.addComponent<engine::CapsuleCollider>(0.4f, 10.0f, engine::CapsuleCollider::Direction::Y,
                                               vec3(0.0f, 5.0f, 0.0f));
    const vec3 paint(0.25f, 0.38f, 0.36f);
    part(root, "Foot", Mesh::cylinder(), {0.0f, 0.4f, 0.0f}, {0.8f, 0.4f, 0.8f}, c::kMetalDark);
    GameObject* pole = part(root, "Pole", Mesh::cylinder(), {0.0f, 5.0f, 0.0f}, {0.35f, 5.0f, 0.35f}, paint);
    GameObject* arm = part(root, "Arm", Mesh::box(), {0.0f, 9.8f, 1.1f}, {0.25f, 0.25f, 2.4f}, paint);
    GameObject* head = part(root, "Head", Mesh::box(), {0.0f, 9.75f, 2.3f}, {0.9f, 0.35f, 1.4f}, paint);
    glowPart(root, "Lamp", Mesh::box(), {0.0f, 9.5f, 2.3f}, {0.7f, 0.2f, 1.1f}, {1.0f, 0.92f, 0.55f});
    // Far away pole, arm and head are one mesh; the arm's ends lie inside the pole and the head.
    city::mergedPart(root, "FarPole", "StreetLight/FarPole",
                     {{pole, city::faces::kSides | city::faces::kPosY},
                      {arm, city::faces::kX | city::faces::kY},
                      {head, city::faces::kAll}},
                     paint);
}

// A wind-wheel fan on a post: child 0 the post and housing, child 1 the blades (spinning).
void buildFan(GameObject& root) {
    prepareRoot(root, "Fan", layers::kProps);
    root.addComponent<engine::BoxCollider>(vec3(2.4f, 12.0f, 2.4f), vec3(0.0f, 6.0f, 0.0f));
    GameObject* tower = group(root, "Tower");
    const vec3 white(0.92f, 0.92f, 0.90f);
    GameObject* post = part(*tower, "Post", Mesh::cylinder(), {0.0f, 5.0f, 0.0f}, {0.8f, 5.0f, 0.8f}, white);
    GameObject* housing = part(*tower, "Housing", Mesh::box(), {0.0f, 10.3f, 0.0f}, {1.4f, 1.4f, 2.6f}, white);
    // Far away post and housing are one mesh (the post's top is inside the housing).
    city::mergedPart(*tower, "FarTower", "Fan/FarTower", {{post, city::faces::kSides}, {housing, city::faces::kAll}},
                     white);
    part(*tower, "Fin", Mesh::box(), {0.0f, 10.8f, -1.8f}, {0.15f, 1.6f, 1.4f}, {0.85f, 0.25f, 0.25f});
    GameObject* blades = group(root, "Blades", {0.0f, 10.3f, 1.45f});
    blades->addComponent<Spinner>(vec3(0.0f, 0.0f, 1.0f), 120.0f);
    part(*blades, "Hub", Mesh::sphere(), {0.0f, 0.0f, 0.0f}, vec3(0.9f), {0.85f, 0.25f, 0.25f});
    std::vector<city::MergedPiece> faces;
    for (int k = 0; k < 4; ++k) {
        GameObject* arm = group(*blades, "Arm", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 90.0f * static_cast<float>(k)});
        GameObject* blade = part(*arm, "Blade", Mesh::box(), {0.0f, 2.4f, 0.0f}, {0.9f, 4.2f, 0.12f},
                                 {0.97f, 0.97f, 0.95f}, {0.0f, 15.0f, 0.0f});
        faces.push_back({blade, city::faces::kZ});  // a blade's 0.12 m edges are under a pixel from afar
        part(*arm, "BladeTip", Mesh::box(), {0.0f, 4.3f, 0.0f}, {0.92f, 0.5f, 0.14f}, {0.85f, 0.25f, 0.25f},
             {0.0f, 15.0f, 0.0f});
    }
    // Far away the four blades are one mesh, turning with the others.
    city::mergedPart(*blades, "FarBlades", "Fan/FarBlades", faces, {0.97f, 0.97f, 0.95f});
}

// A roadside electric cabinet: child 0 sparks and a burnt shell (inactive), child 1 the intact box.
void buildElectricBox(GameObject& root) {
    prepareRoot(root, "Electric_Boxes", layers::kProps);
    root.addComponent<engine::BoxCollider>(vec3(2.8f, 3.5f, 1.6f), vec3(0.0f, 1.75f, 0.0f));
    GameObject* sparks = group(root, "Sparks");
    emitter(*sparks, "SparkBurst", city::sparkSettings(), {0.0f, 1.6f, 0.0f});
    part(*sparks, "Burnt", Mesh::box(), {0.0f, 0.8f, 0.0f}, {2.6f, 1.3f, 1.4f}, c::kCharred);
    sparks->setActive(false);
    GameObject* box = group(root, "Box");
    const vec3 body(0.45f, 0.62f, 0.52f);
    part(*box, "PaintBody", Mesh::box(), {0.0f, 1.85f, 0.0f}, {2.8f, 3.1f, 1.6f}, body);
    part(*box, "Lid", Mesh::box(), {0.0f, 3.45f, 0.0f}, {3.0f, 0.15f, 1.8f}, body * 0.75f);
    part(*box, "DoorSeam", Mesh::box(), {0.0f, 1.85f, -0.81f}, {0.08f, 2.8f, 0.05f}, body * 0.5f);
    part(*box, "Sign", Mesh::box(), {0.7f, 2.5f, -0.82f}, {0.8f, 0.7f, 0.05f}, {1.0f, 0.85f, 0.1f});
    part(*box, "Bolt", Mesh::box(), {0.7f, 2.5f, -0.85f}, {0.12f, 0.5f, 0.04f}, {0.1f, 0.1f, 0.1f},
         {0.0f, 0.0f, 25.0f});
    for (int i = 0; i < 3; ++i) {
        part(*box, "Vent", Mesh::box(), {-0.7f, 1.0f + 0.3f * static_cast<float>(i), -0.82f}, {0.9f, 0.1f, 0.05f},
             body * 0.55f);
    }
    part(root, "Plinth", Mesh::box(), {0.0f, 0.15f, 0.0f}, {3.2f, 0.3f, 2.0f}, c::kConcrete);
}

std::shared_ptr<engine::AnimationClip> personClip(const std::string& name, float length, engine::WrapMode wrap) {
    return std::make_shared<engine::AnimationClip>(name, length, wrap);
}

// A 2.2 m civilian facing +z. "Body" pivots at the feet so the death clip tips the whole person over.
void buildPerson(GameObject& root) {
    prepareRoot(root, "People", layers::kPeople);
    root.addComponent<engine::CapsuleCollider>(0.45f, 2.2f, engine::CapsuleCollider::Direction::Y,
                                               vec3(0.0f, 1.1f, 0.0f));
    GameObject* body = group(root, "Body");
    const vec3 shirt(0.25f, 0.55f, 0.85f);
    const vec3 trousers(0.22f, 0.24f, 0.35f);
    for (float side : {-1.0f, 1.0f}) {
        GameObject* leg = group(*body, side < 0.0f ? "LegL" : "LegR", {0.18f * side, 1.0f, 0.0f});
        part(*leg, "PaintTrousers", Mesh::box(), {0.0f, -0.48f, 0.0f}, {0.28f, 0.96f, 0.3f}, trousers);
        part(*leg, "Shoe", Mesh::box(), {0.0f, -0.95f, 0.06f}, {0.3f, 0.12f, 0.42f}, {0.15f, 0.12f, 0.10f});
        GameObject* arm = group(*body, side < 0.0f ? "ArmL" : "ArmR", {0.48f * side, 1.75f, 0.0f});
        part(*arm, "PaintShirt", Mesh::box(), {0.0f, -0.36f, 0.0f}, {0.2f, 0.72f, 0.22f}, shirt);
        part(*arm, "Hand", Mesh::sphere(), {0.0f, -0.78f, 0.0f}, vec3(0.2f), c::kSkin);
    }
    part(*body, "PaintShirt", Mesh::box(), {0.0f, 1.42f, 0.0f}, {0.76f, 0.84f, 0.42f}, shirt);
    part(*body, "Head", Mesh::sphere(), {0.0f, 2.0f, 0.0f}, vec3(0.46f), c::kSkin);
    part(*body, "PaintHair", Mesh::sphere(), {0.0f, 2.12f, -0.04f}, {0.5f, 0.3f, 0.5f}, {0.30f, 0.18f, 0.10f});
    for (float x : {-0.09f, 0.09f})
        part(*body, "Eye", Mesh::sphere(), {x, 2.02f, 0.21f}, vec3(0.07f), {0.05f, 0.05f, 0.05f});

    auto idle = personClip("Idle", 2.0f, engine::WrapMode::Loop);
    for (const char* arm : {"Body/ArmL", "Body/ArmR"}) {
        idle->addRotationKey(arm, 0.0f, vec3(0.0f));
        idle->addRotationKey(arm, 1.0f, vec3(6.0f, 0.0f, 0.0f));
        idle->addRotationKey(arm, 2.0f, vec3(0.0f));
    }
    auto walk = personClip("Walk", 0.8f, engine::WrapMode::Loop);
    for (const auto& [path, sign] : std::array<std::pair<const char*, float>, 4>{
             {{"Body/LegL", 1.0f}, {"Body/LegR", -1.0f}, {"Body/ArmL", -1.0f}, {"Body/ArmR", 1.0f}}}) {
        walk->addRotationKey(path, 0.0f, vec3(28.0f * sign, 0.0f, 0.0f));
        walk->addRotationKey(path, 0.4f, vec3(-28.0f * sign, 0.0f, 0.0f));
        walk->addRotationKey(path, 0.8f, vec3(28.0f * sign, 0.0f, 0.0f));
    }
    // Tips forward onto the face, arms thrown up.
    auto die = personClip("Die", 0.7f, engine::WrapMode::ClampForever);
    die->setRootPath("Body");
    die->addRotationKey("Body", 0.0f, vec3(0.0f));
    die->addRotationKey("Body", 0.7f, vec3(88.0f, 0.0f, 0.0f));
    for (const char* arm : {"Body/ArmL", "Body/ArmR"}) {
        die->addRotationKey(arm, 0.0f, vec3(0.0f));
        die->addRotationKey(arm, 0.5f, vec3(-160.0f, 0.0f, 0.0f));
    }
    auto* sm = root.addComponent<engine::StateMachine>();
    sm->addState("Idle", idle);
    sm->addState("Walk", walk);
    sm->addState("Die", die);
    sm->addBool("Walking");
    sm->addTrigger("DieAnim");
    // A respawner brings a smashed person back on its feet.
    sm->addTrigger("CurrentAnimationtrig");
    sm->addTransition({.from = "Die",
                       .to = "Idle",
                       .conditions = {engine::AnimCondition::trigger("CurrentAnimationtrig")},
                       .fadeDuration = 0.1f});
    sm->addTransition({.from = engine::StateMachine::kAnyState,
                       .to = "Die",
                       .conditions = {engine::AnimCondition::trigger("DieAnim")},
                       .fadeDuration = 0.1f});
    sm->addTransition({.from = "Idle", .to = "Walk", .conditions = {engine::AnimCondition::isTrue("Walking")}});
    sm->addTransition({.from = "Walk", .to = "Idle", .conditions = {engine::AnimCondition::isFalse("Walking")}});
    root.addComponent<PeopleRunning>();
}

// A 4.5 m hatchback driving along +z.
void buildCar(GameObject& root) {
    prepareRoot(root, "Vehicle", layers::kPeople);
    root.addComponent<engine::BoxCollider>(vec3(2.1f, 1.9f, 4.5f), vec3(0.0f, 0.95f, 0.0f));
    wreck(root, 0.9f, 3.0f, {{0.0f, 1.9f, 0.0f}}, {{{0.0f, 1.93f, -0.2f}, {1.85f, 0.1f, 2.2f}}});
    const vec3 paint(0.90f, 0.22f, 0.20f);
    part(root, "PaintBody", Mesh::box(), {0.0f, 0.8f, 0.0f}, {2.0f, 0.8f, 4.4f}, paint);
    part(root, "PaintBody", Mesh::box(), {0.0f, 1.5f, -0.3f}, {1.8f, 0.75f, 2.4f}, paint);
    part(root, "Windows", Mesh::box(), {0.0f, 1.52f, -0.3f}, {1.84f, 0.52f, 2.1f}, c::kGlassDark);
    part(root, "Windscreen", Mesh::box(), {0.0f, 1.5f, 0.92f}, {1.6f, 0.55f, 0.1f}, c::kGlassDark,
         {-20.0f, 0.0f, 0.0f});
    part(root, "Bumper", Mesh::box(), {0.0f, 0.5f, 2.25f}, {2.05f, 0.3f, 0.2f}, c::kMetal);
    part(root, "Bumper", Mesh::box(), {0.0f, 0.5f, -2.25f}, {2.05f, 0.3f, 0.2f}, c::kMetal);
    for (float x : {-0.65f, 0.65f}) {
        glowPart(root, "Headlight", Mesh::box(), {x, 0.95f, 2.21f}, {0.45f, 0.25f, 0.05f}, {1.0f, 0.95f, 0.75f});
        glowPart(root, "TailLight", Mesh::box(), {x, 0.95f, -2.21f}, {0.45f, 0.25f, 0.05f}, {0.9f, 0.1f, 0.1f});
    }
    std::vector<city::MergedPiece> wheels;
    for (float z : {-1.45f, 1.45f}) {
        for (float x : {-0.95f, 0.95f}) {
            wheels.push_back({part(root, "Wheel", Mesh::cylinder(), {x, 0.4f, z}, {0.8f, 0.15f, 0.8f}, c::kTyre,
                                   {0.0f, 0.0f, 90.0f}),
                              city::faces::kAll});
            part(root, "Hub", Mesh::cylinder(), {x * 1.08f, 0.4f, z}, {0.38f, 0.04f, 0.38f}, c::kMetal,
                 {0.0f, 0.0f, 90.0f});
        }
    }
    // Far away the wheels are one mesh.
    city::mergedPart(root, "FarWheels", "Vehicle/FarWheels", wheels, c::kTyre);
}

// A floating, glowing green cross in a soft bubble: +60 health when the dinosaur walks into it.
void buildBreath(GameObject& root) {
    prepareRoot(root, "breath", layers::kProps);
    auto* trigger = root.addComponent<engine::SphereCollider>();
    trigger->setRadius(2.2f);
    trigger->setCenter({0.0f, 2.6f, 0.0f});
    trigger->setIsTrigger(true);
    part(root, "Pad", Mesh::cylinder(), {0.0f, 0.1f, 0.0f}, {3.0f, 0.1f, 3.0f}, {0.95f, 0.95f, 0.90f});
    GameObject* cross = group(root, "Cross", {0.0f, 2.6f, 0.0f});
    cross->addComponent<Spinner>(vec3(0.0f, 1.0f, 0.0f), 90.0f);
    glowPart(*cross, "Bar", Mesh::box(), {0.0f, 0.0f, 0.0f}, {2.0f, 0.6f, 0.6f}, {0.25f, 1.0f, 0.45f});
    glowPart(*cross, "Bar", Mesh::box(), {0.0f, 0.0f, 0.0f}, {0.6f, 2.0f, 0.6f}, {0.25f, 1.0f, 0.45f});
    GameObject* bubble = part(root, "Bubble", Mesh::sphere(), {0.0f, 2.6f, 0.0f}, vec3(3.2f), {0.7f, 1.0f, 0.8f});
    auto& m = bubble->getComponent<engine::MeshRenderer>()->material();
    m.color.w = 0.3f;
    m.emissive = {0.1f, 0.3f, 0.15f};
}

// A loose stretch of brick wall, 8 long (x), 4 high, 1 thick.
void buildWall(GameObject& root) {
    prepareRoot(root, "Wall", layers::kProps);
    root.addComponent<engine::BoxCollider>(vec3(8.0f, 4.0f, 1.0f), vec3(0.0f, 2.0f, 0.0f));
    const vec3 brick(0.72f, 0.40f, 0.30f);
    part(root, "Body", Mesh::box(), {0.0f, 2.0f, 0.0f}, {8.0f, 4.0f, 1.0f}, brick);
    part(root, "Cap", Mesh::box(), {0.0f, 4.1f, 0.0f}, {8.2f, 0.3f, 1.2f}, c::kStone);
    std::vector<city::MergedPiece> bricks;
    for (int row = 0; row < 4; ++row) {
        const float off = row % 2 == 0 ? 0.0f : 1.0f;
        for (int k = 0; k < 3; ++k) {
            const float x = -2.5f + 2.5f * static_cast<float>(k) + off * 0.5f;
            GameObject* b = part(root, "Brick", Mesh::box(), {x, 0.6f + static_cast<float>(row), 0.0f},
                                 {1.6f, 0.6f, 1.04f}, brick * 0.82f);
            bricks.push_back({b, city::faces::kZ});  // 2 cm proud of the wall: their rims never show
        }
    }
    // Far away the bricks are one mesh.
    city::mergedPart(root, "FarBricks", "Wall/FarBricks", bricks, brick * 0.82f);
}

// ---- Buildings that stand firm ----

void prepareBuilding(GameObject& root, const vec3& size) {
    root.setLayer(layers::kWalls);
    root.addComponent<engine::BoxCollider>(size, vec3(0.0f, size.y * 0.5f, 0.0f));
    root.addComponent<engine::NavMeshSource>(engine::NavSourceKind::Obstacle, size, vec3(0.0f, size.y * 0.5f, 0.0f));
}

// A 24 x 60 x 24 office tower with glass bands on every floor.
void buildOffice(GameObject& root) {
    const vec3 size(24.0f, 60.0f, 24.0f);
    prepareBuilding(root, size);
    const vec3 body(0.78f, 0.80f, 0.84f);
    part(root, "PaintBody", Mesh::box(), {0.0f, 30.0f, 0.0f}, size, body);
    std::vector<city::MergedPiece> bands;
    for (int f = 0; f < 13; ++f) {
        GameObject* band = part(root, "Glass", Mesh::box(), {0.0f, 4.5f + 4.2f * static_cast<float>(f), 0.0f},
                                {24.3f, 2.4f, 24.3f}, c::kGlass * 0.85f);
        bands.push_back({band, city::faces::kZ | city::faces::kPosY});  // the sides are clad
    }
    // Far away the glass bands are one mesh.
    city::mergedPart(root, "FarGlass", "Building_Office/FarGlass", bands, c::kGlass * 0.85f);
    // The outer mullions clad the sides whole; the inner ones stand out of the front and back as
    // ribs, details from afar (CityDetails).
    GameObject* ribs = group(root, "Mullions");
    std::vector<city::MergedPiece> mullions;
    for (float x : {-12.0f, -6.0f, 0.0f, 6.0f, 12.0f}) {
        const bool outer = std::abs(x) > 10.0f;
        GameObject* m = part(outer ? root : *ribs, "PaintMullion", Mesh::box(), {x, 30.0f, 0.0f}, {0.8f, 58.0f, 24.5f},
                             body * 0.9f);
        // From afar a rib is its face and sides, a cladding strip its face and outer side; the rest
        // lies inside the body or under the crown.
        const unsigned side = x < 0.0f ? city::faces::kNegX : city::faces::kPosX;
        mullions.push_back({m, city::faces::kZ | (outer ? side : city::faces::kX)});
    }
    // Far away all of them are one mesh, painted as they are.
    city::mergedPart(root, "PaintFarMullion", "Building_Office/FarMullions", mullions, body * 0.9f);
    part(root, "Crown", Mesh::box(), {0.0f, 60.5f, 0.0f}, {25.0f, 1.0f, 25.0f}, body * 0.7f);
    part(root, "RoofUnit", Mesh::box(), {4.0f, 62.0f, -3.0f}, {8.0f, 3.0f, 6.0f}, c::kMetal);
    part(root, "Mast", Mesh::cylinder(), {-6.0f, 66.0f, 5.0f}, {0.4f, 5.0f, 0.4f}, c::kMetalDark);
    glowPart(root, "Beacon", Mesh::sphere(), {-6.0f, 71.2f, 5.0f}, vec3(0.8f), {1.0f, 0.2f, 0.15f});
    part(root, "Lobby", Mesh::box(), {0.0f, 1.8f, -12.2f}, {10.0f, 3.6f, 0.4f}, c::kGlassDark);
}

// A 22 x 30 x 18 block of flats: window rows front and back, a flat roof with a parapet.
void buildApartment(GameObject& root) {
    const vec3 size(22.0f, 30.0f, 18.0f);
    prepareBuilding(root, size);
    const vec3 body(0.93f, 0.74f, 0.55f);
    part(root, "PaintBody", Mesh::box(), {0.0f, 15.0f, 0.0f}, size, body);
    std::vector<city::MergedPiece> rows;
    std::vector<city::MergedPiece> ledges;
    for (int f = 0; f < 7; ++f) {
        const float y = 5.0f + 3.8f * static_cast<float>(f);
        GameObject* row = part(root, "Windows", Mesh::box(), {0.0f, y, 0.0f}, {18.0f, 1.8f, 18.2f}, c::kGlass * 0.8f);
        rows.push_back({row, city::faces::kZ | city::faces::kPosY});  // the ends are inside the walls
        GameObject* ledge =
            part(root, "Ledge", Mesh::box(), {0.0f, y - 1.2f, 0.0f}, {22.3f, 0.3f, 18.3f}, body * 1.08f);
        ledges.push_back({ledge, city::faces::kAll & ~city::faces::kNegY});  // seen from above
    }
    std::vector<city::MergedPiece> piers;
    for (float x : {-6.0f, 0.0f, 6.0f}) {
        // A pier stands 0.2 m out of the front and back; its top and bottom do not show from afar.
        piers.push_back({part(root, "PaintPier", Mesh::box(), {x, 16.0f, 0.0f}, {1.0f, 27.0f, 18.4f}, body),
                         city::faces::kX | city::faces::kZ});
    }
    part(root, "Parapet", Mesh::box(), {0.0f, 30.4f, 0.0f}, {22.6f, 0.8f, 18.6f}, body * 0.8f);
    part(root, "Door", Mesh::box(), {0.0f, 1.8f, -9.05f}, {4.0f, 3.6f, 0.2f}, c::kWoodDark);
    part(root, "Awning", Mesh::box(), {0.0f, 3.9f, -9.8f}, {6.0f, 0.3f, 1.8f}, {0.20f, 0.45f, 0.40f});
    part(root, "WaterTank", Mesh::cylinder(), {6.0f, 32.5f, 3.0f}, {3.0f, 1.8f, 3.0f}, c::kWood);
    // Far away the window rows, front and back, are one mesh, and so are the ledges and the piers
    // (painted as the piers are).
    city::mergedPart(root, "FarWindows", "Building_Apartment/FarWindows", rows, c::kGlass * 0.8f);
    city::mergedPart(root, "FarLedges", "Building_Apartment/FarLedges", ledges, body * 1.08f);
    city::mergedPart(root, "PaintFarPier", "Building_Apartment/FarPiers", piers, body);
}

// A 30 x 12 x 20 warehouse with a ribbed roof and a roller door on the -z side.
void buildWarehouse(GameObject& root) {
    const vec3 size(30.0f, 12.0f, 20.0f);
    prepareBuilding(root, size);
    const vec3 body(0.55f, 0.62f, 0.70f);
    part(root, "PaintBody", Mesh::box(), {0.0f, 6.0f, 0.0f}, size, body);
    for (int i = 0; i < 7; ++i) {
        part(root, "Rib", Mesh::box(), {-13.5f + 4.5f * static_cast<float>(i), 6.0f, 0.0f}, {0.5f, 12.0f, 20.3f},
             body * 0.85f);
    }
    part(root, "Roof", Mesh::box(), {0.0f, 12.3f, 0.0f}, {30.8f, 0.6f, 20.8f}, {0.45f, 0.47f, 0.50f});
    part(root, "Skylight", Mesh::box(), {0.0f, 12.7f, 0.0f}, {20.0f, 0.3f, 3.0f}, c::kGlass);
    part(root, "RollerDoor", Mesh::box(), {-6.0f, 3.5f, -10.1f}, {8.0f, 7.0f, 0.3f}, {0.92f, 0.76f, 0.25f});
    part(root, "RollerDoor", Mesh::box(), {6.0f, 3.5f, -10.1f}, {8.0f, 7.0f, 0.3f}, {0.92f, 0.76f, 0.25f});
    part(root, "Stripe", Mesh::box(), {0.0f, 9.5f, -10.08f}, {30.2f, 1.2f, 0.2f}, {0.85f, 0.25f, 0.20f});
}

// A 16 x 8 x 12 corner shop with a striped awning over its window (front at -z).
void buildShop(GameObject& root) {
    const vec3 size(16.0f, 8.0f, 12.0f);
    prepareBuilding(root, size);
    const vec3 body(0.98f, 0.92f, 0.80f);
    part(root, "PaintBody", Mesh::box(), {0.0f, 4.0f, 0.0f}, size, body);
    part(root, "Shopfront", Mesh::box(), {0.0f, 2.2f, -6.05f}, {12.0f, 3.4f, 0.2f}, c::kGlass);
    for (int i = 0; i < 6; ++i) {
        const vec3 stripe = i % 2 == 0 ? vec3(0.90f, 0.25f, 0.25f) : vec3(0.98f, 0.98f, 0.95f);
        part(root, "PaintAwning", Mesh::box(), {-6.67f + 2.67f * static_cast<float>(i), 4.5f, -7.2f},
             {2.67f, 0.3f, 2.6f}, stripe, {-15.0f, 0.0f, 0.0f});
    }
    part(root, "Sign", Mesh::box(), {0.0f, 6.4f, -6.15f}, {9.0f, 1.6f, 0.2f}, {0.20f, 0.40f, 0.75f});
    glowPart(root, "SignText", Mesh::box(), {0.0f, 6.4f, -6.28f}, {7.0f, 0.5f, 0.05f}, {1.0f, 0.95f, 0.6f});
    part(root, "Roof", Mesh::box(), {0.0f, 8.2f, 0.0f}, {16.4f, 0.4f, 12.4f}, body * 0.8f);
}

// A dock crane, 40 high: four legs over the quay and a boom reaching out along +z.
void buildCrane(GameObject& root) {
    root.setLayer(layers::kWalls);
    const vec3 red(0.85f, 0.30f, 0.18f);
    // Only the legs block: the dinosaur can walk between them.
    for (float x : {-7.0f, 7.0f}) {
        for (float z : {-6.0f, 6.0f}) {
            GameObject* leg = part(root, "Leg", Mesh::box(), {x, 14.0f, z}, {1.5f, 28.0f, 1.5f}, red);
            leg->addComponent<engine::BoxCollider>();
            leg->addComponent<engine::NavMeshSource>(engine::NavSourceKind::Obstacle, vec3(1.0f));
        }
        part(root, "Beam", Mesh::box(), {x, 27.0f, 0.0f}, {1.6f, 1.6f, 13.5f}, red);
    }
    part(root, "Deck", Mesh::box(), {0.0f, 29.0f, 0.0f}, {16.0f, 2.5f, 14.0f}, red);
    part(root, "Cabin", Mesh::box(), {0.0f, 32.0f, -2.0f}, {6.0f, 3.5f, 5.0f}, {0.95f, 0.95f, 0.92f});
    part(root, "CabinGlass", Mesh::box(), {0.0f, 32.3f, 0.55f}, {5.0f, 1.6f, 0.1f}, c::kGlassDark);
    part(root, "Boom", Mesh::box(), {0.0f, 34.5f, 18.0f}, {2.0f, 2.0f, 44.0f}, red);
    part(root, "Tower", Mesh::box(), {0.0f, 37.5f, 0.0f}, {1.5f, 5.0f, 1.5f}, red);
    part(root, "Cable", Mesh::box(), {0.0f, 26.0f, 30.0f}, {0.15f, 17.0f, 0.15f}, c::kMetalDark);
    part(root, "Hook", Mesh::box(), {0.0f, 17.2f, 30.0f}, {1.4f, 0.8f, 1.4f}, {0.95f, 0.80f, 0.15f});
}

// ---- Decorations (no colliders) ----

void buildBush(GameObject& root) {
    const GameObject* leaf =
        part(root, "PaintLeaf", Mesh::sphere(), {0.0f, 1.0f, 0.0f}, {3.4f, 2.4f, 3.4f}, c::kLeaf * 0.95f);
    const GameObject* light =
        part(root, "PaintLeafLight", Mesh::sphere(), {0.9f, 1.3f, 0.5f}, {2.2f, 1.8f, 2.2f}, c::kLeafLight);
    // Far away each clump is drawn without the triangles inside the other (a third of the light one).
    city::mergedRound(root, "PaintFarLeaf", "Bush/FarLeaf", {leaf}, {light}, 1, c::kLeaf * 0.95f);
    city::mergedRound(root, "PaintFarLeafLight", "Bush/FarLeafLight", {light}, {leaf}, 1, c::kLeafLight);
    part(root, "Flower", Mesh::sphere(), {-0.8f, 1.9f, -0.9f}, vec3(0.45f), {0.98f, 0.45f, 0.60f});
    part(root, "Flower", Mesh::sphere(), {0.6f, 2.1f, -0.6f}, vec3(0.4f), {1.0f, 0.9f, 0.3f});
}

void buildBench(GameObject& root) {
    part(root, "Seat", Mesh::box(), {0.0f, 0.9f, 0.0f}, {3.2f, 0.15f, 0.9f}, c::kWood);
    part(root, "Back", Mesh::box(), {0.0f, 1.5f, 0.42f}, {3.2f, 0.7f, 0.12f}, c::kWood);
    for (float x : {-1.3f, 1.3f}) part(root, "Leg", Mesh::box(), {x, 0.45f, 0.0f}, {0.15f, 0.9f, 0.8f}, c::kMetalDark);
}

void buildFlowerbed(GameObject& root) {
    GameObject* edge = part(root, "Edge", Mesh::box(), {0.0f, 0.3f, 0.0f}, {6.0f, 0.6f, 3.0f}, c::kStone);
    GameObject* soil = part(root, "Soil", Mesh::box(), {0.0f, 0.5f, 0.0f}, {5.4f, 0.3f, 2.4f}, {0.40f, 0.27f, 0.17f});
    const std::array<vec3, 3> petals = {vec3(0.98f, 0.35f, 0.40f), vec3(1.0f, 0.85f, 0.25f), vec3(0.70f, 0.45f, 0.95f)};
    std::array<std::vector<const GameObject*>, 3> flowers;  // by colour
    for (int i = 0; i < 6; ++i) {
        const std::size_t colour = static_cast<std::size_t>(i) % petals.size();
        flowers[colour].push_back(part(root, "Flower", Mesh::sphere(),
                                       {-2.2f + 0.88f * static_cast<float>(i), 0.85f, (i % 2 == 0 ? -0.5f : 0.5f)},
                                       vec3(0.7f), petals[colour]));
    }
    // Far away the bed is its edge's sides and top, the soil's top (its sides stand 5 cm out of the
    // edge) and one mesh of flowers per colour without their bottoms in the soil.
    city::mergedPart(root, "FarEdge", "Flowerbed/FarEdge", {{edge, city::faces::kAll & ~city::faces::kNegY}},
                     c::kStone);
    city::mergedPart(root, "FarSoil", "Flowerbed/FarSoil", {{soil, city::faces::kPosY}}, {0.40f, 0.27f, 0.17f});
    for (std::size_t k = 0; k < petals.size(); ++k) {
        city::mergedRound(root, "FarFlowers", "Flowerbed/FarFlowers" + std::to_string(k), flowers[k], {soil, edge}, 1,
                          petals[k]);
    }
}

using Builder = void (*)(GameObject&);

const std::map<std::string, Builder>& builders() {
    static const std::map<std::string, Builder> table = {
        {"Tree_Palm", buildPalm},
        {"Tree_Big", buildBigTree},
        {"House", buildHouse},
        {"Home_Container", buildContainer},
        {"OilTanker", buildOilTanker},
        {"wood", buildWoodenBox},
        {"StreetLight", buildStreetLight},
        {"Fan", buildFan},
        {"Electric_Boxes", buildElectricBox},
        {"People", buildPerson},
        {"Vehicle", buildCar},
        {"breath", buildBreath},
        {"Wall", buildWall},
        {"Building_Office", buildOffice},
        {"Building_Apartment", buildApartment},
        {"Building_Warehouse", buildWarehouse},
        {"Building_Shop", buildShop},
        {"Building_Crane", buildCrane},
        {"Bush", buildBush},
        {"Bench", buildBench},
        {"Flowerbed", buildFlowerbed},
    };
    return table;
}

// Colour schemes per prefab: the part-name prefix after "Paint" (and after "Far" for a far stand-in)
// picks the entry of a scheme.
struct Scheme {
    std::map<std::string, vec3> colors;
};

const std::map<std::string, std::vector<Scheme>>& schemes() {
    static const std::map<std::string, std::vector<Scheme>> table = {
        {"House",
         {{{{"Walls", {0.96f, 0.88f, 0.70f}}, {"Roof", {0.80f, 0.30f, 0.22f}}}},
          {{{"Walls", {0.80f, 0.90f, 0.96f}}, {"Roof", {0.25f, 0.40f, 0.65f}}}},
          {{{"Walls", {0.98f, 0.80f, 0.78f}}, {"Roof", {0.45f, 0.30f, 0.25f}}}},
          {{{"Walls", {0.85f, 0.94f, 0.75f}}, {"Roof", {0.30f, 0.50f, 0.30f}}}},
          {{{"Walls", {1.00f, 0.95f, 0.60f}}, {"Roof", {0.70f, 0.22f, 0.30f}}}}}},
        {"Home_Container",
         {{{{"Body", {0.85f, 0.35f, 0.20f}}, {"Rib", {0.70f, 0.29f, 0.16f}}}},
          {{{"Body", {0.20f, 0.45f, 0.75f}}, {"Rib", {0.16f, 0.37f, 0.62f}}}},
          {{{"Body", {0.25f, 0.62f, 0.35f}}, {"Rib", {0.20f, 0.51f, 0.29f}}}},
          {{{"Body", {0.95f, 0.75f, 0.20f}}, {"Rib", {0.78f, 0.62f, 0.16f}}}},
          {{{"Body", {0.60f, 0.60f, 0.64f}}, {"Rib", {0.49f, 0.49f, 0.52f}}}},
          {{{"Body", {0.55f, 0.25f, 0.55f}}, {"Rib", {0.45f, 0.20f, 0.45f}}}}}},
        {"Vehicle",
         {{{{"Body", {0.90f, 0.22f, 0.20f}}}},
          {{{"Body", {0.20f, 0.50f, 0.90f}}}},
          {{{"Body", {0.98f, 0.85f, 0.20f}}}},
          {{{"Body", {0.95f, 0.95f, 0.95f}}}},
          {{{"Body", {0.30f, 0.75f, 0.40f}}}},
          {{{"Body", {0.95f, 0.55f, 0.15f}}}}}},
        {"OilTanker",
         {{{{"Cab", {0.85f, 0.18f, 0.15f}}, {"Stripe", {0.95f, 0.60f, 0.10f}}}},
          {{{"Cab", {0.15f, 0.40f, 0.75f}}, {"Stripe", {0.15f, 0.40f, 0.75f}}}},
          {{{"Cab", {0.20f, 0.55f, 0.30f}}, {"Stripe", {0.95f, 0.85f, 0.20f}}}}}},
        {"People",
         {{{{"Shirt", {0.25f, 0.55f, 0.85f}}, {"Trousers", {0.22f, 0.24f, 0.35f}}, {"Hair", {0.30f, 0.18f, 0.10f}}}},
          {{{"Shirt", {0.90f, 0.30f, 0.30f}}, {"Trousers", {0.35f, 0.30f, 0.25f}}, {"Hair", {0.10f, 0.08f, 0.06f}}}},
          {{{"Shirt", {0.98f, 0.80f, 0.25f}}, {"Trousers", {0.20f, 0.30f, 0.55f}}, {"Hair", {0.85f, 0.70f, 0.35f}}}},
          {{{"Shirt", {0.35f, 0.75f, 0.45f}}, {"Trousers", {0.25f, 0.25f, 0.25f}}, {"Hair", {0.55f, 0.25f, 0.10f}}}},
          {{{"Shirt", {0.80f, 0.45f, 0.85f}}, {"Trousers", {0.15f, 0.15f, 0.20f}}, {"Hair", {0.20f, 0.12f, 0.08f}}}}}},
        {"Robot",
         {{{{"Armor", {0.95f, 0.75f, 0.15f}}}},
          {{{"Armor", {0.85f, 0.22f, 0.20f}}}},
          {{{"Armor", {0.25f, 0.50f, 0.90f}}}}}},
        {"Electric_Boxes", {{{{"Body", {0.45f, 0.62f, 0.52f}}}}, {{{"Body", {0.60f, 0.62f, 0.66f}}}}}},
        {"Tree_Big",
         {{{{"Leaf", {0.28f, 0.62f, 0.22f}}, {"LeafLight", {0.45f, 0.76f, 0.28f}}}},
          {{{"Leaf", {0.20f, 0.52f, 0.25f}}, {"LeafLight", {0.35f, 0.66f, 0.30f}}}},
          {{{"Leaf", {0.85f, 0.55f, 0.15f}}, {"LeafLight", {0.92f, 0.72f, 0.20f}}}},
          {{{"Leaf", {0.36f, 0.68f, 0.20f}}, {"LeafLight", {0.60f, 0.82f, 0.30f}}}}}},
        {"Bush",
         {{{{"Leaf", {0.27f, 0.59f, 0.21f}}, {"LeafLight", {0.45f, 0.76f, 0.28f}}}},
          {{{"Leaf", {0.22f, 0.50f, 0.28f}}, {"LeafLight", {0.40f, 0.68f, 0.35f}}}}}},
        {"Building_Office",
         {{{{"Body", {0.78f, 0.80f, 0.84f}}, {"Mullion", {0.70f, 0.72f, 0.76f}}}},
          {{{"Body", {0.55f, 0.62f, 0.75f}}, {"Mullion", {0.48f, 0.55f, 0.68f}}}},
          {{{"Body", {0.90f, 0.85f, 0.75f}}, {"Mullion", {0.80f, 0.75f, 0.66f}}}}}},
        {"Building_Apartment",
         {{{{"Body", {0.93f, 0.74f, 0.55f}}, {"Pier", {0.93f, 0.74f, 0.55f}}}},
          {{{"Body", {0.78f, 0.55f, 0.48f}}, {"Pier", {0.78f, 0.55f, 0.48f}}}},
          {{{"Body", {0.70f, 0.80f, 0.85f}}, {"Pier", {0.70f, 0.80f, 0.85f}}}},
          {{{"Body", {0.95f, 0.88f, 0.65f}}, {"Pier", {0.95f, 0.88f, 0.65f}}}}}},
        {"Building_Warehouse",
         {{{{"Body", {0.55f, 0.62f, 0.70f}}}},
          {{{"Body", {0.70f, 0.58f, 0.45f}}}},
          {{{"Body", {0.50f, 0.62f, 0.52f}}}}}},
        {"Building_Shop",
         {{{{"Body", {0.98f, 0.92f, 0.80f}}}},
          {{{"Body", {0.85f, 0.93f, 0.98f}}}},
          {{{"Body", {0.98f, 0.85f, 0.85f}}}}}},
    };
    return table;
}

void repaint(GameObject& o, const Scheme& scheme) {
    const std::string& n = o.name();
    if (n.rfind("Paint", 0) == 0) {
        // A far stand-in ("PaintFarRib") wears the paint of the parts it stands for ("Rib").
        std::string part = n.substr(5);
        if (part.rfind("Far", 0) == 0) part.erase(0, 3);
        auto it = scheme.colors.find(part);
        if (it != scheme.colors.end()) {
            if (auto* mr = o.getComponent<engine::MeshRenderer>()) {
                const float alpha = mr->material().color.w;
                // Keep each part's shade relative to the scheme's base (ribs darker than the body).
                mr->material().color = glm::vec4(it->second, alpha);
            }
        }
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) repaint(*o.child(i), scheme);
}

}  // namespace

// The parts of a prefab share its layer, so cameras and per-layer draw distances treat the whole
// object alike.
static void shareLayer(GameObject& o, int layer) {
    o.setLayer(layer);
    for (std::size_t i = 0; i < o.childCount(); ++i) shareLayer(*o.child(i), layer);
}

void registerCityPrefabs() {
    for (const auto& [name, build] : builders()) {
        engine::Resources::define(name, [build = build, name = name](GameObject& root) {
            build(root);
            shareLayer(root, root.layer());
            markCityDetails(root, name);
        });
    }
    // The troops, the robot among them, come with the city.
    registerTroopPrefabs();
}

bool isCityPrefab(const std::string& name) { return builders().count(name) != 0; }

void paintCityVariant(GameObject& instance, const std::string& prefab, int variant) {
    auto it = schemes().find(prefab);
    if (it == schemes().end() || it->second.empty()) return;
    const int n = static_cast<int>(it->second.size());
    const int index = ((variant % n) + n) % n;
    repaint(instance, it->second[static_cast<std::size_t>(index)]);
}

}  // namespace content
