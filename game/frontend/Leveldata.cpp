#include "game/frontend/Leveldata.h"

#include "game/level/CityTaskScript.h"

#include <fmt/format.h>

namespace {

std::string missionLine(MissionKind kind, int count) {
    switch (kind) {
        case MissionKind::Trees:
            return fmt::format("Uproot {} Trees", count);
        case MissionKind::Containers:
            return fmt::format("Smash {} Containers", count);
        case MissionKind::OilTankers:
            return fmt::format("Blow up {} Oil Tankers", count);
        case MissionKind::WoodenBoxes:
            return fmt::format("Crush {} Wooden Boxes", count);
        case MissionKind::Houses:
            return fmt::format("Flatten {} Houses", count);
        case MissionKind::Robots:
            return fmt::format("Destroy {} Robots", count);
        case MissionKind::Animals:
        case MissionKind::Count:
            break;
    }
    return fmt::format("Defeat {} Rival Dinos", count);
}

}  // namespace

std::array<Leveldata, 15> cityMissionTable() {
    std::array<Leveldata, 15> table{};
    const auto& missions = CityTaskScript::Missions();
    for (std::size_t level = 0; level < table.size(); ++level) {
        const auto& needs = missions[level].needs;
        for (std::size_t k = 0; k < needs.size() && k < 4; ++k) {
            table[level].MissionData[k] = missionLine(needs[k].kind, needs[k].count);
        }
    }
    return table;
}
