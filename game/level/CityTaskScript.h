#pragma once
// The missions of the 15 city levels: time limit, required count of each kind of target, the total
// on the HUD target line, the brief's pictures and which mission panel row ticks for each kind.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <array>
#include <string>
#include <vector>

// The kinds a city mission can ask for, in the order of the mission table's columns.
enum class MissionKind { Trees, Containers, OilTankers, WoodenBoxes, Houses, Robots, Animals, Count };

// One level of the mission table: its time, its kinds in brief/panel order and the target total.
struct CityLevelMission {
    int timeSeconds = 0;
    struct Need {
        MissionKind kind = MissionKind::Trees;
        int count = 0;
    };
    std::vector<Need> needs;  // in picture and row order
    int targetCount = 0;
};

class CityTaskScript : public engine::Component {
    ENGINE_COMPONENT(CityTaskScript)
public:
    static inline CityTaskScript* myScript = nullptr;
    static constexpr int kLevels = 15;

    int CurrentLevel = 0;
    int Count_Tanker = 0;
    int Count_Drones = 0;
    int Count_Soldier = 0;
    int Count_Robots = 0;
    int Count_Trees = 0;
    int Count_Containers = 0;
    int Count_OilTankers = 0;
    int Count_WoodenBox = 0;
    int Count_House = 0;
    int Count_Animals = 0;
    engine::Ref<engine::GameObject> TickObj_Tanker;
    engine::Ref<engine::GameObject> TickObj_Drone;
    engine::Ref<engine::GameObject> TickObj_Soldier;
    engine::Ref<engine::GameObject> TickObj_Robots;
    engine::Ref<engine::GameObject> TickObj_Trees;
    engine::Ref<engine::GameObject> TickObj_Containers;
    engine::Ref<engine::GameObject> TickObj_OilTankers;
    engine::Ref<engine::GameObject> TickObj_WoodenBox;
    engine::Ref<engine::GameObject> TickObj_House;
    engine::Ref<engine::GameObject> TickObj_Animals;
    int LevelTime = 0;
    int TargetCount = 0;
    int TargetCountDone = 0;
    // Set once AssignTask has run for this scene: until then every requirement reads 0, and the
    // first thing to touch the dinosaur (a car at the start) would count as all targets done.
    bool TasksAssigned = false;
    float min = 0.0f;
    float sec = 0.0f;
    std::vector<engine::Ref<engine::GameObject>> GenartorRadars;
    std::vector<engine::Ref<engine::GameObject>> BunkRadars;
    std::vector<engine::Ref<engine::GameObject>> FanRadars;
    std::vector<engine::Ref<engine::GameObject>> stagRadars;
    std::vector<engine::Ref<engine::GameObject>> SheepRadars;
    std::vector<engine::Ref<engine::GameObject>> ZebraRadars;
    std::vector<engine::Ref<engine::GameObject>> DinoRadars;
    std::vector<engine::Ref<engine::GameObject>> BearRadars;
    std::vector<engine::Ref<engine::GameObject>> CowRadars;

    // The mission table, level 1 first.
    static const std::array<CityLevelMission, kLevels>& Missions();
    // The brief's time line for a time limit.
    static std::string BriefTimeLine(int seconds);

    void TaskIn();
    void AssignTask();
    void EnableGenratorRadars();
    void EnableBunkRadars();
    void EnableFanRadars();
    void EnableStagRadars();
    void EnableSheepRadars();
    void EnableZebraRadars();
    void EnableDinoRadars();
    void EnableBearRadars();
    void EnableCowRadars();

    // Requirement field and tick row of a kind.
    int& RequiredOf(MissionKind kind);
    engine::Ref<engine::GameObject>& TickRowOf(MissionKind kind);

    void awake() override { myScript = this; }
    void start() override;
    void onDestroy() override {
        if (myScript == this) myScript = nullptr;
    }
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v);
};
