/*
 * Builds the mission lines that the menu shows for the city and forest levels. City lines are
 * worded from the needs in CityTaskScript, so they follow any change to the missions there, while
 * forest lines are written out by hand. Both tables leave the pictures unset and are returned by
 * value, so the caller owns its copy.
 */
#include "game/frontend/Leveldata.h"

#include "game/level/CityTaskScript.h"

#include <fmt/format.h>

namespace {

// Animals and Count have no wording of their own and leave the switch for the rival dinosaur line,
// as does any kind without a case. A new kind needs its own case to avoid that text.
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
        // A level has room for four lines, so further needs are not listed, and slots without a
        // need stay empty. A need of Trees with count 5 becomes "Uproot 5 Trees".
        for (std::size_t k = 0; k < needs.size() && k < 4; ++k) {
            table[level].MissionData[k] = missionLine(needs[k].kind, needs[k].count);
        }
    }
    return table;
}

std::array<Leveldata, 10> forestMissionTable() {
    using Lines = std::array<std::string, 4>;
    // Index 0 is level 1, so level 3 is the row with three lines and one empty slot. Empty strings
    // must stay at the end of a row to keep the remaining lines in step with their slots.
    static const std::array<Lines, 10> lines{{
        {"Hunt 3 Stags", "", "", ""},
        {"Hunt 3 Stags", "Hunt 3 Zebras", "", ""},
        {"Hunt 5 Stags", "Hunt 2 Zebras", "Uproot 2 Trees", ""},
        {"Hunt 5 Stags", "Hunt 2 Zebras", "Uproot 2 Trees", "Hunt 2 Sheep"},
        {"Hunt 5 Stags", "Hunt 2 Zebras and 2 Sheep", "Uproot 2 Trees", "Beat 3 Parasaurolophus"},
        {"Beat 5 Ankylosaurus", "", "", ""},
        {"Beat 5 Ankylosaurus", "Beat 5 Stegosaurus", "", ""},
        {"Beat 5 Ankylosaurus", "Beat 5 Stegosaurus", "Beat 2 Apatosaurus", ""},
        {"Beat 5 Ankylosaurus", "Beat 5 Stegosaurus", "Beat 2 Apatosaurus", "Hunt 2 Bears"},
        {"Beat 5 Ankylosaurus", "Beat 5 Stegosaurus", "Beat 2 Apatosaurus", "Hunt 5 Cows"},
    }};
    std::array<Leveldata, 10> table{};
    for (std::size_t level = 0; level < table.size(); ++level) table[level].MissionData = lines[level];
    return table;
}
