#pragma once
// Scores what the forest dinosaur runs into — trees, stags, zebras, sheep, bears, cows and the
// young dinosaurs — against the forest mission, knocks it away, and latches Is_LeveComplete once
// every requirement is met. Its counters belong to this instance (the level's only one).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

class ForestTaskScript;

class DinoCollider_F : public engine::Component {
    ENGINE_COMPONENT(DinoCollider_F)
public:
    static constexpr float kBodyLifetime = 3.0f;  // seconds a knocked-away object keeps its rigid body

    static inline DinoCollider_F* myScript = nullptr;

    int Count_Stag = 0;
    int Count_Zebra = 0;
    int Count_Tree = 0;
    int Count_Sheep = 0;
    int Count_Prasaaurolophs = 0;
    int Count_Ankylosaurus = 0;
    int Count_Stegosaurus = 0;
    int Count_Apatosaurus = 0;
    int Count_Bear = 0;
    int Count_Cow = 0;
    int ScoreInGame = 0;
    bool Is_LeveComplete = false;
    engine::Ref<engine::Text> Text_ScoreInGame;

    // The forest classification of one contact with `O` (by its tag).
    void CollionChecker(engine::GameObject* O);
    // Knocks `O` away: a rigid body for 3 s, the target check (not in arcade mode), the
    // "SecondHit" tag and a push along the dinosaur's movement x speed.
    void ForceObj(float speed, engine::GameObject* O);
    // Latches Is_LeveComplete when each counter has reached the mission's requirement.
    void TargetCheck();
    // The score line of the HUD: "Score   N".
    void ShowScore();

    // start: publishes myScript; the level's saved score starts at 0.
    void start() override;
    // onDestroy: clears myScript if it is this one.
    void onDestroy() override;
    // onCollisionEnter: the forest classification of the object touched.
    void onCollisionEnter(const engine::Collision& collision) override;
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v);

private:
    // A counted hit: the mission's tick when it still needs this kind (R > 0 and R >= C).
    void Tick(int counter, int ForestTaskScript::*required, bool log);
    // Pushes `O`'s own rigid body along the dinosaur's movement x p (force mode).
    void Push(engine::GameObject& O, float p);
    // Rows of the young dinosaurs: knocked away without a body, pushed and retagged with one.
    void YoungDino(engine::GameObject& O, int& counter, int ForestTaskScript::*required, bool log);
};
