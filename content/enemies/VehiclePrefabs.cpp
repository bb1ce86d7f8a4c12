/*
 * Defines the templates for tanks, gun posts, destructible props, explosives and the energy
 * pick-up, and registers them by name. Each builder fills a root in the same way: tag and layer
 * first, then a collider and coloured parts, then a game script that is handed pointers to the
 * children it turns, shows, hides or throws. The layer has to come first because children copy it,
 * and a part is made loose only after everything riding on it has been attached. One table pairs
 * names with builders, and the name list and both registration functions read from it.
 */
#include "content/enemies/VehiclePrefabs.h"

#include "content/Layers.h"
#include "content/enemies/BlastOnHit.h"
#include "content/enemies/TroopParts.h"
#include "content/enemies/VehicleParts.h"
#include "engine/audio/AudioSynth.h"
#include "engine/core/Resources.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/enemies/TanksAi.h"
#include "game/enemies/TowerGunsAi.h"
#include "game/world/BarrelBlast.h"
#include "game/world/Hit_Rdx.h"

#include <cmath>
#include <functional>
#include <utility>

namespace content {

namespace {

using engine::GameObject;
using engine::Mesh;
using glm::vec3;
using vehicles::flatPart;
using vehicles::node;
using vehicles::part;
namespace c = vehicles::colors;

// Shared synthesised sounds: one clip each, whatever the number of guns.
const engine::AudioClipPtr& cannonSound() {
    // The clip is synthesised on the first call and shared from then on. Guns sound different
    // through the pitch of their own audio source: 0.55 for the tank, 0.8 for the launcher, 1.1
    // for the gun post and 1.25 for the tower.
    static const engine::AudioClipPtr clip = engine::AudioSynth::gunshot();
    return clip;
}

// Must run before the first node() or part() call of a builder, since children take their layer
// from the root when they are created.
void prepare(GameObject& root, const std::string& tag, int layer) {
    root.setTag(tag);
    root.setLayer(layer);
}

// Acceleration follows speed, so each vehicle reaches full speed in the same time, 1 / 1.6 or
// about 0.6 seconds: the tank's 14 gives 22.4, the launcher's 11 gives 17.6.
engine::NavAgent* driver(GameObject& root, float speed, float stopAt, float radius, float height) {
    auto* agent = root.addComponent<engine::NavAgent>();
    agent->setSpeed(speed);
    agent->setAcceleration(speed * 1.6f);
    agent->setAngularSpeed(80.0f);
    agent->setStoppingDistance(stopAt);
    agent->setRadius(radius);
    agent->setHeight(height);
    // Vehicles keep out of each other's way roughly: finer avoidance costs the crowd more than it shows.
    agent->setAvoidanceQuality(1);
    return agent;
}

// A road wheel turned to roll along the vehicle's +Z. No hub: at the chase camera's distance it does
// not show, and every part is a draw in a street full of them.
void wheel(GameObject& parent, const vec3& at, float diameter, float width, const vec3& tyre) {
    // The cylinder stands along Y and is two units tall, hence the halved width; a width of 0.25
    // becomes a scale of 0.125. The quarter turn about Z then lays its axis along X.
    part(parent, "Wheel", Mesh::cylinder(), at, vec3(diameter, width * 0.5f, diameter), tyre, vec3(0.0f, 0.0f, 90.0f));
}

// ---- The chasing tank ----

void buildTank(GameObject& root) {
    prepare(root, "militarytanker", layers::kEnemies);
    // The hull only: the turret is its own body (it flies off at death).
    root.addComponent<engine::BoxCollider>(vec3(10.0f, 4.2f, 16.0f), vec3(0.0f, 2.1f, 0.0f));
    engine::NavAgent* agent = driver(root, 14.0f, 45.0f, 6.0f, 7.0f);

    // Few parts, each large: a street may hold a dozen tanks, and every part is drawn on its own.
    GameObject* hull = node(root, "Hull");
    // The hull's top is at 2.5 + 1.2 = 3.7, which is the height at which the turret node sits.
    // Change one and the other has to follow.
    part(*hull, "HullBody", Mesh::box(), {0.0f, 2.5f, -0.4f}, {8.6f, 2.4f, 14.8f}, c::kOlive);
    part(*hull, "Glacis", Mesh::box(), {0.0f, 2.75f, 7.3f}, {8.6f, 0.7f, 2.6f}, c::kOliveLight, {28.0f, 0.0f, 0.0f});
    for (float side : {-1.0f, 1.0f}) {
        part(*hull, "Track", Mesh::box(), {side * 4.9f, 1.2f, 0.0f}, {2.0f, 2.4f, 15.4f}, c::kTrack);
        part(*hull, "Fender", Mesh::box(), {side * 4.9f, 2.55f, 0.0f}, {2.4f, 0.25f, 16.2f}, c::kOliveDark);
        for (int i = 0; i < 3; ++i) {
            // Wheels stand at z = -5, 0 and 5. The track's outer face is at x = 5.9 and the wheel
            // reaches 6.075, so only a thin disc shows outside the track.
            wheel(*hull, {side * 5.95f, 1.2f, -5.0f + 5.0f * static_cast<float>(i)}, 2.4f, 0.25f, c::kWheel);
        }
    }

    // The aiming reference sits on the turret's axis at the cannon's height.
    GameObject* ref = node(root, "RefPoint", {0.0f, 5.0f, -1.0f});
    // The turret's 3.7 plus the cannon's 1.3 gives the 5.0 of RefPoint, and both share x = 0 and z
    // = -1. RefPoint hangs on the root rather than here, so it does not inherit the turret's
    // turning. Moving the turret or the cannon means moving RefPoint with it.
    GameObject* turret = node(root, "Turret", {0.0f, 3.7f, -1.0f});
    part(*turret, "TurretBody", Mesh::box(), {0.0f, 1.2f, 0.0f}, {6.4f, 2.2f, 6.8f}, c::kOliveLight);
    part(*turret, "TurretNose", Mesh::box(), {0.0f, 1.1f, 3.7f}, {5.0f, 1.8f, 1.2f}, c::kOlive, {-18.0f, 0.0f, 0.0f});
    part(*turret, "TurretTop", Mesh::box(), {0.0f, 2.45f, -0.4f}, {5.2f, 0.4f, 5.4f}, c::kOlive);
    part(*turret, "Bustle", Mesh::box(), {0.0f, 1.3f, -4.0f}, {5.6f, 1.6f, 1.6f}, c::kOliveDark);
    part(*turret, "Hatch", Mesh::cylinder(), {1.3f, 2.8f, -1.2f}, {1.7f, 0.2f, 1.7f}, c::kOliveDark);
    part(*turret, "Antenna", Mesh::cylinder(), {-2.4f, 4.6f, -2.8f}, {0.12f, 2.0f, 0.12f}, c::kGunMetal);
    for (float side : {-1.0f, 1.0f}) {
        // A white diamond on each cheek: the army's mark, readable from afar.
        part(*turret, "Emblem", Mesh::box(), {side * 3.23f, 1.3f, 0.4f}, {0.06f, 1.2f, 1.2f}, c::kWhite,
             {45.0f, 0.0f, 0.0f}, {0.25f, 0.25f, 0.22f});
    }
    // Barrel, brake and fire point all hang on this node, so tilting it carries them together and
    // shots leave along its +Z.
    GameObject* cannon = node(*turret, "Cannon", {0.0f, 1.3f, 3.6f});
    part(*cannon, "Mantlet", Mesh::box(), {0.0f, 0.0f, 0.3f}, {2.2f, 1.5f, 1.0f}, c::kOlive);
    part(*cannon, "GunBarrel", Mesh::cylinder(), {0.0f, 0.0f, 3.7f}, {0.65f, 3.2f, 0.65f}, c::kGunMetal,
         {90.0f, 0.0f, 0.0f});
    part(*cannon, "MuzzleBrake", Mesh::cylinder(), {0.0f, 0.0f, 7.0f}, {1.0f, 0.45f, 1.0f}, c::kGunMetal,
         {90.0f, 0.0f, 0.0f});
    // The brake ends at 7.0 + 0.45 = 7.45, so the fire point at 7.8 lies just clear of the metal.
    const vehicles::Muzzle gun = vehicles::muzzle(*cannon, {0.0f, 0.0f, 7.8f}, 1.8f, cannonSound(), 0.55f);

    auto* ai = root.addComponent<TanksAi>();
    // Comes after the cannon and the muzzle are in place, so the whole turret moves to the hit
    // layer. The loose box starts 0.6 above the turret's origin, at 4.3 over the ground, just
    // above the hull collider's top of 4.2; the two do not overlap when the turret's collider is
    // switched on.
    ai->ChildObjectForBlast.emplace_back(vehicles::loosen(*turret, 0.6f, {6.4f, 1.8f, 6.8f}, {0.0f, 1.5f, 0.0f}));
    for (float x : {-2.6f, 2.6f}) {
        // The cans hang on the root, not on the turret, so each one flies off as a body of its
        // own. At z = -6.4 they stand just behind the bustle, which ends at -5.8 while the turret
        // faces forward.
        GameObject* can = node(root, "JerryCan", {x, 4.6f, -6.4f});
        part(*can, "Can", Mesh::box(), {}, {1.3f, 1.6f, 0.8f}, c::kOliveDark);
        ai->ChildObjectForBlast.emplace_back(vehicles::loosen(*can, 0.3f, {1.3f, 1.6f, 0.8f}));
    }
    GameObject* bar = vehicles::healthBar(root, 12.0f, 9.0f, c::kEnemyRed);
    // HealthObj is the fill pivot, whose x scale shows the health, and DestroyObj is the frame
    // above it, which holds the whole bar.
    ai->HealthObj = bar;
    ai->DestroyObj = bar->parent();
    ai->BlastEffect = vehicles::blastEffect(root, {0.0f, 3.0f, 0.0f}, 9.0f, c::kCharred, 4);
    ai->m_agent = agent;
    ai->RefPoint = ref;
    ai->Uperpart_obj = turret;
    ai->Cannon_obj = cannon;
    ai->firepoint = gun.point;
    ai->fireEffect = gun.flash;
    ai->Sound_Shot = gun.report;
    troops::markWhole(root, 2.0f);
}

// ---- The rocket-launcher truck ----

void buildRocketLauncher(GameObject& root) {
    prepare(root, "militarytanker", layers::kEnemies);
    root.addComponent<engine::BoxCollider>(vec3(7.6f, 5.0f, 15.0f), vec3(0.0f, 2.5f, 0.0f));
    // It keeps its distance: rockets need no line of sight.
    engine::NavAgent* agent = driver(root, 11.0f, 90.0f, 5.0f, 7.0f);

    // The parts under this node stay with the truck. Whatever turns or flies off belongs under the
    // turntable instead.
    GameObject* body = node(root, "Truck");
    part(*body, "Chassis", Mesh::box(), {0.0f, 1.9f, 0.0f}, {6.6f, 0.9f, 14.6f}, c::kGunMetal);
    part(*body, "Cab", Mesh::box(), {0.0f, 4.0f, 5.0f}, {7.0f, 3.4f, 4.4f}, c::kSand);
    part(*body, "CabRoof", Mesh::box(), {0.0f, 5.85f, 4.8f}, {6.6f, 0.3f, 3.8f}, c::kSandDark);
    part(*body, "Windshield", Mesh::box(), {0.0f, 4.7f, 7.22f}, {6.0f, 1.5f, 0.12f}, c::kGlass, {},
         {0.05f, 0.08f, 0.1f});
    for (float side : {-1.0f, 1.0f}) {
        part(*body, "SideWindow", Mesh::box(), {side * 3.52f, 4.7f, 5.6f}, {0.08f, 1.3f, 2.0f}, c::kGlass);
        part(*body, "Headlight", Mesh::box(), {side * 2.6f, 3.0f, 7.25f}, {1.0f, 0.6f, 0.15f}, {1.0f, 0.95f, 0.7f}, {},
             {0.6f, 0.55f, 0.35f});
        part(*body, "BedSide", Mesh::box(), {side * 3.35f, 3.1f, -2.4f}, {0.3f, 1.0f, 9.4f}, c::kSandDark);
        // The two rear axles sit under the bed and the front one under the cab. The centre height
        // of 1.4 is half the diameter of 2.8, so the tyres just touch the ground.
        for (float z : {-4.8f, -1.6f, 4.8f}) wheel(*body, {side * 3.5f, 1.4f, z}, 2.8f, 0.9f, c::kTrack);
    }
    part(*body, "Grille", Mesh::box(), {0.0f, 3.0f, 7.22f}, {3.0f, 1.2f, 0.1f}, c::kGunMetal);
    part(*body, "Bed", Mesh::box(), {0.0f, 2.55f, -2.4f}, {7.0f, 0.4f, 9.4f}, c::kSand);
    // Warning stripes along the bed: the launcher reads apart from the tanks.
    part(*body, "Stripe", Mesh::box(), {0.0f, 2.8f, -7.12f}, {7.0f, 0.5f, 0.1f}, c::kHazard, {}, {0.3f, 0.24f, 0.0f});

    GameObject* ref = node(root, "RefPoint", {0.0f, 4.4f, -2.6f});
    // The heights add up as on the tank: 2.9 here plus 1.5 for the pod is RefPoint's 4.4, and both
    // stand at z = -2.6.
    GameObject* turntable = node(root, "Turntable", {0.0f, 2.9f, -2.6f});
    part(*turntable, "Ring", Mesh::cylinder(), {0.0f, 0.2f, 0.0f}, {4.6f, 0.2f, 4.6f}, c::kSandDark);
    part(*turntable, "Yoke", Mesh::box(), {0.0f, 0.9f, 0.0f}, {1.2f, 1.4f, 1.2f}, c::kGunMetal);
    GameObject* pod = node(*turntable, "Pod", {0.0f, 1.5f, 0.0f});
    part(*pod, "Box", Mesh::box(), {0.0f, 0.7f, 0.4f}, {5.2f, 2.6f, 6.4f}, c::kOliveDark);
    part(*pod, "Frame", Mesh::box(), {0.0f, 0.7f, 3.62f}, {5.4f, 2.8f, 0.1f}, c::kGunMetal);
    // The tubes and warheads get a node of their own because the script receives them as one
    // object, through DestroyObj.
    GameObject* rockets = node(*pod, "Rockets");
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Columns fall at x = -1.6, 0 and 1.6 and rows at y = 0.1 and 1.3, which centres the
            // six tubes on the pod's box at y = 0.7. At z = 3.75 they poke out of the frame, whose
            // front face is at 3.67.
            const vec3 at(-1.6f + 1.6f * static_cast<float>(col), 0.1f + 1.2f * static_cast<float>(row), 3.75f);
            part(*rockets, "Tube", Mesh::cylinder(), at, {0.95f, 0.1f, 0.95f}, c::kTrack, {90.0f, 0.0f, 0.0f});
            part(*rockets, "Warhead", Mesh::cone(), at + vec3(0.0f, 0.0f, 0.35f), {0.7f, 0.7f, 0.7f}, c::kEnemyRed,
                 {90.0f, 0.0f, 0.0f}, {0.35f, 0.04f, 0.02f});
        }
    }
    // One launch point serves all six tubes: it sits at the middle of the grid, ahead of the
    // warheads.
    const vehicles::Muzzle launch = vehicles::muzzle(*pod, {0.0f, 0.7f, 4.4f}, 2.4f, cannonSound(), 0.8f);

