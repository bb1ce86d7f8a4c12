/*
 * Fills a built city level with moving life, as a list of build pieces that run one after another
 * on the level's root. The first piece makes a shared builder, records the ground already taken
 * and gives the layout's own people something to do. The next pieces add walkers, cars, animals
 * and props and set palm crowns swaying, drawing on one seeded generator. Cars, walkers and
 * animals are placed where no recorded footprint overlaps them, then claim that ground for later
 * pieces. The last piece logs and hands out the counts and drops the builder, so the order of the
 * pieces matters.
 */
#include "content/city/CityPopulation.h"

#include "content/Layers.h"
#include "content/city/CityParts.h"
#include "content/city/CityPrefabs.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/StateMachine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/dino/MouseDragFun.h"
#include "game/enemies/CreatEnemy.h"
#include "game/world/AnimalBehavior.h"
#include "game/world/CarSpeedControoler.h"
#include "game/world/NaviMeshManager.h"
#include "game/world/PeopleRunning.h"
#include "game/world/RoamAnim1.h"
#include "game/world/ScaleObj.h"
#include "game/world/Statue.h"
#include "game/world/WaypointMover.h"
#include "game/world/generatepeople.h"
#include "game/world/myrefMaps.h"
#include "game/world/pingPongMove.h"
#include "game/world/rotateComponent.h"
#include "game/world/rotator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace content {
namespace {

using engine::GameObject;
using engine::Mesh;
using glm::vec3;
namespace c = city::colors;

// How far a pacing person gets from where it starts: 30 s forward and 10 s backwards at 2 m/s,
// along the same line (the mirrored heading under a pivot at +-90 degrees).
constexpr float kPaceLength =
    PeopleRunning::kWalkSpeed * (PeopleRunning::kForwardSeconds + PeopleRunning::kBackSeconds);
constexpr float kPavementWidth = 4.0f;  // metres beside each side of the asphalt
// Per level, at most (the crowd is shared with the enemies' agents):
constexpr int kMaxWanderers = 20;  // people on the navigation mesh
constexpr int kMaxNavCars = 6;
constexpr int kRespawners = 8;     // groups of 8 walkers
constexpr int kMaxRouteCars = 12;  // besides the layout's one per loop
constexpr int kMaxClipCars = 8;
constexpr int kMaxAnimals = 18;
constexpr int kMaxProps = 24;
constexpr int kMaxSwaying = 30;   // palms whose crowns sway
constexpr float kCarHalf = 2.6f;  // metres: a car's footprint at any heading

// A small deterministic generator (the same level gets the same population on every machine).
class Dice {
public:
    // Zero is replaced because the shifts and xors in next() map zero to zero: a generator started
    // there would return zero for good.
    explicit Dice(std::uint32_t seed) : m_state(seed ? seed : 0x9e3779b9u) {}
    std::uint32_t next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    // The remainder runs from 0 to 999999, so the result starts at lo and stays just short of hi,
    // in steps of a millionth of the range. With lo 0 and hi 1 the largest value is 0.999999,
    // which makes chance(1) certain and chance(0) impossible.
    float uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(next() % 1000000u) / 1000000.0f; }
    // The result lies in 0 to n - 1, fit to index an array of n entries. A count of zero or less
    // gives 0 without drawing a number, so the sequence does not advance; callers that index with
    // the result must make sure there is an entry 0.
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
    bool chance(float p) { return uniform(0.0f, 1.0f) < p; }

private:
    std::uint32_t m_state;
};

// FNV-1a over the bytes of the name. The cast to unsigned char matters: plain char is signed on
// some platforms, and a byte above 127 would then be sign-extended and give another seed, and so
// another population, there.
std::uint32_t seedOf(const std::string& name) {
    std::uint32_t h = 2166136261u;
    for (char ch : name) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
    return h;
}

// A street: its asphalt centre line, along x (east-west) or z (north-south).
struct Street {
    bool alongZ = false;
    float cross = 0.0f;      // x of a north-south street, z of an east-west one
    float halfWidth = 8.0f;  // of the asphalt
    float from = 0.0f, to = 0.0f;
};

// Turns the road patches of the layout into centre lines, in layout order. A patch is flat, so its
// center.y and size.y are measured along world z. A "road_ns" patch centred at (10, 0) and sized
// (16, 200) becomes cross 10, halfWidth 8, from -100, to 100. Patches of other kinds are left out,
// so the list can be empty and the callers check for that.
std::vector<Street> streetsOf(const CityLevelLayout& layout) {
    std::vector<Street> out;
    for (const CityGroundPatch& g : layout.ground) {
        if (g.kind == "road_ns") {
            out.push_back(
                {true, g.center.x, g.size.x * 0.5f, g.center.y - g.size.y * 0.5f, g.center.y + g.size.y * 0.5f});
        } else if (g.kind == "road_ew") {
            out.push_back(
                {false, g.center.y, g.size.y * 0.5f, g.center.x - g.size.x * 0.5f, g.center.x + g.size.x * 0.5f});
        }
    }
    return out;
}

// Collects the patches whose kind is in the list, in layout order. The pointers lead into
// layout.ground, so they hold only while that vector is left unchanged.
std::vector<const CityGroundPatch*> patchesOf(const CityLevelLayout& layout, std::initializer_list<const char*> kinds) {
    std::vector<const CityGroundPatch*> out;
    for (const CityGroundPatch& g : layout.ground) {
        for (const char* k : kinds) {
            if (g.kind == k) out.push_back(&g);
        }
    }
    return out;
}

