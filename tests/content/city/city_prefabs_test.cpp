// The city prefabs: tags, layers, one simple collider on the root, no rigid bodies, and the child
// layout that the dinosaur's collision handling switches on and off.
#include "city_test_support.h"
#include "content/city/CityDetails.h"

#include "content/Layers.h"
#include "engine/anim/StateMachine.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "game/dino/DinoCollider.h"
#include "game/enemies/Robot_AI.h"
#include "game/world/PeopleRunning.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using citytest::CityTest;
using engine::GameObject;
namespace layers = content::layers;

// Checks the city prefabs in two ways: as registered templates read by name, and as copies placed
// in a scene where the game's own code acts on them. The fixture registers the prefabs in a new
// engine before each test, so a lookup by name works from the first line of a test body. Tests
// that need live objects call loadScene, which runs the builder and then one frame of zero length.
// Expectations sit in tables that pair a prefab name with what must hold for it, so most changes
// to a prefab mean editing a table row, not test logic.
enum class Shape { Box, Capsule, Sphere };

// The name does three jobs: key for the lookup, expected tag, and suffix of the generated test
// name. GoogleTest needs such suffixes to be unique and made of letters, digits and underscores
// only.
struct PrefabCase {
    const char* name;
    int layer;
    Shape shape;
    bool trigger;
    // Both limits are inclusive and apply to the world y of the collider's top, not to its extent.
    // For boxes and capsules the two nearly agree, because their bottom must lie within 0.3 of y =
    // 0.
    float minHeight;  // metres: the collider's top at least this high
    float maxHeight;
};

const std::vector<PrefabCase>& prefabCases() {
    // Built on the first call, so the table is ready however early the suite below asks for it.
    static const std::vector<PrefabCase> cases = {
        {"Tree_Palm", layers::kProps, Shape::Capsule, false, 12.0f, 18.0f},
        {"Tree_Big", layers::kProps, Shape::Capsule, false, 12.0f, 16.0f},
        {"House", layers::kProps, Shape::Box, false, 15.0f, 25.0f},
        {"Home_Container", layers::kProps, Shape::Box, false, 4.5f, 5.5f},
        {"OilTanker", layers::kProps, Shape::Box, false, 3.5f, 6.0f},
        {"wood", layers::kProps, Shape::Box, false, 3.0f, 4.0f},
        {"StreetLight", layers::kProps, Shape::Capsule, false, 9.0f, 11.0f},
        {"Fan", layers::kProps, Shape::Box, false, 8.0f, 15.0f},
        {"Electric_Boxes", layers::kProps, Shape::Box, false, 2.0f, 4.5f},
        {"People", layers::kPeople, Shape::Capsule, false, 2.0f, 2.4f},
        {"Vehicle", layers::kPeople, Shape::Box, false, 1.4f, 2.2f},
        {"Robot", layers::kEnemies, Shape::Capsule, false, 9.0f, 11.0f},
        {"breath", layers::kProps, Shape::Sphere, true, 2.0f, 6.0f},
        {"Wall", layers::kProps, Shape::Box, false, 3.0f, 5.0f},
    };
    return cases;
}

// CityTest already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base and make the fixture ambiguous.
class PrefabTable : public CityTest, public ::testing::WithParamInterface<PrefabCase> {};

