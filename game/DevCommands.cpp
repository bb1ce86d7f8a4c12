/*
 * Lets a tester move the player's dinosaur, hide or place objects near it and read the game's
 * state from the console. A handler that takes arguments checks them first, then, if it needs the
 * dinosaur, looks up the live controller through a static pointer; it answers with a failure text,
 * a value or an empty success. tp and setpos accept either theme's controller and share placeDino
 * for the move itself, while clear and spawn need the city's. dump gathers statics and singletons
 * into one JSON object, and count walks the live scenes or hands over to FieldAccess.
 */
#include "game/DevCommands.h"

#include "engine/console/Console.h"
#include "engine/console/FieldAccess.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/store/Store.h"
#include "game/dino/DinoCollider.h"
#include "game/dino/DinoController.h"
#include "game/dino/Dino_Obj.h"
#include "game/forest/DinoCollider_F.h"
#include "game/forest/DinoCtrl_F.h"
#include "game/forest/ForestTaskScript.h"
#include "game/level/CityTaskScript.h"
#include "game/level/GameTimerHandler.h"
#include "game/level/PlayArea.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

using engine::CommandResult;
using engine::GameObject;

namespace {

constexpr float kTeleportShortOf = 26.0f;  // units between the dinosaur (its pivot) and the target: clear of its head

// Null when the city's controller is absent, so clear and spawn answer with a failure in a forest
// scene. A command meant for both themes has to use player() instead.
DinoController* dino() { return DinoController::myScript; }

// How far short of a target tp stops: clear of the city dinosaur's head; in the forest, a few
// units in front of the scoring body (its box reaches past the pivot).
float teleportShortOf() {
    // The constant is also the answer when neither theme's object exists, so the lines below can
    // rely on a live forest collider.
    if (DinoController::myScript || !DinoCollider_F::myScript) return kTeleportShortOf;
    const engine::GameObject& body = DinoCollider_F::myScript->gameObject();
    const auto* box = body.getComponent<engine::BoxCollider>();
    // Half the box length is added to the body's own offset along x: a local x of 3 and a box 8
    // long give 3 + 4 = 7, so tp stops 9 units short. Without a box just the offset counts.
    const float front = body.transform().localPosition().x + (box ? box->size().x * 0.5f : 0.0f);
    return front + 2.0f;
}

// The player's controller of either theme (the city's or the forest's), for moving it about.
engine::Component* player() {
    // The city's controller wins if both exist. With neither the result is null, which callers
    // must test.
    if (DinoController::myScript) return DinoController::myScript;
    return DinoCtrl_F::myScript;
}

// Accepts text only if strtof consumes it to the end, so "12abc" and an empty string are refused,
// and so are "nan", "inf" and numbers too large for a float. `out` is overwritten even when the
// result is false.
bool parseFloat(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

// Every live, active object of the loaded scenes.
template <class Fn>
void forEachActive(Fn fn) {
    // `fn` runs in the middle of the walk over a scene's object list, so it should just look at
    // objects, as both callers do, and not create or remove any.
    for (engine::Scene* scene : engine::Engine::get().scenes().liveScenes()) {
        for (const auto& o : scene->objects()) {
            if (!o->isDestroyPending() && o->activeInHierarchy()) fn(*o);
        }
    }
}

// TARGET is an object name, `tag:TAG` (nearest active with that tag) or `name~TEXT` (nearest whose
// name contains TEXT).
GameObject* findTarget(const std::string& target, const glm::vec3& from) {
    // rfind with position 0 can match only at the very start, which makes it a prefix test.
    const bool byTag = target.rfind("tag:", 0) == 0;
    const bool byPart = target.rfind("name~", 0) == 0;
    // A plain name goes to the engine's lookup, and `from` plays no part in it.
    if (!byTag && !byPart) return GameObject::find(target);
    // Cuts off the prefix, 4 characters for "tag:" and 5 for "name~", so "tag:Tree" leaves "Tree".
    // With nothing after "name~" every active object matches, the dinosaur included.
    const std::string key = target.substr(byTag ? 4 : 5);
    GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    forEachActive([&](GameObject& o) {
        const bool match = byTag ? o.tag() == key : o.name().find(key) != std::string::npos;
        if (!match) return;
        const float d = glm::distance(o.transform().position(), from);
        // Strictly smaller, so of two objects equally far away the one met first stays.
        if (d < bestDistance) {
            bestDistance = d;
            best = &o;
        }
    });
    return best;
}

// Puts the dinosaur at `position` facing `dir` (its controller's +X), with its body at rest.
void placeDino(engine::Component& d, const glm::vec3& position, const glm::vec3& dir) {
    d.transform().setPosition(position);
    // A direction without a horizontal part keeps the present rotation; setpos relies on this when
    // no yaw is given.
    if (dir.x != 0.0f || dir.z != 0.0f) {
        // Turns +X onto `dir`: (1, 0, 0) gives yaw 0 and (0, 0, -1) gives 90. Pitch and roll are
        // reset to 0 along with it.
        const float yaw = glm::degrees(std::atan2(-dir.z, dir.x));
        d.transform().setEulerAngles({0.0f, yaw, 0.0f});
    }
    // Without this the body would carry the speed it had before the jump on from the new place.
    if (auto* body = d.getComponent<engine::Rigidbody>()) body->setVelocity(glm::vec3(0.0f));
}

// Moves along the horizontal line from the dinosaur to the target and stops short of it, keeping
// the dinosaur's own height. In the city, from (0, 5, 0) to a target at (100, 0, 0), the direction
// is (1, 0, 0) and it lands at (74, 5, 0).
CommandResult tp(const std::vector<std::string>& a) {
    if (a.size() != 1) return CommandResult::fail("usage: tp OBJECT | tp tag:TAG | tp name~TEXT");
    engine::Component* d = player();
    if (!d) return CommandResult::fail("no dinosaur in this scene");
    const glm::vec3 here = d->transform().position();
    GameObject* target = findTarget(a[0], here);
    if (!target) return CommandResult::fail(fmt::format("no active target \"{}\"", a[0]));
    const glm::vec3 at = target->transform().position();
    glm::vec3 dir = at - here;
    dir.y = 0.0f;
    // Right above or below the target there is no horizontal direction, and normalizing a zero
    // vector would give NaN positions. The present facing is used instead.
    if (glm::length(dir) < 1e-3f) dir = d->transform().right();
    dir = glm::normalize(dir);
    placeDino(*d, glm::vec3(at.x, here.y, at.z) - dir * teleportShortOf(), dir);
    // Answers with the name because tag: and name~ leave it open which object was picked.
    return CommandResult::value(target->name());
}

CommandResult setpos(const std::vector<std::string>& a) {
    glm::vec3 p{0.0f};
    float yaw = 0.0f;
    // The size test comes first, so a[0] to a[2] are read only when they exist, and a[3] only with
    // four arguments.
    if ((a.size() != 3 && a.size() != 4) || !parseFloat(a[0], p.x) || !parseFloat(a[1], p.y) ||
        !parseFloat(a[2], p.z) || (a.size() == 4 && !parseFloat(a[3], yaw))) {
        return CommandResult::fail("usage: setpos X Y Z [YAW]");
    }
    engine::Component* d = player();
    if (!d) return CommandResult::fail("no dinosaur in this scene");
    // Yaw 0 faces +X (the models' forward); positive yaw turns clockwise seen from above.
    const glm::vec3 facing =
        a.size() == 4 ? glm::vec3(std::cos(glm::radians(yaw)), 0.0f, -std::sin(glm::radians(yaw))) : glm::vec3(0.0f);
    placeDino(*d, p, facing);
    return {};
}

CommandResult clear(const std::vector<std::string>& a) {
    float radius = 0.0f;
    if (a.size() != 1 || !parseFloat(a[0], radius) || radius < 0.0f) return CommandResult::fail("usage: clear RADIUS");
    DinoController* d = dino();
    if (!d || !d->levelObj) return CommandResult::fail("no level loaded");
    const glm::vec3 here = d->transform().position();
    int cleared = 0;
    // Hiding leaves a child in the list, so the index stays right while looping. Only direct
    // children are measured, each by its own position; a hidden group takes its whole subtree with
    // it.
    for (std::size_t i = 0; i < d->levelObj->childCount(); ++i) {
        GameObject* o = d->levelObj->child(i);
        if (!o->activeSelf()) continue;
        glm::vec3 p = o->transform().position() - here;
        // Height is ignored, so the radius describes an upright cylinder around the dinosaur. An
        // object exactly on the edge is hidden too.
        p.y = 0.0f;
        if (glm::length(p) <= radius) {
            o->setActive(false);
            ++cleared;
        }
    }
    return CommandResult::value(std::to_string(cleared));
}

CommandResult spawn(const std::vector<std::string>& a) {
    float ahead = 0.0f;
    float right = 0.0f;
    if (a.size() < 2 || a.size() > 3 || !parseFloat(a[1], ahead) || (a.size() == 3 && !parseFloat(a[2], right))) {
        return CommandResult::fail("usage: spawn PREFAB AHEAD [RIGHT]");
    }
    DinoController* d = dino();
    if (!d) return CommandResult::fail("no dinosaur in this scene");
    if (!engine::Resources::has(a[0])) return CommandResult::fail(fmt::format("no prefab \"{}\"", a[0]));
    GameObject* templ = engine::Resources::load(a[0]);
    // The facing is flattened before normalizing, so a pitched dinosaur still gets the full AHEAD
    // distance along the ground.
    const glm::vec3 forward = glm::normalize(glm::vec3(d->transform().right().x, 0.0f, d->transform().right().z));
    // Facing (1, 0, 0) gives a side of (0, 0, -1). From (10, 3, 0), AHEAD 20 and RIGHT 5 therefore
    // lead to (30, 3, -5), which the ground rule below turns into (30, 0, -5).
    const glm::vec3 side = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), forward);
    glm::vec3 at = d->transform().position() + forward * ahead + side * right;
    at.y = 0.0f;
    // glm::quat takes w first, so this is the identity: the copy does not turn with the dinosaur.
    GameObject* o = GameObject::instantiate(*templ, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), d->levelObj.get());
    o->setActive(true);
    return CommandResult::value(o->name());
}

