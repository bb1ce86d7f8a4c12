/*
 * Turns the JSON text of a city level into a checked layout and builds the level's objects from
 * it. Parsing goes through one reader per top-level entry; a bad entry is logged or replaced by a
 * default, so a typo costs one object and not the level. Parsed layouts stay in a static table
 * with one slot per level, and a lighter path reads only the start pose while a slot is still
 * empty. Building is cut into pieces with estimated costs, which must run in order on the same
 * root because the first one prepares what the ground pieces share. The template function joins
 * both halves by registering a builder that fetches the cached layout.
 */
#include "content/city/CityLevels.h"

#include "content/Layers.h"
#include "content/city/CityEnvironment.h"
#include "content/city/CityParts.h"
#include "content/city/CityPopulation.h"
#include "content/city/CityPrefabs.h"
#include "content/enemies/EnemyPrefabs.h"
#include "content/enemies/VehiclePrefabs.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/MeshRenderer.h"
#include "game/enemies/CreatEnemy.h"
#include "game/enemies/JeepController.h"
#include "game/level/LevelInfo.h"
#include "game/world/WaypointMover.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>

namespace content::citydata {
// The level files in order (generated at build time from content/city/levels/*.json).
const std::vector<std::string_view>& levelTexts();
}  // namespace content::citydata

namespace content {
namespace {

using engine::GameObject;
using engine::Mesh;
using glm::vec3;
using nlohmann::json;
namespace c = city::colors;

// How far outside the city edge a placement may stand before it is refused (metres).
constexpr float kBoundsSlack = 5.0f;
// How many entries of each list a level may have; the built-in levels use a fifth of each at most.
// Entries past these are left out with a warning, like any other bad entry.
constexpr std::size_t kMaxPlacements = 5000;
constexpr std::size_t kMaxGroundPatches = 500;
constexpr std::size_t kMaxRoutes = 100;
// Unlike the list limits above, this one does not cut: a route with 65 points is dropped as a
// whole, since a shortened route would lead the car somewhere else.
constexpr std::size_t kMaxRoutePoints = 64;
constexpr std::size_t kMaxEnemySpawns = 64;
constexpr std::size_t kMaxSpawners = 200;
constexpr float kMaxRouteSpeed = 50.0f;  // metres per second
constexpr int kMaxVariant = 64;          // colour schemes are numbered from 0; -1 keeps the template's

// How many entries of a list are read; a warning names the cut when there are more.
std::size_t readCount(const json& list, std::size_t most, const char* what, const std::string& label) {
    // Callers loop up to the returned count and index the list directly, so the result must not
    // exceed the list's size. With 5200 placements and a limit of 5000 this logs once and returns
    // 5000; the last 200 are not looked at.
    if (list.size() <= most) return list.size();
    engine::logWarn("level", "{}: {} {}, reading the first {}", label, list.size(), what, most);
    return most;
}

// A number from the document that is finite as a float (JSON's 1e400 reads as infinity).
std::optional<float> readFloat(const json& j) {
    if (!j.is_number()) return std::nullopt;
    const double d = j.get<double>();
    // The limit is far below the largest float (about 3.4e38), so the cast below cannot overflow.
    // A value such as 1e35 is refused too, although a float could hold it.
    if (!std::isfinite(d) || std::abs(d) > 1.0e30) return std::nullopt;
    return static_cast<float>(d);
}

// Accepts exactly three numbers, whole or fractional. Callers pass a null value when the key is
// missing, which fails the array test here, so a missing and a malformed vector end the same way.
// The finite test comes after the conversion to float because a number can be finite as a double
// and still not fit.
std::optional<vec3> readVec3(const json& j) {
    if (!j.is_array() || j.size() != 3) return std::nullopt;
    vec3 v(0.0f);
    for (int i = 0; i < 3; ++i) {
        if (!j[static_cast<std::size_t>(i)].is_number()) return std::nullopt;
        v[i] = j[static_cast<std::size_t>(i)].get<float>();
        if (!std::isfinite(v[i])) return std::nullopt;
    }
    return v;
}

// The two-number form used for the ground plan: x of the result is world x and y is world z. As
// with the three-number form, null and wrong lengths give an empty result.
std::optional<glm::vec2> readVec2(const json& j) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return std::nullopt;
    const glm::vec2 v(j[0].get<float>(), j[1].get<float>());
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return std::nullopt;
    return v;
}

// Tests x and z only, edges included, so height is free. With a half size of 300 and a slack of 5,
// x = 305 passes and x = 305.1 does not.
bool insideCity(const vec3& p) {
    const float edge = kCityHalfSize + kBoundsSlack;
    return std::abs(p.x) <= edge && std::abs(p.z) <= edge;
}

// The answer depends on what is registered at the moment of the call, so ensurePrefabs must have
// run before placements are read; otherwise good names could be refused.
bool knownPrefab(const std::string& name) { return isCityPrefab(name) || engine::Resources::has(name); }

// Hands the SAX events of a layout document's top-level "start" value to a DOM builder and stops
// the parse once that value is complete: the rest of the document (nearly all of it) is never
// read.
class StartValueReader final : public nlohmann::json_sax<json> {
public:
    json value;          // the "start" value, or null when the document has none
    bool found = false;  // the value was read in full