// Whether a person standing on a pavement and heading along it can pace there: +1 along its own
// heading, -1 turned round (the other way has room), 0 when it is not on a pavement, not heading
// along one, or neither way keeps the whole pace on it.
int paceDirection(const std::vector<Street>& streets, const vec3& p, float yawDeg) {
    // Yaw 0 faces +z and yaw 90 faces +x, the same convention as yawTowards.
    const float rad = glm::radians(yawDeg);
    const vec3 heading(std::sin(rad), 0.0f, std::cos(rad));
    for (const Street& s : streets) {
        const float across = s.alongZ ? p.x : p.z;
        const float along = s.alongZ ? p.z : p.x;
        const float offset = std::abs(across - s.cross);
        // The pavement is the band from the asphalt's edge to kPavementWidth beyond it, on either
        // side. With halfWidth 8, a person 10 m from the centre line is on it, while one at 7 m is
        // on the road and one at 13 m is past it.
        if (offset < s.halfWidth || offset > s.halfWidth + kPavementWidth) continue;
        const float headingAlong = s.alongZ ? heading.z : heading.x;
        // The heading's share along the street must be at least 0.95, which allows about 18
        // degrees of slant. A steeper line would leave the 4 m wide pavement long before the pace
        // ends.
        if (std::abs(headingAlong) < 0.95f) continue;
        // Both ends are pulled in by 4 m. On a street from -100 to 100, someone at 10 heading up
        // the axis ends at 90, within 96, and gets 1. Someone at 50 would end at 130, but turned
        // round ends at -30, so the answer is -1. If neither end fits, the search goes on with the
        // next street.
        const float lo = s.from + 4.0f, hi = s.to - 4.0f;
        const float sign = headingAlong > 0.0f ? 1.0f : -1.0f;
        const float ahead = along + sign * kPaceLength;
        if (ahead >= lo && ahead <= hi) return 1;
        const float behind = along - sign * kPaceLength;
        if (behind >= lo && behind <= hi) return -1;
    }
    return 0;
}

// A pivot at a person's place turned so the person's local yaw is 90: ONBack's mirror (to -90)
// then turns it round on the same line, so it paces back and forth instead of drifting away.
void walkClip(GameObject& person) {
    // Models without a state machine, or whose machine has no "Walking" parameter, are left as
    // they are.
    if (auto* animator = person.getComponent<engine::StateMachine>(); animator && animator->hasParameter("Walking")) {
        animator->setBool("Walking", true);
    }
}

// Builds a pivot under the root with yaw worldYaw - 90 and hangs the person in it at local yaw 90,
// so the two add up to worldYaw. For worldYaw 0 the pivot is at -90: the person faces 0, and after
// the mirror to -90 it faces -180, the same line the other way. The person's position has to be
// read for the pivot before it is reset to zero.
void putOnPivot(GameObject& root, GameObject& person, float worldYaw) {
    walkClip(person);
    GameObject* pivot =
        city::group(root, "Walkway", person.transform().localPosition(), {0.0f, worldYaw - 90.0f, 0.0f});
    person.transform().setParent(&pivot->transform(), false);
    person.transform().setLocalPosition(vec3(0.0f));
    person.transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
}

// Hands the person over to the navigation mesh. PeopleRunning is switched off first, so that the
// pacing script and the agent do not both move the same transform.
void makeWanderer(GameObject& person) {
    walkClip(person);
    if (auto* runner = person.getComponent<PeopleRunning>()) runner->setEnabled(false);
    auto* agent = person.addComponent<engine::NavAgent>();
    agent->setSpeed(1.6f);
    agent->setRadius(0.45f);
    agent->setAcceleration(4.0f);
    agent->setAngularSpeed(240.0f);
    agent->setStoppingDistance(0.5f);
    agent->setAvoidanceQuality(1);
    person.addComponent<NaviMeshManager>()->isHumann = true;
}

// Makes a painted copy of the "People" prefab under the parent, with one of the variants 0 to 4.
// It leaves the place and heading to the caller and returns null if the prefab cannot be loaded,
// before any number is drawn.
GameObject* person(GameObject& parent, Dice& dice) {
    GameObject* templ = engine::Resources::load("People");
    if (!templ) return nullptr;
    GameObject* o = GameObject::instantiate(*templ, &parent);
    paintCityVariant(*o, "People", dice.below(5));
    return o;
}

// Makes a painted car under the parent; the place and yaw are local to that parent. The null
// return for a missing prefab makes the callers stop their whole kind, since later tries would
// fail in the same way.
GameObject* car(GameObject& parent, Dice& dice, const vec3& at, float yaw) {
    GameObject* templ = engine::Resources::load("Vehicle");
    if (!templ) return nullptr;
    GameObject* o = GameObject::instantiate(*templ, &parent);
    o->transform().setLocalPosition(at);
    o->transform().setLocalEulerAngles({0.0f, yaw, 0.0f});
    paintCityVariant(*o, "Vehicle", dice.below(6));
    return o;
}

// x comes first in atan2, so +z gives 0 and +x gives 90 degrees, as the engine's yaw expects. Two
// equal points give 0.
float yawTowards(const vec3& from, const vec3& to) {
    const vec3 d = to - from;
    return glm::degrees(std::atan2(d.x, d.z));
}

// ---- The park animal ----

void legs(engine::AnimationClip& clip, float period, float swing) {
    const std::pair<const char*, float> legsAndPhase[] = {
        {"Alive/LegFL", 1.0f}, {"Alive/LegBR", 1.0f}, {"Alive/LegFR", -1.0f}, {"Alive/LegBL", -1.0f}};
    for (const auto& [path, sign] : legsAndPhase) {
        clip.addRotationKey(path, 0.0f, vec3(swing * sign, 0.0f, 0.0f));
        clip.addRotationKey(path, period * 0.5f, vec3(-swing * sign, 0.0f, 0.0f));
        clip.addRotationKey(path, period, vec3(swing * sign, 0.0f, 0.0f));
    }
}

