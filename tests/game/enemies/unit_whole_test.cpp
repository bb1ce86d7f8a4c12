// What the drawing keeps of the city's units: each unit's drawn parts are one whole, which holds
// every part in its fall; pieces that are the same shape share one mesh whatever their colour; a
// far unit is drawn as specks that cover what its parts would.
#include "content/Layers.h"
#include "content/enemies/TroopParts.h"
#include "content/enemies/VehiclePrefabs.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "troop_fixture.h"

#include <cmath>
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

// The same mesh and stand-ins without the specks at the end: the chain a look had before them
// (null when it has none).
std::shared_ptr<const engine::Mesh> withoutSpecks(const engine::Mesh& top) {
    std::vector<const engine::Mesh*> levels;
    for (const engine::Mesh* m = &top; m; m = m->lowDetail().get()) levels.push_back(m);
    if (levels.size() < 2 || levels[levels.size() - 2]->lowDetailPixels() != content::troops::Sculpt::kSpeckPixels) {
        return nullptr;
    }
    levels.pop_back();
    std::shared_ptr<engine::Mesh> chain;
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
        auto copy = engine::Mesh::create((*it)->vertices(), (*it)->indices());
        if (chain) copy->setLowDetail(chain, (*it)->lowDetailPixels());
        chain = std::move(copy);
    }
    return chain;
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

// Far off, a soldier's looks (a few pixels each) are drawn as their specks: each head, hand and
// helmet a box, the smallest pieces left out. Near, every part in full. Where the specks take over
// they cover what the parts did but for a pixel or two, with far fewer triangles.
TEST_F(UnitWholeTest, AFarSoldierIsDrawnAsSpecksCoveringWhatItsPartsWould) {
    engine::RenderOptions options;
    options.width = 320;
    options.height = 200;
    options.vsync = false;
    ASSERT_TRUE(engine::Renderer::get().init(options));
    engine::Renderer::get().setRenderScale(1.0f);
    flow->Is_GameStarted = false;
    engine::GameObject* eye = engine::GameObject::create("Eye");
    auto* camera = eye->addComponent<engine::Camera>();
    camera->setBackgroundColor({0.5f, 0.7f, 0.9f, 1.0f});
    camera->setFieldOfView(60.0f);
    camera->setCullingMask(~(1u << content::layers::kMapIcons));  // the marker high over it is the map's
    eye->transform().setPosition({0.0f, 2.0f, 0.0f});
    engine::GameObject* soldier = copyOf(content::kSoldierPrefab, {0.0f, 0.0f, 20.0f});
    ASSERT_NE(soldier, nullptr);
    soldier->transform().setRotation(glm::angleAxis(glm::radians(150.0f), glm::vec3(0, 1, 0)));
    std::vector<engine::MeshRenderer*> parts;
    drawnParts(*soldier, parts);
    const auto look = [&](float distance) {
        soldier->transform().setPosition({0.0f, 0.0f, distance});
        eye->transform().lookAt({0.0f, 2.5f, distance});
        frames(1);
        return engine::Renderer::get().capture();
    };
    const auto triangles = [] { return engine::Renderer::get().stats().triangles; };

    look(20.0f);
    const int nearTriangles = triangles();
    // The distance at which the widest look with specks covers just under their threshold.
    float widest = 0.0f;
    for (engine::MeshRenderer* part : parts) {
        const engine::Mesh* last = part->mesh().get();
        while (last->lowDetail() && last->lowDetail()->lowDetail()) last = last->lowDetail().get();
        if (last->lowDetail() && last->lowDetailPixels() == content::troops::Sculpt::kSpeckPixels) {
            widest = std::max(widest, part->worldBoundsRadius());
        }
    }
    ASSERT_GT(widest, 0.0f);
    const float pixelsPerMetre = 100.0f / std::tan(glm::radians(30.0f));
    const float at = widest * pixelsPerMetre / (content::troops::Sculpt::kSpeckPixels * 0.97f);
    const engine::PixelImage specks = look(at);
    const int speckTriangles = triangles();
    for (engine::MeshRenderer* part : parts) {
        if (auto full = withoutSpecks(*part->mesh())) part->setMesh(full);
    }
    const engine::PixelImage full = look(at);
    const int fullTriangles = triangles();

    EXPECT_LT(fullTriangles, nearTriangles) << "the parts' own far versions are drawn";
    EXPECT_LT(speckTriangles * 10, fullTriangles * 7) << "the specks cost under 70 % of the parts";
    ASSERT_EQ(specks.rgba.size(), full.rgba.size());
    int soldierPixels = 0;
    int differing = 0;
    for (int y = 0; y < full.height; ++y) {
        for (int x = 0; x < full.width; ++x) {
            if (full.at(x, y) != full.at(0, 0)) ++soldierPixels;
            if (full.at(x, y) != specks.at(x, y)) ++differing;
        }
    }
    EXPECT_GT(soldierPixels, 15) << "the soldier is in the view";
    EXPECT_LE(differing * 4, soldierPixels) << differing << " of " << soldierPixels;
}