    bool null() override {
        return scalar([](Dom& d) { return d.null(); });
    }
    bool boolean(bool v) override {
        return scalar([v](Dom& d) { return d.boolean(v); });
    }
    bool number_integer(number_integer_t v) override {
        return scalar([v](Dom& d) { return d.number_integer(v); });
    }
    bool number_unsigned(number_unsigned_t v) override {
        return scalar([v](Dom& d) { return d.number_unsigned(v); });
    }
    bool number_float(number_float_t v, const string_t& s) override {
        return scalar([&](Dom& d) { return d.number_float(v, s); });
    }
    bool string(string_t& v) override {
        return scalar([&](Dom& d) { return d.string(v); });
    }
    bool binary(binary_t& v) override {
        return scalar([&](Dom& d) { return d.binary(v); });
    }
    bool start_object(std::size_t n) override {
        return open([n](Dom& d) { return d.start_object(n); });
    }
    bool end_object() override {
        return close([](Dom& d) { return d.end_object(); });
    }
    bool start_array(std::size_t n) override {
        return open([n](Dom& d) { return d.start_array(n); });
    }
    bool end_array() override {
        return close([](Dom& d) { return d.end_array(); });
    }
    // Once the builder exists, keys belong to the start's value and go to it. Before that, only a
    // key directly in the root object counts (depth 1): a "start" key inside a placement sits at
    // depth 3 and is passed over. Assigning the flag on each outer key also clears it for the
    // others.
    bool key(string_t& k) override {
        if (m_dom) return m_dom->key(k);
        m_next = m_depth == 1 && k == "start";
        return true;
    }
    // Returning false ends the parse with found still false, so a half-built value is not used by
    // the caller.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    using Dom = nlohmann::detail::json_sax_dom_parser<json>;
    template <class F>
    bool scalar(F&& f) {
        // Values outside the start are dropped by returning true, which lets the parse go on. If
        // the start itself is a plain value, for example 5, the builder takes it and the parse
        // ends at once with nesting 0; readStart then rejects it because it is not an object.
        if (!m_dom && !begin()) return true;
        f(*m_dom);
        return finishIfDone();
    }
    template <class F>
    bool open(F&& f) {
        // Containers outside the start are only counted, which is how key() can tell the root's
        // keys from nested ones. The container that opens the start's value is not added to
        // m_depth but to m_inner, so its closing bracket brings m_inner back to 0.
        if (!m_dom && !begin()) {
            ++m_depth;
            return true;
        }
        ++m_inner;
        return f(*m_dom);
    }
    template <class F>
    bool close(F&& f) {
        if (!m_dom) {
            --m_depth;
            return true;
        }
        // Lowered before the completion test, so the bracket that closes the start's value is the
        // one that stops the parse. For {"position": [1, 2, 3], "yaw": 90} m_inner goes 1, 2, 1,
        // stays 1 over the yaw, and reaches 0 at the last brace.
        --m_inner;
        f(*m_dom);
        return finishIfDone();
    }
    // The next value is the start's: a builder takes it.
    bool begin() {
        if (!m_next) return false;
        m_next = false;
        // The builder writes through a reference into value, so this reader has to stay where it
        // is while parsing. The false argument makes the builder report errors by its return
        // values instead of by exceptions.
        m_dom = std::make_unique<Dom>(value, false);
        return true;
    }
    // false stops the parse: the start's value is complete.
    bool finishIfDone() {
        // A positive count means a container of the start's value is still open, so more events
        // are needed. Zero is reached after the outermost bracket, or straight away for a plain
        // value.
        if (m_inner > 0) return true;
        found = true;
        return false;
    }
    std::unique_ptr<Dom> m_dom;
    int m_depth = 0;  // nesting of the document outside the start's value
    int m_inner = 0;  // nesting inside it
    // Set between the "start" key and its value; begin() consumes it, so only the one value after
    // the key opens a builder.
    bool m_next = false;
};

// Position and yaw fall back separately: a bad yaw keeps a good position and the other way round.
// The fallbacks are whatever the layout already holds, so this must be given a fresh layout.
void readStart(const json& doc, CityLevelLayout& out, const std::string& label) {
    const auto start = doc.find("start");
    if (start == doc.end() || !start->is_object()) {
        engine::logWarn("level", "{}: no \"start\" object; the dinosaur starts at the centre facing north", label);
        return;
    }
    if (auto p = readVec3(start->value("position", json()))) {
        out.startPosition = *p;
    } else {
        engine::logWarn("level", "{}: start position is not three numbers; using the centre", label);
    }
    const auto yaw = start->find("yaw");
    if (const auto value = yaw != start->end() ? readFloat(*yaw) : std::nullopt) {
        out.startYaw = *value;
    } else {
        engine::logWarn("level", "{}: start yaw missing or not a number; facing north (-90)", label);
    }
}

// A missing prefab name, an unknown prefab or a position that is bad or outside the city drops the
// entry. Yaw, scale and variant are optional: when absent they keep their defaults silently, and
// when wrong they keep them with a warning. The accepted entries stay in file order, which is also
// the order they are built in.
void readPlacements(const json& doc, CityLevelLayout& out, const std::string& label) {
    const auto list = doc.find("placements");
    if (list == doc.end() || !list->is_array()) {
        engine::logWarn("level", "{}: no \"placements\" list; the level is empty", label);
        return;
    }
    const std::size_t count = readCount(*list, kMaxPlacements, "placements", label);
    out.placements.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const json& e = (*list)[i];
        if (!e.is_object()) {
            engine::logWarn("level", "{}: placement {} is not an object, skipped", label, i);
            continue;
        }
        CityPlacement p;
        const auto prefab = e.find("prefab");
        if (prefab == e.end() || !prefab->is_string()) {
            engine::logWarn("level", "{}: placement {} has no prefab name, skipped", label, i);
            continue;
        }
        p.prefab = prefab->get<std::string>();
        if (!knownPrefab(p.prefab)) {
            engine::logWarn("level", "{}: placement {} names unknown prefab \"{}\", skipped", label, i, p.prefab);
            continue;
        }
        const auto pos = readVec3(e.value("position", json()));
        if (!pos) {
            engine::logWarn("level", "{}: placement {} ({}) has no position of three numbers, skipped", label, i,
                            p.prefab);
            continue;
        }
        if (!insideCity(*pos)) {
            engine::logWarn("level", "{}: placement {} ({}) at ({}, {}) lies outside the city, skipped", label, i,
                            p.prefab, pos->x, pos->z);
            continue;
        }
        p.position = *pos;
        if (const auto yaw = e.find("yaw"); yaw != e.end()) {
            if (const auto value = readFloat(*yaw)) {
                p.yaw = *value;
            } else {
                engine::logWarn("level", "{}: placement {} ({}) yaw is not a number, using 0", label, i, p.prefab);
            }
        }
        if (const auto scale = e.find("scale"); scale != e.end()) {
            // Both ends are excluded, so 0.05 and 20 are refused. The upper limit also stops a
            // number that becomes infinity as a float.
            if (scale->is_number() && scale->get<float>() > 0.05f && scale->get<float>() < 20.0f) {
                p.scale = scale->get<float>();
            } else {
                engine::logWarn("level", "{}: placement {} ({}) scale must be a number in (0.05, 20), using 1", label,
                                i, p.prefab);
            }
        }
        if (const auto variant = e.find("variant"); variant != e.end()) {
            // The range is tested on the 64-bit value before narrowing to int; narrowing first
            // could turn 4294967297 into 1 and let it pass. A number written as 3.0 is not an
            // integer to the parser and is refused.
            const bool ok = variant->is_number_integer() && variant->get<long long>() >= -1 &&
                            variant->get<long long>() <= kMaxVariant;
            if (ok) {
                p.variant = static_cast<int>(variant->get<long long>());
            } else {
                engine::logWarn("level", "{}: placement {} ({}) variant must be an integer from -1 to {}, using -1",
                                label, i, p.prefab, kMaxVariant);
            }
        }
        out.placements.push_back(std::move(p));
    }
}