    auto* ai = root.addComponent<TanksAi>();
    ai->IsRocketLauncher = true;
    // The loose box follows the pod rather than the ring: the pod's 1.5 plus its box's 0.7 gives
    // the centre height of 2.2. The pod and its rockets ride along as children.
    ai->ChildObjectForBlast.emplace_back(vehicles::loosen(*turntable, 0.5f, {5.0f, 2.6f, 6.2f}, {0.0f, 2.2f, 0.4f}));
    GameObject* bar = vehicles::healthBar(root, 11.0f, 8.0f, c::kEnemyRed);
    ai->HealthObj = bar;
    // Here DestroyObj is the group of rockets, not the health bar's frame as on the tank.
    ai->DestroyObj = rockets;
    ai->BlastEffect = vehicles::blastEffect(root, {0.0f, 3.0f, 0.0f}, 9.0f, c::kCharred, 4);
    ai->m_agent = agent;
    ai->RefPoint = ref;
    ai->Uperpart_obj = turntable;
    ai->Cannon_obj = pod;
    ai->firepoint = launch.point;
    ai->fireEffect = launch.flash;
    ai->Sound_Shot = launch.report;
    troops::markWhole(root, 2.0f);
}

// ---- The fixed gun emplacement ----

void buildGunPost(GameObject& root) {
    prepare(root, "militarytanker", layers::kEnemies);
    root.addComponent<engine::BoxCollider>(vec3(10.0f, 3.2f, 10.0f), vec3(0.0f, 1.6f, 0.0f));
    part(root, "Base", Mesh::cylinder(), {0.0f, 0.3f, 0.0f}, {10.0f, 0.3f, 10.0f}, c::kConcrete);
    // Two rows of sandbags in a ring, the upper row set off by half a bag.
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 8; ++i) {
            // Each bag is turned by its own angle, so its long side runs along the ring. With i =
            // 1, the lower bag is at 45 degrees and the upper one at 67.5. Neighbours in a row are
            // about 3.3 apart and 3.5 long, so they overlap slightly and leave no gaps.
            const float a = glm::radians(45.0f * static_cast<float>(i) + 22.5f * static_cast<float>(row));
            const vec3 at(4.3f * std::sin(a), 1.15f + 1.0f * static_cast<float>(row), 4.3f * std::cos(a));
            part(root, "Sandbag", Mesh::box(), at, {3.5f, 1.0f, 1.4f},
                 (i + row) % 2 == 0 ? c::kSandbag : c::kSandbag * 0.88f, {0.0f, glm::degrees(a), 0.0f});
        }
    }
    part(root, "Pillar", Mesh::cylinder(), {0.0f, 2.0f, 0.0f}, {1.4f, 1.4f, 1.4f}, c::kGunMetal);
    // The mount is the aiming reference itself: it turns and tilts to the target.
    GameObject* mount = node(root, "GunMount", {0.0f, 3.9f, 0.0f});
    part(*mount, "Housing", Mesh::box(), {0.0f, 0.0f, 0.0f}, {2.4f, 1.6f, 3.0f}, c::kOliveDark);
    part(*mount, "Shield", Mesh::box(), {0.0f, 0.4f, 1.7f}, {4.2f, 2.6f, 0.25f}, c::kOlive);
    part(*mount, "AmmoBox", Mesh::box(), {1.6f, -0.2f, -0.4f}, {0.9f, 1.0f, 1.6f}, c::kOliveLight);
    for (float x : {-0.45f, 0.45f}) {
        // The barrels lie about 4.0 above the ground while the upper bags end at 2.65, so the
        // level gun can swing over the ring, though it reaches past it.
        part(*mount, "GunBarrel", Mesh::cylinder(), {x, 0.1f, 3.6f}, {0.35f, 2.2f, 0.35f}, c::kGunMetal,
             {90.0f, 0.0f, 0.0f});
    }
    // A single fire point between the two barrels, 0.2 beyond their ends at 5.8.
    const vehicles::Muzzle gun = vehicles::muzzle(*mount, {0.0f, 0.1f, 6.0f}, 1.2f, cannonSound(), 1.1f);

    auto* ai = root.addComponent<TanksAi>();
    // The post has no nav agent, and the agent, upper part and cannon fields are left at their
    // defaults. The flags tell the shared script that this one neither drives nor has a separate
    // turret.
    ai->Istanker = false;
    ai->IsFixedPostion = true;
    // The loose box matches the housing alone; the shield and barrels stick out of it and fly
    // along as children.
    ai->ChildObjectForBlast.emplace_back(vehicles::loosen(*mount, 0.4f, {2.4f, 1.6f, 3.0f}));
    GameObject* bar = vehicles::healthBar(root, 9.0f, 7.0f, c::kEnemyRed);
    ai->HealthObj = bar;
    ai->DestroyObj = bar->parent();
    ai->BlastEffect = vehicles::blastEffect(root, {0.0f, 2.5f, 0.0f}, 7.0f, c::kSandbag, 4);
    ai->RefPoint = mount;
    ai->firepoint = gun.point;
    ai->fireEffect = gun.flash;
    ai->Sound_Shot = gun.report;
    troops::markWhole(root, 2.0f);
}

