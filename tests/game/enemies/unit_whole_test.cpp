// What the drawing keeps of the city's units: each unit's drawn parts are one whole, which holds
// every part in its fall, and pieces that are the same shape share one mesh whatever their colour.
#include "content/Layers.h"
#include "content/enemies/VehiclePrefabs.h"
#include "engine/render/MeshRenderer.h"
#include "troop_fixture.h"

#include <functional>
#include <vector>

namespace {

void drawnParts(engine::GameObject& o, std::vector<engine::MeshRenderer*>& out) {
    if (!o.activeSelf()) return;
    if (auto* mr = o.getComponent<engine::MeshRenderer>()) out.push_back(mr);
    for (std::size_t i = 0; i < o.childCount(); ++i) drawnParts(*o.child(i), out);
}

// The object `levelsUp` parents above `part`'s, or null.
const engine::GameObject* above(const engine::MeshRenderer& part, int levelsUp) {
    const engine::Transform* t = &part.transform();
    for (int i = 0; i < levelsUp && t; ++i) t = t->parent();
    return t ? &t->gameObject() : nullptr;
}

// The renderer of the object at `path` below `root`, or null.
engine::MeshRenderer* rendererAt(engine::GameObject& root, const std::string& path) {
    engine::Transform* t = root.transform().find(path);
    return t ? t->gameObject().getComponent<engine::MeshRenderer>() : nullptr;
}

}  // namespace

class UnitWholeTest : public TroopFixture {
protected:
    void SetUp() override {
        TroopFixture::SetUp();
        content::registerVehiclePrefabs();
    }
    engine::GameObject* copyOf(const std::string& name, const glm::vec3& pos) {
        engine::GameObject* templ = engine::Resources::load(name);
        EXPECT_NE(templ, nullptr) << name;
        if (!templ) return nullptr;
        engine::GameObject* copy = engine::GameObject::instantiate(*templ, pos, glm::quat(1, 0, 0, 0));
        frames(1);
        return copy;
    }
};

// A unit's parts are left unposed while no camera can show its whole, so the whole's sphere must
// hold every part it draws, through the unit's fall too; the map marker high over it (drawn by the
// map cameras alone) stays out, or the sphere would be some 40 m wide.
TEST_F(UnitWholeTest, EveryUnitsDrawnPartsAreOneWholeThatHoldsThemAsItFalls) {
    flow->Is_GameStarted = false;  // the falls are played here, not by the units' own code
    struct Case {
        const char* name;
        std::function<void(engine::GameObject&)> fall;  // plays the unit's death, or null
    };
    const std::vector<Case> cases = {
        {content::kSoldierPrefab,
         [](engine::GameObject& u) {
             auto* s = u.getComponent<SoldierController>();
             s->setEnabled(false);
             s->_animator->setInteger("AnimCount", SoldierController::kAnimDeath);
         }},
        {"Robot_3",
         [](engine::GameObject& u) {
             auto* r = u.getComponent<Robot_AI>();
             r->setEnabled(false);
             r->m_Animator->setTrigger("Dead2");
         }},
        {content::kJeepPrefab, nullptr},
        {content::kDronePrefab, nullptr},
        {"Tanker", nullptr},
        {"Jeep Launcher", nullptr},
        {"GunPost", nullptr},
        {"TowerGun", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* unit = copyOf(c.name, {0.0f, 0.0f, 80.0f});
        ASSERT_NE(unit, nullptr);
        std::vector<engine::MeshRenderer*> parts;
        drawnParts(*unit, parts);
        std::vector<engine::MeshRenderer*> inWhole;
        for (engine::MeshRenderer* part : parts) {
            if (part->gameObject().layer() == content::layers::kMapIcons) {
                EXPECT_EQ(part->wholeLevelsUp(), 0) << part->gameObject().name();
                continue;
            }
            ASSERT_GT(part->wholeLevelsUp(), 0) << part->gameObject().name();
            EXPECT_EQ(above(*part, part->wholeLevelsUp()), unit) << part->gameObject().name();
            inWhole.push_back(part);
        }
        ASSERT_GT(inWhole.size(), 3u);
        if (c.fall) c.fall(*unit);
        float worst = -1.0f;  // the largest share of the whole's reach a part's sphere comes to
        for (int f = 0; f < 30; ++f) {
            engine.runFrame(0.05f);  // 1.5 s: past the end of every fall
            const glm::mat4& root = unit->transform().localToWorld();
            for (engine::MeshRenderer* part : inWhole) {
                const glm::vec3 centre(root * glm::vec4(part->wholeCentre(), 1.0f));
                worst = std::max(worst, (glm::distance(part->worldBoundsCenter(), centre) + part->worldBoundsRadius()) /
                                            part->wholeReach());
            }
        }
        EXPECT_LE(worst, 1.0f);
        EXPECT_GT(worst, 0.3f) << "a sphere far wider than the unit keeps it posed when it need not be";
        engine::GameObject::destroy(unit);
        frames(1);
    }
}

// The robots differ only in their armour's colour, which is the material's: every design draws
// the same meshes, each in one draw call with the others. The soldier's two legs are one mesh, and
// pieces of different shapes are not.
TEST_F(UnitWholeTest, PiecesOfTheSameShapeShareOneMeshWhateverTheirColour) {
    flow->Is_GameStarted = false;
    engine::GameObject* a = copyOf("Robot_1", {-30.0f, 0.0f, 80.0f});
    engine::GameObject* b = copyOf("Robot_4", {30.0f, 0.0f, 80.0f});
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    std::vector<engine::MeshRenderer*> partsA;
    std::vector<engine::MeshRenderer*> partsB;
    drawnParts(*a, partsA);
    drawnParts(*b, partsB);
    ASSERT_EQ(partsA.size(), partsB.size());
    int recoloured = 0;
    for (std::size_t i = 0; i < partsA.size(); ++i) {
        SCOPED_TRACE(partsA[i]->gameObject().name());
        EXPECT_EQ(partsA[i]->mesh(), partsB[i]->mesh());
        if (partsA[i]->material().color != partsB[i]->material().color) ++recoloured;
    }
    EXPECT_GT(recoloured, 0) << "the designs' armour colours differ";

    engine::GameObject* soldier = copyOf(content::kSoldierPrefab, {0.0f, 0.0f, 60.0f});
    ASSERT_NE(soldier, nullptr);
    engine::MeshRenderer* left = rendererAt(*soldier, "Body/LegL/Trousers");
    engine::MeshRenderer* right = rendererAt(*soldier, "Body/LegR/Trousers");
    engine::MeshRenderer* jacket = rendererAt(*soldier, "Body/Torso/Jacket");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    ASSERT_NE(jacket, nullptr);
    EXPECT_EQ(left->mesh(), right->mesh());
    EXPECT_NE(left->mesh(), jacket->mesh());
    EXPECT_EQ(left->mesh()->lowDetail(), right->mesh()->lowDetail());
}