// A deer-sized grazer facing +z: child 0 the living animal (legs that the clips swing), child 1
// the same animal lying on its side (shown by CallDied).
void buildParkAnimal(GameObject& root) {
    root.setTag("Wildlife");
    root.setLayer(layers::kPeople);
    root.addComponent<engine::BoxCollider>(vec3(1.0f, 1.6f, 2.2f), vec3(0.0f, 0.9f, 0.0f));
    const vec3 coat(0.62f, 0.42f, 0.24f);
    const vec3 belly(0.90f, 0.82f, 0.68f);
    // This group has to be made before "Dead": animals() repaints the two bodies through child(0)
    // and child(1). It also picks out the pieces to repaint by the name "PaintCoat", so renaming
    // one of them would leave it in the colour given here.
    GameObject* alive = city::group(root, "Alive");
    city::part(*alive, "PaintCoat", Mesh::box(), {0.0f, 1.15f, 0.0f}, {0.8f, 0.7f, 1.8f}, coat);
    city::part(*alive, "Belly", Mesh::box(), {0.0f, 0.85f, 0.0f}, {0.7f, 0.12f, 1.5f}, belly);
    city::part(*alive, "PaintCoat", Mesh::box(), {0.0f, 1.7f, 0.95f}, {0.3f, 0.7f, 0.3f}, coat, {25.0f, 0.0f, 0.0f});
    city::part(*alive, "Head", Mesh::box(), {0.0f, 2.05f, 1.2f}, {0.38f, 0.36f, 0.6f}, coat);
    city::part(*alive, "Nose", Mesh::sphere(), {0.0f, 2.0f, 1.52f}, vec3(0.14f), {0.1f, 0.08f, 0.07f});
    for (float x : {-0.13f, 0.13f}) {
        city::part(*alive, "Eye", Mesh::sphere(), {x, 2.12f, 1.38f}, vec3(0.07f), {0.05f, 0.05f, 0.05f});
        city::part(*alive, "Ear", Mesh::box(), {x * 2.0f, 2.3f, 1.05f}, {0.1f, 0.22f, 0.06f}, coat,
                   {0.0f, 0.0f, x * 200.0f});
    }
    city::part(*alive, "Tail", Mesh::box(), {0.0f, 1.35f, -0.95f}, {0.14f, 0.3f, 0.1f}, belly, {-30.0f, 0.0f, 0.0f});
    const std::pair<const char*, vec3> legSpots[] = {{"LegFL", {-0.28f, 0.85f, 0.65f}},
                                                     {"LegFR", {0.28f, 0.85f, 0.65f}},
                                                     {"LegBL", {-0.28f, 0.85f, -0.65f}},
                                                     {"LegBR", {0.28f, 0.85f, -0.65f}}};
    for (const auto& [name, at] : legSpots) {
        // The group stands at the hip, 0.85 m up, and the box hangs 0.42 m below it. Turning the
        // group therefore swings the leg about its top, with the foot close to the ground, instead
        // of spinning it about its middle.
        GameObject* leg = city::group(*alive, name, at);
        city::part(*leg, "Leg", Mesh::box(), {0.0f, -0.42f, 0.0f}, {0.16f, 0.85f, 0.16f}, coat * 0.8f);
    }
    // Turned 90 degrees about z, the group's local x points up. The body, 0.8 m thick along x and
    // centred at x 0.4, then spans heights 0 to 0.8 and so rests on the ground. It starts hidden,
    // because the animal begins alive.
    GameObject* dead = city::group(root, "Dead", vec3(0.0f), {0.0f, 0.0f, 90.0f});
    city::part(*dead, "PaintCoat", Mesh::box(), {0.4f, 0.0f, 0.0f}, {0.8f, 0.7f, 1.8f}, coat * 0.7f);
    city::part(*dead, "Head", Mesh::box(), {0.4f, 0.0f, 1.2f}, {0.38f, 0.36f, 0.6f}, coat * 0.7f);
    dead->setActive(false);

    auto* clips = root.addComponent<engine::ClipPlayer>();
    engine::AnimationClip idle("IdleNew", 3.0f, engine::WrapMode::Loop);
    idle.addRotationKey("Alive/Head", 0.0f, vec3(0.0f));
    idle.addRotationKey("Alive/Head", 1.5f, vec3(30.0f, 0.0f, 0.0f));
    idle.addRotationKey("Alive/Head", 3.0f, vec3(0.0f));
    clips->addClip(std::move(idle));
    engine::AnimationClip walk("WalkNew", 0.7f, engine::WrapMode::Loop);
    legs(walk, 0.7f, 22.0f);
    clips->addClip(std::move(walk));
    engine::AnimationClip run("RunNew", 0.4f, engine::WrapMode::Loop);
    legs(run, 0.4f, 40.0f);
    clips->addClip(std::move(run));
    // ClampForever keeps the last pose, so the body stays tipped over at 88 degrees once the 0.6 s
    // have passed; a looping clip would stand it up again.
    engine::AnimationClip die("DieNew", 0.6f, engine::WrapMode::ClampForever);
    die.addRotationKey("Alive", 0.0f, vec3(0.0f));
    die.addRotationKey("Alive", 0.6f, vec3(0.0f, 0.0f, 88.0f));
    clips->addClip(std::move(die));
    clips->setDefaultClip("IdleNew");
    clips->setPlayAutomatically(true);

    auto* roam = root.addComponent<RoamAnim1>();
    roam->Animal1 = &root;
    roam->Animal1Speed = 4.5f;
    root.addComponent<AnimalBehavior>();
}

// ---- Props ----

// A sign on a pole whose board pulses (ScaleObj, ping-pong).
void pulsingSign(GameObject& parent, const vec3& at, float yaw, Dice& dice) {
    GameObject* sign = city::group(parent, "PulseSign", at, {0.0f, yaw, 0.0f});
    city::part(*sign, "Pole", Mesh::cylinder(), {0.0f, 2.0f, 0.0f}, {0.25f, 4.0f, 0.25f}, c::kMetalDark);
    GameObject* board = city::group(*sign, "Board", {0.0f, 4.6f, 0.0f});
    const vec3 colors[] = {{0.95f, 0.30f, 0.55f}, {0.25f, 0.80f, 0.95f}, {0.98f, 0.78f, 0.15f}};
    city::glowPart(*board, "Face", Mesh::box(), vec3(0.0f), {2.8f, 1.4f, 0.2f}, colors[dice.below(3)]);
    // The pulse sits on the board group, not on the sign, so the pole keeps its size while the
    // face grows and shrinks around its own centre.
    auto* pulse = board->addComponent<ScaleObj>();
    pulse->_time = dice.uniform(0.6f, 1.2f);
    pulse->_delay = dice.uniform(0.0f, 1.0f);
    pulse->_easetype = engine::Ease::SineInOut;
    pulse->_looptype = ScaleObj::LoopType::PingPong;
}

// A small wind turbine whose rotor spins (rotator: degrees per second about z).
void windTurbine(GameObject& parent, const vec3& at, float yaw, Dice& dice) {
    GameObject* mast = city::group(parent, "WindTurbine", at, {0.0f, yaw, 0.0f});
    city::part(*mast, "Mast", Mesh::cylinder(), {0.0f, 5.0f, 0.0f}, {0.5f, 10.0f, 0.5f}, vec3(0.92f));
    GameObject* rotorHub = city::group(*mast, "Rotor", {0.0f, 10.2f, 0.4f});
    for (int i = 0; i < 3; ++i) {
        // The blade is turned first and then moved along its own turned y axis by 2.3 m, half of
        // its 4.6 m length. Its inner end thus lies on the hub and the three blades point out 120
        // degrees apart. Moving before turning would stack them all on the same spot.
        city::part(*rotorHub, "Blade", Mesh::box(), vec3(0.0f), {0.35f, 4.6f, 0.1f}, vec3(0.96f),
                   {0.0f, 0.0f, 120.0f * static_cast<float>(i)})
            ->transform()
            .translate({0.0f, 2.3f, 0.0f}, engine::Transform::Space::Self);
    }
    rotorHub->addComponent<rotator>()->zz = dice.uniform(60.0f, 140.0f);
}