// ---- Props with health bars ----

// The health-bar prop: no gun, no chase, nothing turns.
TanksAi* propAi(GameObject& root, float health) {
    // The same script as the tank's, with its gun and turning switched off. Both health fields
    // take the same value, so the prop starts undamaged: 100 for the statue, 40 for the mail box.
    auto* ai = root.addComponent<TanksAi>();
    ai->Istanker = false;
    ai->HasGun = false;
    ai->NeedRotation = false;
    ai->TankMainHealth = health;
    ai->TankHealth = health;
    return ai;
}

void buildStatue(GameObject& root) {
    prepare(root, "wallstatue", layers::kProps);
    // The pedestal takes the hits; the figure's pieces fly free at the end.
    root.addComponent<engine::BoxCollider>(vec3(6.0f, 5.0f, 6.0f), vec3(0.0f, 2.5f, 0.0f));
    part(root, "Plinth", Mesh::box(), {0.0f, 0.5f, 0.0f}, {6.0f, 1.0f, 6.0f}, c::kStone * 0.85f);
    part(root, "Pedestal", Mesh::box(), {0.0f, 2.7f, 0.0f}, {4.6f, 3.4f, 4.6f}, c::kStone);
    part(root, "Cap", Mesh::box(), {0.0f, 4.7f, 0.0f}, {5.4f, 0.6f, 5.4f}, c::kStone * 0.9f);
    part(root, "Plaque", Mesh::box(), {0.0f, 2.8f, -2.33f}, {2.4f, 1.0f, 0.08f}, c::kBronze * 1.3f, {},
         {0.08f, 0.1f, 0.06f});

    auto* ai = propAi(root, 100.0f);
    struct Piece {
        const char* name;
        vec3 at;
        vec3 size;
        vec3 euler;
        bool round;
    };
    const Piece pieces[] = {
        {"Legs", {0.0f, 6.6f, 0.0f}, {1.7f, 3.2f, 1.1f}, {}, false},
        {"Torso", {0.0f, 9.7f, 0.0f}, {2.3f, 2.9f, 1.4f}, {}, false},
        {"Head", {0.0f, 11.9f, 0.0f}, {1.4f, 1.4f, 1.4f}, {}, true},
        {"ArmUp", {1.55f, 11.6f, 0.0f}, {0.65f, 3.0f, 0.65f}, {0.0f, 0.0f, -15.0f}, false},
        {"ArmDown", {-1.5f, 9.3f, 0.0f}, {0.6f, 2.6f, 0.6f}, {0.0f, 0.0f, 10.0f}, false},
    };
    for (const Piece& p : pieces) {
        // The piece is an unscaled node with the scaled mesh inside it. That keeps the loose box
        // in plain units and stops the torch from being stretched by the arm's proportions.
        GameObject* piece = node(root, p.name, p.at, p.euler);
        part(*piece, "Bronze", p.round ? Mesh::sphere() : Mesh::box(), {}, p.size, c::kBronze);
        // The name is a plain character pointer, so it is wrapped in a string to compare the text
        // and not the address.
        if (std::string(p.name) == "ArmUp") {
            // A torch held high, its flame glowing.
            part(*piece, "Torch", Mesh::cylinder(), {0.0f, 1.9f, 0.0f}, {0.5f, 0.5f, 0.5f}, c::kBronze * 0.8f);
            part(*piece, "Flame", Mesh::cone(), {0.0f, 2.8f, 0.0f}, {0.8f, 1.2f, 0.8f}, c::kHazard, {},
                 {0.8f, 0.5f, 0.05f});
        }
        // The boxes are a tenth smaller than the drawn shapes, which leaves more room between
        // stacked neighbours when their colliders are switched on. The legs, for example, get 1.53
        // by 2.88 by 0.99. The torch is already attached, so it changes layer with the arm.
        ai->ChildObjectForBlast.emplace_back(vehicles::loosen(*piece, 0.3f, p.size * 0.9f));
    }
    GameObject* bar = vehicles::healthBar(root, 15.5f, 6.0f, c::kPropYellow);
    ai->HealthObj = bar;
    ai->DestroyObj = bar->parent();
    GameObject* blast = vehicles::blastEffect(root, {0.0f, 5.0f, 0.0f}, 6.0f, c::kStone, 3);
    // Stone dust rather than fire: the statue breaks, it does not burn.
    if (GameObject* fireball = blast->child(0)) {
        // Relies on blastEffect() building the fireball first. Alpha blending matters as much as
        // the colours: additive particles would brighten what lies behind them and still look like
        // fire.
        auto* fx = fireball->getComponent<engine::ParticleEmitter>();
        fx->settings().startColor = {0.78f, 0.75f, 0.68f, 0.9f};
        fx->settings().endColor = {0.6f, 0.58f, 0.52f, 0.0f};
        fx->settings().blend = engine::ParticleBlend::Alpha;
    }
    ai->BlastEffect = blast;
}

