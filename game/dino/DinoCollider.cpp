/*
 * Sorts each touched object by its tag and turns the contact into score, counters and a push.
 * Contacts and bullet hits both enter through CollionChecker(), which updates score(), the static
 * counters and tick() before ForceObj() retags and pushes the object. ForceObj() and
 * GiveKillCredit() then lead to TargetCheck(), which compares the counters with the mission's and
 * schedules the next stage through PlayArea and DinoController. Counters and stage latches are
 * static and so shared by all colliders, while ScoreInGame belongs to one instance.
 */
#include "game/dino/DinoCollider.h"

#include "engine/anim/StateMachine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/store/Store.h"
#include "game/dino/DinoController.h"
#include "game/dino/Dino_Obj.h"
#include "game/enemies/Robot_AI.h"
#include "game/enemies/SoldierController.h"
#include "game/level/CheckMapobject.h"
#include "game/level/CityTaskScript.h"
#include "game/level/PlayArea.h"
#include "game/level/Text_Up.h"
#include "game/state/MyGameprefs.h"
#include "game/world/NaviMeshManager.h"
#include "game/world/PeopleRunning.h"
#include "game/world/WaypointMover.h"

#include <algorithm>

namespace {

// Not yet hit: everything that was knocked away got a rigid body.
bool notYetHit(const engine::GameObject& o) { return o.getComponent<engine::Rigidbody>() == nullptr; }

// An object without a child at this index is left as it is.
void setChildActive(engine::GameObject& o, std::size_t index, bool active) {
    if (engine::GameObject* c = o.child(index)) c->setActive(active);
}

}  // namespace

void DinoCollider::awake() {
    if (isMainCollider()) myScript = this;
}

// Clears the pointer only if it still names this instance, so a collider published later stays
// reachable.
void DinoCollider::onDestroy() {
    if (myScript == this) myScript = nullptr;
}

void DinoCollider::ResetCounters() {
    Count_Soldier = Count_Tanker = Count_Drones = Count_Robots = Count_Trees = 0;
    Count_Containers = Count_WoodenBox = Count_House = Count_OilTankers = Count_Animals = 0;
}

void DinoCollider::onCollisionEnter(const engine::Collision& collision) {
    if (collision.other) CollionChecker(collision.other);
}

// The second argument is ignored: a bullet hit is sorted exactly like a body contact.
void DinoCollider::FromBulletHit(engine::GameObject* Obj, engine::GameObject* /*MainObj*/) { CollionChecker(Obj); }

// Points are added once, however many texts are shown: score(5, 2, o) adds 5 and shows two texts
// of 5. Without a Text_Up the points still count.
void DinoCollider::score(int points, int texts, engine::GameObject& at) {
    ScoreInGame = MyGameprefs::addCapped(ScoreInGame, points);
    if (!Text_Up::myScript) return;
    const glm::vec3 p = at.transform().position();
    for (int i = 0; i < texts; ++i) Text_Up::myScript->TextUpClone2(points, p.x, p.y, p.z);
}

// The caller has already raised the counter. With 3 required, counts 1, 2 and 3 each add to
// TargetCountDone and the fourth is ignored, so extra hits cannot push the total past what was
// asked. A requirement of 0 means the mission does not ask for this kind.
void DinoCollider::tick(int counter, int required, const engine::Ref<engine::GameObject>& row) {
    CityTaskScript* mission = CityTaskScript::myScript;
    if (!mission || required <= 0 || required < counter) return;
    mission->TargetCountDone += 1;
    CheckDataObj(row.get(), TickText(row.get()), counter, required, "");
}