void readGround(const json& doc, CityLevelLayout& out, const std::string& label) {
    const auto list = doc.find("ground");
    if (list == doc.end()) return;
    if (!list->is_array()) {
        engine::logWarn("level", "{}: \"ground\" is not a list, ignored", label);
        return;
    }
    // A patch spans at most the city and its edge; anything larger (1e38) is a typo, and would
    // have its markings laid out for ever.
    const float widest = 2.0f * (kCityHalfSize + kBoundsSlack);
    const std::size_t count = readCount(*list, kMaxGroundPatches, "ground patches", label);
    for (std::size_t i = 0; i < count; ++i) {
        const json& e = (*list)[i];
        const auto center = e.is_object() ? readVec2(e.value("center", json())) : std::nullopt;
        const auto size = e.is_object() ? readVec2(e.value("size", json())) : std::nullopt;
        // The position test covers the patch's centre only, so a patch near the edge may reach
        // past it. The optionals are tested before they are read, and that order must stay. The
        // kind is only required to be a string here; an unknown one is reported by buildPatch when
        // the level is built.
        if (!e.is_object() || !e.contains("kind") || !e["kind"].is_string() || !center || !size || size->x <= 0.0f ||
            size->y <= 0.0f || size->x > widest || size->y > widest || !insideCity({center->x, 0.0f, center->y})) {
            engine::logWarn("level",
                            "{}: ground patch {} needs kind, center [x, z] inside the city and a size from 0 to {} m, "
                            "skipped",
                            label, i, widest);
            continue;
        }
        out.ground.push_back({e["kind"].get<std::string>(), *center, *size});
    }
}

void readRoutes(const json& doc, CityLevelLayout& out, const std::string& label) {
    const auto list = doc.find("routes");
    if (list == doc.end()) return;
    if (!list->is_array()) {
        engine::logWarn("level", "{}: \"routes\" is not a list, ignored", label);
        return;
    }
    const std::size_t count = readCount(*list, kMaxRoutes, "routes", label);
    for (std::size_t i = 0; i < count; ++i) {
        const json& e = (*list)[i];
        CityRoute r;
        // Two points are the least a route can have because the builder takes the car's heading
        // from the first two. One bad point refuses the whole route rather than joining its
        // neighbours by a straight line the level file did not ask for.
        bool ok = e.is_object() && e.contains("points") && e["points"].is_array() && e["points"].size() >= 2 &&
                  e["points"].size() <= kMaxRoutePoints;
        if (ok) {
            for (const json& pt : e["points"]) {
                const auto p = readVec3(pt);
                if (!p || !insideCity(*p)) {
                    ok = false;
                    break;
                }
                r.points.push_back(*p);
            }
        }
        if (!ok) {
            engine::logWarn("level", "{}: route {} needs 2 to {} points [x, y, z] inside the city, skipped", label, i,
                            kMaxRoutePoints);
            continue;
        }
        if (e.contains("speed")) {
            const auto speed = readFloat(e["speed"]);
            if (speed && *speed > 0.0f && *speed <= kMaxRouteSpeed) {
                r.speed = *speed;
            } else {
                engine::logWarn("level", "{}: route {} speed must be a number in (0, {}] m/s, using {}", label, i,
                                kMaxRouteSpeed, r.speed);
            }
        }
        // A wrong variant is passed over without a warning, and -1 is not accepted here as it is
        // for placements.
        if (e.contains("variant") && e["variant"].is_number_integer() && e["variant"].get<long long>() >= 0 &&
            e["variant"].get<long long>() <= kMaxVariant) {
            r.variant = static_cast<int>(e["variant"].get<long long>());
        }
        out.routes.push_back(std::move(r));
    }
}