// Reads the object that the lookup returns, without a copy or a scene, so the bounds come from the
// template's own transform.
TEST_P(PrefabTable, TagLayerAndOneSimpleColliderOnTheRoot) {
    const PrefabCase& pc = GetParam();
    GameObject* t = engine::Resources::load(pc.name);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->tag(), pc.name) << "registered under the tag it carries";
    EXPECT_EQ(t->layer(), pc.layer);

    const auto colliders = t->getComponents<engine::Collider>();
    // This has to stop the test, because front() on an empty list is undefined. The exact count
    // also makes the bounds below clear, as colliderBounds looks for a box first, then a capsule,
    // then a sphere.
    ASSERT_EQ(colliders.size(), 1u) << "exactly one collider on the root, so the added rigid body takes it";
    const engine::Collider* col = colliders.front();
    // A pointer dynamic_cast gives null for another class, so a wrong shape shows up as a failed
    // check rather than a crash.
    switch (pc.shape) {
        case Shape::Box:
            EXPECT_NE(dynamic_cast<const engine::BoxCollider*>(col), nullptr);
            break;
        case Shape::Capsule:
            EXPECT_NE(dynamic_cast<const engine::CapsuleCollider*>(col), nullptr);
            break;
        case Shape::Sphere:
            EXPECT_NE(dynamic_cast<const engine::SphereCollider*>(col), nullptr);
            break;
    }
    EXPECT_EQ(col->isTrigger(), pc.trigger);
    // A capsule is measured as a box that reaches half its height, or its radius if that is
    // larger, along its axis. The result is empty when the root has none of the three shapes.
    const auto bounds = citytest::colliderBounds(*t);
    ASSERT_TRUE(bounds.has_value());
    // For a sphere the expected value is the measured one, so it may hang at any height. Boxes and
    // capsules must have their bottom between -0.3 and 0.3.
    EXPECT_NEAR(bounds->min.y, pc.shape == Shape::Sphere ? bounds->min.y : 0.0f, 0.3f) << "stands on the ground";
    EXPECT_GE(bounds->max.y, pc.minHeight);
    EXPECT_LE(bounds->max.y, pc.maxHeight);

    int renderers = 0;
    // The walk starts at the root and follows child links whether or not an object is active, so a
    // wreck that is switched off is searched too. The rigid body rule covers the whole tree; the
    // collider rule leaves out the root, whose collider was counted above.
    citytest::forEachInTree(*t, [&](GameObject& o) {
        EXPECT_EQ(o.getComponent<engine::Rigidbody>(), nullptr) << o.name() << ": the game adds the body on a hit";
        if (&o != t) {
            EXPECT_EQ(o.getComponent<engine::Collider>(), nullptr) << o.name() << ": collider below the root";
        }
        if (o.getComponent<engine::MeshRenderer>()) ++renderers;
    });
    EXPECT_GE(renderers, 4) << "a model made of several parts";
}

