#pragma once
// The start-up controller of the game scene: game mode, the mission panel and the HUD buttons
// outside the pause and end-of-level flow.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <vector>

class GamePlayScript : public engine::Component {
    ENGINE_COMPONENT(GamePlayScript)
public:
    static inline GamePlayScript* mee = nullptr;
    static inline bool IsZoomed = false;
    static inline bool dragBegin = false;

    engine::Ref<engine::GameObject> TaskObj;                     // carries the CityTaskScript
    std::vector<engine::Ref<engine::GameObject>> MissionsObj_ui;  // mission panel rows
    float gameMode = 0.0f;

    void awake() override { mee = this; }
    // Reads the game mode and starts the level: the mission is assigned (mission mode) or the
    // ten-minute rampage begins (arcade mode). Until the mission brief page exists, play starts
    // at once in both modes.
    void start() override;
    void onDestroy() override {
        if (mee == this) mee = nullptr;
    }
    void reflect(engine::FieldVisitor& v) override {
        Component::reflect(v);
        v.field("TaskObj", TaskObj);
        v.field("MissionsObj_ui", MissionsObj_ui);
        v.field("gameMode", gameMode);
    }
    static void reflectStatics(engine::FieldVisitor& v) {
        v.field("IsZoomed", IsZoomed);
        v.field("dragBegin", dragBegin);
    }
};