// The static counters are present in any scene, while the other keys appear only if their
// singleton is alive, so a reader must expect missing keys.
CommandResult dump(const std::vector<std::string>&) {
    nlohmann::json j;
    j["Count_Trees"] = DinoCollider::Count_Trees;
    j["Count_Containers"] = DinoCollider::Count_Containers;
    j["Count_OilTankers"] = DinoCollider::Count_OilTankers;
    j["Count_WoodenBox"] = DinoCollider::Count_WoodenBox;
    j["Count_House"] = DinoCollider::Count_House;
    j["Count_Robots"] = DinoCollider::Count_Robots;
    j["Count_Soldier"] = DinoCollider::Count_Soldier;
    j["Count_Tanker"] = DinoCollider::Count_Tanker;
    j["Count_Drones"] = DinoCollider::Count_Drones;
    j["Count_Animals"] = DinoCollider::Count_Animals;
    j["mb_SimTargetsDone"] = DinoCollider::mb_SimTargetsDone;
    j["Is_LeveComplete"] = DinoCollider::Is_LeveComplete;
    j["DamageScore"] = DinoCollider::DamageScore;
    if (DinoCollider::myScript) j["ScoreInGame"] = DinoCollider::myScript->ScoreInGame;
    if (CityTaskScript* m = CityTaskScript::myScript) {
        j["TargetCountDone"] = m->TargetCountDone;
        j["TargetCount"] = m->TargetCount;
        j["CurrentLevel"] = m->CurrentLevel;
    }
    if (DinoController* d = dino(); d && d->MainDino_player) {
        j["DinoHealth"] = d->MainDino_player->DinoHealth;
        j["DinoMainHealth"] = d->MainDino_player->DinoMainHealth;
    }
    if (const DinoCollider_F* f = DinoCollider_F::myScript) {
        // Kept in an object of its own because names such as ScoreInGame and Is_LeveComplete are
        // used at the top level as well.
        nlohmann::json& forest = j["forest"];
        forest["Count_Stag"] = f->Count_Stag;
        forest["Count_Zebra"] = f->Count_Zebra;
        forest["Count_Tree"] = f->Count_Tree;
        forest["Count_Sheep"] = f->Count_Sheep;
        forest["Count_Prasaaurolophs"] = f->Count_Prasaaurolophs;
        forest["Count_Ankylosaurus"] = f->Count_Ankylosaurus;
        forest["Count_Stegosaurus"] = f->Count_Stegosaurus;
        forest["Count_Apatosaurus"] = f->Count_Apatosaurus;
        forest["Count_Bear"] = f->Count_Bear;
        forest["Count_Cow"] = f->Count_Cow;
        forest["ScoreInGame"] = f->ScoreInGame;
        forest["Is_LeveComplete"] = f->Is_LeveComplete;
    }
    // Writes the same three keys as the city's script, so a reader finds the task progress in one
    // place for either theme. If both scripts were alive, these values would replace the city's.
    if (const ForestTaskScript* m = ForestTaskScript::myScript) {
        j["TargetCountDone"] = m->TargetCountDone;
        j["TargetCount"] = m->TargetCount;
        j["CurrentLevel"] = m->CurrentLevel;
    }
    if (GameTimerHandler* t = GameTimerHandler::myScript) {
        j["mf_LevelCompleteTimer"] = t->mf_LevelCompleteTimer;
        j["Is_LevelFail"] = t->Is_LevelFail;
    }
    if (PlayArea* p = PlayArea::mYScript) {
        j["Is_GameStarted"] = p->Is_GameStarted;
        j["_isLC"] = p->_isLC;
    }
    return CommandResult::value(j.dump());
}

