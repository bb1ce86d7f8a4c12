/*
 * Turns contacts of the dinosaur into score, mission progress and a shove, chosen by the touched
 * object's tag. A contact goes from onCollisionEnter to CollionChecker, which raises the counter
 * for that tag and the score; Tick then compares the counter with the mission, and TargetCheck
 * decides whether the level is done. Retagging to "SecondHit" keeps one object from counting
 * twice. The mission and the movement are read through the static myScript pointers of
 * ForestTaskScript and DinoCtrl_F, and either may be null.
 */
#include "game/forest/DinoCollider_F.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/store/Store.h"
#include "game/forest/DinoCtrl_F.h"
#include "game/forest/ForestTaskScript.h"
#include "game/state/MyGameprefs.h"

namespace {

bool hasBody(const engine::GameObject& o) { return o.getComponent<engine::Rigidbody>() != nullptr; }

// Pushes scale this vector, so without a controller, or with the dinosaur standing still, they add
// no force. At a full forward axis it is 10 units long, so a factor of 50 gives a force of 500.
glm::vec3 dinoMovement() { return DinoCtrl_F::myScript ? DinoCtrl_F::myScript->DinoMovement : glm::vec3(0.0f); }

int requiredOf(int ForestTaskScript::*field) {
    return ForestTaskScript::myScript ? ForestTaskScript::myScript->*field : 0;
}

}  // namespace

void DinoCollider_F::start() {
    myScript = this;
    // The countdown adds the saved level score to the total at level complete: start it from
    // this level's own score, not from the last level played.
    engine::Store::current().setInt(MyGameprefs::LevelScore, ScoreInGame);
}

void DinoCollider_F::onDestroy() {
    // The check keeps a newer instance that has already published itself from being cleared by the
    // end of an older one.
    if (myScript == this) myScript = nullptr;
}

void DinoCollider_F::onCollisionEnter(const engine::Collision& collision) {
    if (collision.other) CollionChecker(collision.other);
}

void DinoCollider_F::ShowScore() {
    if (Text_ScoreInGame) Text_ScoreInGame->setText("Score   " + std::to_string(ScoreInGame));
    engine::Store::current().setInt(MyGameprefs::LevelScore, ScoreInGame);
}

void DinoCollider_F::Push(engine::GameObject& O, float p) {
    if (auto* body = O.getComponent<engine::Rigidbody>()) body->addForce(dinoMovement() * p, engine::ForceMode::Force);
}

void DinoCollider_F::Tick(int counter, int ForestTaskScript::*required, bool log) {
    ForestTaskScript* mission = ForestTaskScript::myScript;
    const int R = requiredOf(required);
    // The counter already includes this hit, so with 3 required the hits 1 to 3 pass and the
    // fourth stops here.
    if (!mission || R <= 0 || R < counter) return;
    if (log) engine::logInfo("forest", "This is");
    mission->TargetCountDone += 1;
    ShowScore();
    TargetCheck();
}

void DinoCollider_F::YoungDino(engine::GameObject& O, int& counter, int ForestTaskScript::*required, bool log) {
    ++counter;
    ScoreInGame = MyGameprefs::addCapped(ScoreInGame, 100);
    // Without a body the knock-away comes last: it adds the body and the tag, so the closing step
    // of CollionChecker doesn't shove the object a second time in the same contact.
    if (!hasBody(O)) {
        Tick(counter, required, false);
        ForceObj(50.0f, &O);
        return;
    }
    Push(O, 30.0f);
    Tick(counter, required, log);
    O.setTag("SecondHit");
    if (log) engine::logInfo("forest", "This is");
}

