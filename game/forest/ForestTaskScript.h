#pragma once
// The missions of the forest theme: for each of the ten forest levels, the time limit (which it
// also puts on the countdown), the required count of every kind of animal, tree and young
// dinosaur, and the target total. The forest collider raises TargetCountDone as it ticks.
#include "engine/core/Component.h"

class ForestTaskScript : public engine::Component {
    ENGINE_COMPONENT(ForestTaskScript)
public:
    // How many forest levels there are.
    static constexpr int kLevels = 10;

    static inline ForestTaskScript* myScript = nullptr;

    int CurrentLevel = 0;  // 1 to kLevels, from the scene set-up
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
    int LevelTime = 0;  // seconds
    int TargetCount = 0;
    int TargetCountDone = 0;

    // The mission set-up of CurrentLevel: time limit (also the countdown's seconds left), required
    // counts and target total. A level outside 1..kLevels sets nothing.
    void AssignTask();

    // The sum of the ten required counts.
    int RequiredSum() const;

    // awake: publishes myScript.
    void awake() override;
    // onDestroy: clears myScript if it is this one.
    void onDestroy() override;
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v);
};