// A balloon bobbing over a park (pingPongMove between two heights).
void balloon(GameObject& parent, const vec3& at, Dice& dice) {
    GameObject* b = city::group(parent, "Balloon", at);
    const vec3 colors[] = {{0.95f, 0.25f, 0.25f}, {0.30f, 0.60f, 0.98f}, {0.98f, 0.85f, 0.20f}, {0.45f, 0.85f, 0.35f}};
    city::glowPart(*b, "Envelope", Mesh::sphere(), {0.0f, 9.0f, 0.0f}, {3.0f, 3.6f, 3.0f}, colors[dice.below(4)]);
    city::part(*b, "Basket", Mesh::box(), {0.0f, 6.6f, 0.0f}, {0.9f, 0.7f, 0.9f}, c::kWood);
    // The two ends differ only in y, so the balloon moves straight up and down, by 2 to 4 m.
    // Envelope and basket hang under the moving group and keep their distance.
    auto* bob = b->addComponent<pingPongMove>();
    bob->speed = dice.uniform(0.8f, 1.6f);
    bob->factor = 1.0f;
    bob->startPos = {0.0f, 0.0f, 0.0f};
    bob->endPos = {0.0f, dice.uniform(2.0f, 4.0f), 0.0f};
}

// A statue on a plinth with a slowly turning crown (rotateComponent).
void statue(GameObject& parent, const vec3& at, Dice& dice) {
    GameObject* s = city::group(parent, "PlazaStatue", at);
    s->addComponent<Statue>();
    // Drag across it to turn it round (a trigger, so the dinosaur walks through).
    s->addComponent<engine::BoxCollider>(vec3(2.4f, 6.0f, 2.4f), vec3(0.0f, 3.0f, 0.0f))->setIsTrigger(true);
    s->addComponent<MouseDragFun>();
    city::part(*s, "Plinth", Mesh::box(), {0.0f, 1.0f, 0.0f}, {2.4f, 2.0f, 2.4f}, c::kStone);
    city::part(*s, "Figure", Mesh::cylinder(), {0.0f, 3.4f, 0.0f}, {0.9f, 2.8f, 0.9f}, {0.72f, 0.58f, 0.30f});
    // The crown is a group of its own so that the turning stays with the star, two crossed bars,
    // and does not carry the plinth and figure along.
    GameObject* crown = city::group(*s, "Crown", {0.0f, 5.3f, 0.0f});
    city::glowPart(*crown, "Star", Mesh::box(), vec3(0.0f), {1.4f, 0.3f, 0.3f}, {1.0f, 0.85f, 0.3f});
    city::glowPart(*crown, "Star", Mesh::box(), vec3(0.0f), {0.3f, 0.3f, 1.4f}, {1.0f, 0.85f, 0.3f});
    auto* turn = crown->addComponent<rotateComponent>();
    turn->yy = dice.uniform(30.0f, 60.0f);
    turn->speed = 1.0f;
}