void buildMailBox(GameObject& root) {
    prepare(root, "MailBox", layers::kProps);
    root.addComponent<engine::BoxCollider>(vec3(2.4f, 3.8f, 2.0f), vec3(0.0f, 1.9f, 0.0f));
    part(root, "Foot", Mesh::box(), {0.0f, 0.1f, 0.0f}, {1.4f, 0.2f, 1.4f}, c::kGunMetal);
    part(root, "Post", Mesh::box(), {0.0f, 0.9f, 0.0f}, {0.5f, 1.6f, 0.5f}, c::kGunMetal);
    part(root, "Box", Mesh::box(), {0.0f, 2.7f, 0.0f}, {2.2f, 2.2f, 1.8f}, c::kMailBlue);
    part(root, "Slot", Mesh::box(), {0.0f, 3.3f, -0.92f}, {1.2f, 0.15f, 0.05f}, c::kTrack);
    part(root, "Emblem", Mesh::box(), {0.0f, 2.5f, -0.92f}, {0.7f, 0.7f, 0.05f}, c::kWhite, {0.0f, 0.0f, 45.0f},
         {0.3f, 0.3f, 0.3f});
    part(root, "Flag", Mesh::box(), {1.18f, 3.0f, 0.3f}, {0.1f, 0.9f, 0.35f}, c::kEnemyRed);

    auto* ai = propAi(root, 40.0f);
    // The rounded lid pops off at the end.
    GameObject* lid = node(root, "Lid", {0.0f, 3.8f, 0.0f});
    // Lying along X, the cylinder is 2.2 long, as wide as the box, and its centre is level with
    // the box's top at 3.8. The lower half is hidden inside, so only a rounded lid shows.
    part(*lid, "Dome", Mesh::cylinder(), {}, {1.8f, 1.1f, 1.8f}, c::kMailBlue * 1.1f, {0.0f, 0.0f, 90.0f});
    ai->ChildObjectForBlast.emplace_back(vehicles::loosen(*lid, 0.2f, {2.0f, 0.9f, 1.6f}, {0.0f, 0.3f, 0.0f}));
    GameObject* bar = vehicles::healthBar(root, 6.5f, 3.6f, c::kPropYellow);
    ai->HealthObj = bar;
    ai->DestroyObj = bar->parent();
    // Letters flutter out instead of a fireball.
    GameObject* blast = node(root, "BlastEffect", {0.0f, 3.2f, 0.0f});
    engine::ParticleSettings letters = vehicles::burstSettings(
        36, 0.7f, 9.0f, {1.0f, 1.0f, 0.97f, 1.0f}, {0.95f, 0.95f, 0.9f, 0.0f}, 2.4f, engine::ParticleBlend::Alpha);
    // Weak gravity, with the drag that burstSettings() sets, makes the letters drift down slowly.
    // The burst starts by itself once the object below is activated.
    letters.gravity = 0.25f;
    letters.endSize = 0.6f;
    node(*blast, "Letters")->addComponent<engine::ParticleEmitter>(letters);
    blast->setActive(false);
    ai->BlastEffect = blast;
}

