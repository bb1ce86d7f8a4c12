/*
 * Turns a numbered design into scene objects. grow first works the model out as data: a blueprint
 * of nodes, a rig of indices into it, and the scale and lift that stand it on the ground at its
 * target height. buildDinoModel then creates the objects, places anchors and colliders through
 * toModel, and passes guns, health and clips to the components on the root. buildPlainDinoModel
 * takes the same path without weapons and contacts, while dinoModelInfo stops at the data. Node
 * indices tie the stages together, because makeParts returns its objects in blueprint order.
 */
#include "content/dinos/DinoModels.h"

#include "content/Layers.h"
#include "content/dinos/DinoDesigns.h"
#include "content/weapons/DinoWeapons.h"
#include "game/dino/DinoCollider.h"
#include "game/dino/DinoObjCollider.h"
#include "game/dino/Dino_Obj.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"

#include <cmath>
#include <string>

namespace content {

namespace {

using dinos::Blueprint;
using dinos::Bounds;
using dinos::Design;
using dinos::Node;
using dinos::NodeCollider;
using dinos::Rig;
using dinos::Shape;

constexpr const char* kTag = "Dinos";
// Names the scaled object between the root and the parts, and also starts the clip paths given to
// makeClips, so both uses must share it.
constexpr const char* kRigName = "Rig";

const glm::vec3 kGunMetal(0.3f, 0.33f, 0.36f);
const glm::vec3 kGunDark(0.14f, 0.15f, 0.17f);
const glm::vec3 kGunTrim(0.85f, 0.65f, 0.15f);

// Falls back to model 0 to keep a bad index from reaching dinos::design, which leaves the range
// check to its callers. `what` names the calling function in the log.
int checkedIndex(int index, const char* what) {
    if (index >= 0 && index < kDinoCount) return index;
    engine::logWarn("dinos", "{}: no dinosaur model {} (0 to {}); using model 0", what, index, kDinoCount - 1);
    return 0;
}

// One mounted gun on the back: base, housing, and a cannon pivot with its barrel pointing +X.
int gun(Blueprint& bp, int parent, const std::string& name, const glm::vec3& at, float g, const char* muzzle,
        int& cannon) {
    const int root = bp.joint(parent, name, at);
    bp.node(root).hidden = true;
    bp.part(root, "Mount", Shape::Cylinder, glm::vec3(0.0f, 0.3f * g, 0.0f), glm::vec3(1.6f * g, 0.6f * g, 1.6f * g),
            kGunDark);
    cannon = bp.joint(root, "Cannon", glm::vec3(0.0f, 1.1f * g, 0.0f));
    bp.part(cannon, "Housing", Shape::Box, glm::vec3(0.2f * g, 0.0f, 0.0f), glm::vec3(2.0f * g, 1.1f * g, 1.2f * g),
            kGunMetal);
    bp.part(cannon, "Stripe", Shape::Box, glm::vec3(0.2f * g, 0.0f, 0.0f), glm::vec3(0.3f * g, 1.15f * g, 1.25f * g),
            kGunTrim);
    // Turning the cylinder -90 degrees about Z lays its long axis along X. At g = 1 it is 3.2 long
    // around x = 2.4, so it runs from 0.8, inside the housing, to 4.0.
    bp.part(cannon, "Barrel", Shape::Cylinder, glm::vec3(2.4f * g, 0.0f, 0.0f),
            glm::vec3(0.45f * g, 3.2f * g, 0.45f * g), kGunDark, glm::vec3(0.0f, 0.0f, -90.0f));
    bp.part(cannon, "BarrelRing", Shape::Cylinder, glm::vec3(3.9f * g, 0.0f, 0.0f),
            glm::vec3(0.65f * g, 0.4f * g, 0.65f * g), kGunMetal, glm::vec3(0.0f, 0.0f, -90.0f));
    // The barrel ring ends at 3.9 + 0.2 = 4.1, which is where the muzzle sits. The 90 degree yaw
    // turns its +Z onto +X, so its forward axis follows the barrel. A null name leaves the muzzle
    // out.
    if (muzzle) bp.joint(cannon, muzzle, glm::vec3(4.1f * g, 0.0f, 0.0f), glm::vec3(0.0f, 90.0f, 0.0f));
    return root;
}

// Blueprint node indices, -1 when not built. A model grown unarmed keeps the -1 values, which must
// not be used to index the objects from makeParts.
struct Weapons {
    int gunL = -1, gunR = -1, flamer = -1;
    int cannons[3] = {-1, -1, -1};
};

Weapons addWeapons(Blueprint& bp, const Rig& rig) {
    Weapons w;
    // Gun size follows body height with a floor: a body 10 high gives g = 1.3, while one 4 high
    // would give 0.52 and is held at 0.6.
    const float g = std::max(0.6f, rig.a.body.y * 0.13f);
    const float side = rig.a.body.z * 0.28f;
    const glm::vec3 back = rig.backPoint(0.22f, -0.04f);
    w.gunL = gun(bp, rig.torso, "GunL", back + glm::vec3(0.0f, 0.0f, -side), g, "Muzzle_L", w.cannons[0]);
    w.gunR = gun(bp, rig.torso, "GunR", back + glm::vec3(0.0f, 0.0f, side), g, "Muzzle_R", w.cannons[1]);
    // A smaller third cannon on the spine, carried by the left mount.
    const int mid = bp.joint(w.gunL, "CentreMount", glm::vec3(-1.2f * g, -0.1f * g, side));
    // The centre mount's z offset of +side cancels the left gun's -side, which puts this gun on
    // the middle line, at 70% size and without a muzzle.
    gun(bp, mid, "CentreGun", glm::vec3(0.0f), g * 0.7f, nullptr, w.cannons[2]);
    // The flamer hangs under the chest.
    const glm::vec3 chest = rig.bodySurface(glm::vec3(1.0f, -0.55f, 0.0f));
    w.flamer = bp.joint(rig.torso, "Flamer", chest);
    bp.node(w.flamer).hidden = true;
    bp.part(w.flamer, "Tank", Shape::Cylinder, glm::vec3(0.0f, -0.3f * g, 0.0f),
            glm::vec3(1.2f * g, 2.0f * g, 1.2f * g), glm::vec3(0.75f, 0.2f, 0.15f), glm::vec3(0.0f, 0.0f, -90.0f));
    bp.part(w.flamer, "Hose", Shape::Cylinder, glm::vec3(1.6f * g, -0.3f * g, 0.0f),
            glm::vec3(0.5f * g, 1.6f * g, 0.5f * g), kGunDark, glm::vec3(0.0f, 0.0f, -90.0f));
    bp.spike(w.flamer, "Nozzle", glm::vec3(2.8f * g, -0.3f * g, 0.0f), glm::vec3(-1.0f, 0.0f, 0.0f), 0.9f * g, 1.0f * g,
             kGunMetal);
    Node& pilot = bp.node(bp.part(w.flamer, "Pilot", Shape::Sphere, glm::vec3(2.9f * g, -0.3f * g, 0.0f),
                                  glm::vec3(0.35f * g), glm::vec3(1.0f, 0.55f, 0.1f)));
    pilot.emissive = glm::vec3(0.9f, 0.4f, 0.05f);
    return w;
}

// The attack contacts: head, tail tip, and the striking legs.
void addContacts(Blueprint& bp, const Rig& rig) {
    const glm::vec3 H = rig.a.headSize;
    // makeParts reads a sphere's radius from the x of this size. A head 8 long, 4 high and 3 wide
    // gets 0.5 * 4 * 1.1 = 2.2, centred 4.4 ahead of the head joint.
    bp.node(rig.head).collider = {NodeCollider::Kind::Sphere, glm::vec3(0.5f * std::max(H.y, H.z) * 1.1f),
                                  glm::vec3(0.55f * H.x, 0.0f, 0.0f)};
    const float tip = std::max(0.6f, rig.tailThickAt(rig.a.tailSegs - 1));
    // Needs at least one tail segment, as back() on an empty list is undefined. The last index is
    // the tip, because growAnatomy adds segments from the base outwards.
    bp.node(rig.tail.back()).collider = {NodeCollider::Kind::Sphere, glm::vec3(tip),
                                         glm::vec3(-rig.tailSegLen() * 0.6f, 0.0f, 0.0f)};
    const bool quad = rig.a.quadruped;
    for (const dinos::LegRig* leg : {quad ? &rig.frontL : &rig.hindL, quad ? &rig.frontR : &rig.hindR}) {
        const float thick = quad ? rig.a.frontThick : rig.a.legThick;
        bp.node(leg->knee).collider = {NodeCollider::Kind::Sphere, glm::vec3(thick * 0.6f),
                                       glm::vec3(0.0f, -0.2f * leg->length, 0.0f)};
    }
}

// Keeps the blueprint together with what was derived from it: the indices in rig and weapons have
// meaning only for this bp, and bounds is still unscaled.
struct Built {
    Blueprint bp;
    Rig rig;
    Weapons weapons;
    float scale = 1.0f;
    float lift = 0.0f;  // rig height so the soles touch y = 0
    Bounds bounds;      // rig-space bounds of the visible model
};

// The model's blueprint; `armed` adds the weapons and the attack contacts.
Built grow(int index, bool armed = true) {
    const Design& d = dinos::design(index);
    Built b;
    b.rig = dinos::growAnatomy(b.bp, d.anatomy, d.palette);
    if (d.details) d.details(b.bp, b.rig);
    if (armed) {
        b.weapons = addWeapons(b.bp, b.rig);
        addContacts(b.bp, b.rig);
    }
    // Measured after the last part is added, so that what the details function added can count
    // towards the height being scaled.
    b.bounds = b.bp.bounds();
    const float h = b.bounds.max.y - b.bounds.min.y;
    // With rig heights from -0.5 to 19.5 and a target of 10, the scale is 10 / 20 = 0.5 and the
    // lift 0.25, which brings the lowest point to y = 0. A blueprint without height keeps scale 1.
    b.scale = h > 0.0f ? d.anatomy.targetHeight / h : 1.0f;
    b.lift = -b.bounds.min.y * b.scale;
    return b;
}

// Rig-space point to model space.
glm::vec3 toModel(const Built& b, const glm::vec3& rigPoint) {
    // Applies the same scale and lift that buildDinoModel gives the rig object. Children of the
    // root sit outside that object, so their positions need this to line up with the parts.
    return rigPoint * b.scale + glm::vec3(0.0f, b.lift, 0.0f);
}
glm::vec3 nodeOrigin(const Built& b, int node) { return toModel(b, glm::vec3(b.bp.matrix(node)[3])); }

engine::GameObject* makeChild(const std::string& name, engine::GameObject& parent) {
    engine::GameObject* go = engine::GameObject::create(name, &parent);
    go->setLayer(layers::kPlayer);
    return go;
}

void tagCollider(engine::GameObject& go) { go.setTag(kTag); }

// An empty anchor at `pos` looking (its +Z) towards `target`, both in model space.
engine::GameObject* anchor(engine::GameObject& root, const std::string& name, const glm::vec3& pos,
                           const glm::vec3& target) {
    engine::GameObject* go = makeChild(name, root);
    go->transform().setLocalPosition(pos);
    const glm::vec3 d = glm::normalize(target - pos);
    const float yaw = glm::degrees(std::atan2(d.x, d.z));
    // A target straight along +X gives yaw 90 and pitch 0; d.y = -0.5 gives pitch 30, looking
    // down. The clamp stops rounding past 1 from turning asin into NaN. `target` must differ from
    // `pos`.
    const float pitch = glm::degrees(-std::asin(glm::clamp(d.y, -1.0f, 1.0f)));
    go->transform().setLocalEulerAngles(glm::vec3(pitch, yaw, 0.0f));
    return go;
}

// The model's parts under `rig`, parents first (the blueprint only ever adds children after
// their parent), with their attack colliders when the blueprint has them.
std::vector<engine::GameObject*> makeParts(const Built& b, engine::GameObject& rigObject) {
    engine::GameObject* rig = &rigObject;
    // Slot i holds the object of node i, so guns can be found by node index.
    std::vector<engine::GameObject*> objects(b.bp.nodes().size(), nullptr);
    for (std::size_t i = 0; i < b.bp.nodes().size(); ++i) {
        const Node& n = b.bp.nodes()[i];
        engine::GameObject* parent = n.parent < 0 ? rig : objects[static_cast<std::size_t>(n.parent)];
        engine::GameObject* go = makeChild(n.name, *parent);
        go->transform().setLocalPosition(n.pos);
        go->transform().setLocalRotation(n.rot);
        go->transform().setLocalScale(n.scale);
        if (n.hidden) go->setActive(false);
        if (n.shape != Shape::None) {
            std::shared_ptr<const engine::Mesh> mesh;
            switch (n.shape) {
                case Shape::Box:
                    mesh = engine::Mesh::box();
                    break;
                case Shape::Sphere:
                    mesh = engine::Mesh::sphere();
                    break;
                case Shape::Capsule:
                    mesh = engine::Mesh::capsule();
                    break;
                case Shape::Cylinder:
                    mesh = engine::Mesh::cylinder();
                    break;
                case Shape::Cone:
                    mesh = engine::Mesh::cone();
                    break;
                case Shape::None:
                    break;
            }
            engine::Material m;
            m.color = n.color;
            m.emissive = n.emissive;
            go->addComponent<engine::MeshRenderer>(mesh, m);
        }
        if (n.collider.kind != NodeCollider::Kind::None) {
            if (n.collider.kind == NodeCollider::Kind::Sphere) {
                go->addComponent<engine::SphereCollider>(n.collider.size.x, n.collider.center);
            } else {
                go->addComponent<engine::BoxCollider>(n.collider.size, n.collider.center);
            }
            go->addComponent<DinoObjCollider>();
            tagCollider(*go);
        }
        objects[i] = go;
    }

    return objects;
}

}  // namespace

const char* dinoName(int index) {
    if (index < 0 || index >= kDinoCount) return "?";
    return dinos::design(index).name;
}

DinoModelInfo dinoModelInfo(int index) {
    const Built b = grow(checkedIndex(index, "dinoModelInfo"));
    const glm::vec3 size = b.bounds.size() * b.scale;
    return {size.y, size.x, size.z};
}

engine::GameObject* buildDinoModel(int index, engine::GameObject& controller) {
    index = checkedIndex(index, "buildDinoModel");
    const Design& design = dinos::design(index);
    const Built b = grow(index);

    engine::GameObject* root = engine::GameObject::create("DinoModel_" + std::to_string(index), &controller);
    // Nothing below switches the root on again, so activating it is up to the caller.
    root->setActive(false);
    root->setLayer(layers::kPlayer);

    engine::GameObject* rig = makeChild(kRigName, *root);
    rig->transform().setLocalPosition(glm::vec3(0.0f, b.lift, 0.0f));
    rig->transform().setLocalScale(glm::vec3(b.scale));

    const std::vector<engine::GameObject*> objects = makeParts(b, *rig);

    // The main body collider, standing on the ground.
    const Bounds torso = b.bp.bounds(b.rig.body);
    const glm::vec3 tMin = toModel(b, torso.min);
    const glm::vec3 tMax = toModel(b, torso.max);
    engine::GameObject* main = makeChild("Dino", *root);
    // The box reaches from the ground to the top of the body, not just around the body. With the
    // top at 8 it is 8 high and centred at 4, so it also covers the leg space.
    const float top = tMax.y;
    main->transform().setLocalPosition(glm::vec3((tMin.x + tMax.x) * 0.5f, top * 0.5f, 0.0f));
    main->addComponent<engine::BoxCollider>(glm::vec3(tMax.x - tMin.x, top, tMax.z - tMin.z));
    main->addComponent<DinoCollider>();
    tagCollider(*main);

    // Camera anchors, aim point, shield.
    const glm::vec3 lo = toModel(b, b.bounds.min);
    const glm::vec3 hi = toModel(b, b.bounds.max);
    const float height = hi.y;
    const glm::vec3 head = nodeOrigin(b, b.rig.head);
    auto* dino = root->addComponent<Dino_Obj>();
    // The list order is start, high, shoulder, so moving an entry changes which index gives which
    // view. The first two stand behind the tail.
    dino->CamPos.emplace_back(anchor(*root, "CamPos_Start", glm::vec3(lo.x - 26.0f, height * 2.5f, 0.0f),
                                     glm::vec3(hi.x + 40.0f, 0.0f, 0.0f)));
    dino->CamPos.emplace_back(anchor(*root, "CamPos_High", glm::vec3(lo.x - 40.0f, height * 3.3f, 0.0f),
                                     glm::vec3(hi.x + 70.0f, 0.0f, 0.0f)));
    dino->CamPos.emplace_back(anchor(*root, "CamPos_Shoulder",
                                     glm::vec3(head.x - 16.0f, head.y + height * 0.25f + 3.0f, 7.0f),
                                     glm::vec3(head.x + 40.0f, head.y * 0.5f, 0.0f)));
    engine::GameObject* target = makeChild("TargetPoint", *root);
    // Where the guns converge: low and about as far ahead as the rival dinosaurs stand to fight
    // (they stop 40 units from the player), so a volley meets their bodies.
    target->transform().setLocalPosition(glm::vec3(45.0f, 5.0f, 0.0f));
    dino->TargetPoint = target;

    engine::GameObject* shield = makeChild("ShieldEffect", *root);
    shield->transform().setLocalPosition((lo + hi) * 0.5f);
    const glm::vec3 span = hi - lo;
    // Width alone would give slim models a flat shell, so the depth is at least 0.9 of the height.
    // A span of 20 by 10 by 4 gives 21.6, 12.5 and max(6.4, 9) = 9.
    shield->transform().setLocalScale(
        glm::vec3(span.x * 1.08f, span.y * 1.25f, std::max(span.z * 1.6f, span.y * 0.9f)));
    engine::Material glass;
    glass.color = glm::vec4(0.35f, 0.75f, 1.0f, 0.3f);
    glass.emissive = glm::vec3(0.08f, 0.25f, 0.4f);
    shield->addComponent<engine::MeshRenderer>(engine::Mesh::sphere(), glass);
    shield->setActive(false);
    dino->mg_ShieldEffect = shield;

    dino->mg_Guns.emplace_back(objects[static_cast<std::size_t>(b.weapons.gunL)]);
    dino->mg_Guns.emplace_back(objects[static_cast<std::size_t>(b.weapons.gunR)]);
    for (int c : b.weapons.cannons) dino->MyCannon.emplace_back(objects[static_cast<std::size_t>(c)]);
    dino->mg_Flammer = objects[static_cast<std::size_t>(b.weapons.flamer)];
    dino->DinoMainHealth = design.health;
    dino->DinoHealth = design.health;
    dino->MakeDamage = design.damage;

    auto* player = root->addComponent<engine::ClipPlayer>();
    // The player sits on the root, so the clip paths have to pass through the rig object's name to
    // reach the parts.
    for (auto& clip : dinos::makeClips(b.bp, b.rig, std::string(kRigName) + "/")) player->addClip(std::move(clip));
    player->setDefaultClip("IdleNew");
    player->setPlayAutomatically(true);
    weapons::addDinoWeapons(*root);
    return root;
}

engine::GameObject* buildPlainDinoModel(int index, engine::GameObject& parent, float height) {
    index = checkedIndex(index, "buildPlainDinoModel");
    Built b = grow(index, false);
    // The lift is in scaled units, so a new scale needs a new lift. With the lowest point at -1,
    // the top at 9 and height 5, the scale becomes 0.5 and the lift 0.5.
    if (height > 0.0f) {
        const float h = b.bounds.max.y - b.bounds.min.y;
        if (h > 0.0f) b.scale = height / h;
        b.lift = -b.bounds.min.y * b.scale;
    }
    engine::GameObject* root = engine::GameObject::create("DinoModel_" + std::to_string(index), &parent);
    engine::GameObject* rig = engine::GameObject::create(kRigName, root);
    rig->transform().setLocalPosition(glm::vec3(0.0f, b.lift, 0.0f));
    rig->transform().setLocalScale(glm::vec3(b.scale));
    makeParts(b, *rig);
    auto* player = root->addComponent<engine::ClipPlayer>();
    for (auto& clip : dinos::makeClips(b.bp, b.rig, std::string(kRigName) + "/")) player->addClip(std::move(clip));
    player->setDefaultClip("IdleNew");
    player->setPlayAutomatically(true);
    return root;
}

}  // namespace content