void readSpawns(const json& doc, CityLevelLayout& out, const std::string& label) {
    const auto list = doc.find("enemySpawns");
    if (list == doc.end()) return;
    if (!list->is_array()) {
        engine::logWarn("level", "{}: \"enemySpawns\" is not a list, ignored", label);
        return;
    }
    const std::size_t count = readCount(*list, kMaxEnemySpawns, "enemy spawns", label);
    for (std::size_t i = 0; i < count; ++i) {
        const auto p = readVec3((*list)[i]);
        // These points are held to the arena's inner rectangle, edges included, and not to the
        // city: z runs from 330 to 510, while the city test ends at 305. So [0, 0, 340] is kept
        // and [0, 0, 300] is skipped.
        if (!p || p->x < kArenaMinX || p->x > kArenaMaxX || p->z < kArenaMinZ || p->z > kArenaMaxZ) {
            engine::logWarn("level", "{}: enemy spawn {} is not a point [x, y, z] inside the arena, skipped", label, i);
            continue;
        }
        out.enemySpawns.push_back(*p);
    }
}

// The spawner kinds by the names the level files use (CreatEnemy's kinds; Animal spawners are the
// arena's "enemySpawns").
std::optional<CreatEnemy::e_ObjType> spawnerKind(const std::string& name) {
    using K = CreatEnemy::e_ObjType;
    // Names are compared exactly, case included. A kind missing from this table is refused by
    // readSpawners, so a new kind needs a row here before level files can use it.
    static const std::array<std::pair<const char*, K>, 6> kinds = {{{"Soldier", K::Soldier},
                                                                    {"Tanker", K::Tanker},
                                                                    {"RocketLauncher", K::RocketLauncher},
                                                                    {"Drone", K::Drone},
                                                                    {"Robot", K::Robot},
                                                                    {"AttackDino", K::AttackDino}}};
    for (const auto& [n, k] : kinds) {
        if (name == n) return k;
    }
    return std::nullopt;
}

void readSpawners(const json& doc, CityLevelLayout& out, const std::string& label) {
    const auto list = doc.find("spawners");
    if (list == doc.end()) return;
    if (!list->is_array()) {
        engine::logWarn("level", "{}: \"spawners\" is not a list, ignored", label);
        return;
    }
    const std::size_t count = readCount(*list, kMaxSpawners, "spawners", label);
    for (std::size_t i = 0; i < count; ++i) {
        const json& e = (*list)[i];
        const std::string kindName = e.is_object() ? e.value("kind", std::string()) : std::string();
        const auto kind = spawnerKind(kindName);
        const auto p = e.is_object() ? readVec3(e.value("position", json())) : std::nullopt;
        if (!kind || !p || !insideCity(*p)) {
            engine::logWarn("level",
                            "{}: spawner {} needs a known \"kind\" (got \"{}\") and a position in the city, skipped",
                            label, i, kindName);
            continue;
        }
        CitySpawner s;
        s.kind = *kind;
        s.position = *p;
        const auto yaw = e.find("yaw");
        // The yaw is optional, and a value that is not a usable number becomes 0 without a
        // warning.
        if (yaw != e.end()) s.yaw = readFloat(*yaw).value_or(0.0f);
        out.spawners.push_back(s);
    }
}

// When the entry is absent or bad the spot stays empty instead of being filled with the start
// here; the replacement is chosen when the level is built.
void readMeetingSpot(const json& doc, CityLevelLayout& out, const std::string& label) {
    const auto meeting = doc.find("meetingSpot");
    if (meeting == doc.end()) return;
    const auto spot = readVec3(*meeting);
    if (spot && insideCity(*spot)) {
        out.meetingSpot = *spot;
    } else {
        engine::logWarn("level",
                        "{}: \"meetingSpot\" is not a point [x, y, z] in the city; the jeeps meet at the start", label);
    }
}

// ---- Looks of the ground patches ----

// A flat patch of the ground: drawn after what stands on it, the highest patch first, so the grass
// and the patches under it are not shaded where it covers them. Only its top is drawn: the sides
// are 4 cm high and lie under the neighbouring patches.
GameObject* slab(GameObject& parent, const char* name, const glm::vec2& center, const glm::vec2& size, float top,
                 const vec3& color) {
    // The part is placed by its centre, so half the thickness is taken off the wanted top: a top
    // of 0.16 puts the centre at 0.14. Callers give overlapping patches different tops, and that
    // height alone decides which covers which.
    const float thickness = 0.04f;
    GameObject* o = city::part(parent, name, Mesh::boxTop(), {center.x, top - thickness * 0.5f, center.y},
                               {size.x, thickness, size.y}, color);
    o->getComponent<engine::MeshRenderer>()->material().groundLayer = true;
    return o;
}

