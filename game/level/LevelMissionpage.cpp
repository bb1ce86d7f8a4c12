#include "game/level/LevelMissionpage.h"

const engine::Sprite& LevelMissionpage::PictureOf(MissionKind kind) const {
    switch (kind) {
        case MissionKind::Trees: return Tree_image;
        case MissionKind::Containers: return Container_image;
        case MissionKind::OilTankers: return OilTanker_image;
        case MissionKind::WoodenBoxes: return WoodenBox_image;
        case MissionKind::Houses: return House_image;
        case MissionKind::Robots: return Robot_image;
        case MissionKind::Animals:
        case MissionKind::Count: break;
    }
    return Animal_image;
}

void LevelMissionpage::TasksinLevel(int level) { mi_ShownLevel = level; }

void LevelMissionpage::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("MyLevelMissionSprite", MyLevelMissionSprite);
    v.field("MissionTime_txt", MissionTime_txt);
    v.field("mi_ShownLevel", mi_ShownLevel);
    v.operation("TasksinLevel", [this](double level) { TasksinLevel(static_cast<int>(level)); });
}
