#include "content/city/CityDetails.h"

#include "engine/render/MeshRenderer.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace content {
namespace {

struct DetailRule {
    float wholePixels;                 // the whole's radius on screen below which the details go
    std::set<std::string> parts;       // part (or parent group) names that are details
    std::set<std::string> standIns{};  // parts drawn instead of details once they go
};

// The limits put the switch where a detail is down to two or three pixels of the picture drawn
// (at the render scale), so it goes about when it would stop being told apart anyway. A second,
// larger limit swaps groups of parts for one merged mesh of their outer faces (mergedPart) where
// what it leaves out (caps inside other parts, rims and edges 0.1-0.2 m thick, a pole's sixteen
// sides for six) is under a pixel. A part takes the first rule that names it.
const std::map<std::string, std::vector<DetailRule>>& rules() {
    static const std::map<std::string, std::vector<DetailRule>> table = {
        {"Building_Apartment",
         {{16.0f, {"Door", "Awning", "WaterTank"}},
          {80.0f, {"Windows", "Ledge", "PaintPier"}, {"FarWindows", "FarLedges", "PaintFarPier"}}}},
        {"Building_Office",
         {{16.0f, {"RoofUnit", "Mast", "Beacon", "Lobby"}},
          {80.0f, {"Glass", "Mullions", "PaintMullion"}, {"FarGlass", "PaintFarMullion"}}}},
        {"Building_Shop", {{14.0f, {"PaintAwning", "SignText"}}}},
        {"Building_Crane", {{16.0f, {"Cable", "Hook", "CabinGlass", "Tower"}}}},
        {"House",
         {{12.0f, {"Chimney", "Door"}}, {64.0f, {"Window", "Sill"}, {"FarWindows", "FarSideWindows", "FarSills"}}}},
        {"Tree_Palm",
         {{12.0f, {"Coconut"}},
          {40.0f, {"Trunk", "Frond", "Tip"}, {"FarTrunk", "FarTrunkShade", "FarFronds", "FarFrondsLight"}}}},
        {"StreetLight", {{6.0f, {"Lamp", "Foot"}}, {48.0f, {"Pole", "Arm", "Head"}, {"FarPole"}}}},
        {"Fan", {{8.0f, {"Fin", "BladeTip", "Hub"}}, {40.0f, {"Blade", "Post", "Housing"}, {"FarBlades", "FarTower"}}}},
        {"Electric_Boxes", {{6.0f, {"Lid", "DoorSeam", "Sign", "Bolt", "Vent"}}}},
        {"People", {{4.0f, {"Eye", "Hand", "Shoe", "PaintHair"}}}},
        {"Vehicle",
         {{5.0f, {"Headlight", "TailLight", "Hub", "Bumper", "Windscreen"}}, {24.0f, {"Wheel"}, {"FarWheels"}}}},
        {"OilTanker", {{8.0f, {"Hub", "Hatch", "Headlight"}}, {32.0f, {"Wheel"}, {"FarWheels"}}}},
        {"Wall", {{48.0f, {"Brick"}, {"FarBricks"}}}},
        {"Tree_Big",
         {{48.0f,
           {"Trunk", "Branch", "PaintLeaf", "PaintLeafLight"},
           {"FarWood", "PaintFarLeaf", "PaintFarLeafLight"}}}},
        {"Bench", {{4.0f, {"Leg"}}}},
        {"Home_Container", {{48.0f, {"PaintRib", "Rim", "DoorBar"}, {"PaintFarRib", "FarRims", "FarDoorBars"}}}},
        {"wood", {{24.0f, {"Band"}, {"FarBands"}}}},
        {"Flowerbed", {{24.0f, {"Edge", "Soil", "Flower"}, {"FarEdge", "FarSoil", "FarFlowers"}}}},
        {"Bush", {{5.0f, {"Flower"}}, {12.0f, {"PaintLeaf", "PaintLeafLight"}, {"PaintFarLeaf", "PaintFarLeafLight"}}}},
    };
    return table;
}

void collectRenderers(engine::GameObject& o, std::vector<engine::MeshRenderer*>& out) {
    if (!o.activeSelf()) return;  // a hidden wreck is not part of the standing whole
    if (auto* mr = o.getComponent<engine::MeshRenderer>()) out.push_back(mr);
    for (std::size_t i = 0; i < o.childCount(); ++i) collectRenderers(*o.child(i), out);
}

bool isDetail(const engine::GameObject& o, const std::set<std::string>& names) {
    if (names.count(o.name())) return true;
    const engine::GameObject* parent = o.parent();
    return parent && names.count(parent->name());
}

// The rule naming `o` as a detail (standIn false) or a stand-in (true), or null.
const DetailRule* ruleOf(const std::vector<DetailRule>& tiers, const engine::GameObject& o, bool standIn) {
    for (const DetailRule& r : tiers) {
        if (isDetail(o, standIn ? r.standIns : r.parts)) return &r;
    }
    return nullptr;
}

}  // namespace

float cityDetailPixels(const std::string& name, const std::string& part) {
    auto it = rules().find(name);
    if (it == rules().end()) return 0.0f;
    for (const DetailRule& r : it->second) {
        if (r.parts.count(part) || r.standIns.count(part)) return r.wholePixels;
    }
    return 0.0f;
}

void markCityDetails(engine::GameObject& root, const std::string& name) {
    auto it = rules().find(name);
    if (it == rules().end()) return;
    std::vector<engine::MeshRenderer*> renderers;
    collectRenderers(root, renderers);
    if (renderers.empty()) return;
    glm::vec3 lo(std::numeric_limits<float>::max());
    glm::vec3 hi(-std::numeric_limits<float>::max());
    for (engine::MeshRenderer* mr : renderers) {
        const glm::vec3& c = mr->worldBoundsCenter();
        const glm::vec3& h = mr->worldBoundsHalfSize();
        lo = glm::min(lo, c - h);
        hi = glm::max(hi, c + h);
    }
    const float whole = 0.5f * glm::length(hi - lo);
    // One sphere around the whole for every part, twice as wide as the standing whole needs: it
    // still holds a person tipped over by its death clip, a fan's turning blades, a swaying crown.
    const glm::vec3 centre = 0.5f * (lo + hi);
    float reach = 0.0f;
    for (engine::MeshRenderer* mr : renderers) {
        reach = std::max(reach, glm::distance(mr->worldBoundsCenter(), centre) + mr->worldBoundsRadius());
    }
    const engine::Transform& rootPose = root.transform();
    const glm::vec3 rootScale = rootPose.lossyScale();
    const float rootUnits = std::max({std::abs(rootScale.x), std::abs(rootScale.y), std::abs(rootScale.z), 1e-6f});
    const glm::vec3 localCentre = rootPose.inverseTransformPoint(centre);
    for (engine::MeshRenderer* mr : renderers) {
        int levelsUp = 0;
        for (const engine::Transform* t = &mr->transform(); t && t != &rootPose; t = t->parent()) ++levelsUp;
        if (levelsUp > 0) mr->setWhole(levelsUp, root.name(), localCentre, 2.0f * reach / rootUnits);
    }
    for (engine::MeshRenderer* mr : renderers) {
        const float own = mr->worldBoundsRadius();
        if (own <= 0.0f) continue;
        if (const DetailRule* r = ruleOf(it->second, mr->gameObject(), false)) {
            mr->setDetailOf(whole / own, r->wholePixels);
        } else if (const DetailRule* s = ruleOf(it->second, mr->gameObject(), true)) {
            mr->setStandInOf(whole / own, s->wholePixels);
        }
    }
}

}  // namespace content