// A ground rectangle seen from above, with x0 below x1 and z0 below z1. Points on the border count
// as outside, so a lane mark centred exactly on another road's edge is still drawn.
struct Rect {
    float x0, z0, x1, z1;
    bool contains(float x, float z) const { return x > x0 && x < x1 && z > z0 && z < z1; }
};

void buildRoad(GameObject& streets, const CityGroundPatch& g, const std::vector<Rect>& roads) {
    // The size is given in world axes, so which side is the width depends on the direction: a
    // north-south road of size (12, 200) is 12 wide and 200 long, and an east-west one of the same
    // size is 200 wide. Any kind other than "road_ns" is treated as east-west, so the caller must
    // pass roads only.
    const bool northSouth = g.kind == "road_ns";
    const float width = northSouth ? g.size.x : g.size.y;
    const float length = northSouth ? g.size.y : g.size.x;
    slab(streets, "Road", g.center, g.size, 0.16f, c::kAsphalt);
    // Pavements along both sides; lower than the asphalt so crossing roads cover them.
    for (float side : {-1.0f, 1.0f}) {
        // The pavement is 4 m wide and starts at the asphalt's edge. For a 12 m road its centre is
        // 6 + 2 = 8 m out, covering 6 to 10 m; the kerb's centre is 6.25 m out, covering 6 to 6.5
        // m, and lies 2 cm above the pavement's inner strip.
        const float off = side * (width * 0.5f + 2.0f);
        const glm::vec2 center = northSouth ? g.center + glm::vec2(off, 0.0f) : g.center + glm::vec2(0.0f, off);
        const glm::vec2 size = northSouth ? glm::vec2(4.0f, length) : glm::vec2(length, 4.0f);
        slab(streets, "Pavement", center, size, 0.12f, c::kPavement);
        const float kerbOff = side * (width * 0.5f + 0.25f);
        const glm::vec2 kc = northSouth ? g.center + glm::vec2(kerbOff, 0.0f) : g.center + glm::vec2(0.0f, kerbOff);
        const glm::vec2 ks = northSouth ? glm::vec2(0.5f, length) : glm::vec2(length, 0.5f);
        slab(streets, "Kerb", kc, ks, 0.14f, vec3(0.86f, 0.85f, 0.82f));
    }
    // Dashed centre line, left out where another road crosses.
    const float step = 14.0f;
    // Starts half a step in, so the dashes keep clear of the road's ends. A 200 m road gets 14 of
    // them, from t = -93 to t = 89; the next would be at 103, past the end.
    for (float t = -length * 0.5f + step * 0.5f; t < length * 0.5f; t += step) {
        const float x = northSouth ? g.center.x : g.center.x + t;
        const float z = northSouth ? g.center.y + t : g.center.y;
        bool crossing = false;
        for (const Rect& r : roads) {
            // The list includes the road being built, which contains its own dashes, so without
            // this test no dash would be drawn. A road counts as the same one if its centre line
            // agrees to 1 cm and it is at least as long. A crossing road with the same centre
            // fails the length test, since its extent in this direction is only its width.
            const bool own = northSouth
                                 ? std::abs((r.x0 + r.x1) * 0.5f - g.center.x) < 0.01f && r.z1 - r.z0 >= length - 0.01f
                                 : std::abs((r.z0 + r.z1) * 0.5f - g.center.y) < 0.01f && r.x1 - r.x0 >= length - 0.01f;
            if (!own && r.contains(x, z)) {
                crossing = true;
                break;
            }
        }
        if (crossing) continue;
        const glm::vec2 size = northSouth ? glm::vec2(0.5f, 5.0f) : glm::vec2(5.0f, 0.5f);
        // A dash thinner than a pixel at a grazing angle long before it is small: gone beyond ~125 m
        // (6 pixels of radius at the automatic render scale) rather than drawn as a few specks.
        slab(streets, "LaneMark", {x, z}, size, 0.19f, c::kLaneMark)
            ->getComponent<engine::MeshRenderer>()
            ->setDetailOf(1.0f, 6.0f);
    }
}

