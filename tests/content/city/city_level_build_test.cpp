// The game scene builds its level straight into the scene, a few pieces per loading frame, instead
// of copying a template it keeps: the result must be the template's copy, object for object.
#include "city_test_support.h"

#include "content/city/CityLevels.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "game/level/LevelInfo.h"

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using citytest::CityTest;
using engine::GameObject;

// One line per object, depth first: its path, tag, layer, own active flag, local pose and the types
// of its components, in order.
std::vector<std::string> describe(const GameObject& root) {
    std::vector<std::string> out;
    auto visit = [&](auto& self, const GameObject& o, const std::string& path) -> void {
        const engine::Transform& t = o.transform();
        const glm::vec3 p = t.localPosition();
        const glm::quat r = t.localRotation();
        const glm::vec3 s = t.localScale();
        std::string line = fmt::format(
            "{} [{} {} {}] ({:.3f} {:.3f} {:.3f}) ({:.3f} {:.3f} {:.3f} {:.3f}) ({:.3f} "
            "{:.3f} {:.3f})",
            path, o.tag(), o.layer(), o.activeSelf(), p.x, p.y, p.z, r.w, r.x, r.y, r.z, s.x, s.y, s.z);
        for (const auto& c : o.components()) line += fmt::format(" {}", c->typeName());
        out.push_back(std::move(line));
        for (std::size_t i = 0; i < o.childCount(); ++i) {
            self(self, *o.child(i), fmt::format("{}/{}:{}", path, i, o.child(i)->name()));
        }
    };
    visit(visit, root, root.name());
    return out;
}

std::uint64_t navKeyOf(const GameObject& root) {
    engine::NavBuildInput input;
    engine::NavMesh::addSources(root, input);
    engine::NavMesh::canonicalize(input);
    return engine::NavMesh::inputKey(input);
}

class LevelBuiltInScene : public CityTest, public ::testing::WithParamInterface<int> {
protected:
    // Loads a scene the way the loading page does: asynchronously, one piece of the level a frame
    // (by declared cost, as headless runs do), the level's root under a parent like the game's.
    GameObject* loadStaged(int level, std::vector<std::string>& beforeActivation, std::uint64_t& navKey) {
        auto root = std::make_shared<GameObject*>(nullptr);
        engine->scenes().registerScene("Staged", 1, [level, root, &beforeActivation, &navKey](engine::Scene&) {
            engine::SceneBuildSteps* steps = engine::Engine::get().scenes().buildSteps();
            steps->add([level, root] {
                GameObject* places = GameObject::create("MyDinoPlaces");
                *root = GameObject::create(content::cityLevelRootName(level), places);
            });
            for (content::CityBuildPiece& piece : content::cityLevelPieces(content::cityLevelLayout(level))) {
                steps->add([root, fn = std::move(piece.build)] { fn(**root); }, piece.cost);
            }
            steps->add([root, &beforeActivation, &navKey] {
                beforeActivation = describe(**root);
                navKey = navKeyOf(**root);
            });
        });
        engine->scenes().setBuildBudget({0.5f, false});
        std::shared_ptr<engine::AsyncOperation> op = engine->scenes().loadSceneAsync("Staged");
        int frames = 0;
        while (!op->isDone && frames < 1000) {
            engine->runFrame(1.0f / 60.0f);
            ++frames;
        }
        EXPECT_TRUE(op->isDone);
        EXPECT_GT(frames, 10) << "the level is spread over loading frames";
        return *root;
    }
};

TEST_P(LevelBuiltInScene, MatchesTheTemplatesCopyObjectForObjectAndGivesTheSameNavigationKey) {
    const int level = GetParam();
    GameObject* templ = content::cityLevelTemplate(level);
    ASSERT_NE(templ, nullptr);
    const std::vector<std::string> expected = describe(*templ);
    const std::uint64_t expectedNav = navKeyOf(*templ);

    std::vector<std::string> built;
    std::uint64_t navKey = 0;
    GameObject* root = loadStaged(level, built, navKey);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(&root->scene(), &engine->scenes().activeScene()) << "built in the scene it plays in";
    ASSERT_EQ(built.size(), expected.size()) << "objects in level " << level;
    for (std::size_t i = 0; i < built.size(); ++i) ASSERT_EQ(built[i], expected[i]) << "object " << i;
    EXPECT_EQ(navKey, expectedNav) << "a cached navigation mesh stays valid";
    EXPECT_NE(root->getComponent<LevelInfo>(), nullptr);
    EXPECT_TRUE(root->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelBuiltInScene, ::testing::Values(1, 8, 15));

TEST_F(CityTest, ALevelLoadedAgainIsBuiltAfreshAndTheOldOneIsGone) {
    // Each load's level as built, before its lifecycle moves anything.
    auto loadLevel = [this](int level) {
        std::vector<std::string> look;
        loadScene([&look, level](engine::Scene&) {
            GameObject* root = GameObject::create(content::cityLevelRootName(level));
            for (const content::CityBuildPiece& piece : content::cityLevelPieces(content::cityLevelLayout(level))) {
                piece.build(*root);
            }
            look = describe(*root);
        });
        engine->runFrame(1.0f / 60.0f);  // the starts (the spawners make their enemies)
        return look;
    };
    const std::vector<std::string> first = loadLevel(4);
    const std::size_t objects = engine->scenes().activeScene().objects().size();
    // The prefabs the first level's start made (its spawners' enemies) are templates from now on.
    const std::size_t templates = engine->templateScene().objects().size();
    const std::vector<std::string> second = loadLevel(4);
    EXPECT_TRUE(second == first) << "the second load builds the same level";
    EXPECT_EQ(engine->scenes().activeScene().objects().size(), objects) << "nothing of the first load is left";
    std::size_t infos = 0;
    for (engine::Component* c : engine->scenes().activeScene().components()) infos += c->typeName() == "LevelInfo";
    EXPECT_EQ(infos, 1u);
    EXPECT_EQ(engine->templateScene().objects().size(), templates) << "no copy of the level is kept beside it";
}

}  // namespace
