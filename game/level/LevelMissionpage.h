#pragma once
// The mission brief shown before play: the level's time line, the pictures of the kinds to
// destroy and the mission lines.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/level/CityTaskScript.h"

#include <vector>

class LevelMissionpage : public engine::Component {
    ENGINE_COMPONENT(LevelMissionpage)
public:
    static inline LevelMissionpage* mee = nullptr;
    // False while the brief is up, true once the player has pressed continue.
    static inline bool gameStarted = false;

    std::vector<engine::Sprite> MyLevelMissionSprite;  // the level's kind pictures, in order
    engine::Ref<engine::Text> MissionTime_txt;
    engine::Sprite Tree_image;
    engine::Sprite Animal_image;
    engine::Sprite Container_image;
    engine::Sprite OilTanker_image;
    engine::Sprite WoodenBox_image;
    engine::Sprite House_image;
    engine::Sprite Robot_image;
    int mi_ShownLevel = 0;  // the level whose mission lines the brief shows

    // The brief's picture of a kind.
    const engine::Sprite& PictureOf(MissionKind kind) const;
    // Copies and shows the level's mission lines.
    void TasksinLevel(int level);

    void awake() override { mee = this; }
    void onDestroy() override {
        if (mee == this) mee = nullptr;
    }
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v) { v.field("gameStarted", gameStarted); }
};