// The tops form a ladder: block surfaces at 0.05, their markings at 0.08, paths at 0.09, and
// pavement, kerb, asphalt and lane marks from 0.12 to 0.19. A new kind should take a height that
// fits this ladder, or it will cover, or be covered by, the wrong neighbour.
void buildPatch(GameObject& streets, const CityGroundPatch& g, const std::vector<Rect>& roads) {
    if (g.kind == "road_ns" || g.kind == "road_ew") {
        buildRoad(streets, g, roads);
    } else if (g.kind == "lawn") {
        slab(streets, "Lawn", g.center, g.size, 0.05f, vec3(0.47f, 0.75f, 0.33f));
    } else if (g.kind == "park") {
        slab(streets, "ParkLawn", g.center, g.size, 0.05f, vec3(0.36f, 0.68f, 0.28f));
    } else if (g.kind == "path") {
        slab(streets, "Path", g.center, g.size, 0.09f, vec3(0.88f, 0.80f, 0.62f));
    } else if (g.kind == "plaza") {
        // This slab shows only as the border: the lighter inlay above it is 6 m smaller in both
        // directions, which leaves 3 m on each side.
        slab(streets, "Plaza", g.center, g.size, 0.05f, vec3(0.82f, 0.78f, 0.72f));
        // Paving pattern: a darker border.
        slab(streets, "PlazaInlay", g.center, g.size - glm::vec2(6.0f), 0.08f, vec3(0.88f, 0.84f, 0.76f));
    } else if (g.kind == "dock") {
        slab(streets, "Dock", g.center, g.size, 0.05f, c::kConcrete);
        // The two lines run along x, centred 1 m inside the dock's edges in z. On a dock 40 m deep
        // they lie 19 m either side of the centre.
        slab(streets, "DockLine", g.center + glm::vec2(0.0f, g.size.y * 0.5f - 1.0f), {g.size.x, 0.6f}, 0.08f,
             {0.95f, 0.80f, 0.15f});
        slab(streets, "DockLine", g.center - glm::vec2(0.0f, g.size.y * 0.5f - 1.0f), {g.size.x, 0.6f}, 0.08f,
             {0.95f, 0.80f, 0.15f});
    } else if (g.kind == "lot") {
        slab(streets, "Lot", g.center, g.size, 0.05f, vec3(0.40f, 0.40f, 0.42f));
        // Lines stand 7 m apart and start half a bay in: a 28 m wide lot gets four, at -10.5,
        // -3.5, 3.5 and 10.5. They are 14 m long and centred 10 m in from the low-z edge, so they
        // cover 3 to 17 m from it.
        for (float x = -g.size.x * 0.5f + 3.5f; x < g.size.x * 0.5f; x += 7.0f) {
            slab(streets, "BayLine", g.center + glm::vec2(x, -g.size.y * 0.5f + 10.0f), {0.3f, 14.0f}, 0.08f,
                 vec3(0.95f));
        }
    } else if (g.kind == "pond") {
        // The rim is a full slab 1 m wider on each side. The water's top is 3 cm higher, so it
        // hides the middle and leaves a stone ring.
        slab(streets, "PondRim", g.center, g.size + glm::vec2(2.0f), 0.1f, c::kStone);
        slab(streets, "Pond", g.center, g.size, 0.13f, c::kWater);
    } else if (g.kind == "fountain") {
        // The shorter side sets both horizontal scales, so the basin stays round on a patch that
        // is not square.
        const float d = std::min(g.size.x, g.size.y);
        city::part(streets, "FountainRim", Mesh::cylinder(), {g.center.x, 0.5f, g.center.y}, {d, 0.5f, d}, c::kStone);
        city::part(streets, "FountainWater", Mesh::cylinder(), {g.center.x, 0.55f, g.center.y},
                   {d - 1.2f, 0.5f, d - 1.2f}, vec3(0.35f, 0.70f, 0.92f));
        city::part(streets, "FountainColumn", Mesh::cylinder(), {g.center.x, 2.0f, g.center.y}, {1.2f, 2.0f, 1.2f},
                   c::kStone);
        city::part(streets, "FountainBowl", Mesh::sphere(), {g.center.x, 3.8f, g.center.y}, {4.0f, 1.0f, 4.0f},
                   c::kStone);
        city::glowPart(streets, "FountainJet", Mesh::sphere(), {g.center.x, 4.8f, g.center.y}, {1.0f, 2.0f, 1.0f},
                       vec3(0.75f, 0.90f, 1.0f));
    } else {
        engine::logWarn("level", "unknown ground kind \"{}\", patch left out", g.kind);
    }
}

// Can be called again and again: the city prefabs are registered only if at least one smashable
// name is still missing, and one registration covers them all, hence the early return. It runs
// before parsing and again in the first build piece, so a layout filled by other means also finds
// its templates.
void ensurePrefabs() {
    ensureVehiclePrefabs();
    for (const std::string& name : citySmashableNames()) {
        if (!engine::Resources::has(name)) {
            registerCityPrefabs();
            return;
        }
    }
}

}  // namespace

// Does not fail: text that cannot be used gives a layout with its default values and a warning.
// The label is only used to name the level in the log.
CityLevelLayout parseCityLevel(std::string_view text, const std::string& label) {
    CityLevelLayout out;
    // The last argument turns exceptions off, so invalid text comes back as a discarded value,
    // which has to be tested before anything else is read from it.
    const json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        engine::logWarn("level", "{}: not valid JSON; using an empty layout", label);
        return out;
    }
    if (!doc.is_object()) {
        engine::logWarn("level", "{}: the document must be an object; using an empty layout", label);
        return out;
    }
    if (doc.contains("name") && doc["name"].is_string()) out.name = doc["name"].get<std::string>();
    if (doc.contains("theme") && doc["theme"].is_string()) out.theme = doc["theme"].get<std::string>();
    // Prefab names are checked against the registered templates.
    ensurePrefabs();
    readStart(doc, out, label);
    readPlacements(doc, out, label);
    readGround(doc, out, label);
    readRoutes(doc, out, label);
    readSpawns(doc, out, label);
    readSpawners(doc, out, label);
    readMeetingSpot(doc, out, label);
    return out;
}

