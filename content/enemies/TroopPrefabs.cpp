/*
 * Builds the enemy troops (soldier, jeep, robot, drone) and the jeep's muzzle flash in code, on a
 * root object handed in by the caller. A troop builder tags the root, adds its collider and
 * controller, builds the model from pivots and baked parts, then stores the pivots, emitters and
 * sounds in the controller's fields. Animation clips find their targets by path, such as
 * "Body/LegL", so pivot names and clip paths must change together. Roots stand at ground level,
 * and troops::markWhole() runs last because it measures the finished parts. registerTroopPrefabs()
 * ties the builders to the names under which engine::Resources serves them.
 */
#include "content/enemies/TroopPrefabs.h"

#include "content/Layers.h"
#include "content/enemies/RemoveAfter.h"
#include "content/enemies/TroopParts.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/StateMachine.h"
#include "engine/core/Resources.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/enemies/DroneController.h"
#include "game/enemies/JeepController.h"
#include "game/enemies/Robot_AI.h"
#include "game/enemies/SoldierController.h"

#include <array>
#include <cmath>
#include <memory>

namespace content {

namespace {

using engine::AnimationClip;
using engine::AnimCondition;
using engine::GameObject;
using engine::Mesh;
using engine::StateMachine;
using engine::WrapMode;
using glm::vec3;
using troops::box;
using troops::part;
using troops::pivot;
using troops::Sculpt;

// Shared colours.
const vec3 kOlive(0.33f, 0.40f, 0.22f);
const vec3 kOliveDark(0.22f, 0.27f, 0.15f);
const vec3 kKhaki(0.62f, 0.56f, 0.38f);
const vec3 kSkin(0.86f, 0.66f, 0.50f);
const vec3 kGunBlack(0.08f, 0.08f, 0.09f);
const vec3 kSteel(0.42f, 0.44f, 0.50f);
const vec3 kSteelDark(0.16f, 0.17f, 0.20f);
const vec3 kTyre(0.07f, 0.07f, 0.07f);
const vec3 kEnemyRed(0.95f, 0.12f, 0.10f);
const vec3 kGlowRed(1.0f, 0.15f, 0.08f);
const vec3 kGlowCyan(0.3f, 0.9f, 1.0f);

// `v` turned by Euler angles `deg` (the engine's order).
vec3 turned(const vec3& deg, const vec3& v) { return engine::Transform::fromEuler(deg) * v; }

// Called before a builder makes its first child: parts take the layer of their parent, so the
// root's layer has to be in place by then.
void prepareRoot(GameObject& root, const char* tag) {
    root.setTag(tag);
    root.setLayer(layers::kEnemies);
}

// An any-state transition on AnimCount == value.
void onCount(StateMachine& sm, const char* state, int value, float fade) {
    // The conditions test for equality, so with a different value for each state at most one of
    // these transitions holds at a time, whichever state the machine is in.
    sm.addTransition({.from = StateMachine::kAnyState,
                      .to = state,
                      .conditions = {AnimCondition::equals("AnimCount", static_cast<float>(value))},
                      .fadeDuration = fade});
}

// ---- Soldier: a 4.5 m rifleman (heroic scale: civilians are 2.2 m) in olive with a tan vest and a
// red-banded helmet, facing +Z. ----

// The model is drawn at 3.3 m and grown by this.
constexpr float kSoldierScale = 1.35f;

std::shared_ptr<AnimationClip> soldierClip(const char* name, float length, WrapMode wrap) {
    return std::make_shared<AnimationClip>(name, length, wrap);
}

// Key paths start at the root and must match the pivots made by soldierModel(). Keys replace a
// pivot's local pose rather than add to it, which is harmless for "Body" and the turned limbs as
// they rest at zero.
void addSoldierMachine(GameObject& root, SoldierController& soldier) {
    auto idle = soldierClip("Idle", 2.0f, WrapMode::Loop);
    // A slow three degree nod. The first and last keys are equal, so the loop closes without a
    // jump; the other looping clips follow the same rule.
    idle->addRotationKey("Body/Torso", 0.0f, vec3(0.0f));
    idle->addRotationKey("Body/Torso", 1.0f, vec3(3.0f, 0.0f, 0.0f));
    idle->addRotationKey("Body/Torso", 2.0f, vec3(0.0f));

    auto run = soldierClip("Run", 0.6f, WrapMode::Loop);
    // Opposite signs keep the legs half a cycle apart: at 0 s LegL is at 38 degrees and LegR at
    // -38, at 0.3 s they have swapped, and at 0.6 s they are back where they began.
    const std::array<std::pair<const char*, float>, 2> legs{{{"Body/LegL", 1.0f}, {"Body/LegR", -1.0f}}};
    for (const auto& [path, sign] : legs) {
        run->addRotationKey(path, 0.0f, vec3(38.0f * sign, 0.0f, 0.0f));
        run->addRotationKey(path, 0.3f, vec3(-38.0f * sign, 0.0f, 0.0f));
        run->addRotationKey(path, 0.6f, vec3(38.0f * sign, 0.0f, 0.0f));
    }
    // A single key holds for the whole clip: the torso keeps a 12 degree forward lean while
    // running.
    run->addRotationKey("Body/Torso", 0.0f, vec3(12.0f, 0.0f, 0.0f));
    // Two rises per cycle, at 0.15 s and 0.45 s, halfway between the leg extremes, when the legs
    // pass each other. "Body" sits outside its own scale, so the 0.18 is in the root's units and
    // is not multiplied by kSoldierScale.
    run->addPositionKey("Body", 0.0f, vec3(0.0f));
    run->addPositionKey("Body", 0.15f, vec3(0.0f, 0.18f, 0.0f));
    run->addPositionKey("Body", 0.3f, vec3(0.0f));
    run->addPositionKey("Body", 0.45f, vec3(0.0f, 0.18f, 0.0f));
    run->addPositionKey("Body", 0.6f, vec3(0.0f));

    // Braced, the rifle kicking with each shot.
    auto shoot = soldierClip("Shoot", 0.5f, WrapMode::Loop);
    // One key per leg fixes the stance: a negative angle brings a hanging leg forward, a positive
    // one takes it back, so the left foot leads.
    shoot->addRotationKey("Body/LegL", 0.0f, vec3(-14.0f, 0.0f, 0.0f));
    shoot->addRotationKey("Body/LegR", 0.0f, vec3(16.0f, 0.0f, 0.0f));
    shoot->addRotationKey("Body/Torso", 0.0f, vec3(-2.0f, 0.0f, 0.0f));
    // The kick peaks at 0.08 s, is gone by 0.3 s, and the torso then rests until the clip repeats
    // at 0.5 s.
    shoot->addRotationKey("Body/Torso", 0.08f, vec3(-9.0f, 0.0f, 0.0f));
    shoot->addRotationKey("Body/Torso", 0.3f, vec3(-2.0f, 0.0f, 0.0f));
    shoot->addRotationKey("Body/Torso", 0.5f, vec3(-2.0f, 0.0f, 0.0f));

    // Thrown onto the back.
    auto death = soldierClip("Death", 0.7f, WrapMode::ClampForever);
    // "Body" has its origin between the feet, so turning it tips the whole figure over its heels.
    // ClampForever then keeps the last pose, 88 degrees back, instead of standing the soldier up
    // again.
    death->addRotationKey("Body", 0.0f, vec3(0.0f));
    death->addRotationKey("Body", 0.25f, vec3(-30.0f, 0.0f, 0.0f));
    death->addRotationKey("Body", 0.7f, vec3(-88.0f, 0.0f, 0.0f));

    auto* sm = root.addComponent<StateMachine>();
    sm->addState("Idle", idle);
    sm->addState("Run", run, 1.1f);
    sm->addState("Shoot", shoot);
    sm->addState("Death", death);
    sm->addInteger("AnimCount", 0);
    // AnimCount starts at 0, so Idle is the resting state. The other values come from
    // SoldierController's own constants, which keeps both sides in step. As the transitions leave
    // from any state, AnimCount has to stay at kAnimDeath for a dead soldier to stay down.
    onCount(*sm, "Idle", 0, 0.2f);
    onCount(*sm, "Run", SoldierController::kAnimRun, 0.15f);
    onCount(*sm, "Shoot", SoldierController::kAnimShoot, 0.15f);
    onCount(*sm, "Death", SoldierController::kAnimDeath, 0.08f);
    soldier._animator = sm;
}

// Everything below "Body" is laid out in unscaled units and grown by its scale: 3.3 m becomes
// about 4.46 m. Only what must move or vanish alone (legs, torso, rifle) gets a pivot; the rest is
// baked together. Also fills in the controller's muzzle, flash and rifle fields.
void soldierModel(GameObject& root, SoldierController& soldier) {
    GameObject* body = pivot(root, "Body");
    body->transform().setLocalScale(vec3(kSoldierScale));
    for (float side : {-1.0f, 1.0f}) {
        // The pivot sits at the hip and the leg hangs below it, so the clips swing it from its top
        // end. The boot's sole comes out at 1.45 - 1.35 - 0.11 = -0.01, level with the ground.
        Sculpt leg(*pivot(*body, side < 0.0f ? "LegL" : "LegR", {0.25f * side, 1.45f, 0.0f}));
        leg.box("Trousers", {0.0f, -0.65f, 0.0f}, {0.36f, 1.3f, 0.42f}, kOlive);
        leg.box("Boot", {0.0f, -1.35f, 0.08f}, {0.4f, 0.22f, 0.62f}, kGunBlack);
        leg.finish();
    }
    GameObject* torso = pivot(*body, "Torso", {0.0f, 1.45f, 0.0f});
    // Head, vest and arms never move against the torso, so they share one Sculpt, and parts of one
    // colour, such as the jacket and both sleeves, end up in one mesh.
    Sculpt upper(*torso);
    upper.box("Belt", {0.0f, 0.06f, 0.0f}, {0.98f, 0.14f, 0.58f}, kGunBlack);
    upper.box("Jacket", {0.0f, 0.55f, 0.0f}, {0.92f, 1.0f, 0.52f}, kOlive);
    upper.box("Vest", {0.0f, 0.62f, 0.02f}, {1.0f, 0.72f, 0.62f}, kKhaki);
    upper.box("Pouch", {-0.25f, 0.42f, 0.34f}, {0.26f, 0.24f, 0.12f}, kOliveDark);
    upper.box("Pouch", {0.25f, 0.42f, 0.34f}, {0.26f, 0.24f, 0.12f}, kOliveDark);
    upper.add("Head", Mesh::sphere(), {0.0f, 1.38f, 0.0f}, vec3(0.5f), kSkin);
    upper.add("Helmet", Mesh::sphere(), {0.0f, 1.52f, -0.02f}, {0.66f, 0.44f, 0.7f}, kOliveDark);
    upper.box("HelmetBand", {0.0f, 1.46f, 0.0f}, {0.67f, 0.09f, 0.71f}, kEnemyRed);
    // Both arms reach forward to the rifle (hung from the shoulder, swung forward).
    for (float side : {-1.0f, 1.0f}) {
        const vec3 shoulder(0.58f * side, 0.98f, 0.0f);
        // The same angles place the sleeve and hand and tilt the sleeve, which keeps the arm in
        // one line; change them together. The -70 degrees about X alone take a point 0.36 below
        // the shoulder to about 0.12 below and 0.34 ahead of it.
        const vec3 swing(-70.0f, 0.0f, -8.0f * side);
        upper.box("Sleeve", shoulder + turned(swing, {0.0f, -0.36f, 0.0f}), {0.26f, 0.76f, 0.28f}, kOlive, swing);
        upper.add("Hand", Mesh::sphere(), shoulder + turned(swing, {0.0f, -0.8f, 0.0f}), vec3(0.22f), kSkin);
    }
    upper.finish();
    // The rifle, held at the chest, its muzzle ahead; it goes when the soldier dies.
    GameObject* rifle = pivot(*torso, "Rifle", {0.12f, 0.78f, 0.55f});
    // A Sculpt of its own: baked in with the torso, the rifle could not be taken away by itself.
    // The muzzle pivot and its flash hang below it and go with it.
    Sculpt gun(*rifle);
    gun.box("Stock", {0.0f, -0.05f, -0.35f}, {0.16f, 0.28f, 0.5f}, kGunBlack);
    gun.box("Receiver", {0.0f, 0.0f, 0.25f}, {0.18f, 0.26f, 0.9f}, kGunBlack);
    gun.box("Magazine", {0.0f, -0.26f, 0.3f}, {0.12f, 0.34f, 0.18f}, kGunBlack, {-12.0f, 0.0f, 0.0f});
    // Cylinders stand along Y; 90 degrees about X lays this one along +Z, the firing direction.
    // The other barrels are turned the same way.
    gun.add("Barrel", Mesh::cylinder(), {0.0f, 0.04f, 1.0f}, {0.09f, 0.36f, 0.09f}, kGunBlack, {90.0f, 0.0f, 0.0f});
    gun.finish();
    GameObject* muzzle = pivot(*rifle, "Bullet_Pos", {0.0f, 0.04f, 1.4f});
    soldier.Fire_Particle = troops::muzzleFlash(*muzzle, "MuzzleFlash", vec3(0.0f), 0.7f);
    soldier.Bullet_Pos = muzzle;
    soldier.DestroyObj = rifle;
}

// The controller is added before the model and the state machine, because both of those write into
// its fields.
void buildSoldierImpl(GameObject& root) {
    prepareRoot(root, "Soldier");
    // The box is centred at half its height, 1.65 of 3.3 before scaling, so its underside rests on
    // the root's ground level.
    root.addComponent<engine::BoxCollider>(vec3(1.3f, 3.3f, 1.2f) * kSoldierScale,
                                           vec3(0.0f, 1.65f * kSoldierScale, 0.0f));
    auto* agent = root.addComponent<engine::NavAgent>();
    agent->setAcceleration(40.0f);
    agent->setAngularSpeed(540.0f);
    // The model is grown through "Body" and not through the root, so the agent's sizes, like the
    // collider's, have to be multiplied by kSoldierScale here.
    agent->setRadius(1.0f * kSoldierScale);
    agent->setHeight(3.3f * kSoldierScale);
    agent->setAvoidanceQuality(1);
    auto* soldier = root.addComponent<SoldierController>();
    soldier->agent = agent;
    soldier->mf_Walkspeed = 12.0f;
    soldierModel(root, *soldier);
    addSoldierMachine(root, *soldier);
    soldier->BloodObj = troops::blood(root, "Blood", vec3(0.0f));
    // Hung on the root and not on "Body": it is spared the model's scale and does not topple with
    // the death clip. Its height, 5.7 m, clears the 4.46 m figure.
    const troops::HealthBar bar = troops::healthBar(root, {0.0f, 5.7f, 0.0f}, 3.2f, 0.4f, 0.9f);
    // The controller gets the fill pivot, whose x scale shows the health left; the frame needs no
    // handling from it.
    soldier->HealthObj = bar.fill;
    soldier->obj_MapUI = troops::mapIcon(root, "MapIcon", 40.0f, 6.0f, kEnemyRed);
    soldier->Sound_Fire = troops::sound(root, "RifleSound", "gunshot", 0.35f);
    // Twice the standing sphere holds the fall onto the back.
    troops::markWhole(root, 2.0f);
}

// ---- Jeep: a 7.8 m open jeep with a gunner on a pintle gun, facing +Z. ----

constexpr float kJeepScale = 1.3f;

// A prefab that runs itself: the flash plays when enabled, the gunshot when shown, and RemoveAfter
// clears the object away, so whoever spawns it has nothing to start or clean up. The root has no
// tag, hence the layer is set directly and not through prepareRoot().
void buildJeepMuzzleFlash(GameObject& root) {
    root.setLayer(layers::kEnemies);
    engine::ParticleEmitter* flash = troops::muzzleFlash(root, "Flash", vec3(0.0f), 1.1f);
    flash->settings().playOnEnable = true;
    troops::sound(root, "GunSound", "gunshot", 0.4f, true);
    root.addComponent<RemoveAfter>(0.6f);
}

// The burning remains, built along with the jeep and kept inactive until it is smashed. Both
// emitters loop, so fire and smoke go on for as long as the wreck is shown.
void jeepWreck(GameObject& root) {
    GameObject* wreck = pivot(root, "Wreck");
    wreck->transform().setLocalScale(vec3(kJeepScale));
    engine::ParticleSettings fire;
    fire.duration = 1.0f;
    fire.looping = true;
    // Rate times lifetime gives the number alive at once: 18 x 0.9 is about 16, below the cap of
    // 24. Raising either one calls for a look at maxParticles, or the flames will thin out at the
    // cap.
    fire.rateOverTime = 18.0f;
    fire.lifetime = 0.9f;
    fire.lifetimeRandomness = 0.4f;
    fire.startSpeed = 3.5f;
    fire.speedRandomness = 0.5f;
    fire.coneAngle = 14.0f;
    fire.radius = 1.0f;
    fire.startSize = 2.4f;
    fire.endSize = 0.3f;
    fire.startColor = {1.0f, 0.78f, 0.25f, 0.95f};
    // Zero alpha at the end lets a flame fade away instead of popping out of view; the smoke ends
    // the same way.
    fire.endColor = {0.95f, 0.22f, 0.05f, 0.0f};
    fire.blend = engine::ParticleBlend::Additive;
    fire.maxParticles = 24;
    // Emitters throw along +Z; -90 degrees about X turns that straight up.
    pivot(*wreck, "Fire", {0.0f, 1.8f, 0.6f}, {-90.0f, 0.0f, 0.0f})->addComponent<engine::ParticleEmitter>(fire);
    engine::ParticleSettings smoke;
    smoke.duration = 1.0f;
    smoke.looping = true;
    // 5 x 3.0 gives about 15 puffs alive, within the cap of 18.
    smoke.rateOverTime = 5.0f;
    smoke.lifetime = 3.0f;
    smoke.startSpeed = 3.0f;
    smoke.coneAngle = 15.0f;
    smoke.radius = 1.0f;
    smoke.startSize = 2.6f;
    smoke.endSize = 6.0f;
    smoke.startColor = {0.2f, 0.19f, 0.18f, 0.75f};
    smoke.endColor = {0.45f, 0.45f, 0.46f, 0.0f};
    smoke.maxParticles = 18;
    pivot(*wreck, "Smoke", {0.0f, 3.5f, 0.6f}, {-90.0f, 0.0f, 0.0f})->addComponent<engine::ParticleEmitter>(smoke);
    box(*wreck, "Charred", {0.0f, 1.5f, 0.2f}, {2.7f, 0.1f, 4.8f}, {0.1f, 0.09f, 0.08f});
    wreck->setActive(false);
}

// The hull, the four tyres and the gun with its gunner are separate groups, since the tyres and
// the gun turn on their own. Collider and agent belong to the unscaled root, so their sizes carry
// kJeepScale themselves.
void buildJeepImpl(GameObject& root) {
    prepareRoot(root, "Vehicle");
    root.addComponent<engine::BoxCollider>(vec3(3.0f, 2.3f, 6.2f) * kJeepScale, vec3(0.0f, 1.15f * kJeepScale, 0.0f));
    // The wreck is found by its position among the children, so nothing that adds a child to the
    // root may move above this call.
    jeepWreck(root);  // child 0: the smash shows it
    auto* agent = root.addComponent<engine::NavAgent>();
    agent->setAcceleration(25.0f);
    agent->setAngularSpeed(240.0f);
    agent->setRadius(2.6f * kJeepScale);
    agent->setHeight(2.5f * kJeepScale);
    agent->setAvoidanceQuality(1);
    auto* jeep = root.addComponent<JeepController>();
    jeep->agent = agent;
    jeep->Vehicle_Speed = 14.0f;
    jeep->VehicleFire_Delay = 1.5f;
    jeep->TyreRotation_Speed = 600.0f;

    // The model is drawn 6 m long and grown by kJeepScale.
    GameObject* model = pivot(root, "Model");
    model->transform().setLocalScale(vec3(kJeepScale));
    // Stays open until the gun post has been added further down. Parts added after finish() would
    // start new meshes and cost extra draws.
    Sculpt hull(*pivot(*model, "Body"));
    // These two boxes are the hull's only parts in kOlive, and the first one names their shared
    // mesh, which makes it repaintable. Another kOlive part in this Sculpt would be repainted
    // along with them.
    hull.box("PaintBody", {0.0f, 1.05f, 0.0f}, {2.8f, 0.9f, 5.6f}, kOlive);
    hull.box("PaintBody", {0.0f, 1.6f, 1.8f}, {2.6f, 0.35f, 1.9f}, kOlive);
    hull.box("Grille", {0.0f, 1.2f, 2.82f}, {2.2f, 0.6f, 0.08f}, kOliveDark);
    hull.box("Bumper", {0.0f, 0.7f, 2.95f}, {3.0f, 0.25f, 0.25f}, kSteelDark);
    hull.box("Bumper", {0.0f, 0.7f, -2.85f}, {3.0f, 0.25f, 0.2f}, kSteelDark);
    for (float x : {-0.8f, 0.8f}) {
        hull.add("Headlight", Mesh::cylinder(), {x, 1.4f, 2.88f}, {0.42f, 0.05f, 0.42f}, {1.0f, 0.95f, 0.75f},
                 {90.0f, 0.0f, 0.0f}, {0.8f, 0.75f, 0.55f});
    }
    hull.add("Star", Mesh::cylinder(), {0.0f, 1.79f, 1.8f}, {1.0f, 0.02f, 1.0f}, vec3(0.95f));
    // Windscreen frame, seats, roll bar, spare wheel.
    hull.box("Screen", {0.0f, 2.05f, 0.75f}, {2.5f, 0.08f, 0.08f}, kOliveDark);
    for (float x : {-1.22f, 1.22f}) hull.box("ScreenPost", {x, 1.8f, 0.75f}, {0.1f, 0.6f, 0.1f}, kOliveDark);
    for (float x : {-0.65f, 0.65f}) {
        hull.box("Seat", {x, 1.65f, 0.0f}, {0.8f, 0.3f, 0.8f}, kKhaki);
        hull.box("SeatBack", {x, 2.0f, -0.4f}, {0.8f, 0.7f, 0.15f}, kKhaki);
    }
    for (float x : {-1.2f, 1.2f}) hull.box("RollBar", {x, 2.3f, -1.7f}, {0.12f, 1.6f, 0.12f}, kSteelDark);
    hull.box("RollBar", {0.0f, 3.1f, -1.7f}, {2.5f, 0.12f, 0.12f}, kSteelDark);
    hull.add("SpareTyre", Mesh::cylinder(), {0.0f, 1.45f, -3.0f}, {1.15f, 0.18f, 1.15f}, kTyre, {90.0f, 0.0f, 0.0f});
    for (float z : {-1.9f, 1.9f}) {
        for (float x : {-1.45f, 1.45f}) {
            // A pivot at the wheel's centre lets it spin in place. Its height, 0.62, is half the
            // wheel's 1.24, so the tread meets the ground.
            GameObject* tyre = pivot(*model, "Tyre", {x, 0.62f, z});
            Sculpt wheel(*tyre);
            // 90 degrees about Z lays the cylinder's axis along X, the axle.
            wheel.add("Rubber", Mesh::cylinder(), vec3(0.0f), {1.24f, 0.24f, 1.24f}, kTyre, {0.0f, 0.0f, 90.0f});
            // Placed on the outer face, to the right for right-hand wheels and to the left for the
            // others. As a bar and not a disc, it makes the turning visible.
            wheel.box("Hub", {x > 0.0f ? 0.26f : -0.26f, 0.0f, 0.0f}, {0.05f, 0.7f, 0.22f}, kKhaki);
            wheel.finish();
            jeep->VehicleTyres.emplace_back(tyre);
        }
    }
    // The gun on its post, with the gunner who turns with it.
    hull.box("GunPost", {0.0f, 2.35f, -0.9f}, {0.22f, 1.0f, 0.22f}, kSteelDark);
    hull.finish();
    // Shares the post's x and z, so the gun turns about the post and not around it.
    GameObject* gun = pivot(*model, "Gun", {0.0f, 2.95f, -0.9f});
    Sculpt mount(*gun);
    mount.box("Receiver", {0.0f, 0.0f, 0.25f}, {0.5f, 0.45f, 1.2f}, kGunBlack);
    mount.box("AmmoBox", {0.42f, -0.1f, 0.2f}, {0.35f, 0.4f, 0.5f}, kOliveDark);
    mount.box("Shield", {0.0f, 0.2f, 0.75f}, {1.3f, 0.8f, 0.08f}, kOliveDark);
    mount.add("Barrel", Mesh::cylinder(), {0.0f, 0.05f, 1.7f}, {0.18f, 0.8f, 0.18f}, kGunBlack, {90.0f, 0.0f, 0.0f});
    // The gunner behind it, turning with it.
    const vec3 seat(0.0f, -0.55f, -0.85f);
    // Offsets are in the gun's space, with the seat 0.85 behind the pivot, so the gunner swings
    // round the post as the gun turns.
    mount.box("Jacket", seat + vec3(0.0f, 0.45f, 0.0f), {0.85f, 0.95f, 0.5f}, kOlive);
    mount.add("Head", Mesh::sphere(), seat + vec3(0.0f, 1.2f, 0.0f), vec3(0.48f), kSkin);
    mount.add("Helmet", Mesh::sphere(), seat + vec3(0.0f, 1.33f, -0.02f), {0.64f, 0.42f, 0.68f}, kOliveDark);
    for (float side : {-1.0f, 1.0f}) {
        mount.box("Arm", seat + vec3(0.3f * side, 0.75f, 0.4f), {0.22f, 0.22f, 0.8f}, kOlive);
    }
    mount.finish();
    // Below the gun pivot, so it follows the aim; it lies just ahead of the barrel.
    GameObject* muzzle = pivot(*gun, "Bullet_Pos", {0.0f, 0.05f, 2.55f});
    jeep->Gun = gun;
    jeep->Bullet_Pos = muzzle;
    // Looked up by name while a jeep is being built, so the flash prefab must be registered by
    // then.
    jeep->Muzzle_Effect = engine::Resources::load(kJeepMuzzleFlashPrefab);
    jeep->obj_MapUI = troops::mapIcon(root, "MapIcon", 40.0f, 8.0f, kEnemyRed);
    troops::markWhole(root, 2.0f);
}

// ---- Robot: a 10 m walker with a gun pair, armour plates that fly off, facing +Z. ----

const std::array<vec3, kRobotVariants>& robotArmour() {
    // Made on the first call and shared from then on. The list holds six colours: a smaller
    // kRobotVariants would not compile, and a larger one would leave the extra entries black.
    static const std::array<vec3, kRobotVariants> colours = {{{0.95f, 0.75f, 0.15f},
                                                              {0.85f, 0.22f, 0.20f},
                                                              {0.25f, 0.50f, 0.90f},
                                                              {0.95f, 0.50f, 0.12f},
                                                              {0.35f, 0.70f, 0.30f},
                                                              {0.90f, 0.90f, 0.92f}}};
    return colours;
}

// Walking is driven by the "Forwards" value, death by the "Dead2" trigger. No transition names
// "Dead" as its start, so neither standing nor walking can follow it.
void addRobotMachine(GameObject& root, Robot_AI& robot) {
    auto idle = std::make_shared<AnimationClip>("Idle", 3.0f, WrapMode::Loop);
    // These keys replace the pivot's position, so they must include the 5 m at which
    // buildTroopRobotImpl() puts "Top"; a bare 0 and -0.1 would drop the upper body to the ground.
    idle->addPositionKey("Top", 0.0f, vec3(0.0f, 5.0f, 0.0f));
    idle->addPositionKey("Top", 1.5f, vec3(0.0f, 4.9f, 0.0f));
    idle->addPositionKey("Top", 3.0f, vec3(0.0f, 5.0f, 0.0f));

    auto walk = std::make_shared<AnimationClip>("Walk", 1.4f, WrapMode::Loop);
    const std::array<std::pair<const char*, float>, 2> legs{{{"Legs/LegL", 1.0f}, {"Legs/LegR", -1.0f}}};
    for (const auto& [path, sign] : legs) {
        walk->addRotationKey(path, 0.0f, vec3(24.0f * sign, 0.0f, 0.0f));
        walk->addRotationKey(path, 0.7f, vec3(-24.0f * sign, 0.0f, 0.0f));
        walk->addRotationKey(path, 1.4f, vec3(24.0f * sign, 0.0f, 0.0f));
    }
    // Low when the legs are furthest apart, high in between. The keys go in as 0, 0.7, 1.4 and
    // then 0.35, 1.05, so this relies on the clip ordering them by time.
    for (float t : {0.0f, 0.7f, 1.4f}) walk->addPositionKey("Top", t, vec3(0.0f, 5.0f, 0.0f));
    for (float t : {0.35f, 1.05f}) walk->addPositionKey("Top", t, vec3(0.0f, 5.35f, 0.0f));
    walk->addRotationKey("Top", 0.0f, vec3(0.0f, 4.0f, 0.0f));
    walk->addRotationKey("Top", 0.7f, vec3(0.0f, -4.0f, 0.0f));
    walk->addRotationKey("Top", 1.4f, vec3(0.0f, 4.0f, 0.0f));

    // What stands of it topples backwards, the legs splaying.
    auto dead = std::make_shared<AnimationClip>("Dead", 1.4f, WrapMode::ClampForever);
    // Only the legs are keyed, as the core is hidden and the plates are thrown off by then. The
    // splay is complete at 1.0 s and holds while the fall runs on to 1.4 s.
    dead->addRotationKey("Legs", 0.0f, vec3(0.0f));
    dead->addRotationKey("Legs", 0.5f, vec3(-12.0f, 0.0f, 0.0f));
    dead->addRotationKey("Legs", 1.4f, vec3(-84.0f, 0.0f, 0.0f));
    dead->addRotationKey("Legs/LegL", 0.0f, vec3(0.0f));
    dead->addRotationKey("Legs/LegL", 1.0f, vec3(20.0f, 0.0f, -18.0f));
    dead->addRotationKey("Legs/LegR", 0.0f, vec3(0.0f));
    dead->addRotationKey("Legs/LegR", 1.0f, vec3(-10.0f, 0.0f, 18.0f));

    auto* sm = root.addComponent<StateMachine>();
    sm->addState("Idle", idle);
    sm->addState("Walk", walk);
    sm->addState("Dead", dead);
    sm->addFloat("Forwards", 0.0f);
    sm->addTrigger("Dead2");
    sm->addTransition({.from = StateMachine::kAnyState,
                       .to = "Dead",
                       .conditions = {AnimCondition::trigger("Dead2")},
                       .fadeDuration = 0.1f});
    // Both comparisons are strict and share one threshold: 0.6 starts the walk, 0.4 ends it, and
    // exactly 0.5 leaves the current state alone.
    sm->addTransition(
        {.from = "Idle", .to = "Walk", .conditions = {AnimCondition::greater("Forwards", 0.5f)}, .fadeDuration = 0.3f});
    sm->addTransition(
        {.from = "Walk", .to = "Idle", .conditions = {AnimCondition::less("Forwards", 0.5f)}, .fadeDuration = 0.3f});
    robot.m_Animator = sm;
}

// Legs and upper body are separate trees under the root, so the legs can stay and topple when the
// rest is blown apart. `variant` affects nothing but the armour colour.
void buildTroopRobotImpl(GameObject& root, int variant) {
    const auto& colours = robotArmour();
    // Wraps any number into the list, negative ones included, since % keeps the sign of its left
    // side. With six variants, 7 gives 1, and -1 gives (-1 + 6) % 6 = 5.
    const vec3 armour =
        colours[static_cast<std::size_t>(((variant % kRobotVariants) + kRobotVariants) % kRobotVariants)];
    prepareRoot(root, "Robot");
    root.addComponent<engine::CapsuleCollider>(2.2f, 10.0f, engine::CapsuleCollider::Direction::Y,
                                               vec3(0.0f, 5.0f, 0.0f));
    auto* agent = root.addComponent<engine::NavAgent>();
    agent->setSpeed(7.0f);
    agent->setAcceleration(20.0f);
    agent->setAngularSpeed(180.0f);
    agent->setRadius(2.6f);
    agent->setHeight(10.0f);
    agent->setStoppingDistance(70.0f);
    agent->setAvoidanceQuality(1);
    auto* robot = root.addComponent<Robot_AI>();
    robot->m_agent = agent;

    // Legs: hips at 4.4 m; the whole leg group pivots at the feet for the fall.
    GameObject* legs = pivot(root, "Legs");
    Sculpt hips(*legs);
    hips.box("Pelvis", {0.0f, 4.6f, 0.0f}, {2.6f, 0.9f, 1.6f}, kSteel);
    hips.finish();
    for (float side : {-1.0f, 1.0f}) {
        // The hip is at 4.4 and the foot's underside at 4.15 + 0.25 = 4.4 below it, so the soles
        // stand exactly on the ground.
        Sculpt leg(*pivot(*legs, side < 0.0f ? "LegL" : "LegR", {1.1f * side, 4.4f, 0.0f}));
        leg.box("Thigh", {0.0f, -1.0f, 0.0f}, {0.9f, 2.2f, 1.0f}, kSteel);
        leg.box("PaintArmor", {0.0f, -1.9f, 0.35f}, {1.05f, 0.9f, 0.5f}, armour);
        leg.box("Shin", {0.0f, -3.0f, 0.0f}, {0.8f, 2.0f, 0.9f}, kSteelDark);
        leg.box("Foot", {0.0f, -4.15f, 0.3f}, {1.3f, 0.5f, 2.0f}, kSteelDark);
        leg.finish();
    }

    // The upper body: the core (hidden when it blows up) and the plates that fly off.
    GameObject* top = pivot(root, "Top", {0.0f, 5.0f, 0.0f});
    // The core and the loose plates are siblings under "Top": hiding the core takes the trunk,
    // guns and flashes with it but leaves the plates to fly.
    GameObject* core = pivot(*top, "Core");
    Sculpt trunk(*core);
    trunk.box("Torso", {0.0f, 1.6f, 0.0f}, {3.6f, 2.8f, 2.2f}, kSteel);
    trunk.add("Reactor", Mesh::sphere(), {0.0f, 1.5f, 1.12f}, vec3(0.8f), kGlowCyan, {}, kGlowCyan * 0.8f);
    trunk.add("Antenna", Mesh::cylinder(), {0.7f, 4.6f, -0.2f}, {0.1f, 0.5f, 0.1f}, kSteelDark);
    trunk.add("AntennaTip", Mesh::sphere(), {0.7f, 5.15f, -0.2f}, vec3(0.25f), kGlowRed, {}, kGlowRed * 0.8f);
    trunk.finish();
    GameObject* aim = pivot(*core, "RefPoint", {0.0f, 2.0f, 0.0f});
    // Both guns are baked into "RefPoint", so they turn together when that pivot is aimed, along
    // with the flashes and the fire point below it.
    Sculpt guns(*aim);
    for (float side : {-1.0f, 1.0f}) {
        const char* s = side < 0.0f ? "L" : "R";
        guns.box(std::string("GunArm") + s, {2.45f * side, 0.0f, 0.7f}, {0.9f, 0.9f, 2.8f}, kSteelDark);
        guns.box("PaintArmor", {2.45f * side, 0.5f, 0.4f}, {1.0f, 0.2f, 1.6f}, armour);
        guns.add(std::string("Barrel") + s, Mesh::cylinder(), {2.45f * side, 0.0f, 2.6f}, {0.5f, 0.6f, 0.5f}, kGunBlack,
                 {90.0f, 0.0f, 0.0f});
        guns.add("MuzzleGlow", Mesh::cylinder(), {2.45f * side, 0.0f, 3.22f}, {0.36f, 0.03f, 0.36f},
                 {1.0f, 0.45f, 0.1f}, {90.0f, 0.0f, 0.0f}, {1.0f, 0.45f, 0.1f});
        robot->fireEffect.emplace_back(
            troops::muzzleFlash(*aim, std::string("MuzzleFlash") + s, {2.45f * side, 0.0f, 3.3f}, 1.6f));
    }
    guns.finish();
    // There is one fire point, in front of the right-hand gun, while both barrels have a flash.
    robot->firepoint = pivot(*aim, "FirePoint", {2.45f, 0.0f, 3.4f});
    robot->RefPoint = aim;
    robot->DestroyObj = core;

    // The five loose pieces are single objects and not a Sculpt, which would merge the equally
    // coloured plates into one mesh that could not come apart.
    GameObject* head = box(*top, "Head", {0.0f, 3.6f, 0.0f}, {1.6f, 1.1f, 1.4f}, kSteel);
    // A child of the scaled head box, so its numbers are fractions of the head: z 0.5 is the front
    // face, 0.5 x 1.4 = 0.7 from the centre.
    part(*head, "Visor", Mesh::box(), {0.0f, 0.05f, 0.5f}, {0.8f, 0.25f, 0.06f}, kGlowRed, {}, kGlowRed * 0.9f);
    GameObject* chest = box(*top, "PaintArmor", {0.0f, 2.1f, 1.2f}, {3.0f, 1.5f, 0.4f}, armour);
    GameObject* pack = box(*top, "Backpack", {0.0f, 2.0f, -1.45f}, {2.6f, 2.2f, 0.8f}, kSteelDark);
    GameObject* shoulderL =
        box(*top, "PaintArmor", {-2.2f, 3.05f, 0.0f}, {1.5f, 0.9f, 1.8f}, armour, {0.0f, 0.0f, 12.0f});
    GameObject* shoulderR =
        box(*top, "PaintArmor", {2.2f, 3.05f, 0.0f}, {1.5f, 0.9f, 1.8f}, armour, {0.0f, 0.0f, -12.0f});
    // A piece missing from this list would not be thrown off with the others.
    for (GameObject* loose : {head, chest, pack, shoulderL, shoulderR}) robot->ChildObjectForBlast.emplace_back(loose);

    addRobotMachine(root, *robot);
    robot->BlastEffect = troops::blast(root, "BlastEffect", {0.0f, 6.5f, 0.0f}, 11.0f);
    const troops::HealthBar bar = troops::healthBar(root, {0.0f, 11.8f, 0.0f}, 6.0f, 0.6f, 1.0f);
    robot->HealthObj = bar.fill;
    robot->Sound_Fire = troops::sound(root, "GunSound", "gunshot", 0.5f);
    troops::markWhole(root, 2.0f);
}

// ---- Drone: a quad-rotor gunship hovering 16 m up, two cannons under it, facing +Z. ----

constexpr float kHoverHeight = 16.0f;

// Bobbing and rotor spin share one looping clip, so a plain ClipPlayer that starts by itself is
// enough; no states are needed.
void addDroneHover(GameObject& root) {
    auto hover = std::make_shared<AnimationClip>("Hover", 2.4f, WrapMode::Loop);
    // Nine keys, 0.3 s apart, trace one full sine over the 2.4 s: 16 m at the start, 16.5 m at 0.6
    // s, 15.5 m at 1.8 s and 16 m again at the end, which closes the loop.
    for (int i = 0; i <= 8; ++i) {
        const float t = 0.3f * static_cast<float>(i);
        hover->addPositionKey("Hover", t, vec3(0.0f, kHoverHeight + 0.5f * std::sin(t / 2.4f * 6.2832f), 0.0f));
    }
    for (const char* rotor : {"Hover/RotorFL", "Hover/RotorFR", "Hover/RotorBL", "Hover/RotorBR"}) {
        hover->addRotationKey(rotor, 0.0f, vec3(0.0f));
        // Nine whole turns per loop, 3.75 a second, so the blades end where they started. It
        // depends on the angles themselves being interpolated: as orientations the two keys are
        // identical and nothing would turn.
        hover->addRotationKey(rotor, 2.4f, vec3(0.0f, 360.0f * 9.0f, 0.0f));
    }
    auto* player = root.addComponent<engine::ClipPlayer>();
    player->addClip(hover);
    player->setDefaultClip("Hover");
    player->setPlayAutomatically(true);
}

// The root stays on the ground and "Hover" carries the aircraft 16 m above it. Collider, blast and
// health bar hang on the root at that height, so they do not bob with the model.
void buildDroneImpl(GameObject& root) {
    prepareRoot(root, "Drone");
    // A trigger: bullets find it, the dinosaur walks under it without bumping its head.
    root.addComponent<engine::SphereCollider>(3.6f, vec3(0.0f, kHoverHeight, 0.0f))->setIsTrigger(true);
    auto* drone = root.addComponent<DroneController>();
    drone->mf_DisttoShoot = 150.0f;

    GameObject* hover = pivot(root, "Hover", {0.0f, kHoverHeight, 0.0f});
    // The airframe (hull, dome, stripe, arms) falls as one piece, the rotors and cannons on their own.
    GameObject* frame = pivot(*hover, "Frame");
    // Left open through the rotor loop, which adds the four arms, and finished after it.
    Sculpt airframe(*frame);
    airframe.add("PaintHull", Mesh::sphere(), vec3(0.0f), {4.2f, 1.4f, 4.2f}, {0.2f, 0.21f, 0.24f});
    airframe.add("Stripe", Mesh::cylinder(), {0.0f, 0.05f, 0.0f}, {4.3f, 0.18f, 4.3f}, kEnemyRed, {},
                 kEnemyRed * 0.35f);
    airframe.add("Dome", Mesh::sphere(), {0.0f, 0.55f, 0.0f}, {2.0f, 1.2f, 2.0f}, {0.15f, 0.3f, 0.45f});
    airframe.add("Eye", Mesh::sphere(), {0.0f, 0.55f, 0.9f}, {0.6f, 0.36f, 0.4f}, kGlowRed, {}, kGlowRed);
    // The frame comes first; the loops below append the four rotors and then the two cannons,
    // seven falling pieces in all.
    drone->mlist_Obj = {frame};
    // The falling parts' shapes, off while the drone flies (the drone itself is the one bullets find).
    frame->addComponent<engine::BoxCollider>(vec3(4.2f, 1.6f, 4.2f))->setEnabled(false);
    const std::array<std::pair<const char*, glm::vec2>, 4> rotors{
        {{"FL", {-1.0f, 1.0f}}, {"FR", {1.0f, 1.0f}}, {"BL", {-1.0f, -1.0f}}, {"BR", {1.0f, -1.0f}}}};
    for (const auto& [name, d] : rotors) {
        // The arm's length runs along Z, and atan2(x, z) turns it towards its corner: 45 degrees
        // for FR, -45 for FL, 135 for BR. The second component of `d` is the world's z.
        const float yaw = glm::degrees(std::atan2(d.x, d.y));
        airframe.box("Arm", {1.5f * d.x, 0.2f, 1.5f * d.y}, {0.35f, 0.25f, 2.6f}, kSteelDark, {0.0f, yaw, 0.0f});
        // The name has to match the "Hover/Rotor.." paths in addDroneHover(), or that rotor will
        // not spin.
        GameObject* rotor = pivot(*hover, std::string("Rotor") + name, {2.7f * d.x, 0.55f, 2.7f * d.y});
        Sculpt blades(*rotor);
        blades.add("Motor", Mesh::cylinder(), vec3(0.0f), {0.55f, 0.25f, 0.55f}, kGunBlack);
        blades.box("Blade", {0.0f, 0.28f, 0.0f}, {3.0f, 0.05f, 0.3f}, kGunBlack);
        blades.box("Blade", {0.0f, 0.28f, 0.0f}, {0.3f, 0.05f, 3.0f}, kGunBlack);
        // The blur of the turning blades: what reads as a rotor from the chase camera.
        blades.add("Blur", Mesh::cylinder(), {0.0f, 0.3f, 0.0f}, {3.2f, 0.01f, 3.2f}, vec3(0.85f), {}, {}, 0.35f);
        blades.finish();
        drone->mlist_Obj.emplace_back(rotor);
    }
    airframe.finish();
    for (float side : {-1.0f, 1.0f}) {
        GameObject* cannon = pivot(*hover, side < 0.0f ? "CanonL" : "CanonR", {1.25f * side, -0.85f, 0.4f});
        Sculpt barrel(*cannon);
        barrel.add("Mount", Mesh::sphere(), vec3(0.0f), vec3(0.7f), kSteel);
        barrel.add("Barrel", Mesh::cylinder(), {0.0f, 0.0f, 0.9f}, {0.4f, 0.8f, 0.4f}, kGunBlack, {90.0f, 0.0f, 0.0f});
        barrel.add("MuzzleGlow", Mesh::cylinder(), {0.0f, 0.0f, 1.72f}, {0.3f, 0.03f, 0.3f}, {1.0f, 0.45f, 0.1f},
                   {90.0f, 0.0f, 0.0f}, {1.0f, 0.45f, 0.1f});
        barrel.finish();
        // Reaches from -0.5 to 1.9 along the barrel, so mount and muzzle are both inside.
        cannon->addComponent<engine::BoxCollider>(vec3(0.8f, 0.8f, 2.4f), vec3(0.0f, 0.0f, 0.7f))->setEnabled(false);
        GameObject* fire = pivot(*cannon, "FirePos", {0.0f, 0.0f, 1.85f});
        // Flashes, fire points and cannons are appended once per side, so one index means the same
        // cannon in the three lists: 0 is left, 1 is right.
        drone->FireEffect.emplace_back(troops::muzzleFlash(*fire, "MuzzleFlash", vec3(0.0f), 0.9f));
        drone->mt_FirePos.emplace_back(fire);
        drone->mg_Canons.emplace_back(cannon);
        drone->mlist_Obj.emplace_back(cannon);
    }
    addDroneHover(root);
    drone->mg_BlastEffect = troops::blast(root, "BlastEffect", {0.0f, kHoverHeight, 0.0f}, 9.0f);
    const troops::HealthBar bar = troops::healthBar(root, {0.0f, kHoverHeight + 3.4f, 0.0f}, 5.0f, 0.5f, 1.0f);
    drone->mg_HealthObj = bar.fill;
    drone->mg_EnemyPoint = troops::mapIcon(root, "EnemyPoint", 40.0f, 8.0f, kEnemyRed);
    drone->Sound_Fire = troops::sound(root, "CannonSound", "gunshot", 0.4f);
    troops::markWhole(root, 2.0f);
}

}  // namespace

void buildSoldier(GameObject& root) { buildSoldierImpl(root); }
void buildJeep(GameObject& root) { buildJeepImpl(root); }
void buildTroopRobot(GameObject& root, int variant) { buildTroopRobotImpl(root, variant); }
void buildDrone(GameObject& root) { buildDroneImpl(root); }

// Built once, on the first call. It repeats the names defined in registerTroopPrefabs(), so a
// prefab added there must be added here as well.
const std::vector<std::string>& troopPrefabNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = {kSoldierPrefab, kJeepPrefab, kJeepMuzzleFlashPrefab, kRobotPrefab, kDronePrefab};
        for (int i = 1; i <= kRobotVariants; ++i) n.push_back(std::string(kRobotPrefab) + "_" + std::to_string(i));
        return n;
    }();
    return names;
}

// Resources keeps builders, not finished objects. Call it before anything loads a troop by name.
void registerTroopPrefabs() {
    engine::Resources::define(kSoldierPrefab, buildSoldier);
    engine::Resources::define(kJeepMuzzleFlashPrefab, buildJeepMuzzleFlash);
    engine::Resources::define(kJeepPrefab, buildJeep);
    // The plain robot name is variant 0, the same colour as the one ending in "_1".
    engine::Resources::define(kRobotPrefab, [](GameObject& root) { buildTroopRobot(root, 0); });
    for (int i = 1; i <= kRobotVariants; ++i) {
        // Names count from 1, variants from 0: the one ending in "_3" builds variant 2. `i` is
        // captured by value because the builder is used after the loop has ended.
        engine::Resources::define(std::string(kRobotPrefab) + "_" + std::to_string(i),
                                  [i](GameObject& root) { buildTroopRobot(root, i - 1); });
    }
    engine::Resources::define(kDronePrefab, buildDrone);
}

}  // namespace content