// ---- The tower gun ----

void buildTowerGun(GameObject& root) {
    // The tower counts as a wall; only the gun on top is put on the enemies layer.
    prepare(root, "Untagged", layers::kWalls);
    const vec3 towerSize(6.0f, 30.0f, 6.0f);
    root.addComponent<engine::BoxCollider>(towerSize, vec3(0.0f, towerSize.y * 0.5f, 0.0f));
    // The obstacle has the same box as the collider, so paths lead around exactly what blocks
    // movement. Resize both through towerSize.
    root.addComponent<engine::NavMeshSource>(engine::NavSourceKind::Obstacle, towerSize,
                                             vec3(0.0f, towerSize.y * 0.5f, 0.0f));
    part(root, "Column", Mesh::box(), {0.0f, 14.0f, 0.0f}, {5.6f, 28.0f, 5.6f}, c::kConcrete);
    for (int i = 0; i < 4; ++i) {
        part(root, "Band", Mesh::box(), {0.0f, 5.0f + 6.0f * static_cast<float>(i), 0.0f}, {5.8f, 0.6f, 5.8f},
             c::kConcreteDark);
    }
    part(root, "Platform", Mesh::box(), {0.0f, 28.5f, 0.0f}, {9.0f, 1.0f, 9.0f}, c::kConcreteDark);
    for (float x : {-4.3f, 4.3f}) {
        for (float z : {-4.3f, 4.3f}) part(root, "Post", Mesh::box(), {x, 29.8f, z}, {0.3f, 1.6f, 0.3f}, c::kGunMetal);
        part(root, "Rail", Mesh::box(), {x, 30.5f, 0.0f}, {0.2f, 0.2f, 8.8f}, c::kHazard, {}, {0.2f, 0.15f, 0.0f});
        // The loop's x serves as this rail's z, so two passes draw the rails of all four sides.
        part(root, "Rail", Mesh::box(), {0.0f, 30.5f, x}, {8.8f, 0.2f, 0.2f}, c::kHazard, {}, {0.2f, 0.15f, 0.0f});
    }
    GameObject* gun = node(root, "TowerGunTurret", {0.0f, 31.0f, 0.0f});
    // Set before any part is added, so the housing, barrels, muzzle and blast all inherit the
    // enemies layer while the column keeps its own.
    gun->setLayer(layers::kEnemies);
    part(*gun, "Housing", Mesh::box(), {0.0f, 0.0f, 0.0f}, {3.0f, 2.0f, 3.4f}, c::kOliveDark);
    part(*gun, "Shield", Mesh::box(), {0.0f, 0.3f, 1.85f}, {3.6f, 2.4f, 0.25f}, c::kOlive);
    part(*gun, "Lamp", Mesh::sphere(), {0.0f, 1.3f, -0.6f}, {0.6f, 0.6f, 0.6f}, c::kEnemyRed, {}, {0.8f, 0.08f, 0.04f});
    for (float x : {-0.6f, 0.6f}) {
        part(*gun, "GunBarrel", Mesh::cylinder(), {x, 0.0f, 3.9f}, {0.4f, 2.4f, 0.4f}, c::kGunMetal,
             {90.0f, 0.0f, 0.0f});
    }
    const vehicles::Muzzle muzzle = vehicles::muzzle(*gun, {0.0f, 0.0f, 6.6f}, 1.2f, cannonSound(), 1.25f);
    // The script sits on the gun node, not on the root, and the blast hangs there too. There is no
    // health bar and no loose part to hand over.
    auto* ai = gun->addComponent<TowerGunsAi>();
    ai->firepoint = muzzle.point;
    ai->fireEffect = muzzle.flash;
    ai->Sound_Shot = muzzle.report;
    ai->BlastEffect = vehicles::blastEffect(*gun, {}, 5.0f, c::kCharred, 2);
    troops::markWhole(root, 2.0f);
}