// Wraps the start's value in a small document of its own and hands it to the same readStart as the
// full parse, so defaults and warnings are shared. No prefab has to be registered for this, which
// lets it run before the level's content is needed.
CityLevelStart readCityLevelStart(std::string_view text, const std::string& label) {
    StartValueReader reader;
    json::sax_parse(text.begin(), text.end(), &reader);  // false once it stops after the start
    json doc = json::object();
    if (reader.found) doc["start"] = std::move(reader.value);
    CityLevelLayout out;
    readStart(doc, out, label);
    return {out.startPosition, out.startYaw};
}

namespace {
// One slot per level at index level - 1, empty until that level is first parsed. Being static, the
// slots stay at the same address for the rest of the program, which is what lets cityLevelLayout
// return references into them.
std::array<std::optional<CityLevelLayout>, kCityLevels>& layoutSlots() {
    static std::array<std::optional<CityLevelLayout>, kCityLevels> layouts;
    return layouts;
}
}  // namespace

CityLevelStart cityLevelStart(int level) {
    const int n = std::clamp(level, 1, kCityLevels);
    // A layout that is already parsed saves reading the text again. Without one, only the start is
    // read and the slot is left empty, so this call does not take the place of the full parse.
    if (const auto& slot = layoutSlots()[static_cast<std::size_t>(n - 1)]) return {slot->startPosition, slot->startYaw};
    const auto& texts = citydata::levelTexts();
    if (static_cast<std::size_t>(n) > texts.size()) return {};
    return readCityLevelStart(texts[static_cast<std::size_t>(n - 1)], fmt::format("city{:02}", n));
}

// Parses a level on first use and returns the stored layout afterwards, so its warnings appear
// once. Levels out of range are clamped: 0 gives level 1. If there is no text for the level, an
// empty layout is stored as well, and the next call does not try again.
const CityLevelLayout& cityLevelLayout(int level) {
    auto& layouts = layoutSlots();
    const int n = std::clamp(level, 1, kCityLevels);
    auto& slot = layouts[static_cast<std::size_t>(n - 1)];
    if (!slot) {
        const auto& texts = citydata::levelTexts();
        const std::string label = fmt::format("city{:02}", n);
        if (static_cast<std::size_t>(n) <= texts.size()) {
            slot = parseCityLevel(texts[static_cast<std::size_t>(n - 1)], label);
        } else {
            engine::logWarn("level", "{}: no layout file was built in; using an empty level", label);
            slot = CityLevelLayout{};
        }
    }
    return *slot;
}

std::string cityLevelResourceName(int level) { return "Levels/" + cityLevelRootName(level); }