// The blocks run one after another, not as alternatives, and each reads the tag as it is at that
// moment. ForceObj() changes the tag to "SecondHit", so an object pushed by an earlier block also
// reaches block 14 in the same call and moves to the hit layer. The new tag also stops it from
// scoring again after its body has been removed.
void DinoCollider::CollionChecker(engine::GameObject* Obj) {
    if (!Obj) return;
    engine::GameObject& o = *Obj;
    CityTaskScript* mission = CityTaskScript::myScript;
    PlayArea* flow = PlayArea::mYScript;
    const int checkerLayer = gameObject().layer();
    // Pointers to members let one lambda read whichever mission count a block needs. Without a
    // mission they give 0 and an empty row, and tick() then returns at once.
    const auto required = [mission](int CityTaskScript::*field) { return mission ? mission->*field : 0; };
    const auto row = [mission](engine::Ref<engine::GameObject> CityTaskScript::*field) {
        return mission ? mission->*field : engine::Ref<engine::GameObject>();
    };

    // 1: health pick-up.
    if (o.compareTag("breath") && checkerLayer != kHitLayer) {
        if (DinoController* dino = DinoController::myScript) {
            // The cap is the model's full health: with a maximum of 100, a health of 70 becomes
            // 100 and not 130.
            if (Dino_Obj* d = dino->MainDino_player.get())
                d->DinoHealth = std::min(d->DinoHealth + 60.0f, d->DinoMainHealth);
            dino->RefreshHealthBar();
        }
        // The pick-up is used up even when health was already full.
        o.setActive(false);
    }
    // 2: soldier trampled.
    if (o.compareTag("Soldier") && notYetHit(o)) {
        ++Count_Soldier;
        score(10, 1, o);
        if (flow) playSound(flow->Sound_Human);
        if (checkerLayer != kHitLayer) {
            if (auto* soldier = o.getComponent<SoldierController>()) soldier->RecieveDamage(100);
        }
        tick(Count_Soldier, required(&CityTaskScript::Count_Soldier), row(&CityTaskScript::TickObj_Soldier));
    }
    // 3: street light.
    if (o.compareTag("StreetLight") && notYetHit(o)) {
        // Street lights bring points and a push but have no mission counter.
        score(10, 1, o);
        ForceObj(100.0f, &o, false, false);
    }
    // 4: trees.
    if ((o.compareTag("Tree_Palm") || o.compareTag("Tree_Big")) && notYetHit(o)) {
        // The order matters here and in the similar blocks below: counter, score and tick come
        // before ForceObj(), because that call writes the score text and can run TargetCheck(),
        // which reads the counters and TargetCountDone.
        ++Count_Trees;
        score(5, 2, o);
        tick(Count_Trees, required(&CityTaskScript::Count_Trees), row(&CityTaskScript::TickObj_Trees));
        ForceObj(50.0f, &o, false, false);
    }
    // 5: containers.
    if (o.compareTag("Home_Container") && notYetHit(o)) {
        ++Count_Containers;
        score(10, 2, o);
        tick(Count_Containers, required(&CityTaskScript::Count_Containers), row(&CityTaskScript::TickObj_Containers));
        ForceObj(50.0f, &o, false, false);
    }
    // 6: wooden boxes.
    if (o.compareTag("wood") && notYetHit(o)) {
        ++Count_WoodenBox;
        score(10, 2, o);
        tick(Count_WoodenBox, required(&CityTaskScript::Count_WoodenBox), row(&CityTaskScript::TickObj_WoodenBox));
        ForceObj(50.0f, &o, false, false);
    }
    // 7: robots take a crushing blow.
    if (o.compareTag("Robot")) {
        // This block leaves Count_Robots alone and makes no tick; it only scores, deals damage and
        // plays the sound.
        ScoreInGame = MyGameprefs::addCapped(ScoreInGame, 20);
        if (auto* robot = o.getComponent<Robot_AI>()) robot->RecieveDamage(101);
        if (Text_Up::myScript) {
            const glm::vec3 p = o.transform().position();
            Text_Up::myScript->TextUpClone2(20, p.x, p.y, p.z);
        }
        if (flow) playSound(flow->Sound_Blast1);
    }
    // 8: electric boxes only give way to a heavy hit (a checker on the knocked-away layer).
    if (o.compareTag("Electric_Boxes") && checkerLayer == kHitLayer && notYetHit(o)) {
        score(35, 1, o);
        engine::logInfo("collide", "{} disable............", o.name());
        setChildActive(o, 0, true);
        setChildActive(o, 1, false);
        ForceObj(145.0f, &o, false, false);
    }
    // 9: civilian vehicles.
    if (o.compareTag("Vehicle") && notYetHit(o)) {
        score(30, 1, o);
        // The mover, the agent with its wandering and the animator are stopped before the push,
        // since each could go on driving the vehicle against its new rigid body.
        if (auto* mover = o.getComponent<WaypointMover>()) mover->Stop();
        setChildActive(o, 0, true);
        if (auto* agent = o.getComponent<engine::NavAgent>()) {
            agent->setEnabled(false);
            if (auto* wander = o.getComponent<NaviMeshManager>()) wander->setEnabled(false);
        }
        if (auto* animator = o.getComponent<engine::StateMachine>()) animator->setEnabled(false);
        ForceObj(60.0f, &o, false, false);
    }
    // 10: oil tankers blow up.
    if (o.compareTag("OilTanker") && notYetHit(o)) {
        ++Count_OilTankers;
        score(10, 1, o);
        engine::logInfo("collide", "oilll ");
        if (flow) playSound(flow->Sound_Blast1);
        setChildActive(o, 0, true);
        tick(Count_OilTankers, required(&CityTaskScript::Count_OilTankers), row(&CityTaskScript::TickObj_OilTankers));
        ForceObj(100.0f, &o, false, false);
    }
    // 11: houses.
    if (o.compareTag("House") && notYetHit(o)) {
        ++Count_House;
        score(20, 1, o);
        if (flow) playSound(flow->Sound_Blast1);
        setChildActive(o, 0, true);
        tick(Count_House, required(&CityTaskScript::Count_House), row(&CityTaskScript::TickObj_House));
        ForceObj(100.0f, &o, false, false);
    }
    // 12: fans.
    if (o.compareTag("Fan") && notYetHit(o)) {
        score(50, 1, o);
        setChildActive(o, 1, false);
        ForceObj(60.0f, &o, false, false);
    }
    // 13: civilians.
    if (o.compareTag("People") && notYetHit(o)) {
        score(50, 1, o);
        if (auto* runner = o.getComponent<PeopleRunning>()) runner->setEnabled(false);
        if (auto* animator = o.getComponent<engine::StateMachine>()) {
            animator->setTrigger("DieAnim");
            animator->setApplyRootMotion(true);
        }
        if (auto* agent = o.getComponent<engine::NavAgent>()) agent->setEnabled(false);
        if (BloodPart) {
            // The position given here does not last: the copy becomes a child of the civilian and
            // its local position is set to zero, which puts it at the civilian's origin.
            // BloodClone refers to the latest copy only.
            BloodClone =
                engine::GameObject::instantiate(*BloodPart, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            BloodClone->transform().setParent(&o.transform(), false);
            BloodClone->transform().setLocalPosition(glm::vec3(0.0f));
            BloodClone->setActive(true);
        }
        ForceObj(80.0f, &o, true, false);
    }
    // 14: anything already knocked away sinks to the hit layer; once its body is gone, it can be
    // pushed again (without points).
    if (o.compareTag("SecondHit")) {
        o.setLayer(kHitLayer);
        if (notYetHit(o)) ForceObj(60.0f, &o, false, false);
    }
}

// Marks an object as hit and pushes it along the dinosaur's movement. The force is DinoMovement
// times speed: at a MoveSpeed of 10, a speed of 50 gives a force of 500. Without a DinoController
// the push is zero, but the object still gets its body and its new tag.
void DinoCollider::ForceObj(float speed, engine::GameObject* obj, bool remove, bool noY) {
    if (!obj) return;
    // The target check is left out in game mode 1. Callers must have updated their counters by
    // now.
    if (engine::Store::current().getInt(MyGameprefs::GameMode) != 1) TargetCheck();
    obj->setTag("SecondHit");
    if (speed > 0.0f) {
        auto* body = obj->getComponent<engine::Rigidbody>();
        if (!body) body = obj->addComponent<engine::Rigidbody>();
        if (noY) {
            // Adds the freeze on y and keeps the x and z settings the body already had.
            const glm::bvec3 frozen = body->freezePosition();
            body->setFreezePosition(frozen.x, true, frozen.z);
        }
        const glm::vec3 push = DinoController::myScript ? DinoController::myScript->DinoMovement : glm::vec3(0.0f);
        body->addForce(push * speed, engine::ForceMode::Force);
        // The body goes after 6 seconds but the tag stays, so a later contact can push the object
        // again through block 14 without scoring.
        engine::GameObject::destroy(body, 6.0f);
    } else {
        // Without a push the object gets a tag that no block of CollionChecker() matches, so later
        // contacts ignore it.
        obj->setTag("Finish");
    }
    if (remove) obj->setActive(false);
    if (Text_ScoreInGame) {
        Text_ScoreInGame->setText("Damage   " + std::to_string(ScoreInGame));
        engine::Store::current().setInt(MyGameprefs::LevelScore, ScoreInGame);
    }
}

engine::Text* DinoCollider::TickText(engine::GameObject* row) {
    if (!row) return nullptr;
    engine::GameObject* label = row->child(1);
    return label ? label->getComponent<engine::Text>() : nullptr;
}

// Shows progress in a mission row, or marks it green once the count reaches the requirement. A
// missing row or text is ignored, so callers may pass null.
void DinoCollider::CheckDataObj(engine::GameObject* TickObk, engine::Text* TextObj, int remainCount, int mainCount,
                                const std::string& /*Mdata*/) {
    if (!TickObk || !TextObj) return;
    if (remainCount >= mainCount) {
        TextObj->setColor(glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
        TextObj->setText("Task Completed");
        return;
    }
    const std::string& current = TextObj->text();
    // At count 1 the whole text is still the plain label; later it is cut at the colon. With 3
    // required, "Trees" becomes "Trees: 1/3", then "Trees: 2/3", then "Task Completed".
    const std::string label = remainCount == 1 ? current : current.substr(0, current.find(':'));
    TextObj->setText(label + ": " + std::to_string(remainCount) + "/" + std::to_string(mainCount));
}

// Moves the level on in two stages, each started once by its own latch. The call that finishes the
// first stage returns, so the level can only be completed by a later call.
void DinoCollider::TargetCheck() {
    CityTaskScript* mission = CityTaskScript::myScript;
    PlayArea* flow = PlayArea::mYScript;
    if (!mission || !mission->TasksAssigned) return;  // nothing is required yet, nothing is done
    if (flow && flow->Text_TargetCount) {
        flow->Text_TargetCount->setText("Target   \n" + std::to_string(mission->TargetCountDone) + " / " +
                                        std::to_string(mission->TargetCount));
    }
    // A kind with a requirement of 0 passes at once. Animals are not tested here because they
    // belong to the second stage.
    if (Count_Tanker < mission->Count_Tanker || Count_Drones < mission->Count_Drones ||
        Count_Soldier < mission->Count_Soldier || Count_Robots < mission->Count_Robots ||
        Count_Trees < mission->Count_Trees || Count_Containers < mission->Count_Containers ||
        Count_OilTankers < mission->Count_OilTankers || Count_WoodenBox < mission->Count_WoodenBox ||
        Count_House < mission->Count_House) {
        return;
    }
    if (!mb_SimTargetsDone) {
        engine::logInfo("collide", "---- Simulation Targets Done :::: Goto Battle Area");
        mb_SimTargetsDone = true;
        if (flow) {
            // The delays set the order: the fade at 2.2 s, the hint at 2.5 s and the move to the
            // battle area at 2.8 s.
            flow->invoke(&PlayArea::Call_FadeEffect, 2.2f);
            flow->invoke(&PlayArea::Call_HintObj, 2.5f);
        }
        if (DinoController::myScript) DinoController::myScript->invoke(&DinoController::EnterintoBattleArea, 2.8f);
        return;
    }
    // The latch keeps further hits during the 7 second wait from scheduling the completion again.
    if (Count_Animals < mission->Count_Animals || Is_LeveComplete) return;
    Is_LeveComplete = true;
    engine::logInfo("collide", "---- LC");
    // Keeps the score as it stands now; points added during the wait do not change DamageScore.
    DamageScore = ScoreInGame;
    if (flow) flow->invoke(&PlayArea::LevelCompleteIn, 7.0f);
}

// The counter is passed by reference and raised before the comparison, so with 2 required the
// first and second kills tick and the third only scores. Without a main collider the counter, the
// floating text and TargetCountDone are still updated, but no score, row or target check follows.
void DinoCollider::GiveKillCredit(int& counter, int required, engine::GameObject* tickRow, int points,
                                  const glm::vec3& at, engine::AudioSource* sound) {
    ++counter;
    DinoCollider* main = myScript;
    if (main) main->ScoreInGame = MyGameprefs::addCapped(main->ScoreInGame, points);
    if (Text_Up::myScript) Text_Up::myScript->TextUpClone2(points, at.x, at.y, at.z);
    if (required > 0 && required >= counter) {
        if (sound) sound->play();
        if (CityTaskScript::myScript) CityTaskScript::myScript->TargetCountDone += 1;
        if (main) main->CheckDataObj(tickRow, TickText(tickRow), counter, required, "");
    }
    // Comes last because it reads the counter and the total changed above.
    if (main) main->TargetCheck();
}

void DinoCollider::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& pickup = other.gameObject();
    if (pickup.name().find("TakeGuns") == std::string::npos) return;
    engine::logInfo("collide", "---- Take Guns");
    // The new name no longer contains "TakeGuns", so another trigger contact with this pick-up
    // returns at the test above.
    pickup.setName("Took");
    // The map icon is reached through the parent, which is then hidden together with the pick-up.
    if (engine::GameObject* holder = pickup.parent()) {
        if (auto* map = holder->getComponent<CheckMapobject>(); map && map->Iconobj) map->Iconobj->setActive(false);
        holder->setActive(false);
    }
    if (PlayArea* flow = PlayArea::mYScript) {
        flow->Show_GunActivate();
        flow->Check_NormalControls(false);
    }
}

void DinoCollider::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("ScoreInGame", ScoreInGame);
    v.field("Text_ScoreInGame", Text_ScoreInGame);
    v.field("BloodPart", BloodPart);
    v.field("BloodClone", BloodClone);
    v.operation("TargetCheck", [this] { TargetCheck(); });
    // Takes the object's name and looks it up; a name that matches nothing has no effect.
    v.operation("CollionChecker", [this](const std::string& objectName) {
        if (engine::GameObject* o = engine::GameObject::findAny(objectName)) CollionChecker(o);
    });
}

void DinoCollider::reflectStatics(engine::FieldVisitor& v) {
    // The visitor gets a local reference that is not copied back, so myScript cannot be replaced
    // this way.
    engine::Ref<DinoCollider> instance(myScript);
    v.field("myScript", instance);
    v.field("Count_Robots", Count_Robots);
    v.field("Count_Tanker", Count_Tanker);
    v.field("Count_Drones", Count_Drones);
    v.field("Count_Trees", Count_Trees);
    v.field("Count_Animals", Count_Animals);
    v.field("Count_Containers", Count_Containers);
    v.field("Count_WoodenBox", Count_WoodenBox);
    v.field("Count_House", Count_House);
    v.field("Count_Soldier", Count_Soldier);
    v.field("Count_OilTankers", Count_OilTankers);
    v.field("Is_LeveComplete", Is_LeveComplete);
    v.field("mb_SimTargetsDone", mb_SimTargetsDone);
    v.field("DamageScore", DamageScore);
}
