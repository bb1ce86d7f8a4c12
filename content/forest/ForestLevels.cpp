/*
 * Turns the JSON level texts into layouts and layouts into objects in the scene. A level is parsed
 * the first time it is asked for and kept in a static cache, so later calls return the same layout
 * without parsing again. Parsing fills defaults first and overwrites them only with values that
 * pass their checks, so one bad entry costs only itself. Building then walks the layout and hands
 * each patch and placement to the prefab builders.
 */
#include "content/forest/ForestLevels.h"

#include "content/forest/ForestPrefabs.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace content {
namespace forestdata {
const std::vector<std::string_view>& levelTexts();
}  // namespace forestdata

namespace {

// Writes out only on success, so callers preset a default and may ignore the result when the field
// is optional. Strings, missing keys and magnitudes above 100000 all count as absent.
bool readNumber(const nlohmann::json& j, const char* key, float& out) {
    if (!j.is_object() || !j.contains(key) || !j[key].is_number()) return false;
    const double v = j[key].get<double>();
    if (!std::isfinite(v) || std::abs(v) > 1.0e5) return false;
    out = static_cast<float>(v);
    return true;
}

}  // namespace

ForestLevelLayout parseForestLevel(std::string_view json, const std::string& label) {
    ForestLevelLayout layout;
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // test catches.
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::logWarn("forest", "{}: not a JSON object; the level stays empty", label);
        return layout;
    }
    if (doc.contains("name") && doc["name"].is_string()) layout.name = doc["name"].get<std::string>();
    if (doc.contains("start") && doc["start"].is_object()) {
        const nlohmann::json& s = doc["start"];
        float x = 0.0f, z = 0.0f, yaw = -90.0f;
        // The position needs both x and z; with one missing the layout keeps its default start,
        // while yaw is still read on its own.
        if (readNumber(s, "x", x) && readNumber(s, "z", z)) layout.startPosition = {x, 0.0f, z};
        if (readNumber(s, "yaw", yaw)) layout.startYaw = yaw;
    }
    if (doc.contains("ground") && doc["ground"].is_array()) {
        for (const nlohmann::json& g : doc["ground"]) {
            ForestGroundPatch p;
            // The patch is flat, so z goes into center.y and depth d into size.y.
            if (!g.is_object() || !g.contains("kind") || !g["kind"].is_string() || !readNumber(g, "x", p.center.x) ||
                !readNumber(g, "z", p.center.y) || !readNumber(g, "w", p.size.x) || !readNumber(g, "d", p.size.y) ||
                p.size.x <= 0.0f || p.size.y <= 0.0f) {
                engine::logWarn("forest", "{}: skipping a ground patch without kind, x, z, w and d", label);
                continue;
            }
            p.kind = g["kind"].get<std::string>();
            readNumber(g, "yaw", p.yaw);
            layout.ground.push_back(p);
        }
    }
    if (doc.contains("placements") && doc["placements"].is_array()) {
        for (const nlohmann::json& e : doc["placements"]) {
            ForestPlacement p;
            float x = 0.0f, z = 0.0f;
            if (!e.is_object() || !e.contains("kind") || !e["kind"].is_string() || !readNumber(e, "x", x) ||
                !readNumber(e, "z", z)) {
                engine::logWarn("forest", "{}: skipping a placement without kind, x and z", label);
                continue;
            }
            p.kind = e["kind"].get<std::string>();
            // buildForestPrefab would make a bare object without parts for an unknown kind, so
            // such entries stop here.
            if (!isForestPrefab(p.kind)) {
                engine::logWarn("forest", "{}: skipping unknown kind \"{}\"", label, p.kind);
                continue;
            }
            p.position = {x, 0.0f, z};
            readNumber(e, "yaw", p.yaw);
            // readNumber has already stored the value when the range is tested, so a scale of 7
            // must be put back to 1 explicitly.
            if (readNumber(e, "scale", p.scale) && (p.scale < 0.2f || p.scale > 5.0f)) {
                engine::logWarn("forest", "{}: scale {} of a {} is not 0.2 to 5; using 1", label, p.scale, p.kind);
                p.scale = 1.0f;
            }
            layout.placements.push_back(p);
        }
    }
    return layout;
}

const ForestLevelLayout& forestLevelLayout(int level) {
    static std::array<ForestLevelLayout, kForestLevels> layouts;
    static std::array<bool, kForestLevels> read{};
    // Level 0 becomes 1 and level 12 becomes 10, so the index below stays within both arrays.
    const int n = std::clamp(level, 1, kForestLevels);
    const auto i = static_cast<std::size_t>(n - 1);
    if (!read[i]) {
        const auto& texts = forestdata::levelTexts();
        if (i < texts.size()) layouts[i] = parseForestLevel(texts[i], "forest" + std::to_string(n));
        // Set even when there is no text for the level, which then keeps its empty default layout.
        read[i] = true;
    }
    return layouts[i];
}

int countKind(const ForestLevelLayout& layout, const std::string& kind) {
    return static_cast<int>(std::count_if(layout.placements.begin(), layout.placements.end(),
                                          [&](const ForestPlacement& p) { return p.kind == kind; }));
}

void buildForestLevelContent(engine::GameObject& root, const ForestLevelLayout& layout) {
    for (const ForestGroundPatch& g : layout.ground) buildForestPatch(root, g);
    // Seeds follow placement order from 1, so reordering a level's placements changes the seeds
    // and the numbered object names.
    std::uint32_t seed = 1u;
    for (const ForestPlacement& p : layout.placements) buildForestPrefab(root, p, seed++);
}

}  // namespace content