// The pieces hold the layout by reference, and the ground pieces share one block through a shared
// pointer. The layout must therefore outlive the pieces and stay unchanged until the last has run,
// because the index ranges below are fixed now but used later.
std::vector<CityBuildPiece> cityLevelPieces(const CityLevelLayout& layout) {
    // Pieces of a few milliseconds each on one core (costs measured on level 8, the largest).
    constexpr std::size_t kPatchesPerPiece = 40;
    constexpr std::size_t kPlacementsPerPiece = 80;
    constexpr float kPatchCost = 0.06f;      // milliseconds per ground patch
    constexpr float kPlacementCost = 0.05f;  // milliseconds per placed prefab
    std::vector<CityBuildPiece> pieces;
    // What the ground pieces share: the streets group and the roads' rectangles (for the markings).
    struct Ground {
        // Null until the first piece has run; the ground pieces dereference it without a test, so
        // that piece cannot be skipped or moved back.
        GameObject* streets = nullptr;
        std::vector<Rect> roads;
        std::vector<const CityGroundPatch*> order;  // the roads last, so they sit on the block surfaces
    };
    auto ground = std::make_shared<Ground>();
    pieces.push_back({0.3f, [ground, &layout](GameObject& root) {
                          ensurePrefabs();
                          root.addComponent<LevelInfo>();
                          ground->streets = city::group(root, "Streets");
                          ground->streets->setLayer(layers::kGround);
                          for (const CityGroundPatch& g : layout.ground) {
                              if (g.kind == "road_ns" || g.kind == "road_ew") {
                                  // Turns centre and size into edges: a road centred on (0, 50)
                                  // with size (12, 200) becomes x from -6 to 6 and z from -50 to
                                  // 150. All roads must be listed before the first is built, as
                                  // the lane marks look for crossings in the whole list.
                                  ground->roads.push_back({g.center.x - g.size.x * 0.5f, g.center.y - g.size.y * 0.5f,
                                                           g.center.x + g.size.x * 0.5f, g.center.y + g.size.y * 0.5f});
                              }
                          }
                          // Two passes with opposite tests put each patch into the order exactly
                          // once, keeping file order within both groups. The order is thus as long
                          // as the layout's list, which the ranges of the following pieces rely
                          // on.
                          for (const CityGroundPatch& g : layout.ground) {
                              if (g.kind != "road_ns" && g.kind != "road_ew") ground->order.push_back(&g);
                          }
                          for (const CityGroundPatch& g : layout.ground) {
                              if (g.kind == "road_ns" || g.kind == "road_ew") ground->order.push_back(&g);
                          }
                      }});
    // With 100 patches this makes pieces of 40, 40 and 20, with estimates of 2.4, 2.4 and 1.2 ms.
    // The bounds are captured by value because the loop moves on before a piece runs.
    for (std::size_t first = 0; first < layout.ground.size(); first += kPatchesPerPiece) {
        const std::size_t last = std::min(first + kPatchesPerPiece, layout.ground.size());
        pieces.push_back({kPatchCost * static_cast<float>(last - first), [ground, first, last](GameObject&) {
                              for (std::size_t i = first; i < last; ++i) {
                                  buildPatch(*ground->streets, *ground->order[i], ground->roads);
                              }
                          }});
    }

    for (std::size_t first = 0; first < layout.placements.size(); first += kPlacementsPerPiece) {
        const std::size_t last = std::min(first + kPlacementsPerPiece, layout.placements.size());
        pieces.push_back({kPlacementCost * static_cast<float>(last - first), [&layout, first, last](GameObject& root) {
                              for (std::size_t i = first; i < last; ++i) {
                                  const CityPlacement& p = layout.placements[i];
                                  GameObject* templ = engine::Resources::load(p.prefab);
                                  // A name that passed the check at parse time may still give no
                                  // template here; that one object is left out and the rest of the
                                  // batch goes on.
                                  if (!templ) continue;
                                  GameObject* o = GameObject::instantiate(*templ, &root);
                                  o->transform().setLocalPosition(p.position);
                                  o->transform().setLocalEulerAngles({0.0f, p.yaw, 0.0f});
                                  // A scale of 1 leaves the scale the copy has from its template,
                                  // and a variant of -1 leaves its colours.
                                  if (p.scale != 1.0f) o->transform().setLocalScale(vec3(p.scale));
                                  if (p.variant >= 0) paintCityVariant(*o, p.prefab, p.variant);
                              }
                          }});
    }

    pieces.push_back(
        {1.0f, [&layout](GameObject& root) {
             // Traffic: one car per route, on its first point, heading for the second.
             if (GameObject* car = engine::Resources::load("Vehicle")) {
                 for (const CityRoute& r : layout.routes) {
                     GameObject* o = GameObject::instantiate(*car, &root);
                     o->transform().setLocalPosition(r.points.front());
                     const vec3 dir = r.points[1] - r.points[0];
                     // The heading is the angle from +Z towards +X: a first leg along +X gives
                     // atan2(1, 0), a yaw of 90 degrees. If the first two points differ only in
                     // height there is no heading, and the car keeps its template's rotation.
                     if (dir.x != 0.0f || dir.z != 0.0f) {
                         o->transform().setLocalEulerAngles({0.0f, glm::degrees(std::atan2(dir.x, dir.z)), 0.0f});
                     }
                     paintCityVariant(*o, "Vehicle", r.variant);
                     auto* mover = o->addComponent<WaypointMover>();
                     mover->Waypoints = r.points;
                     mover->Speed = r.speed;
                     mover->Loop = true;
                 }
             }

             // The defenders' spawn points, and the jeeps' meeting spot.
             GameObject* defenders = city::group(root, "CitySpawns");
             for (const CitySpawner& s : layout.spawners) {
                 GameObject* point = city::group(*defenders, "CreatEnemy", s.position, {0.0f, s.yaw, 0.0f});
                 point->addComponent<CreatEnemy>()->m_ObjType = s.kind;
             }
             // The spot is created in every level; without one in the file it stands at the
             // dinosaur's start position.
             city::group(root, JeepController::kMeetingSpot, layout.meetingSpot.value_or(layout.startPosition));
         }});

    for (CityBuildPiece& piece : cityPopulationPieces(layout)) pieces.push_back(std::move(piece));

    pieces.push_back({0.3f, [&layout](GameObject& root) {
                          GameObject* spawns = city::group(root, "Spawns");
                          // Each spawn point makes one rival for the level's list; every second one wears guns.
                          ensureEnemyPrefabs();
                          // Odd indices wear guns, so the first rival has none and the second
                          // does. The index counts the points that passed the arena check, so a
                          // skipped entry shifts the guns for those after it. The points are
                          // turned by 180 degrees, which swings +Z round to -Z.
                          for (std::size_t i = 0; i < layout.enemySpawns.size(); ++i) {
                              GameObject* point =
                                  city::group(*spawns, "AttackDinoSpawn", layout.enemySpawns[i], {0.0f, 180.0f, 0.0f});
                              auto* spawner = point->addComponent<CreatEnemy>();
                              spawner->m_ObjType = CreatEnemy::e_ObjType::Animal;
                              spawner->Is_WithGuns = i % 2 == 1;
                          }
                      }});
    return pieces;
}

void buildCityLevelContent(GameObject& root, const CityLevelLayout& layout) {
    // Runs the whole list in one go, for callers that do not spread the work. The pieces live
    // until the loop ends, and with them the data the ground pieces share.
    for (const CityBuildPiece& piece : cityLevelPieces(layout)) piece.build(root);
}

// Pads to two digits, so level 3 is "City03". The number is clamped here as well, so the resource
// name built from this one points to an existing level even for 0 or a number that is too high.
std::string cityLevelRootName(int level) { return fmt::format("City{:02}", std::clamp(level, 1, kCityLevels)); }

GameObject* cityLevelTemplate(int level) {
    const int n = std::clamp(level, 1, kCityLevels);
    const std::string name = cityLevelResourceName(n);
    // Defines the template once per level. The builder captures only the level number and asks for
    // the layout when it runs, so the definition itself parses nothing, and the layout it then
    // uses is the cached one, which outlives the build.
    if (!engine::Resources::has(name)) {
        engine::Resources::define(name, [n](GameObject& root) { buildCityLevelContent(root, cityLevelLayout(n)); });
    }
    return engine::Resources::load(name);
}

}  // namespace content