CommandResult count(const std::vector<std::string>& a) {
    if (a.size() != 1) return CommandResult::fail("usage: count Type | count tag:TAG");
    if (a[0].rfind("tag:", 0) == 0) {
        const std::string tag = a[0].substr(4);
        int n = 0;
        forEachActive([&](GameObject& o) { n += o.tag() == tag ? 1 : 0; });
        return CommandResult::value(std::to_string(n));
    }
    return engine::FieldAccess::count(a[0]);
}

}  // namespace

// The handlers are free functions that look up their singletons at each call, so registering needs
// no loaded scene and the commands follow scene changes.
void registerGameConsoleCommands() {
    engine::Console& c = engine::Console::get();
    c.registerCommand("tp", "tp OBJECT | tp tag:TAG | tp name~TEXT  (the dinosaur stops a few units short, facing it)",
                      tp, true);
    c.registerCommand("setpos", "setpos X Y Z [YAW]  (the dinosaur's position; yaw 0 faces +X)", setpos);
    c.registerCommand("clear", "clear RADIUS  (hide level objects around the dinosaur)", clear, true);
    c.registerCommand("spawn", "spawn PREFAB AHEAD [RIGHT]  (a prefab on the ground in front of the dinosaur)", spawn,
                      true);
    c.registerCommand("dump", "dump  (counters, ticks, health, scores and phase flags as JSON)", dump, true);
    c.registerCommand("count", "count Type | count tag:TAG", count, true);
}