// Names each run after its prefab, as in
// City/PrefabTable.TagLayerAndOneSimpleColliderOnTheRoot/Tree_Palm, so one prefab can be picked
// with a filter.
INSTANTIATE_TEST_SUITE_P(City, PrefabTable, ::testing::ValuesIn(prefabCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Pins the children by index, because the hit test further down looks them up the same way: child
// 0 starts off and must come on, child 1 starts on and must go off. Putting a new part in front of
// them breaks that order.
TEST_F(CityTest, ChildLayoutOfTheKindsTheCollisionHandlerSwitches) {
    for (const char* name : {"OilTanker", "House", "Vehicle"}) {
        GameObject* t = engine::Resources::load(name);
        ASSERT_NE(t, nullptr);
        GameObject* wreck = t->child(0);
        ASSERT_NE(wreck, nullptr) << name;
        EXPECT_FALSE(wreck->activeSelf()) << name << ": the wreck look waits for a hit";
        // The wreck is inactive at this point, so the search passes true to reach emitters below
        // an inactive object.
        EXPECT_FALSE(wreck->getComponentsInChildren<engine::ParticleEmitter>(true).empty())
            << name << ": fire and smoke";
    }
    GameObject* box = engine::Resources::load("Electric_Boxes");
    // Stops here when a child is missing, since the lines below use child 0 and child 1 without a
    // null check.
    ASSERT_GE(box->childCount(), 2u);
    EXPECT_FALSE(box->child(0)->activeSelf());
    EXPECT_FALSE(box->child(0)->getComponentsInChildren<engine::ParticleEmitter>(true).empty()) << "sparks";
    EXPECT_TRUE(box->child(1)->activeSelf());
    EXPECT_FALSE(box->child(1)->getComponentsInChildren<engine::MeshRenderer>().empty()) << "the intact box look";

    GameObject* fan = engine::Resources::load("Fan");
    ASSERT_GE(fan->childCount(), 2u);
    // Ties the index to the part: whatever sits at index 1 is what the hit test expects to vanish.
    EXPECT_EQ(fan->child(1)->name(), "Blades");
    EXPECT_TRUE(fan->child(1)->activeSelf());

    GameObject* person = engine::Resources::load("People");
    auto* sm = person->getComponent<engine::StateMachine>();
    ASSERT_NE(sm, nullptr);
    // The tip-over test below sets this trigger and waits for these two states, so a renamed one
    // fails here first with a clearer message.
    EXPECT_TRUE(sm->hasParameter("DieAnim"));
    EXPECT_TRUE(sm->hasState("Idle"));
    EXPECT_TRUE(sm->hasState("Die"));
    EXPECT_NE(person->getComponent<PeopleRunning>(), nullptr);
    EXPECT_NE(engine::Resources::load("Robot")->getComponent<Robot_AI>(), nullptr);
}

// The names come from the content code and not from a local list, so a building added there is
// checked here without an edit.
TEST_F(CityTest, BuildingsStandFirmAndCarveTheNavigationMesh) {
    for (const std::string& name : content::cityBuildingNames()) {
        GameObject* t = engine::Resources::load(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->tag(), "Untagged") << name << ": nothing to score";
        EXPECT_EQ(t->layer(), layers::kWalls) << name;
        const auto obstacles = t->getComponentsInChildren<engine::NavMeshSource>();
        ASSERT_FALSE(obstacles.empty()) << name;
        // A building may hold several sources, and a single one of another kind fails the test.
        for (auto* o : obstacles) EXPECT_EQ(o->kind(), engine::NavSourceKind::Obstacle) << name;
        // Unlike the props in the table, a building may keep its colliders on children, so the
        // whole subtree is searched.
        EXPECT_FALSE(t->getComponentsInChildren<engine::Collider>().empty()) << name;
    }
}

// Hits every smashable kind with the game's own collision handler and checks that the looks react
// the way the classification expects.
TEST_F(CityTest, TheGameCollisionHandlerFindsTheLayoutItNeeds) {
    // Captured by reference and filled by the builder, which runs inside loadScene; it is null
    // until that call.
    GameObject* dino = nullptr;
    loadScene([&](engine::Scene&) {
        dino = GameObject::create("Dino");
        dino->setLayer(DinoCollider::kHitLayer);  // heavy hit: electric boxes give way too
        dino->addComponent<DinoCollider>();
    });
    auto* checker = dino->getComponent<DinoCollider>();
    ASSERT_NE(checker, nullptr);

    // The expect function runs last, on the copy that was hit, after the checks shared by all
    // kinds.
    struct HitCase {
        const char* prefab;
        std::function<void(GameObject&)> expect;
    };
    // Rows with an empty function still go through the shared checks for score, tag and rigid
    // body; they just have no change of look to confirm.
    const std::vector<HitCase> cases = {
        {"House", [](GameObject& o) { EXPECT_TRUE(o.child(0)->activeInHierarchy()) << "fire shows"; }},
        {"OilTanker", [](GameObject& o) { EXPECT_TRUE(o.child(0)->activeInHierarchy()); }},
        {"Vehicle", [](GameObject& o) { EXPECT_TRUE(o.child(0)->activeInHierarchy()); }},
        {"Electric_Boxes",
         [](GameObject& o) {
             EXPECT_TRUE(o.child(0)->activeInHierarchy()) << "sparks";
             // A child also counts as inactive in the hierarchy when its parent is off. The sparks
             // check above needs the root to be on, so here the result speaks for the box itself.
             EXPECT_FALSE(o.child(1)->activeInHierarchy()) << "intact box hidden";
         }},
        {"Fan", [](GameObject& o) { EXPECT_FALSE(o.child(1)->activeInHierarchy()) << "blades gone"; }},
        {"People", [](GameObject& o) { EXPECT_FALSE(o.activeSelf()) << "removed by the knock-away"; }},
        {"Tree_Palm", [](GameObject&) {}},
        {"Home_Container", [](GameObject&) {}},
        {"wood", [](GameObject&) {}},
        {"StreetLight", [](GameObject&) {}},
    };
    for (const HitCase& hc : cases) {
        SCOPED_TRACE(hc.prefab);
        // The handler changes the tag, the children and the components of what it hits, so each
        // case strikes its own copy and the registered prefab stays as it was.
        GameObject* o = GameObject::instantiate(*engine::Resources::load(hc.prefab));
        ASSERT_NE(o, nullptr);
        // One checker collects the score over all the cases, so each hit is compared with the
        // value just before it. With 30 points after the house, the tanker has to bring more than
        // 30.
        const int before = checker->ScoreInGame;
        checker->CollionChecker(o);
        EXPECT_GT(checker->ScoreInGame, before) << "scored";
        EXPECT_EQ(o->tag(), "SecondHit");
        EXPECT_NE(o->getComponent<engine::Rigidbody>(), nullptr) << "knocked away";
        hc.expect(*o);
    }
}

TEST_F(CityTest, ACivilianTipsOverWhenTheDieTriggerIsSet) {
    GameObject* person = nullptr;
    loadScene([&](engine::Scene&) { person = GameObject::instantiate(*engine::Resources::load("People")); });
    auto* sm = person->getComponent<engine::StateMachine>();
    GameObject* body = person->child(0);
    ASSERT_NE(body, nullptr);
    // One normal frame before the trigger, so that Idle is confirmed as the starting state and the
    // later Die is a real change.
    engine->runFrame(1.0f / 60.0f);
    EXPECT_EQ(sm->currentState(), "Idle");
    sm->setTrigger("DieAnim");
    sm->setApplyRootMotion(true);
    // 90 frames of 1/60 s give 1.5 s for the change of state and the fall together. A longer fall
    // needs more frames here.
    for (int i = 0; i < 90; ++i) engine->runFrame(1.0f / 60.0f);
    EXPECT_EQ(sm->currentState(), "Die");
    // The y of the up vector is the cosine of the tilt: 1 upright, 0 flat. Below 0.2 means tipped
    // by more than about 78 degrees.
    EXPECT_LT(body->transform().up().y, 0.2f) << "lying on the ground";
    EXPECT_NEAR(person->transform().position().y, 0.0f, 0.01f) << "root motion leaves the person where they fell";
}

// Both cars are copies of one prefab, so a difference in colour can only come from the painting.
TEST_F(CityTest, VariantsRepaintOnlyTheirParts) {
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    loadScene([&](engine::Scene&) {
        a = GameObject::instantiate(*engine::Resources::load("Vehicle"));
        b = GameObject::instantiate(*engine::Resources::load("Vehicle"));
    });
    content::paintCityVariant(*a, "Vehicle", 0);
    content::paintCityVariant(*b, "Vehicle", 1);
    // Looks at direct children only and takes the first with that name. A missing part gives -1 in
    // each channel, so a PaintBody missing from both cars compares equal and fails the check
    // below.
    auto colourOf = [](GameObject& car, const char* part) {
        for (std::size_t i = 0; i < car.childCount(); ++i) {
            if (car.child(i)->name() == part)
                return car.child(i)->getComponent<engine::MeshRenderer>()->material().color;
        }
        return glm::vec4(-1.0f);
    };
    EXPECT_NE(colourOf(*a, "PaintBody"), colourOf(*b, "PaintBody"));
    EXPECT_EQ(colourOf(*a, "Windows"), colourOf(*b, "Windows")) << "glass keeps its colour";
    content::paintCityVariant(*a, "Vehicle", -7);  // any number wraps, never out of range
    // There is no expectation for an unknown name: the call only has to return.
    content::paintCityVariant(*a, "NoSuchPrefab", 3);
}

}  // namespace

// Far away a prefab sheds its fine parts all together (the same whole radius and limit for each of
// them) and keeps the parts that give its shape.
TEST_F(CityTest, FarPrefabsShedTheirDetailsTogetherAndKeepTheirShape) {
    struct Case {
        const char* prefab;
        std::vector<std::string> details;     // part names that must be details
        std::vector<std::string> shape;       // part names that must stay
        std::vector<std::string> standIns{};  // part names drawn only once the details go
    };
    const Case cases[] = {
        {"Building_Apartment",
         {"Ledge", "PaintPier", "Door", "Windows"},
         {"PaintBody", "Parapet"},
         {"FarWindows", "FarLedges", "PaintFarPier"}},
        {"Building_Office", {"PaintMullion", "Glass", "Mast"}, {"PaintBody", "Crown"}, {"FarGlass", "PaintFarMullion"}},
        {"House",
         {"Sill", "Window", "Chimney"},
         {"PaintWalls", "PaintRoof"},
         {"FarWindows", "FarSideWindows", "FarSills"}},
        {"Tree_Palm", {"Coconut", "Trunk"}, {"Crown"}, {"FarTrunk", "FarTrunkShade", "FarFronds", "FarFrondsLight"}},
        {"StreetLight", {"Foot", "Pole", "Head"}, {}, {"FarPole"}},
        {"Vehicle", {"Headlight", "Hub", "Bumper", "Wheel"}, {"PaintBody", "Windows"}, {"FarWheels"}},
        {"Tree_Big", {"Trunk", "PaintLeaf", "PaintLeafLight"}, {}, {"FarWood", "PaintFarLeaf", "PaintFarLeafLight"}},
        {"Bush", {"Flower", "PaintLeaf", "PaintLeafLight"}, {}, {"PaintFarLeaf", "PaintFarLeafLight"}},
        {"Flowerbed", {"Edge", "Soil", "Flower"}, {}, {"FarEdge", "FarSoil", "FarFlowers"}},
        {"Home_Container", {"PaintRib", "Rim", "DoorBar"}, {"PaintBody"}, {"PaintFarRib", "FarRims", "FarDoorBars"}},
        {"Building_Warehouse", {}, {}},  // no rule: nothing is a detail
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefab);
        GameObject* o = nullptr;
        // Each case registers and loads the scene again with its own prefab, and the first frame
        // has run before any renderer is read.
        loadScene([&](engine::Scene&) { o = GameObject::instantiate(*engine::Resources::load(c.prefab)); });
        ASSERT_NE(o, nullptr);
        std::vector<engine::MeshRenderer*> renderers;
        // Walks all children, active or not. The order does not matter, because each renderer is
        // judged by itself and any listed detail can supply the common radius.
        std::vector<GameObject*> stack{o};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            if (auto* mr = g->getComponent<engine::MeshRenderer>()) renderers.push_back(mr);
            for (std::size_t i = 0; i < g->childCount(); ++i) stack.push_back(g->child(i));
        }
        // Negative means that no listed detail has been measured yet.
        float whole = -1.0f;
        int details = 0;
        for (engine::MeshRenderer* mr : renderers) {
            const std::string& name = mr->gameObject().name();
            const bool isStandIn = mr->isStandIn();
            const bool isDetail = mr->detailWholeOverOwn() > 0.0f && !isStandIn;
            const bool wantStandIn = std::find(c.standIns.begin(), c.standIns.end(), name) != c.standIns.end();
            EXPECT_EQ(isStandIn, wantStandIn) << name;
            details += isDetail ? 1 : 0;
            // Every standing part knows its whole, so a whole out of view can be left as it is.
            if (!c.details.empty() && mr->gameObject().activeInHierarchy()) {
                EXPECT_GT(mr->wholeLevelsUp(), 0) << name;
            }
            if (std::find(c.shape.begin(), c.shape.end(), name) != c.shape.end()) {
                EXPECT_FALSE(isDetail) << name;
            }
            // Everything below is for listed details only; other parts are finished here.
            if (std::find(c.details.begin(), c.details.end(), name) == c.details.end()) continue;
            ASSERT_TRUE(isDetail) << name;
            EXPECT_EQ(mr->detailPixels(), content::cityDetailPixels(c.prefab, name));
            // The ratio is whole over own radius, so multiplying by the own radius gives back the
            // whole. A part of radius 0.5 with ratio 20 and one of radius 2 with ratio 5 both give
            // 10.
            const float w = mr->detailWholeOverOwn() * mr->worldBoundsRadius();
            EXPECT_GT(w, 1.0f) << name;
            if (whole < 0.0f) whole = w;
            // The first listed detail found sets the reference and the others may differ by a
            // thousandth of it, 0.01 for a whole of 10, which leaves room for float rounding.
            EXPECT_NEAR(w, whole, whole * 1e-3f) << name << ": one whole for all details";
            EXPECT_GE(mr->wholeReach(), whole) << name;
        }
        if (c.details.empty()) {
            EXPECT_EQ(details, 0);
        }
        GameObject::destroy(o);
    }
}