void DinoCollider_F::CollionChecker(engine::GameObject* Obj) {
    if (!Obj) return;
    engine::GameObject& O = *Obj;
    // 1: trees standing (no body yet). Their tick never runs the target check: the knock-away
    // already did, with the new count.
    if (O.compareTag("Tree") && !hasBody(O)) {
        ++Count_Tree;
        ScoreInGame = MyGameprefs::addCapped(ScoreInGame, 5);
        ForceObj(50.0f, &O);
        ShowScore();
        const int R = requiredOf(&ForestTaskScript::Count_Tree);
        if (ForestTaskScript::myScript && R > 0 && R >= Count_Tree) ForestTaskScript::myScript->TargetCountDone += 1;
        O.setTag("SecondHit");
    }
    // 2 to 4, 8 and 9: the animals.
    struct Animal {
        // Pointers to members tie a tag to its own counter and to the mission's field of the same
        // kind, so one loop serves all rows. A new kind also needs its comparison in TargetCheck.
        const char* tag;
        int DinoCollider_F::*counter;
        int ForestTaskScript::*required;
        int points;
        float push;
        bool log;
    };
    static constexpr Animal kAnimals[] = {
        {"Stag", &DinoCollider_F::Count_Stag, &ForestTaskScript::Count_Stag, 50, 50.0f, true},
        {"Zebra", &DinoCollider_F::Count_Zebra, &ForestTaskScript::Count_Zebra, 100, 30.0f, true},
        {"Sheep", &DinoCollider_F::Count_Sheep, &ForestTaskScript::Count_Sheep, 100, 30.0f, false},
    };
    for (const Animal& a : kAnimals) {
        if (!O.compareTag(a.tag)) continue;
        int& counter = this->*a.counter;
        ++counter;
        ScoreInGame = MyGameprefs::addCapped(ScoreInGame, a.points);
        Push(O, a.push);
        Tick(counter, a.required, a.log);
        // With the new tag no later row matches this object. One that has no body also meets the
        // last step below in this same contact, and gets its body and push there.
        O.setTag("SecondHit");
    }
    // 5 to 7 and the young apatosaurus: the young dinosaurs. "DinoChild1" counts like the others
    // (knocking it away first and retagging it would leave Count_Apatosaurus at 0 for ever).
    if (O.compareTag("DinoChild2")) YoungDino(O, Count_Prasaaurolophs, &ForestTaskScript::Count_Prasaaurolophs, false);
    if (O.compareTag("DinoChild5")) YoungDino(O, Count_Ankylosaurus, &ForestTaskScript::Count_Ankylosaurus, true);
    if (O.compareTag("DinoChild3")) YoungDino(O, Count_Stegosaurus, &ForestTaskScript::Count_Stegosaurus, true);
    if (O.compareTag("DinoChild1")) YoungDino(O, Count_Apatosaurus, &ForestTaskScript::Count_Apatosaurus, true);
    static constexpr Animal kLarge[] = {
        {"Bear", &DinoCollider_F::Count_Bear, &ForestTaskScript::Count_Bear, 100, 30.0f, true},
        {"Cow", &DinoCollider_F::Count_Cow, &ForestTaskScript::Count_Cow, 100, 30.0f, true},
    };
    for (const Animal& a : kLarge) {
        if (!O.compareTag(a.tag)) continue;
        int& counter = this->*a.counter;
        ++counter;
        ScoreInGame = MyGameprefs::addCapped(ScoreInGame, a.points);
        Push(O, a.push);
        Tick(counter, a.required, a.log);
        O.setTag("SecondHit");
    }
    // 10: something knocked away whose body has gone: no more contacts with it, one more push.
    if (O.compareTag("SecondHit") && !hasBody(O)) {
        // The body is removed 3 seconds after a knock-away while the tag stays, which brings a
        // later contact here. Both colliders are needed to switch contacts off; the push happens
        // either way.
        engine::Collider* mine = gameObject().getComponent<engine::Collider>();
        engine::Collider* theirs = O.getComponent<engine::Collider>();
        if (mine && theirs) engine::Physics::ignoreCollision(*theirs, *mine);
        ForceObj(50.0f, &O);
    }
}

void DinoCollider_F::ForceObj(float speed, engine::GameObject* O) {
    if (!O) return;
    auto* body = O->getComponent<engine::Rigidbody>();
    if (!body) body = O->addComponent<engine::Rigidbody>();
    // Callers raise their counter before coming here, because this check reads it. Mode 1 skips
    // only this call: Tick runs the check in every mode.
    if (engine::Store::current().getInt(MyGameprefs::GameMode) != 1) TargetCheck();
    O->setTag("SecondHit");
    body->addForce(dinoMovement() * speed, engine::ForceMode::Force);
    engine::logInfo("forest", "destroy {} (Rigidbody)", O->name());
    // Only the body goes; the object itself stays, with its new tag.
    engine::GameObject::destroy(body, kBodyLifetime);
}

void DinoCollider_F::TargetCheck() {
    engine::logInfo("forest", "This is Target Check");
    const ForestTaskScript* m = ForestTaskScript::myScript;
    if (!m) return;
    // A kind with 0 required passes at once. On the first level, which asks for 3 stags and
    // nothing else, the third stag is the hit that gets past here. AssignTask has to run first,
    // since with all requirements still at 0 any check would complete the level.
    if (Count_Stag < m->Count_Stag || Count_Zebra < m->Count_Zebra || Count_Tree < m->Count_Tree ||
        Count_Sheep < m->Count_Sheep || Count_Prasaaurolophs < m->Count_Prasaaurolophs ||
        Count_Ankylosaurus < m->Count_Ankylosaurus || Count_Stegosaurus < m->Count_Stegosaurus ||
        Count_Apatosaurus < m->Count_Apatosaurus || Count_Bear < m->Count_Bear || Count_Cow < m->Count_Cow) {
        return;
    }
    engine::logInfo("forest", "Level Complete");
    engine::logInfo("forest", "Count  Hydrant : {}", Count_Stag);
    Is_LeveComplete = true;
}

void DinoCollider_F::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("Count_Stag", Count_Stag);
    v.field("Count_Zebra", Count_Zebra);
    v.field("Count_Tree", Count_Tree);
    v.field("Count_Sheep", Count_Sheep);
    v.field("Count_Prasaaurolophs", Count_Prasaaurolophs);
    v.field("Count_Ankylosaurus", Count_Ankylosaurus);
    v.field("Count_Stegosaurus", Count_Stegosaurus);
    v.field("Count_Apatosaurus", Count_Apatosaurus);
    v.field("Count_Bear", Count_Bear);
    v.field("Count_Cow", Count_Cow);
    v.field("ScoreInGame", ScoreInGame);
    v.field("Is_LeveComplete", Is_LeveComplete);
    v.field("Text_ScoreInGame", Text_ScoreInGame);
    v.operation("TargetCheck", [this] { TargetCheck(); });
    v.operation("CollionChecker", [this](const std::string& objectName) {
        // A name that finds nothing is ignored; a match counts and scores like a real contact.
        if (engine::GameObject* o = engine::GameObject::findAny(objectName)) CollionChecker(o);
    });
}

void DinoCollider_F::reflectStatics(engine::FieldVisitor& v) {
    engine::Ref<DinoCollider_F> instance(myScript);
    v.field("myScript", instance);
}