// ---- Explosives and pick-ups ----

// A marker over an explosive: a glowing arrow pointing down at it.
GameObject* markerArrow(GameObject& root, float height, float size) {
    // Height and size are in the root's units and grow with its scale: the barrel's 2.1 ends up
    // 7.35 above the ground, the crate's 1.9 ends up at 5.7. The half turn about X makes the cone
    // point down.
    GameObject* arrow = node(root, "DestroyBlasterArrow", {0.0f, height, 0.0f});
    flatPart(*arrow, "Head", Mesh::cone(), {}, vec3(size, size * 1.1f, size), c::kHazard, {180.0f, 0.0f, 0.0f});
    flatPart(*arrow, "Shaft", Mesh::box(), {0.0f, size * 0.9f, 0.0f}, vec3(size * 0.35f, size, size * 0.35f),
             c::kHazard);
    return arrow;
}

// Barrels and crates are modelled at unit size and scaled up at the root, so their box collider is
// near a unit cube and the blast grows it in proportion.
constexpr float kBarrelScale = 3.5f;
constexpr float kCrateScale = 3.0f;

void buildBarrel(GameObject& root) {
    prepare(root, "Barrel", layers::kProps);
    root.transform().setLocalScale(vec3(kBarrelScale));
    // Scaled by 3.5, this stands 4.725 high and 3.5 wide. The centre at half the height puts the
    // bottom at the origin, and the drum below fills the same box.
    root.addComponent<engine::BoxCollider>(vec3(1.0f, 1.35f, 1.0f), vec3(0.0f, 0.675f, 0.0f));
    GameObject* drum = part(root, "Drum", Mesh::cylinder(), {0.0f, 0.675f, 0.0f}, {1.0f, 0.675f, 1.0f}, c::kBarrelRed);
    for (float y : {0.42f, 0.93f}) {
        part(root, "Rib", Mesh::cylinder(), {0.0f, y, 0.0f}, {1.04f, 0.03f, 1.04f}, c::kBarrelRed * 0.7f);
    }
    part(root, "Band", Mesh::cylinder(), {0.0f, 0.675f, 0.0f}, {1.02f, 0.09f, 1.02f}, c::kHazard, {},
         {0.25f, 0.2f, 0.0f});
    part(root, "Lid", Mesh::cylinder(), {0.0f, 1.36f, 0.0f}, {0.94f, 0.02f, 0.94f}, c::kWheel);
    part(root, "Bung", Mesh::cylinder(), {0.25f, 1.39f, 0.1f}, {0.14f, 0.03f, 0.14f}, c::kGunMetal);
    auto* barrel = root.addComponent<BarrelBlast>();
    // Only the drum's renderer is handed over; the ribs, band and lid are separate parts the
    // script gets no pointer to.
    barrel->myobj = drum->getComponent<engine::MeshRenderer>();
    barrel->DestroyBlasterArrow = markerArrow(root, 2.1f, 0.45f);
    // The last argument cancels the root's scale for the debris: a piece 1.4 wide is made 0.4
    // wide, and the root's 3.5 brings it back to 1.4. The blast size of 12 is passed as it is.
    barrel->BlastEffect =
        vehicles::blastEffect(root, {0.0f, 0.7f, 0.0f}, 12.0f, c::kBarrelRed * 0.6f, 3, 1.0f / kBarrelScale);
    root.addComponent<BlastOnHit>();
}

