/*
 * Builds forest scenery and animals from primitive meshes, and the floor, walls and light around
 * them. A placement becomes one object under the root, with its layer and collider set here and
 * its shape chosen by kind. Animals are looked up in two tables, shaped from the row found, then
 * given a rigid body and a wandering component. That last step reads the object's tag, so the tag
 * has to be set before it. Models stand with their feet at y = 0 and face +X, which the offsets
 * throughout rely on.
 */
#include "content/forest/ForestPrefabs.h"

#include "content/Layers.h"
#include "content/city/CityParts.h"
#include "content/dinos/DinoModels.h"
#include "content/forest/ForestWander.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

#include <array>
#include <cmath>
#include <map>

namespace content {
namespace {

using city::group;
using city::part;
using engine::GameObject;
using engine::Mesh;
using glm::vec3;
namespace c = city::colors;

// Base colours with channels from 0 to 1. Lighter and darker shades are made by multiplying them:
// kRock * 1.12 is about (0.56, 0.55, 0.53).
const vec3 kBark{0.42f, 0.28f, 0.17f};
const vec3 kPineGreen{0.16f, 0.42f, 0.22f};
const vec3 kForestFloor{0.30f, 0.52f, 0.22f};
const vec3 kClearing{0.55f, 0.72f, 0.32f};
const vec3 kRiver{0.20f, 0.48f, 0.72f};
const vec3 kRock{0.50f, 0.49f, 0.47f};

// How an animal is shaped: body box (length along +X, height, width), leg length, colours.
struct Beast {
    const char* kind;
    vec3 body;
    // Also the height of the body's underside, since the body is stacked on top of the legs.
    float legs;
    vec3 coat;
    vec3 belly;
    float mass;  // kilograms: light enough to fly when the dinosaur ploughs through
};

// Rows are found by name, so their order is free. A new row is accepted by isForestPrefab at once,
// but gets the capsule body and no special markings unless buildBeast has a branch for its name.
constexpr std::array<Beast, 5> kBeasts = {{
    {"Stag", {4.2f, 2.0f, 1.5f}, 2.4f, {0.58f, 0.38f, 0.22f}, {0.85f, 0.74f, 0.58f}, 1.0f},
    {"Zebra", {4.0f, 2.0f, 1.5f}, 2.2f, {0.95f, 0.95f, 0.93f}, {0.95f, 0.95f, 0.93f}, 1.0f},
    {"Sheep", {2.6f, 1.8f, 1.7f}, 1.0f, {0.95f, 0.94f, 0.88f}, {0.90f, 0.88f, 0.82f}, 0.6f},
    {"Bear", {4.0f, 2.6f, 2.4f}, 1.5f, {0.36f, 0.24f, 0.16f}, {0.30f, 0.20f, 0.13f}, 1.5f},
    {"Cow", {4.6f, 2.4f, 2.0f}, 1.9f, {0.96f, 0.96f, 0.94f}, {0.95f, 0.80f, 0.80f}, 1.5f},
}};

// The young dinosaurs: tag, design of the selectable models they are grown from, height (units).
struct Young {
    const char* kind;
    // Passed to dinoModelInfo and buildPlainDinoModel to select the model.
    int design;
    float height;
};
constexpr std::array<Young, 4> kYoung = {{
    {"DinoChild1", 4, 9.0f},  // apatosaurus: the long-necked design
    {"DinoChild2", 7, 7.5f},  // parasaurolophus
    {"DinoChild3", 3, 6.5f},  // stegosaurus
    {"DinoChild5", 6, 5.5f},  // ankylosaurus
}};

// Returns a pointer into the static table, valid for the whole run, or null when the kind is not a
// beast. Callers use the null to move on to the next possibility.
const Beast* beastOf(const std::string& kind) {
    for (const Beast& b : kBeasts) {
        if (kind == b.kind) return &b;
    }
    return nullptr;
}

const Young* youngOf(const std::string& kind) {
    for (const Young& y : kYoung) {
        if (kind == y.kind) return &y;
    }
    return nullptr;
}

// A moving target: rigid body kept upright while it grazes, and its walk.
void makeAlive(GameObject& root, float mass, const vec3& home, std::uint32_t seed, float radius, float speed) {
    auto* body = root.addComponent<engine::Rigidbody>();
    body->setMass(mass);
    // With all three axes frozen, collisions can push the animal along but not tip it over.
    body->setFreezeRotation(true, true, true);
    body->setDrag(0.5f);
    body->setAngularDrag(1.0f);
    auto* walk = root.addComponent<ForestWander>();
    walk->Home = home;
    walk->Radius = radius;
    walk->Speed = speed;
    // Each placement has its own seed, so the wander component can tell animals of one kind apart.
    walk->Seed = seed;
    // Copied here once; a tag set after this call would not reach the walk.
    walk->Kind = root.tag();
}

void buildBeast(GameObject& root, const Beast& b) {
    const float L = b.body.x, H = b.body.y, W = b.body.z, legs = b.legs;
    // Centre height of the body. For the stag, legs of 2.4 and a height of 2.0 give a centre at
    // 3.4 and a top at 4.4.
    const float bodyY = legs + H * 0.5f;
    const float top = legs + H;
    // One box covers legs and body, from the ground to 0.4 above the back. The stag's is 4.83
    // long, 4.8 high and 1.65 wide, centred at height 2.4, and shifted 0.2 forward towards the
    // head.
    root.addComponent<engine::BoxCollider>(vec3(L * 1.15f, top + 0.4f, W * 1.1f),
                                           vec3(0.2f, (top + 0.4f) * 0.5f, 0.0f));
    const bool sheep = std::string(b.kind) == "Sheep";
    const bool bear = std::string(b.kind) == "Bear";
    if (sheep) {
        // Fleece: a cluster of round tufts.
        for (int i = 0; i < 5; ++i) {
            // Tufts run from -0.9 to 0.9 along the body, and every second one sits 0.1 higher so
            // the fleece looks uneven.
            const float x = -0.9f + 0.45f * static_cast<float>(i);
            part(root, "Fleece", Mesh::sphere(), {x, bodyY + 0.1f * static_cast<float>(i % 2), 0.0f},
                 {1.3f, H * 1.05f, W}, b.coat);
        }
    } else if (bear) {
        part(root, "Body", Mesh::sphere(), {0.0f, bodyY, 0.0f}, {L, H * 1.1f, W}, b.coat);
        part(root, "Hump", Mesh::sphere(), {0.7f, bodyY + 0.6f, 0.0f}, {1.8f, 1.4f, 1.8f}, b.coat * 1.1f);
    } else if (std::string(b.kind) == "Cow") {
        // A square-built body with an udder underneath.
        part(root, "Body", Mesh::box(), {0.0f, bodyY, 0.0f}, {L, H, W}, b.coat);
        // Centred just under the body's underside, so the upper part is hidden and the rest hangs
        // between the legs.
        part(root, "Udder", Mesh::sphere(), {-0.8f, legs - 0.05f, 0.0f}, {0.9f, 0.6f, 0.8f}, {0.95f, 0.70f, 0.72f});
    } else {
        // The capsule's long axis is Y, so it is turned 90 degrees about Z to lie along X. That is
        // why height comes first in the size and half the length second.
        part(root, "Body", Mesh::capsule(), {0.0f, bodyY, 0.0f}, {H, L * 0.5f, W}, b.coat, {0.0f, 0.0f, 90.0f});
        part(root, "Belly", Mesh::box(), {0.0f, bodyY - H * 0.3f, 0.0f}, {L * 0.6f, H * 0.35f, W * 0.9f}, b.belly);
    }
    // Four legs.
    const float legW = bear ? 0.8f : (sheep ? 0.35f : 0.4f);
    // Sheep get near-black legs and zebras off-white ones; the others use a darker shade of their
    // coat.
    const vec3 legColor = sheep ? vec3(0.15f) : (std::string(b.kind) == "Zebra" ? vec3(0.9f) : b.coat * 0.85f);
    for (int i = 0; i < 4; ++i) {
        // The first two legs are the front pair and even indices are on the +Z side. The stag's
        // legs stand at x of about 1.34 either way and z of 0.45 either way.
        const float x = (i < 2 ? 1.0f : -1.0f) * L * 0.32f;
        const float z = (i % 2 == 0 ? 1.0f : -1.0f) * W * 0.3f;
        // The centre and the half length are the same number, which puts the foot on the ground
        // and the upper end 0.2 inside the body, leaving no gap at the joint.
        part(root, "Leg", Mesh::cylinder(), {x, legs * 0.5f + 0.1f, z}, {legW, legs * 0.5f + 0.1f, legW}, legColor);
        part(root, "Hoof", Mesh::box(), {x, 0.12f, z}, {legW * 1.1f, 0.24f, legW * 1.1f}, vec3(0.12f));
    }
    // Neck and head at the front (+X).
    const vec3 headColor = sheep ? vec3(0.18f, 0.16f, 0.15f) : b.coat;
    const float neckLen = bear ? 0.4f : (sheep ? 0.5f : 1.4f);
    // A negative turn about Z tips the neck from upright towards +X. The bear's 70 degrees lays it
    // almost flat, while the others lean 35 degrees.
    GameObject* neck = group(root, "Neck", {L * 0.42f, bodyY + H * 0.25f, 0.0f}, {0.0f, 0.0f, bear ? -70.0f : -35.0f});
    part(*neck, "NeckPart", Mesh::cylinder(), {0.0f, neckLen * 0.5f, 0.0f}, {W * 0.45f, neckLen * 0.5f, W * 0.45f},
         b.coat);
    // The head hangs from the neck's far end and turns back by the same angle, so skull, snout,
    // eyes and ears can be placed in a level frame. Change one angle and the other must follow.
    GameObject* head = group(*neck, "Head", {0.0f, neckLen, 0.0f}, {0.0f, 0.0f, bear ? 70.0f : 35.0f});
    part(*head, "Skull", Mesh::box(), {0.45f, 0.0f, 0.0f}, {1.3f, 0.8f, 0.75f}, headColor);
    part(*head, "Snout", Mesh::box(), {1.1f, -0.15f, 0.0f}, {0.6f, 0.5f, 0.6f}, headColor * 0.8f);
    for (int s = -1; s <= 1; s += 2) {
        part(*head, "Eye", Mesh::sphere(), {0.75f, 0.18f, 0.38f * static_cast<float>(s)}, vec3(0.16f), vec3(0.05f));
        part(*head, "Ear", Mesh::cone(), {0.1f, 0.5f, 0.3f * static_cast<float>(s)}, {0.25f, 0.5f, 0.2f}, headColor,
             {0.0f, 0.0f, 0.0f});
    }
    // Tail at the back.
    part(root, "Tail", Mesh::cylinder(), {-L * 0.5f - 0.2f, bodyY, 0.0f}, {0.2f, bear ? 0.2f : 0.6f, 0.2f}, b.coat,
         {0.0f, 0.0f, 40.0f});

    const std::string kind = b.kind;
    if (kind == "Stag") {
        // Antlers: two branching tines.
        for (int s = -1; s <= 1; s += 2) {
            const float side = static_cast<float>(s);
            // The tilt about X takes the sign of the side, so the two antlers spread outward as
            // mirror images.
            GameObject* antler = group(*head, "Antler", {0.2f, 0.4f, 0.25f * side}, {20.0f * side, 0.0f, 10.0f});
            part(*antler, "Beam", Mesh::cylinder(), {0.0f, 0.8f, 0.0f}, {0.14f, 0.8f, 0.14f}, {0.85f, 0.78f, 0.62f});
            part(*antler, "Tine", Mesh::cylinder(), {0.3f, 1.1f, 0.0f}, {0.1f, 0.4f, 0.1f}, {0.85f, 0.78f, 0.62f},
                 {0.0f, 0.0f, -45.0f});
            part(*antler, "Tine", Mesh::cylinder(), {-0.2f, 1.5f, 0.0f}, {0.1f, 0.35f, 0.1f}, {0.85f, 0.78f, 0.62f},
                 {0.0f, 0.0f, 40.0f});
        }
    } else if (kind == "Zebra") {
        for (int i = 0; i < 5; ++i) {
            // Five bands at 0.75 spacing, from -1.5 to 1.5. They are slightly taller and wider
            // than the body, otherwise its surface would hide them.
            const float x = -1.5f + 0.75f * static_cast<float>(i);
            part(root, "Stripe", Mesh::box(), {x, bodyY + 0.05f, 0.0f}, {0.28f, H * 1.02f, W * 1.04f}, vec3(0.08f),
                 {0.0f, 0.0f, 12.0f});
        }
        part(*neck, "Mane", Mesh::box(), {-0.25f, neckLen * 0.5f, 0.0f}, {0.2f, neckLen, 0.15f}, vec3(0.08f));
    } else if (kind == "Cow") {
        // The patches are 2 percent wider than the body but stay below its top and above its
        // underside, so they show only on the flanks.
        part(root, "Patch", Mesh::box(), {0.6f, bodyY + 0.2f, 0.0f}, {1.4f, H * 0.8f, W * 1.02f}, vec3(0.1f));
        part(root, "Patch", Mesh::box(), {-1.3f, bodyY - 0.1f, 0.0f}, {1.0f, H * 0.7f, W * 1.02f}, vec3(0.1f));
        for (int s = -1; s <= 1; s += 2) {
            part(*head, "Horn", Mesh::cone(), {0.2f, 0.5f, 0.42f * static_cast<float>(s)}, {0.18f, 0.5f, 0.18f},
                 {0.92f, 0.88f, 0.75f}, {25.0f * static_cast<float>(s), 0.0f, 0.0f});
        }
    }
}

// Sizes the collider from the model's reported proportions, then builds the model at the same
// height so the two match.
void buildYoung(GameObject& root, const Young& y) {
    // Model sizes are kept for the whole run, so dinoModelInfo is asked once per design however
    // many young are placed.
    static std::map<int, DinoModelInfo> sizes;
    auto it = sizes.find(y.design);
    if (it == sizes.end()) it = sizes.emplace(y.design, dinoModelInfo(y.design)).first;
    const DinoModelInfo& info = it->second;
    // Scale from the model's own height to the wanted one: a model 18 units tall grown to 9 would
    // give 0.5. A height of zero or less falls back to 1 and avoids the division.
    const float k = info.height > 0.0f ? y.height / info.height : 1.0f;
    // The length is cut to 80 percent, so the ends of the model reach past the box. The width is
    // at least 2 units, so a slim model still has a solid body to hit.
    const vec3 size(info.length * k * 0.8f, y.height, std::max(info.width * k, 2.0f));
    root.addComponent<engine::BoxCollider>(size, vec3(0.0f, y.height * 0.5f, 0.0f));
    GameObject* model = buildPlainDinoModel(y.design, root, y.height);
    // The model's parts ride on the player's layer: move them to the animals'.
    std::vector<GameObject*> todo{model};
    while (!todo.empty()) {
        GameObject* o = todo.back();
        // The object is taken off the list before its children are added, so the whole tree is
        // visited, the model's top object included. The layer is set on each object separately.
        todo.pop_back();
        o->setLayer(layers::kPeople);
        for (std::size_t i = 0; i < o->childCount(); ++i) todo.push_back(o->child(i));
    }
}

void buildBroadleaf(GameObject& root, float s) {
    // Trunk height, 9 units at scale 1. The capsule is 15 high and centred at 7.5, so it starts at
    // the ground and reaches into the crown. It is much narrower than the 9-unit crown, so the
    // leaves at the sides do not block movement.
    const float h = 9.0f * s;
    root.addComponent<engine::CapsuleCollider>(1.2f * s, h + 6.0f * s, engine::CapsuleCollider::Direction::Y,
                                               vec3(0.0f, (h + 6.0f * s) * 0.5f, 0.0f));
    part(root, "Trunk", Mesh::cylinder(), {0.0f, h * 0.5f, 0.0f}, {1.4f * s, h * 0.5f, 1.4f * s}, kBark);
    part(root, "Crown", Mesh::sphere(), {0.0f, h + 2.0f * s, 0.0f}, {9.0f * s, 7.5f * s, 9.0f * s}, c::kLeaf);
    part(root, "Crown", Mesh::sphere(), {1.8f * s, h + 4.2f * s, 1.0f * s}, {5.5f * s, 4.5f * s, 5.5f * s},
         c::kLeafLight);
}

// A short trunk with three stacked cones. At scale 1 the capsule is 18 high, about where the top
// cone ends.
void buildPine(GameObject& root, float s) {
    const float h = 4.0f * s;
    root.addComponent<engine::CapsuleCollider>(1.0f * s, h + 14.0f * s, engine::CapsuleCollider::Direction::Y,
                                               vec3(0.0f, (h + 14.0f * s) * 0.5f, 0.0f));
    part(root, "Trunk", Mesh::cylinder(), {0.0f, h * 0.5f, 0.0f}, {1.1f * s, h * 0.5f, 1.1f * s}, kBark);
    for (int i = 0; i < 3; ++i) {
        const float f = static_cast<float>(i);
        // Each tier is 2 units narrower than the one below: 7.5, 5.5 and 3.5 at scale 1.
        const float w = (7.5f - 2.0f * f) * s;
        // Tiers are 4 units apart but 6 tall, so neighbours overlap by 2 and no trunk shows
        // between them. Each is also 12 percent of the base green brighter than the last.
        part(root, "Needles", Mesh::cone(), {0.0f, h + (2.8f + 4.0f * f) * s, 0.0f}, {w, 6.0f * s, w},
             kPineGreen * (1.0f + 0.12f * f));
    }
}

void buildRock(GameObject& root, float s) {
    // The box stands on the ground, its centre at half its height. The main stone is centred lower
    // than half its own height, so its base sinks into the floor instead of balancing on it.
    root.addComponent<engine::BoxCollider>(vec3(6.0f * s, 3.6f * s, 5.0f * s), vec3(0.0f, 1.8f * s, 0.0f));
    part(root, "Stone", Mesh::sphere(), {0.0f, 1.5f * s, 0.0f}, {6.5f * s, 3.8f * s, 5.2f * s}, kRock);
    part(root, "Stone", Mesh::sphere(), {1.6f * s, 1.0f * s, 1.2f * s}, {3.2f * s, 2.2f * s, 3.0f * s}, kRock * 1.12f);
}

}  // namespace

// Must accept the same kinds that buildForestPrefab has branches for, because level parsing relies
// on it to drop the rest.
bool isForestPrefab(const std::string& kind) {
    return kind == "Tree" || kind == "Pine" || kind == "Rock" || isForestAnimal(kind);
}

bool isForestAnimal(const std::string& kind) { return beastOf(kind) != nullptr || youngOf(kind) != nullptr; }

// Position and yaw are local to the root. The scale reaches trees, pines and rocks, while animals
// take their size from the tables. An unknown kind returns an object with no parts or collider.
GameObject* buildForestPrefab(GameObject& root, const ForestPlacement& p, std::uint32_t seed) {
    GameObject* o = GameObject::create(p.kind, &root);
    o->transform().setLocalPosition(p.position);
    o->transform().setLocalEulerAngles({0.0f, p.yaw, 0.0f});
    if (p.kind == "Tree" || p.kind == "Pine") {
        o->setName(p.kind + "_" + std::to_string(seed));
        // Pines share the broadleaf's tag, so code that looks for "Tree" finds both; the name,
        // such as Pine_12, still tells them apart.
        o->setTag("Tree");
        o->setLayer(layers::kProps);
        if (p.kind == "Tree") {
            buildBroadleaf(*o, p.scale);
        } else {
            buildPine(*o, p.scale);
        }
    } else if (p.kind == "Rock") {
        o->setLayer(layers::kWalls);
        buildRock(*o, p.scale);
    } else if (const Beast* b = beastOf(p.kind)) {
        o->setName(p.kind + "_" + std::to_string(seed));
        o->setTag(p.kind);
        o->setLayer(layers::kPeople);
        buildBeast(*o, *b);
        // Beasts wander with a radius of 10 at speed 1.4; the young below get 8 and 1.2 and, at
        // mass 2, outweigh every beast in the table.
        makeAlive(*o, b->mass, p.position, seed, 10.0f, 1.4f);
    } else if (const Young* y = youngOf(p.kind)) {
        o->setName(p.kind + "_" + std::to_string(seed));
        o->setTag(p.kind);
        o->setLayer(layers::kPeople);
        buildYoung(*o, *y);
        makeAlive(*o, 2.0f, p.position, seed, 8.0f, 1.2f);
    }
    return o;
}

void buildForestPatch(GameObject& root, const ForestGroundPatch& g) {
    const bool river = g.kind == "river";
    // The floor's top is at y = 0. Boxes of slightly different height lie over it: bank tops at
    // 0.03, clearings at 0.04 and rivers at 0.05. Where they overlap the river wins, and no two
    // tops share a plane and flicker.
    GameObject* o =
        part(root, river ? "River" : "Clearing", Mesh::box(), {g.center.x, river ? 0.03f : 0.02f, g.center.y},
             {g.size.x, 0.04f, g.size.y}, river ? kRiver : kClearing, {0.0f, g.yaw, 0.0f});
    o->setLayer(layers::kGround);
    o->getComponent<engine::MeshRenderer>()->material().groundLayer = true;
    if (river) {
        // Sandy banks either side.
        const float yaw = glm::radians(g.yaw);
        // Direction across the river: the +Z axis turned by the patch's yaw. Yaw 0 gives +Z and
        // yaw 90 gives +X, so the banks follow a turned river.
        const vec3 across(std::sin(yaw), 0.0f, std::cos(yaw));
        for (int s = -1; s <= 1; s += 2) {
            // Half the river's width plus half the bank's 4 units puts the edges flush. For a
            // river 20 wide, the banks are centred 12 from the middle and cover 10 to 14.
            const vec3 at =
                vec3(g.center.x, 0.015f, g.center.y) + across * (g.size.y * 0.5f + 2.0f) * static_cast<float>(s);
            GameObject* bank =
                part(root, "Bank", Mesh::box(), at, {g.size.x, 0.03f, 4.0f}, c::kSand, {0.0f, g.yaw, 0.0f});
            bank->setLayer(layers::kGround);
            bank->getComponent<engine::MeshRenderer>()->material().groundLayer = true;
        }
    }
}

void buildForestSurroundings(GameObject& root) {
    GameObject* sun = group(root, "Sun", vec3(0.0f, 200.0f, 0.0f), {50.0f, -30.0f, 0.0f});
    auto* light = sun->addComponent<engine::Light>();
    light->setColor({1.0f, 0.95f, 0.84f});
    light->setIntensity(0.9f);

    const float edge = kForestHalfSize;
    // A slab 800 units on a side, reaching 400 from the centre. The farthest hills end at about
    // 370, so they still stand on floor.
    GameObject* floor = part(root, "ForestFloor", Mesh::box(), {0.0f, -1.0f, 0.0f},
                             {edge * 2.0f + 400.0f, 2.0f, edge * 2.0f + 400.0f}, kForestFloor);
    floor->setLayer(layers::kGround);
    floor->getComponent<engine::MeshRenderer>()->material().groundLayer = true;
    // Carries the floor's collider apart from the visible slab. Both use the same size and centre
    // and need to change together, or things would stand above or below the floor they are seen
    // on.
    GameObject* solid = group(root, "ForestGround", {0.0f, -1.0f, 0.0f});
    solid->setLayer(layers::kGround);
    solid->addComponent<engine::BoxCollider>(vec3(edge * 2.0f + 400.0f, 2.0f, edge * 2.0f + 400.0f));

    // Walls just past the edge keep the dinosaur in; hills of dark pines beyond them close the view.
    GameObject* walls = group(root, "ForestWalls");
    walls->setLayer(layers::kWalls);
    for (int i = 0; i < 4; ++i) {
        // The first two walls run along X at either end of Z, the other two along Z at either end
        // of X.
        const bool alongX = i < 2;
        const float s = i % 2 == 0 ? 1.0f : -1.0f;
        GameObject* w =
            group(*walls, "Edge", alongX ? vec3(0.0f, 20.0f, s * (edge + 6.0f)) : vec3(s * (edge + 6.0f), 20.0f, 0.0f));
        // Colliders only, with nothing drawn. With the edge at 200, the walls are centred at 206
        // and 4 thick, so their inner faces are at 204. Each is 424 long, reaching 212 either way,
        // past the neighbours' outer faces at 208, so the corners are closed.
        w->addComponent<engine::BoxCollider>(alongX ? vec3(edge * 2.0f + 24.0f, 40.0f, 4.0f)
                                                    : vec3(4.0f, 40.0f, edge * 2.0f + 24.0f));
    }
    GameObject* hills = group(root, "Hills");
    hills->setLayer(layers::kGround);
    // The fixed seed keeps the hills the same from run to run. Adding or reordering draws in the
    // loop would change the whole ring.
    city::Dice dice(7u);
    for (int i = 0; i < 36; ++i) {
        // Steps of 10 degrees, so 36 cones make a full circle.
        const float a = glm::radians(10.0f * static_cast<float>(i));
        // Between 310 and 350 units out, well beyond the walls.
        const float r = edge * 1.55f + dice.range(0.0f, 40.0f);
        const float s = dice.range(3.0f, 4.5f);
        // The centre is at half the cone's height, which puts its base on the ground.
        part(*hills, "FarPines", Mesh::cone(), {r * std::cos(a), 14.0f * s * 0.5f, r * std::sin(a)},
             {9.0f * s, 14.0f * s, 9.0f * s}, kPineGreen * dice.range(0.7f, 0.95f));
    }
}

// Only returns the colour; applying it is left to the caller.
glm::vec3 forestSkyColor() { return {0.62f, 0.82f, 0.92f}; }

}  // namespace content