// A ground footprint, x/z, world space.
struct Footprint {
    glm::vec2 min{0.0f}, max{0.0f};
    // Strict comparisons: rectangles that merely share an edge do not overlap. One spanning x 0 to
    // 2 and another spanning 2 to 4 can stand side by side.
    bool overlaps(const Footprint& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

// The footprint of an object's own collider, if it has one of the simple kinds.
std::optional<Footprint> footprintOf(const GameObject& o) {
    glm::vec3 center(0.0f), half(0.0f);
    if (auto* b = o.getComponent<engine::BoxCollider>()) {
        center = b->center();
        half = b->size() * 0.5f;
    } else if (auto* cap = o.getComponent<engine::CapsuleCollider>()) {
        center = cap->center();
        half = glm::vec3(cap->radius());
        // A capsule reaches its radius across and half its height along its own axis, but not less
        // than the radius: a capsule shorter than its diameter is bounded like a sphere. Radius
        // 0.3 and height 1.8 along y give half sizes 0.3, 0.9 and 0.3.
        half[static_cast<int>(cap->direction())] = std::max(cap->height() * 0.5f, cap->radius());
    } else if (auto* sph = o.getComponent<engine::SphereCollider>()) {
        center = sph->center();
        half = glm::vec3(sph->radius());
    } else {
        return std::nullopt;
    }
    // The bounds start inside out, so the first corner replaces both of them.
    Footprint f{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the sign on each axis, which visits the eight corners
        // once each.
        const vec3 corner = center + half * vec3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
        const vec3 w = o.transform().transformPoint(corner);
        f.min = glm::min(f.min, glm::vec2(w.x, w.z));
        f.max = glm::max(f.max, glm::vec2(w.x, w.z));
    }
    return f;
}

// Walks the whole tree below the object, since colliders may sit on children, and adds to the list
// without clearing it. An enemy spawner gets a further 12 m square around its position, whether or
// not it has a collider itself.
void collectFootprints(const GameObject& o, std::vector<Footprint>& out) {
    if (const auto f = footprintOf(o)) out.push_back(*f);
    // Where enemies will appear once the level runs.
    if (o.getComponent<CreatEnemy>()) {
        const vec3 p = o.transform().position();
        constexpr float kSpawnHalf = 6.0f;  // metres
        out.push_back({{p.x - kSpawnHalf, p.z - kSpawnHalf}, {p.x + kSpawnHalf, p.z + kSpawnHalf}});
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) collectFootprints(*o.child(i), out);
}

// Shared state of the build pieces. The root and layout are held by reference and must outlive it.
// The group is null until the first piece has run, and the kinds add their objects below it.
// Recorded footprints are in world space while new places are given in the root's space, so the
// two match while the root stands unturned and unscaled at the world origin.
struct Builder {
    GameObject& root;
    const CityLevelLayout& layout;
    Dice dice;
    std::vector<Street> streets;
    CityPopulationStats stats;
    GameObject* group = nullptr;
    int agents = 0;
    std::vector<Footprint> taken;  // what stands in the level already, and what was added

    // Whether a thing of this half size (metres, any heading) fits at `at` without touching anything.
    bool clear(const vec3& at, float half) const {
        const Footprint f{{at.x - half, at.z - half}, {at.x + half, at.z + half}};
        return std::none_of(taken.begin(), taken.end(), [&](const Footprint& t) { return t.overlaps(f); });
    }
    void occupy(const vec3& at, float half) {
        taken.push_back({{at.x - half, at.z - half}, {at.x + half, at.z + half}});
    }

    // The people the layout put down: pacing on their pavement, wandering in parks and plazas, or
    // standing where neither fits.
    void layoutPeople() {
        // The people are gathered before anything is changed, because putOnPivot adds pivots to
        // the root and moves people out of it; doing that inside the loop would alter the child
        // list being walked.
        std::vector<GameObject*> people;
        for (std::size_t i = 0; i < root.childCount(); ++i) {
            GameObject* o = root.child(i);
            if (o->compareTag("People") && o->getComponent<PeopleRunning>()) people.push_back(o);
        }
        const auto open = patchesOf(layout, {"park", "plaza", "lawn", "path"});
        for (GameObject* p : people) {
            const vec3 at = p->transform().localPosition();
            const float yaw = p->transform().localEulerAngles().y;
            if (const int dir = paceDirection(streets, at, yaw)) {
                // With room only behind, the pivot is turned half round, so the long forward
                // stretch goes the way that stays on the pavement.
                putOnPivot(root, *p, dir > 0 ? yaw : yaw + 180.0f);
                ++stats.pacers;
                continue;
            }
            const bool inOpen = std::any_of(open.begin(), open.end(), [&](const CityGroundPatch* g) {
                return std::abs(at.x - g->center.x) < g->size.x * 0.5f &&
                       std::abs(at.z - g->center.y) < g->size.y * 0.5f;
            });
            // Past kMaxWanderers the rest of the people in open places fall through and stand
            // still, which bounds the number of agents on the mesh.
            if (inOpen && stats.wanderers < kMaxWanderers) {
                makeWanderer(*p);
                ++stats.wanderers;
                ++agents;
                continue;
            }
            // Someone who cannot pace or wander must have the runner switched off, or it would
            // walk off the pavement or into whatever is near.
            if (auto* runner = p->getComponent<PeopleRunning>()) runner->setEnabled(false);
            ++stats.standing;
        }
    }

    // Groups of 8 walkers on the pavements, each group under its respawner, spread over the streets
    // where the 8 starting places are free.
    void respawners() {
        if (streets.empty()) return;
        GameObject* walkers = city::group(*group, "Walkers");
        constexpr float kPersonHalf = 0.6f;  // metres
        // Gives a walker's start along the street, measured from the group's middle. With 8 slots,
        // the even ones lie at -40, -28.6, -17.1 and -5.7 and the odd ones at 5.7, 17.1, 28.6 and
        // 40, about 11.4 m apart. Even slots walk up the axis and odd ones down it, so both halves
        // set out towards the middle.
        const auto slotAt = [](int i) {
            // Spread over 40 m; each one's 80 m pace from there stays on the pavement.
            const float offset =
                -20.0f + 40.0f * static_cast<float>(i) / static_cast<float>(generatepeople::kSlots - 1);
            return (i % 2) == 0 ? offset - 20.0f : offset + 20.0f;
        };
        for (int k = 0; k < kRespawners; ++k) {
            for (int attempt = 0; attempt < 12; ++attempt) {
                // Group k tries street k first and then the following ones, wrapping round, so the
                // groups spread over the streets. After 12 failed tries the group is left out.
                const Street& s = streets[static_cast<std::size_t>(k + attempt) % streets.size()];
                // The room for moving the middle: half the street less the 80 m pace and the 40 m
                // reach of the slots. A 300 m street leaves 30 m either way; one of 240 m or less
                // leaves nothing and is skipped without drawing from the dice.
                const float span = (s.to - s.from) * 0.5f - kPaceLength - 40.0f;
                if (span <= 0.0f) continue;
                const float mid = (s.from + s.to) * 0.5f + dice.uniform(-span, span);
                const float side = dice.chance(0.5f) ? 1.0f : -1.0f;
                // Halfway across the pavement, on the side just drawn.
                const float across = s.cross + side * (s.halfWidth + kPavementWidth * 0.5f);
                const auto place = [&](float along) {
                    return s.alongZ ? vec3(across, 0.0f, mid + along) : vec3(mid + along, 0.0f, across);
                };
                bool free = true;
                // The eight places are tested before one is occupied, so a group is placed whole
                // or not at all. The slots need no test against each other, being far more than a
                // person's 1.2 m apart.
                for (int i = 0; i < generatepeople::kSlots && free; ++i) free = clear(place(slotAt(i)), kPersonHalf);
                if (!free) continue;
                // Local +x runs along the street, so the walkers' local yaw of +-90 walks along it.
                GameObject* spawner =
                    city::group(*walkers, "generatepeople", place(0.0f), {0.0f, s.alongZ ? -90.0f : 0.0f, 0.0f});
                for (int i = 0; i < generatepeople::kSlots; ++i) {
                    GameObject* p = person(*spawner, dice);
                    if (!p) return;
                    p->transform().setLocalPosition({slotAt(i), 0.0f, 0.0f});
                    p->transform().setLocalEulerAngles({0.0f, (i % 2) == 0 ? 90.0f : -90.0f, 0.0f});
                    walkClip(*p);
                    occupy(place(slotAt(i)), kPersonHalf);
                    ++stats.walkers;
                }
                spawner->addComponent<generatepeople>();
                break;
            }
        }
    }

    // More cars on the level's own loops, spaced evenly behind the one the layout puts on each, at
    // the same speed, so they never run into each other.
    void routeCars() {
        GameObject* traffic = city::group(*group, "Traffic");
        for (const CityRoute& r : layout.routes) {
            const std::size_t n = r.points.size();
            // A loop needs two points to have a direction, and the perimeter test below drops
            // loops whose points nearly coincide.
            if (n < 2) continue;
            float perimeter = 0.0f;
            for (std::size_t i = 0; i < n; ++i) perimeter += glm::distance(r.points[i], r.points[(i + 1) % n]);
            if (perimeter < 1.0f) continue;
            constexpr int kPerLoop = 4;  // the layout's own car and three more
            // k starts at 1 because place 0, the first point, belongs to the layout's own car. The
            // limit counts over the whole level, so earlier routes are filled first.
            for (int k = 1; k < kPerLoop && stats.routeCars < kMaxRouteCars; ++k) {
                // Arc length k/4 of the way round from the first point.
                float left = perimeter * static_cast<float>(k) / static_cast<float>(kPerLoop);
                std::size_t leg = 0;
                // Walks along the legs, taking off each one's length until the rest fits. On a 100
                // by 60 m rectangle, perimeter 320, k = 3 starts with 240; less 100 and 60 that
                // leaves 80, so the car stands 80 m along leg 2. The modulo after the loop keeps
                // the index valid should rounding carry it past the last leg.
                while (leg < n) {
                    const float len = glm::distance(r.points[leg], r.points[(leg + 1) % n]);
                    if (left <= len) break;
                    left -= len;
                    ++leg;
                }
                leg %= n;
                const vec3 from = r.points[leg];
                const vec3 to = r.points[(leg + 1) % n];
                const float len = glm::distance(from, to);
                // Two equal neighbouring points make a leg of length zero; the test avoids
                // dividing by it.
                const vec3 at = len > 0.0f ? from + (to - from) * (left / len) : from;
                // A blocked place is left empty and not shifted, which keeps the quarter-loop
                // spacing of the others.
                if (!clear(at, kCarHalf)) continue;
                occupy(at, kCarHalf);
                GameObject* o = car(*traffic, dice, at, yawTowards(from, to));
                if (!o) return;
                auto* mover = o->addComponent<WaypointMover>();
                // The list begins with the corner ahead of the car and ends with the one it has
                // just left. With four points and leg 2 the order is 3, 0, 1, 2: the same
                // direction round as the route itself, so the car does not turn back at the start.
                for (std::size_t j = 1; j <= n; ++j) mover->Waypoints.push_back(r.points[(leg + j) % n]);
                mover->Speed = r.speed;
                mover->Loop = true;
                ++stats.routeCars;
            }
        }
    }

    // Cars that wander between 14 reference points at crossings on the navigation mesh.
    void navCars() {
        std::vector<vec3> crossings;
        for (const Street& a : streets) {
            if (!a.alongZ) continue;
            for (const Street& b : streets) {
                // The middle of the crossing: clear of the loops' lanes (3 m out) and the parked cars.
                if (!b.alongZ) crossings.push_back({a.cross, 0.0f, b.cross});
            }
        }
        // Without enough crossings to give each reference point its own, neither the points nor
        // the cars are made.
        if (crossings.size() < static_cast<std::size_t>(NaviMeshManager::kRefPoints)) return;
        GameObject* refs = city::group(*group, "RefPoints");
        for (int k = 0; k < NaviMeshManager::kRefPoints; ++k) {
            const std::size_t pick = static_cast<std::size_t>(dice.below(static_cast<int>(crossings.size())));
            city::group(*refs, "RefPoint" + std::to_string(k), crossings[pick]);
            // Drawn without replacement: the reference points stand at different crossings, and a
            // car started later from the remaining list does not begin on one of them. Exactly as
            // many crossings as points would leave none for cars.
            crossings.erase(crossings.begin() + static_cast<std::ptrdiff_t>(pick));
        }
        group->addComponent<myrefMaps>()->RefMap = refs;
        GameObject* wander = city::group(*group, "Wanderers");
        for (int k = 0; k < kMaxNavCars && !crossings.empty(); ++k) {
            const std::size_t pick = static_cast<std::size_t>(dice.below(static_cast<int>(crossings.size())));
            const vec3 at = crossings[pick];
            // The crossing is removed before the test, so a blocked one is not tried again. Since
            // k counts tries and not cars, blocked crossings lower the number of cars.
            crossings.erase(crossings.begin() + static_cast<std::ptrdiff_t>(pick));
            if (!clear(at, kCarHalf)) continue;
            occupy(at, kCarHalf);
            GameObject* o = car(*wander, dice, at, dice.uniform(0.0f, 360.0f));
            if (!o) return;
            auto* agent = o->addComponent<engine::NavAgent>();
            agent->setSpeed(7.0f);
            agent->setAcceleration(5.0f);
            agent->setAngularSpeed(90.0f);
            agent->setRadius(1.4f);
            agent->setStoppingDistance(3.0f);
            agent->setAvoidanceQuality(1);
            auto* wanderer = o->addComponent<NaviMeshManager>();
            wanderer->isHumann = false;
            wanderer->RefPontObj = refs;
            ++stats.navCars;
            ++agents;
        }
    }

    // Cars driven up and down a street by a clip (the car moves within its pivot), each at its own
    // playback speed.
    void clipCars() {
        GameObject* shuttles = city::group(*group, "Shuttles");
        for (int k = 0; k < kMaxClipCars && !streets.empty(); ++k) {
            const Street& s = streets[static_cast<std::size_t>(dice.below(static_cast<int>(streets.size())))];
            // At most half the street, with the middle within a quarter of its length from the
            // centre, so the run cannot pass the street's ends. A street of 200 m gives a 100 m
            // run whose middle lies within 50 m of the centre, reaching 100 m at the furthest.
            const float length = std::min(120.0f, (s.to - s.from) * 0.5f);
            const float mid = (s.from + s.to) * 0.5f + dice.uniform(-(s.to - s.from) * 0.25f, (s.to - s.from) * 0.25f);
            // Out beside the centre line, back on its other side.
            const float lane = s.cross + (s.alongZ ? 1.2f : -1.2f);
            const vec3 at = s.alongZ ? vec3(lane, 0.0f, mid) : vec3(mid, 0.0f, lane);
            const float half = length * 0.5f;
            // The clip starts the car half a run back along the street.
            const vec3 first = at + (s.alongZ ? vec3(0.0f, 0.0f, -half) : vec3(-half, 0.0f, 0.0f));
            // The starting place alone is tested and claimed, not the whole run, as the car leaves
            // it once the clip plays.
            if (!clear(first, kCarHalf)) continue;
            occupy(first, kCarHalf);
            // The clip writes the car's local position and rotation, so place and direction have
            // to come from a parent. Yaw 90 turns the run's local +z onto world +x for an
            // east-west street.
            GameObject* pivot = city::group(*shuttles, "ShuttleRun", at, {0.0f, s.alongZ ? 0.0f : 90.0f, 0.0f});
            GameObject* o = car(*pivot, dice, {0.0f, 0.0f, -half}, 0.0f);
            if (!o) return;
            // A 120 m run takes 13.3 s each way. With two turns of 1 s the clip lasts about 28.7
            // s.
            const float drive = length / 9.0f;  // seconds per leg at 9 m/s and speed 1
            engine::AnimationClip clip("Drive", 2.0f * drive + 2.0f, engine::WrapMode::Loop);
            clip.addPositionKey("", 0.0f, {0.0f, 0.0f, -half});
            clip.addPositionKey("", drive, {0.0f, 0.0f, half});
            clip.addRotationKey("", 0.0f, vec3(0.0f));
            clip.addRotationKey("", drive, vec3(0.0f));
            // The car swings round while shifting 2.4 m sideways, from 1.2 m on one side of the
            // centre line to 1.2 m on the other. The lane's sign differs between the two street
            // directions because local -x points to world -x under yaw 0 but to world +z under yaw
            // 90.
            clip.addPositionKey("", drive + 1.0f, {-2.4f, 0.0f, half});
            clip.addRotationKey("", drive + 1.0f, vec3(0.0f, 180.0f, 0.0f));
            clip.addPositionKey("", 2.0f * drive + 1.0f, {-2.4f, 0.0f, -half});
            clip.addRotationKey("", 2.0f * drive + 1.0f, vec3(0.0f, 180.0f, 0.0f));
            clip.addPositionKey("", 2.0f * drive + 2.0f, {0.0f, 0.0f, -half});
            // The second turn goes on to 360 instead of back to 0, so the car keeps turning the
            // same way. 360 is the heading of the first key and the position matches too, so the
            // loop closes without a jump.
            clip.addRotationKey("", 2.0f * drive + 2.0f, vec3(0.0f, 360.0f, 0.0f));
            // Each pass starts at a speed of its own.
            clip.addEvent(0.0f, [](GameObject& self) {
                if (auto* speed = self.getComponent<CarSpeedControoler>()) speed->ChangeSpeed();
            });
            auto* animator = o->addComponent<engine::StateMachine>();
            animator->addState("Drive", std::move(clip));
            o->addComponent<CarSpeedControoler>();
            ++stats.clipCars;
        }
    }

    // Scatters grazers over the parks, or over the lawns if there are no parks. It takes the
    // patches in turn and allows four tries per animal wanted, so a crowded level ends with fewer
    // animals and not with an endless search. The prefab must have been registered, which the
    // first build piece sees to.
    void animals() {
        auto parks = patchesOf(layout, {"park"});
        if (parks.empty()) parks = patchesOf(layout, {"lawn"});
        if (parks.empty()) return;
        GameObject* templ = engine::Resources::load(kParkAnimalPrefab);
        if (!templ) return;
        GameObject* herd = city::group(*group, "Animals");
        const vec3 coats[] = {{0.62f, 0.42f, 0.24f}, {0.93f, 0.92f, 0.88f}, {0.35f, 0.30f, 0.28f}};
        for (int k = 0; k < kMaxAnimals * 4 && stats.animals < kMaxAnimals; ++k) {
            const CityGroundPatch& g = *parks[static_cast<std::size_t>(k) % parks.size()];
            // Places are drawn within 35 percent of the size from the centre. On the smallest
            // patch allowed, 10 m, that is 3.5 m; with the animal's 1.4 m it reaches 4.9 m, just
            // inside the 5 m edge.
            if (g.size.x < 10.0f || g.size.y < 10.0f) continue;
            const vec3 at(g.center.x + dice.uniform(-0.35f, 0.35f) * g.size.x, 0.0f,
                          g.center.y + dice.uniform(-0.35f, 0.35f) * g.size.y);
            if (!clear(at, 1.4f)) continue;
            occupy(at, 1.4f);
            GameObject* a = GameObject::instantiate(*templ, herd);
            a->transform().setLocalPosition(at);
            a->transform().setLocalEulerAngles({0.0f, dice.uniform(0.0f, 360.0f), 0.0f});
            const vec3 coat = coats[dice.below(3)];
            // Living and lying body get the same coat, so the animal keeps its colour when it
            // dies. Only direct children are looked at: the legs sit one group deeper and keep the
            // prefab's brown, as does the head by its name.
            for (GameObject* part : {a->child(0), a->child(1)}) {
                for (std::size_t i = 0; part && i < part->childCount(); ++i) {
                    GameObject* piece = part->child(i);
                    if (piece->name() != "PaintCoat") continue;
                    if (auto* r = piece->getComponent<engine::MeshRenderer>())
                        r->material().color = glm::vec4(coat, 1.0f);
                }
            }
            ++stats.animals;
        }
    }

    // Palms in the parks and plazas sway: their crowns swing a little to and fro (pingPongMove).
    void swayingPalms() {
        const auto open = patchesOf(layout, {"park", "plaza", "lawn"});
        int swaying = 0;
        // Looks at the root's direct children only. Palms outside the open patches or without a
        // child named "Crown" are passed over and do not count towards kMaxSwaying.
        for (std::size_t i = 0; i < root.childCount() && swaying < kMaxSwaying; ++i) {
            GameObject* tree = root.child(i);
            if (!tree->compareTag("Tree_Palm")) continue;
            const vec3 at = tree->transform().localPosition();
            const bool inOpen = std::any_of(open.begin(), open.end(), [&](const CityGroundPatch* g) {
                return std::abs(at.x - g->center.x) < g->size.x * 0.5f &&
                       std::abs(at.z - g->center.y) < g->size.y * 0.5f;
            });
            GameObject* crown = nullptr;
            for (std::size_t k = 0; k < tree->childCount() && !crown; ++k) {
                if (tree->child(k)->name() == "Crown") crown = tree->child(k);
            }
            if (!inOpen || !crown) continue;
            auto* sway = crown->addComponent<pingPongMove>();
            sway->speed = dice.uniform(0.9f, 1.5f);
            sway->startPos = {-0.3f, 0.0f, 0.0f};
            sway->endPos = {0.3f, -0.05f, 0.1f};
            ++swaying;
            ++stats.props;
        }
    }

    // Places one set of props per chosen patch at fixed fractions of its size: on a plaza 40 m
    // wide the statue stands 12 m from the centre along x and the sign 14 m the other way. Every
    // second plaza, every second park or lawn and every third lot or dock is used. The cap is
    // shared in that order, so twelve furnished plazas would leave nothing for balloons and
    // turbines.
    void props() {
        GameObject* props = city::group(*group, "Props");
        auto plazas = patchesOf(layout, {"plaza"});
        auto parks = patchesOf(layout, {"park", "lawn"});
        auto lots = patchesOf(layout, {"lot", "dock"});
        for (std::size_t k = 0; k < plazas.size() && stats.props < kMaxProps; k += 2) {
            const CityGroundPatch& g = *plazas[k];
            statue(*props, {g.center.x + g.size.x * 0.3f, 0.0f, g.center.y}, dice);
            pulsingSign(*props, {g.center.x - g.size.x * 0.35f, 0.0f, g.center.y + g.size.y * 0.35f}, 0.0f, dice);
            stats.props += 2;
        }
        for (std::size_t k = 0; k < parks.size() && stats.props < kMaxProps; k += 2) {
            const CityGroundPatch& g = *parks[k];
            balloon(*props, {g.center.x, 0.0f, g.center.y + g.size.y * 0.2f}, dice);
            ++stats.props;
        }
        for (std::size_t k = 0; k < lots.size() && stats.props < kMaxProps; k += 3) {
            const CityGroundPatch& g = *lots[k];
            windTurbine(*props, {g.center.x + g.size.x * 0.4f, 0.0f, g.center.y - g.size.y * 0.4f}, 0.0f, dice);
            ++stats.props;
        }
    }
};

}  // namespace

// The check lets this run again for each level built without defining the prefab twice.
void registerPopulationPrefabs() {
    if (!engine::Resources::has(kParkAnimalPrefab)) engine::Resources::define(kParkAnimalPrefab, buildParkAnimal);
}

// Makes the switch that the first build piece reads reachable through the type registry.
void registerPopulationStatics() {
    engine::TypeRegistry::registerStatics("CityPopulation",
                                          [](engine::FieldVisitor& v) { v.field("Enabled", gCityPopulationEnabled); });
}

// Returns the pieces in the order they must run, once each, on the same root. The first keeps a
// reference to the layout, as does the builder it makes, so the layout has to live until the last
// piece is done. The stats pointer may be null if the counts are not wanted.
std::vector<CityBuildPiece> cityPopulationPieces(const CityLevelLayout& layout,
                                                 std::shared_ptr<CityPopulationStats> stats) {
    // The builder is made by the first piece, on the root it is handed.
    auto builder = std::make_shared<std::optional<Builder>>();
    std::vector<CityBuildPiece> pieces;
    pieces.push_back({1.0f, [builder, &layout](GameObject& root) {
                          if (!gCityPopulationEnabled) {
                              // The layout's people stand where they were put.
                              for (std::size_t i = 0; i < root.childCount(); ++i) {
                                  if (auto* runner = root.child(i)->getComponent<PeopleRunning>()) {
                                      runner->setEnabled(false);
                                  }
                              }
                              return;
                          }
                          registerPopulationPrefabs();
                          // The values fill the members in the order they are declared, so a
                          // change to that order in Builder has to be repeated here.
                          Builder& b = builder->emplace(
                              Builder{root, layout, Dice(seedOf(layout.name)), streetsOf(layout), {}, nullptr, 0, {}});
                          // Taken before anything is moved or added, so the list holds the level
                          // as the layout built it, with the people where they first stood.
                          collectFootprints(root, b.taken);
                          // The dinosaur's start crossing stays clear: nothing may touch it before the level has begun.
                          b.occupy(layout.startPosition, 24.0f);
                          b.layoutPeople();
                          // The later kinds hang their objects under this group without checking
                          // it, so it must exist before they run.
                          b.group = city::group(root, "Population");
                      }});
    // Each kind in turn, in this order (they share the dice and the taken ground).
    using Kind = void (Builder::*)();
    // The number beside each kind is passed on as the piece's cost. Props must come before the
    // palms: up to 30 palms are added to the same count that props() checks against kMaxProps, and
    // run first they could use up that limit of 24. Changing how often one kind draws from the
    // dice also changes the kinds after it.
    const std::pair<float, Kind> kinds[] = {{2.0f, &Builder::respawners},  {1.0f, &Builder::routeCars},
                                            {1.0f, &Builder::navCars},     {1.0f, &Builder::clipCars},
                                            {1.5f, &Builder::animals},     {1.0f, &Builder::props},
                                            {1.0f, &Builder::swayingPalms}};
    for (const auto& [cost, kind] : kinds) {
        // Copied by name: clang 14 (the sanitizer and fuzz builds) cannot capture a structured binding.
        pieces.push_back({cost, [builder, kind = kind](GameObject&) {
                              if (*builder) ((**builder).*kind)();
                          }});
    }
    pieces.push_back({0.1f, [builder, stats](GameObject&) {
                          // When the population is switched off there is nothing to report, and
                          // the caller's stats keep their initial values.
                          if (!*builder) return;
                          const Builder& b = **builder;
                          engine::logInfo("level",
                                          "{}: population {} walkers, {} pacing, {} wandering, {} standing, {} route "
                                          "cars, {} nav cars, {} clip cars, {} animals, {} props",
                                          b.layout.name, b.stats.walkers, b.stats.pacers, b.stats.wanderers,
                                          b.stats.standing, b.stats.routeCars, b.stats.navCars, b.stats.clipCars,
                                          b.stats.animals, b.stats.props);
                          if (stats) *stats = b.stats;
                          // Frees the builder with its references to the root and layout, so no
                          // piece holds on to them after the build.
                          builder->reset();
                      }});
    return pieces;
}

// Runs the pieces in one go, for callers that need not spread the work. The layout reference is
// used only during this call, and the result holds default counts if the population is switched
// off.
CityPopulationStats addCityPopulation(GameObject& root, const CityLevelLayout& layout) {
    auto stats = std::make_shared<CityPopulationStats>();
    for (const CityBuildPiece& piece : cityPopulationPieces(layout, stats)) piece.build(root);
    return *stats;
}

}  // namespace content