void buildRdxBox(GameObject& root) {
    prepare(root, "rdxBox", layers::kProps);
    root.transform().setLocalScale(vec3(kCrateScale));
    root.addComponent<engine::BoxCollider>(vec3(1.0f), vec3(0.0f, 0.5f, 0.0f));
    auto* body = root.addComponent<engine::Rigidbody>();
    body->setMass(2.0f);
    part(root, "Crate", Mesh::box(), {0.0f, 0.5f, 0.0f}, vec3(0.96f), c::kWood);
    // Two levels with two edges along X and two along Z make eight trims; the upright corners have
    // none.
    for (float y : {0.05f, 0.95f}) {
        for (float z : {-0.47f, 0.47f})
            part(root, "Edge", Mesh::box(), {0.0f, y, z}, {1.0f, 0.08f, 0.08f}, c::kWoodDark);
        for (float x : {-0.47f, 0.47f})
            part(root, "Edge", Mesh::box(), {x, y, 0.0f}, {0.08f, 0.08f, 1.0f}, c::kWoodDark);
    }
    for (float side : {-1.0f, 1.0f}) {
        part(root, "Danger", Mesh::box(), {0.0f, 0.5f, side * 0.49f}, {0.8f, 0.28f, 0.04f}, c::kEnemyRed, {},
             {0.35f, 0.03f, 0.02f});
        part(root, "Hazard", Mesh::box(), {side * 0.49f, 0.5f, 0.0f}, {0.04f, 0.42f, 0.42f}, c::kHazard,
             {45.0f, 0.0f, 0.0f}, {0.3f, 0.22f, 0.0f});
    }
    auto* rdx = root.addComponent<Hit_Rdx>();
    rdx->DestroyBlasterArrow = markerArrow(root, 1.9f, 0.4f);
    rdx->blastParticle = vehicles::blastEffect(root, {0.0f, 0.5f, 0.0f}, 13.0f, c::kWoodDark, 3, 1.0f / kCrateScale);
    for (int i = 0; i < 3; ++i) {
        const float f = static_cast<float>(i);
        // The stages climb sideways: x = -0.6, 0, 0.6 and y = 0.8, 1.3, 1.8, all tripled by the
        // root's scale. Each starts hidden and bursts when activated, so the script can set them
        // off one by one, and the list keeps them from lowest to highest.
        GameObject* stage = node(root, "MultiBlast", {0.6f * (f - 1.0f), 0.8f + 0.5f * f, 0.3f * f});
        stage->addComponent<engine::ParticleEmitter>(vehicles::burstSettings(24, 6.0f, 10.0f, {1.0f, 0.8f, 0.3f, 1.0f},
                                                                             {0.8f, 0.2f, 0.05f, 0.0f}, 0.6f,
                                                                             engine::ParticleBlend::Additive));
        stage->setActive(false);
        rdx->multiBlastParticles.emplace_back(stage);
    }
    rdx->objectBlastMaterial.color = glm::vec4(c::kCharred, 1.0f);
    root.addComponent<BlastOnHit>();
}

