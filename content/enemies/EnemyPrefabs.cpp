/*
 * Turns a table of designs into complete enemy objects in code. The path runs from a design's
 * anatomy and palette to a blueprint of nodes, through the design's own details function, and then
 * into a tree of game objects with colliders, animation, navigation and effects. A design's place
 * in the table is its index throughout: the name list copies that order, and each registered
 * builder keeps the index of its name. The blueprint must be finished before it is measured,
 * because scale, ground offset, body collider and gun positions derive from its bounds.
 */
#include "content/enemies/EnemyPrefabs.h"

#include "content/Layers.h"
#include "content/dinos/DinoBlueprint.h"
#include "content/dinos/DinoRig.h"
#include "game/enemies/AttackDino.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/StateMachine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace content {

namespace {

using dinos::Anatomy;
using dinos::Blueprint;
using dinos::Bounds;
using dinos::HeadStyle;
using dinos::Node;
using dinos::NodeCollider;
using dinos::Palette;
using dinos::Rig;
using dinos::Shape;
using engine::GameObject;

const glm::vec3 kGunMetal(0.45f, 0.47f, 0.5f);
const glm::vec3 kGunDark(0.08f, 0.08f, 0.1f);
const glm::vec3 kWarRed(0.85f, 0.1f, 0.08f);
const glm::vec3 kBone(0.93f, 0.9f, 0.8f);

// One row of the rival table. `name` doubles as the template's name in engine::Resources, and
// `details` adds the design's own spikes and paint once the shared anatomy has grown; a null
// pointer there is skipped.
struct RivalDesign {
    const char* name;
    Anatomy anatomy;
    Palette palette;
    float health;
    float runSpeed;
    void (*details)(Blueprint&, const Rig&);
};

// Factors above 1 brighten, and the clamp keeps each channel in 0 to 1: 0.95 times 1.2 gives 1.0,
// not 1.14.
glm::vec3 shade(const glm::vec3& c, float f) { return glm::clamp(c * f, glm::vec3(0.0f), glm::vec3(1.0f)); }

// A row of tall spikes along the spine and the tail: the rivals' mark.
void spineSpikes(Blueprint& bp, const Rig& r, int count, float size, const glm::vec3& color) {
    for (int i = 0; i < count; ++i) {
        // `count` must be at least 2, since u divides by count - 1. With 8 spikes u runs from -0.4
        // to 0.4 in steps of about 0.114.
        const float u = -0.4f + 0.8f * static_cast<float>(i) / static_cast<float>(count - 1);
        // Half a sine wave makes the row swell in the middle: with 8 spikes the end ones get a
        // factor of about 0.68 and the two middle ones about 0.99.
        const float bell =
            0.6f + 0.4f * std::sin(3.14159f * (static_cast<float>(i) + 0.5f) / static_cast<float>(count));
        bp.spike(r.torso, "BackSpike", r.backPoint(u, -0.03f), glm::vec3(-0.25f, 1.0f, 0.0f), size * 1.8f * bell,
                 size * bell, color);
    }
    const float tl = r.tailSegLen();
    // The last tail segment stays bare. Writing `i + 1 < size` also copes with an empty tail,
    // where `size - 1` would wrap round to a huge unsigned value.
    for (std::size_t i = 0; i + 1 < r.tail.size(); ++i) {
        // The factor falls along the tail: 0.85, 0.73, 0.61 and so on. It stays above zero up to i
        // = 7, which limits the tail length this formula suits.
        const float s = size * (0.85f - 0.12f * static_cast<float>(i));
        bp.spike(r.tail[i], "TailSpike", glm::vec3(-tl * 0.5f, r.tailThickAt(static_cast<int>(i)) * 0.42f, 0.0f),
                 glm::vec3(-0.5f, 1.0f, 0.0f), s * 1.5f, s, color);
    }
}

// Red war paint over the eyes and glowing brows.
void warPaint(Blueprint& bp, const Rig& r) {
    const glm::vec3 H = r.a.headSize;
    // Positions and sizes are fractions of the head size, so the paint fits heads of different
    // proportions. `side` mirrors it across z, the left-right axis of a model that faces +X.
    for (float side : {-1.0f, 1.0f}) {
        Node& glow =
            bp.node(bp.part(r.head, "WarPaint", Shape::Box, glm::vec3(0.45f * H.x, 0.36f * H.y, side * 0.4f * H.z),
                            glm::vec3(0.5f * H.x, 0.08f * H.y, 0.12f * H.z), kWarRed, glm::vec3(0.0f, 0.0f, -12.0f)));
        glow.emissive = glm::vec3(0.5f, 0.03f, 0.02f);
    }
}

// The details functions share one signature so that the design table can hold them as plain
// function pointers. They need a blueprint whose anatomy has already grown, because their spikes
// hang on the torso, tail and head nodes named in the rig.
void biterDetails(Blueprint& bp, const Rig& r) {
    dinos::addStripes(bp, r, {-0.32f, -0.18f, -0.04f, 0.1f, 0.24f}, r.p.accent, true);
    spineSpikes(bp, r, 8, 0.8f, kBone);
    warPaint(bp, r);
}

void hornedDetails(Blueprint& bp, const Rig& r) {
    dinos::addStripes(bp, r, {-0.25f, 0.0f, 0.25f}, r.p.accent, true);
    const glm::vec3 H = r.a.headSize;
    bp.spike(r.head, "NoseHorn", glm::vec3(0.8f * H.x, 0.3f * H.y, 0.0f), glm::vec3(0.5f, 1.0f, 0.0f), 0.5f * H.y,
             0.3f * H.y, kBone);
    // The brow horns lean forward and splay outwards: the z of the direction has the same sign as
    // the side the horn sits on.
    for (float side : {-1.0f, 1.0f}) {
        bp.spike(r.head, "BrowHorn", glm::vec3(0.3f * H.x, 0.45f * H.y, side * 0.35f * H.z),
                 glm::vec3(0.9f, 0.7f, side * 0.3f), 0.9f * H.y, 0.28f * H.y, kBone);
    }
    spineSpikes(bp, r, 6, 0.7f, shade(r.p.accent, 1.2f));
    warPaint(bp, r);
}

void runnerDetails(Blueprint& bp, const Rig& r) {
    dinos::addStripes(bp, r, {-0.3f, -0.1f, 0.1f, 0.3f}, r.p.accent, true);
    spineSpikes(bp, r, 10, 0.55f, shade(r.p.accent, 1.3f));
    const glm::vec3 H = r.a.headSize;
    // Three spikes step back along the head, each leaning backwards and 0.15 shorter than the
    // last. With this design's head, 4.6 long and 2.6 high, they sit at x 1.61, 0.92 and 0.23 with
    // lengths 2.34, 2.19 and 2.04.
    for (int i = 0; i < 3; ++i) {
        const float f = static_cast<float>(i);
        bp.spike(r.head, "Crest", glm::vec3((0.35f - 0.15f * f) * H.x, 0.45f * H.y, 0.0f), glm::vec3(-1.0f, 1.0f, 0.0f),
                 0.9f * H.y - 0.15f * f, 0.25f * H.y, kWarRed);
    }
    warPaint(bp, r);
}

// Built once, on the first call, then shared by reference. The row order is the design index, so
// moving a row changes what an index builds, and the first row is also the fallback for a bad
// index. Anatomy and palette fields that a row doesn't set keep the defaults of their types.
const std::vector<RivalDesign>& designs() {
    static const std::vector<RivalDesign> list = [] {
        std::vector<RivalDesign> d;
        {
            RivalDesign x{"AttackDino", {}, {}, 100.0f, 18.0f, &biterDetails};
            x.anatomy.hipY = 8.0f;
            x.anatomy.body = {12.0f, 6.5f, 5.5f};
            x.anatomy.headSize = {5.5f, 3.3f, 3.0f};
            x.anatomy.teeth = 7;
            x.anatomy.toothSize = 0.55f;
            x.anatomy.targetHeight = 16.0f;
            x.palette.main = {0.22f, 0.2f, 0.24f};
            x.palette.belly = {0.55f, 0.5f, 0.45f};
            x.palette.accent = {0.75f, 0.12f, 0.1f};
            x.palette.dark = {0.08f, 0.06f, 0.06f};
            x.palette.eye = {1.0f, 0.15f, 0.05f};
            d.push_back(x);
        }
        {
            RivalDesign x{"AttackDino_Horned", {}, {}, 120.0f, 15.0f, &hornedDetails};
            x.anatomy.hipY = 7.0f;
            x.anatomy.body = {13.0f, 7.5f, 6.5f};
            x.anatomy.legThick = 2.6f;
            x.anatomy.neckThick = 3.6f;
            x.anatomy.headSize = {5.0f, 3.6f, 3.4f};
            x.anatomy.tailThick = 4.5f;
            x.anatomy.targetHeight = 15.0f;
            x.palette.main = {0.45f, 0.2f, 0.45f};
            x.palette.belly = {0.8f, 0.7f, 0.55f};
            x.palette.accent = {0.95f, 0.6f, 0.1f};
            x.palette.dark = {0.15f, 0.08f, 0.12f};
            x.palette.eye = {1.0f, 0.9f, 0.1f};
            d.push_back(x);
        }
        {
            RivalDesign x{"AttackDino_Spiked", {}, {}, 80.0f, 22.0f, &runnerDetails};
            x.anatomy.hipY = 8.5f;
            x.anatomy.body = {10.0f, 5.0f, 4.2f};
            x.anatomy.legThick = 1.6f;
            x.anatomy.neckLen = 3.8f;
            x.anatomy.neckThick = 2.4f;
            x.anatomy.headSize = {4.6f, 2.6f, 2.4f};
            x.anatomy.tailLen = 16.0f;
            x.anatomy.tailThick = 3.2f;
            x.anatomy.armLen = 2.6f;
            x.anatomy.fingers = 3;
            x.anatomy.targetHeight = 14.0f;
            x.palette.main = {0.15f, 0.3f, 0.45f};
            x.palette.belly = {0.75f, 0.8f, 0.85f};
            x.palette.accent = {0.1f, 0.1f, 0.12f};
            x.palette.dark = {0.05f, 0.05f, 0.08f};
            x.palette.eye = {1.0f, 0.3f, 0.0f};
            d.push_back(x);
        }
        return d;
    }();
    return list;
}

// The layer is not inherited: without an argument the object lands on kEnemies whatever its
// parent's layer, which is why the map marker's dot passes its own.
GameObject* child(GameObject& parent, const std::string& name, int layer = layers::kEnemies) {
    GameObject* go = GameObject::create(name, &parent);
    go->setLayer(layer);
    return go;
}

void paint(GameObject& go, std::shared_ptr<const engine::Mesh> mesh, const glm::vec3& color,
           const glm::vec3& emissive = {}) {
    engine::Material m;
    m.color = glm::vec4(color, 1.0f);
    m.emissive = emissive;
    go.addComponent<engine::MeshRenderer>(std::move(mesh), m);
}

// Takes the parent's layer, unlike a plain child(). The size becomes the object's scale, so
// anything hung below a box would be stretched with it.
GameObject* boxPart(GameObject& parent, const std::string& name, const glm::vec3& pos, const glm::vec3& size,
                    const glm::vec3& color, const glm::vec3& emissive = {}) {
    GameObject* go = child(parent, name, parent.layer());
    go->transform().setLocalPosition(pos);
    go->transform().setLocalScale(size);
    paint(*go, engine::Mesh::box(), color, emissive);
    return go;
}

// A null result stands for a node without a shape: buildRival() then makes the object without a
// renderer, and other nodes can still hang on it.
std::shared_ptr<const engine::Mesh> meshOf(Shape s) {
    switch (s) {
        case Shape::Box:
            return engine::Mesh::box();
        case Shape::Sphere:
            return engine::Mesh::sphere();
        case Shape::Capsule:
            return engine::Mesh::capsule();
        case Shape::Cylinder:
            return engine::Mesh::cylinder();
        case Shape::Cone:
            return engine::Mesh::cone();
        case Shape::None:
            break;
    }
    return nullptr;
}

// The fall: the rig rolls onto its side and sinks a little, then stays down.
std::shared_ptr<engine::AnimationClip> dieClip(float lift) {
    auto clip = std::make_shared<engine::AnimationClip>("Die", 1.2f, engine::WrapMode::ClampForever);
    // The Rig's X axis runs along the body, because the grown model faces +X, so turning about it
    // rolls the animal sideways. The roll gathers pace: 25 degrees in the first 0.5 s, then 60
    // more in 0.7 s.
    clip->addRotationKey("Rig", 0.0f, glm::vec3(0.0f));
    clip->addRotationKey("Rig", 0.5f, glm::vec3(25.0f, 0.0f, 0.0f));
    clip->addRotationKey("Rig", 1.2f, glm::vec3(85.0f, 0.0f, 0.0f));
    // The keys hold whole local positions, not offsets, so the first repeats the lift that
    // buildRival() gives the Rig; otherwise the body would jump as the fall starts. With a lift of
    // 6 it ends at 4.
    clip->addPositionKey("Rig", 0.0f, glm::vec3(0.0f, lift, 0.0f));
    clip->addPositionKey("Rig", 1.2f, glm::vec3(0.0f, lift * 0.5f + 1.0f, 0.0f));
    return clip;
}

// One gun on a back mount; its barrel and fire point look along the rival's +Z.
GameObject* rivalGun(GameObject& parent, const std::string& name, const glm::vec3& at, float g, GameObject*& firePoint,
                     engine::ParticleEmitter*& flash) {
    // The fire point and the flash go back through the reference parameters. Sizes and offsets are
    // multiplied by `g` one by one, so the gun's root stays unscaled and the fire point inherits
    // no scale from it.
    GameObject* gun = child(parent, name);
    gun->transform().setLocalPosition(at);
    boxPart(*gun, "Mount", {0.0f, 0.3f * g, 0.0f}, glm::vec3(1.6f, 0.6f, 1.6f) * g, kGunDark);
    boxPart(*gun, "Housing", {0.0f, 1.1f * g, 0.2f * g}, glm::vec3(1.3f, 1.1f, 2.2f) * g, kGunMetal);
    boxPart(*gun, "Band", {0.0f, 1.1f * g, 0.2f * g}, glm::vec3(1.35f, 1.15f, 0.3f) * g, kWarRed, {0.25f, 0.02f, 0.0f});
    GameObject* barrel = child(*gun, "Barrel");
    barrel->transform().setLocalPosition({0.0f, 1.1f * g, 2.6f * g});
    // A quarter turn about X lays the cylinder's long Y axis along Z.
    barrel->transform().setLocalEulerAngles({90.0f, 0.0f, 0.0f});
    barrel->transform().setLocalScale(glm::vec3(0.45f * g, 1.6f * g, 0.45f * g));
    paint(*barrel, engine::Mesh::cylinder(), kGunDark);
    // Hung on the gun, not on the turned and stretched barrel, so its +Z remains the shooting
    // direction. It lies on the barrel's axis, 1.8 g ahead of the barrel's centre.
    firePoint = child(*gun, "FirePos");
    firePoint->transform().setLocalPosition({0.0f, 1.1f * g, 4.4f * g});
    GameObject* flashObj = child(*firePoint, "MuzzleFlash");
    engine::ParticleSettings s;
    s.duration = 0.12f;
    s.looping = false;
    // Showing the gun sets off no flash: the burst of 14 waits to be started through the returned
    // emitter.
    s.playOnEnable = false;
    s.burstCount = 14;
    s.rateOverTime = 0.0f;
    s.lifetime = 0.18f;
    s.startSpeed = 14.0f;
    s.speedRandomness = 0.5f;
    s.coneAngle = 18.0f;
    s.startSize = 1.6f * g;
    s.endSize = 0.3f * g;
    s.startColor = {1.0f, 0.85f, 0.3f, 1.0f};
    s.endColor = {1.0f, 0.25f, 0.05f, 0.0f};
    s.blend = engine::ParticleBlend::Additive;
    flash = flashObj->addComponent<engine::ParticleEmitter>(s);
    return gun;
}

engine::ParticleSettings smokeSettings(float size) {
    engine::ParticleSettings s;
    s.duration = 5.0f;
    s.looping = true;
    s.playOnEnable = true;
    // At 14 particles a second, each living about 2.5 s, some 35 are in the air at once.
    s.rateOverTime = 14.0f;
    s.lifetime = 2.5f;
    s.lifetimeRandomness = 0.4f;
    s.startSpeed = 3.0f;
    s.speedRandomness = 0.6f;
    s.shape = engine::ParticleShape::Sphere;
    s.radius = size * 0.3f;
    s.startSize = size * 0.4f;
    s.endSize = size * 1.2f;
    s.startColor = {0.25f, 0.23f, 0.22f, 0.8f};
    s.endColor = {0.5f, 0.5f, 0.5f, 0.0f};
    s.gravity = -0.15f;
    s.drag = 0.5f;
    return s;
}

// Keeps the table lookup in buildRival() in range: with three designs, both -1 and 3 are logged
// and become 0.
int checkedDesign(int index) {
    const int n = static_cast<int>(designs().size());
    if (index >= 0 && index < n) return index;
    engine::logWarn("enemies", "no rival design {} (0 to {}); building design 0", index, n - 1);
    return 0;
}

}  // namespace