void buildEnergyPickup(GameObject& root) {
    prepare(root, "Untagged", layers::kProps);
    // A touch larger than life, so it is seen from the chase camera among the street furniture.
    root.transform().setLocalScale(vec3(1.5f));
    // As a trigger it reports what enters without blocking it. The root's scale makes the zone
    // 5.25 wide and 7.5 high.
    auto* zone = root.addComponent<engine::BoxCollider>(vec3(3.5f, 5.0f, 3.5f), vec3(0.0f, 2.5f, 0.0f));
    zone->setIsTrigger(true);
    part(root, "Base", Mesh::cylinder(), {0.0f, 0.1f, 0.0f}, {3.0f, 0.1f, 3.0f}, c::kEnergy * 0.5f, {},
         c::kEnergy * 0.4f);
    part(root, "Cell", Mesh::cylinder(), {0.0f, 2.4f, 0.0f}, {1.5f, 1.2f, 1.5f}, c::kEnergy, {}, c::kEnergy * 0.55f);
    part(root, "Terminal", Mesh::cylinder(), {0.0f, 3.8f, 0.0f}, {0.6f, 0.2f, 0.6f}, c::kWhite);
    part(root, "CapLow", Mesh::cylinder(), {0.0f, 1.15f, 0.0f}, {1.55f, 0.08f, 1.55f}, c::kGunMetal);
    // A lightning bolt on the front and the back.
    for (float side : {-1.0f, 1.0f}) {
        // Two bars with the same tilt, shifted 0.15 to either side, read as a zigzag. The cell's
        // radius is 0.75, so at 0.76 they lie just on its surface.
        flatPart(root, "Bolt", Mesh::box(), {0.15f, 2.8f, side * 0.76f}, {0.25f, 1.0f, 0.05f}, c::kHazard,
                 {0.0f, 0.0f, 25.0f});
        flatPart(root, "Bolt", Mesh::box(), {-0.15f, 2.0f, side * 0.76f}, {0.25f, 1.0f, 0.05f}, c::kHazard,
                 {0.0f, 0.0f, 25.0f});
    }
    // A slow shimmer rising from it, so it catches the eye in the street.
    engine::ParticleSettings shimmer = vehicles::burstSettings(
        0, 0.8f, 2.0f, {0.5f, 1.0f, 0.6f, 0.8f}, {0.3f, 1.0f, 0.5f, 0.0f}, 1.5f, engine::ParticleBlend::Additive);
    // Turns the one-shot burst into a steady stream. Six particles a second living about 1.5
    // seconds keep some nine in the air, more than the cap of 4 that a count of 0 would leave. The
    // cone replaces the sphere so that they rise instead of spreading in every direction.
    shimmer.looping = true;
    shimmer.duration = 1.0f;
    shimmer.rateOverTime = 6.0f;
    shimmer.shape = engine::ParticleShape::Cone;
    shimmer.coneAngle = 10.0f;
    shimmer.radius = 1.0f;
    shimmer.maxParticles = 16;
    vehicles::emitterUp(root, "Shimmer", shimmer, {0.0f, 0.5f, 0.0f});
    auto* rdx = root.addComponent<Hit_Rdx>();
    // The pick-up shares the crate's script. This flag marks it as energy, and it gets a burst for
    // being taken in place of a blast and its stages.
    rdx->IsLivesEnergy_obj = true;
    GameObject* taken = node(root, "ObjParticle", {0.0f, 2.4f, 0.0f});
    taken->addComponent<engine::ParticleEmitter>(vehicles::burstSettings(
        40, 1.6f, 9.0f, {0.6f, 1.0f, 0.6f, 1.0f}, {0.2f, 1.0f, 0.4f, 0.0f}, 0.9f, engine::ParticleBlend::Additive));
    taken->setActive(false);
    rdx->ObjParticle = taken;
    root.addComponent<BlastOnHit>();
}

using Builder = void (*)(GameObject&);

// The one place to add a template: a new row here reaches the name list and both registration
// functions. Being a local static, the table is built on first use and so is ready even for a call
// made during start-up.
const std::vector<std::pair<std::string, Builder>>& builders() {
    static const std::vector<std::pair<std::string, Builder>> list = {
        {"Tanker", &buildTank},
        {"Jeep Launcher", &buildRocketLauncher},
        {"GunPost", &buildGunPost},
        {"wallstatue", &buildStatue},
        {"MailBox", &buildMailBox},
        {"TowerGun", &buildTowerGun},
        {"Barrel", &buildBarrel},
        {"RdxBox", &buildRdxBox},
        {"EnergyPickup", &buildEnergyPickup},
    };
    return list;
}

// The lambda keeps a copy of the function pointer, so it stays valid after the caller's loop has
// ended.
void define(const std::string& name, Builder build) {
    engine::Resources::define(name, [build](GameObject& root) { build(root); });
}

}  // namespace

const std::vector<std::string>& vehiclePrefabNames() {
    // Built once from the table, so the names keep its order and cannot drift from what is
    // registered. The reference stays good for the life of the program.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& entry : builders()) n.push_back(entry.first);
        return n;
    }();
    return names;
}

// Defines every name again, whether or not it is already known.
void registerVehiclePrefabs() {
    for (const auto& [name, build] : builders()) define(name, build);
}

// Fills in only the missing names. A definition already present under one of them is kept, and a
// repeated call changes nothing.
void ensureVehiclePrefabs() {
    for (const auto& [name, build] : builders()) {
        if (!engine::Resources::has(name)) define(name, build);
    }
}

}  // namespace content