const std::vector<std::string>& rivalTemplateNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        // Copied in table order, so position i names design i; ensureEnemyPrefabs() relies on that
        // when it turns a name's position into a design index.
        for (const RivalDesign& d : designs()) n.emplace_back(d.name);
        return n;
    }();
    return names;
}

// Earlier steps feed later ones: the bounds give scale and lift, the node objects give the head,
// and the AttackDino component must exist before the health bar, marker, guns and smoke can be
// stored in it.
void buildRival(GameObject& root, int index, bool withGuns) {
    const RivalDesign& d = designs()[static_cast<std::size_t>(checkedDesign(index))];
    root.setLayer(layers::kEnemies);
    root.setTag("AttackDino");

    Blueprint bp;
    const Rig rig = dinos::growAnatomy(bp, d.anatomy, d.palette);
    if (d.details) d.details(bp, rig);
    // Measured after the details are added, so that horns and spikes count towards the target
    // height.
    const Bounds bounds = bp.bounds();
    const float h = bounds.max.y - bounds.min.y;
    // A blueprint from y -7 to 13 with a target height of 16 gets scale 0.8 and lift 5.6, which
    // puts its lowest point at -7 * 0.8 + 5.6 = 0, the ground. One without height keeps scale 1
    // instead of dividing by zero.
    const float scale = h > 0.0f ? d.anatomy.targetHeight / h : 1.0f;
    const float lift = -bounds.min.y * scale;
    // Does to a point what the Rig's scale and position do to the nodes. The result is still in
    // the Model's axes, with x along the body and z across it.
    const auto toModel = [&](const glm::vec3& p) { return p * scale + glm::vec3(0.0f, lift, 0.0f); };

    // The grown models face +X; the rival walks along its +Z (the navigation agent's forward).
    GameObject* model = child(root, "Model");
    // Turning -90 degrees about Y takes +X to +Z. The turn has an object of its own above the Rig,
    // so the fall can key the Rig's rotation from zero without undoing it.
    model->transform().setLocalEulerAngles({0.0f, -90.0f, 0.0f});
    GameObject* rigObj = child(*model, "Rig");
    rigObj->transform().setLocalPosition({0.0f, lift, 0.0f});
    rigObj->transform().setLocalScale(glm::vec3(scale));
    std::vector<GameObject*> objects(bp.nodes().size(), nullptr);
    // Parents must come before their children in the node list: a child looks its parent up in
    // `objects`, where the entry is null until the parent has been built. A negative parent hangs
    // the node on the Rig. Indices stay those of the blueprint, so rig.head finds the head object
    // below.
    for (std::size_t i = 0; i < bp.nodes().size(); ++i) {
        const Node& n = bp.nodes()[i];
        GameObject* parent = n.parent < 0 ? rigObj : objects[static_cast<std::size_t>(n.parent)];
        GameObject* go = child(*parent, n.name);
        go->transform().setLocalPosition(n.pos);
        go->transform().setLocalRotation(n.rot);
        go->transform().setLocalScale(n.scale);
        // Hidden nodes are built in full and just switched off.
        if (n.hidden) go->setActive(false);
        if (auto mesh = meshOf(n.shape)) {
            engine::Material m;
            m.color = n.color;
            m.emissive = n.emissive;
            go->addComponent<engine::MeshRenderer>(mesh, m);
        }
        objects[i] = go;
    }
    // The parts move as one: while no camera can show the rival, they are not posed for drawing.
    // Twice the standing sphere holds every clip's pose, the fall on its side included.
    engine::MeshRenderer::setWholeBelow(*model, 2.0f);

    // The head takes hits too (it leads the charge).
    const glm::vec3 H = d.anatomy.headSize;
    GameObject* head = objects[static_cast<std::size_t>(rig.head)];
    // Given in blueprint units, as the head lies under the scaled Rig. The centre moves half a
    // head length forward; the first design's head, 3.3 high and 3.0 wide, gives a radius of 1.98.
    head->addComponent<engine::SphereCollider>(0.6f * std::max(H.y, H.z), glm::vec3(0.5f * H.x, 0.0f, 0.0f));
    head->setTag(kRivalTag);

    // Animation machine on the model: the shared clips plus the fall; the bite lands mid-attack.
    auto* machine = model->addComponent<engine::StateMachine>();
    // The clip's name on the left, the state's on the right. Clips that match no row are dropped,
    // and the state names must agree with the trigger list below.
    const char* stateOf[][2] = {{"IdleNew", "Idle"}, {"WalkNew", "Walk"}, {"RunNew", "Run"}, {"Attack", "Attack"}};
    for (auto& clip : dinos::makeClips(bp, rig, "Rig/")) {
        for (const auto& pair : stateOf) {
            if (clip->name() != pair[0]) continue;
            if (std::string(pair[1]) == "Attack") {
                // Fires at 45% of the clip, so 0.45 s into a 1 s attack. The AttackDino joins the
                // root further down, so it is looked up through the parents when the event fires
                // instead of being captured here; if none is found, nothing happens.
                clip->addEvent(clip->duration() * 0.45f, [](GameObject& animated) {
                    if (auto* rival = animated.getComponentInParent<AttackDino>()) rival->DamgetoPlayer();
                });
            }
            machine->addState(pair[1], clip, std::string(pair[1]) == "Run" ? 1.3f : 1.0f);
        }
    }
    machine->addState("Die", dieClip(lift));
    machine->setDefaultState("Idle");
    for (const char* t : {"Idle", "Walk", "Run", "Attack", "Die"}) {
        machine->addTrigger(t);
        // Each state can be entered from any other by the trigger of its own name. The fall blends
        // in over half the time of the others, 0.1 against 0.2.
        machine->addTransition({.from = engine::StateMachine::kAnyState,
                                .to = t,
                                .conditions = {engine::AnimCondition::trigger(t)},
                                .fadeDuration = std::string(t) == "Die" ? 0.1f : 0.2f});
    }

    // Body collider standing on the ground, in the rival's own axes (+Z forward).
    const Bounds torso = bp.bounds(rig.body);
    const glm::vec3 tMin = toModel(torso.min);
    const glm::vec3 tMax = toModel(torso.max);
    GameObject* body = child(root, "Body");
    body->setTag(kRivalTag);
    // Centred at half the height of the torso's top and as tall as that top, the box reaches from
    // y = 0 to the back and so covers the legs' height too. The model's turn makes the blueprint's
    // x the rival's z, which is why the length is the box's third size and the width its first.
    body->transform().setLocalPosition({0.0f, tMax.y * 0.5f, (tMin.x + tMax.x) * 0.5f});
    body->addComponent<engine::BoxCollider>(glm::vec3(tMax.z - tMin.z, tMax.y, tMax.x - tMin.x));

    auto* agent = root.addComponent<engine::NavAgent>();
    agent->setSpeed(d.runSpeed);
    agent->setAcceleration(60.0f);
    agent->setAngularSpeed(360.0f);
    // Half the torso's width, but not below 2 units: a torso narrower than 4 leaves the radius at
    // 2.
    agent->setRadius(std::max(2.0f, (tMax.z - tMin.z) * 0.5f));
    agent->setHeight(d.anatomy.targetHeight);
    agent->setAutoBraking(false);

    auto* rival = root.addComponent<AttackDino>();
    rival->m_Agent = agent;
    rival->m_Animator = machine;
    // Both health values start equal, and the run speed matches the agent's, because they come
    // from the same design row.
    rival->mf_MainHealth = d.health;
    rival->mf_Health = d.health;
    rival->mf_RunSpeed = d.runSpeed;
    rival->mb_WithGuns = withGuns;

    // Health bar over the back: a dark frame with the red fill.
    const float top = d.anatomy.targetHeight + 3.0f;
    GameObject* frame = child(root, "HealthBarFrame");
    frame->transform().setLocalPosition({0.0f, top, 0.0f});
    boxPart(*frame, "Back", {0.0f, 0.0f, 0.0f}, {8.6f, 1.3f, 0.3f}, {0.05f, 0.05f, 0.05f});
    GameObject* fill = child(*frame, "HealthBar");
    // The fill is 0.6 deep against the back's 0.3, so the red stands out on both faces. It is
    // centred on its pivot, so scaling `fill` in x shrinks it from both ends: at 0.5 it is 4 units
    // wide, still in the middle.
    boxPart(*fill, "Fill", {0.0f, 0.0f, 0.0f}, {8.0f, 0.9f, 0.6f}, {0.95f, 0.12f, 0.08f}, {0.55f, 0.04f, 0.0f});
    rival->mg_HealthObj = fill;

    // Enemy marker for the map cameras: a red disc with a white ring, high above.
    GameObject* marker = child(root, "EnemyPoint", layers::kMapIcons);
    marker->transform().setLocalPosition({0.0f, top + 6.0f, 0.0f});
    // Lies 0.1 lower than the red disc, so that the red shows over it from above.
    GameObject* ring = boxPart(*marker, "Ring", {0.0f, -0.1f, 0.0f}, {11.0f, 0.2f, 11.0f}, {1.0f, 1.0f, 1.0f});
    ring->setLayer(layers::kMapIcons);
    GameObject* dot = child(*marker, "Dot", layers::kMapIcons);
    dot->transform().setLocalScale({9.0f, 0.2f, 9.0f});
    engine::Material red;
    red.color = {0.95f, 0.1f, 0.1f, 1.0f};
    red.unlit = true;
    dot->addComponent<engine::MeshRenderer>(engine::Mesh::cylinder(), red);
    marker->setActive(false);
    rival->mg_EnemyPoint = marker;

    // Two guns on the shoulders, hidden unless the rival wears them.
    const float g = std::max(1.2f, d.anatomy.targetHeight * 0.1f);
    // 70% of the way from the rear of the torso to its front: a torso from -6 to 6 puts the guns
    // at z = 2.4.
    const float shoulderZ = tMin.x + (tMax.x - tMin.x) * 0.7f;
    const float side = (tMax.z - tMin.z) * 0.32f;
    for (float s : {-1.0f, 1.0f}) {
        GameObject* point = nullptr;
        engine::ParticleEmitter* flash = nullptr;
        GameObject* gun =
            rivalGun(root, s < 0.0f ? "GunL" : "GunR", {s * side, tMax.y - 0.3f, shoulderZ}, g, point, flash);
        gun->setActive(withGuns);
        // The three lists run in parallel, left gun first: entry i of each belongs to the same
        // gun, so they must be filled together. The guns are stored even when they start hidden.
        rival->mg_Guns.emplace_back(gun);
        rival->mt_FirePos.emplace_back(point);
        rival->FireEffect.emplace_back(flash);
    }

    // Smoke of the dead body, shown 2 s after death.
    GameObject* smoke = child(root, "SmokeEffect");
    smoke->transform().setLocalPosition({0.0f, tMax.y * 0.6f, (tMin.x + tMax.x) * 0.5f});
    smoke->addComponent<engine::ParticleEmitter>(smokeSettings(d.anatomy.targetHeight * 0.5f));
    // The emitter plays on enable, so switching this object on is what starts the smoke.
    smoke->setActive(false);
    rival->mg_SmokeEffect = smoke;
}

void ensureEnemyPrefabs() {
    const auto& names = rivalTemplateNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Names already defined are skipped, so repeated calls do not define them again.
        if (engine::Resources::has(names[i])) continue;
        const int index = static_cast<int>(i);
        // `index` is captured by value, because the builder can run after this loop has ended.
        engine::Resources::define(names[i], [index](GameObject& root) { buildRival(root, index, false); });
    }
}

std::vector<GameObject*> enemyAnimalTemplates() {
    ensureEnemyPrefabs();
    std::vector<GameObject*> out;
    for (const std::string& name : rivalTemplateNames()) {
        // A template that fails to load is left out, so the list holds no null pointers; the
        // entries after it move up and then no longer match the design index.
        if (GameObject* t = engine::Resources::load(name)) out.push_back(t);
    }
    return out;
}

}  // namespace content
