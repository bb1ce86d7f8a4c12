// Spawn points: which template each kind loads, the rivals' gun setting and registration with the
// level, and what happens when a template is missing.
#include "rival_fixture.h"

#include "engine/core/Log.h"
#include "game/enemies/CreatEnemy.h"
#include "game/level/LevelInfo.h"

#include <map>

namespace {

using Kind = CreatEnemy::e_ObjType;

// A plain named template: a root carrying nothing but its name.
void definePlain(const std::string& name) {
    // The empty builder adds no component, so a copy made from this template can be recognised by
    // its name alone.
    engine::Resources::define(name, [](engine::GameObject&) {});
}

}  // namespace

// Adds a LevelInfo that the dinosaur and the spawn points share, and a helper that places points
// under it. A test makes its points, then runs a frame; the enemy is made in that frame, not when
// the point is built.
class CreatEnemyTest : public RivalFixture {
protected:
    void SetUp() override {
        RivalFixture::SetUp();
        // This must follow the base SetUp, which turns the flag on. Enemies here are therefore
        // created before the level runs.
        flow->Is_GameStarted = false;
        level = engine::GameObject::create("Level")->addComponent<LevelInfo>();
        dino->scr_LevelInfo = level;
    }
    CreatEnemy* spawner(Kind kind, bool guns = false, const glm::vec3& at = glm::vec3(10.0f, 0.0f, 20.0f)) {
        engine::GameObject* point = engine::GameObject::create("Spawn", &level->gameObject());
        point->transform().setPosition(at);
        // A half turn differs from the default heading, so a test can tell whether the spawned
        // object took over the point's rotation.
        point->transform().setEulerAngles({0.0f, 180.0f, 0.0f});
        auto* s = point->addComponent<CreatEnemy>();
        // The kind and the gun setting are written after the component is added but before its
        // first frame. That is early enough, because the template is chosen when the point starts.
        s->m_ObjType = kind;
        s->Is_WithGuns = guns;
        return s;
    }
    LevelInfo* level = nullptr;
};

TEST_F(CreatEnemyTest, FixedKindsLoadTheirTemplateAsAChildAtThePoint) {
    struct Case {
        Kind kind;
        const char* templ;
    };
    const Case cases[] = {{Kind::Soldier, "Soldier"},
                          {Kind::Tanker, "Tanker"},
                          {Kind::RocketLauncher, "Jeep Launcher"},
                          {Kind::Drone, "Drone"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templ);
        definePlain(c.templ);
        CreatEnemy* s = spawner(c.kind);
        frames(1);
        ASSERT_TRUE(s->_obj);
        EXPECT_EQ(s->_obj->name(), c.templ);
        EXPECT_EQ(s->_obj->parent(), &s->gameObject());
        EXPECT_NEAR(glm::length(s->_obj->transform().position() - s->transform().position()), 0.0f, 1e-4f);
        EXPECT_NEAR(s->_obj->transform().eulerAngles().y, 180.0f, 1e-2f);
        // Never again: one enemy per point.
        s->start();
        // Spawned objects hang under their point, so a second spawn would show up here as a second
        // child.
        EXPECT_EQ(s->gameObject().childCount(), 1u);
    }
}

TEST_F(CreatEnemyTest, UnknownTemplateLogsAndCreatesNothing) {
    engine::LogCapture log;
    // No template is defined in this test, and the fixture's SetUp cleared the resources, so the
    // name "Tanker" is certain to be missing.
    CreatEnemy* s = spawner(Kind::Tanker);
    frames(2);
    EXPECT_FALSE(s->_obj);
    EXPECT_EQ(s->gameObject().childCount(), 0u);
    EXPECT_TRUE(log.contains("no template \"Tanker\""));
    EXPECT_TRUE(level->mlist_Animals.empty());
}

TEST_F(CreatEnemyTest, RobotsDrawTheirNumberFromOneToSixEvenly) {
    // A fixed seed keeps the draw the same from run to run, so the count limits below cannot fail
    // by chance now and then.
    CreatEnemy::seed(7u);
    for (int n = 1; n <= CreatEnemy::kRobotTemplates; ++n) definePlain("Robot_" + std::to_string(n));
    std::vector<CreatEnemy*> spawners;
    for (int i = 0; i < 300; ++i) spawners.push_back(spawner(Kind::Robot));
    frames(1);
    std::map<std::string, int> seen;
    for (CreatEnemy* s : spawners) {
        ASSERT_TRUE(s->_obj);
        ++seen[s->_obj->name()];
    }
    // The number of different names is checked before the loop because the map's index operator
    // would insert a missing name with a count of 0.
    ASSERT_EQ(seen.size(), 6u);
    for (int n = 1; n <= 6; ++n) {
        const int count = seen["Robot_" + std::to_string(n)];
        // 300 draws over six templates average 50 each. The limits of 26 to 79 leave room for
        // ordinary scatter, yet would catch a number that is strongly favoured or neglected.
        EXPECT_GT(count, 25) << n;
        EXPECT_LT(count, 80) << n;
    }
}

TEST_F(CreatEnemyTest, AnimalsTakeThePointsGunsAndJoinTheLevel) {
    dino->mg_AllAnimals.clear();
    for (engine::GameObject* t : content::enemyAnimalTemplates()) dino->mg_AllAnimals.emplace_back(t);
    ASSERT_EQ(dino->mg_AllAnimals.size(), content::rivalTemplateNames().size());
    CreatEnemy* biter = spawner(Kind::Animal, false, {-30.0f, 0.0f, 60.0f});
    CreatEnemy* gunner = spawner(Kind::Animal, true, {30.0f, 0.0f, 60.0f});
    frames(1);
    // The size is asserted first because the next checks index the list. Its order follows the
    // order in which the points were made: biter, then gunner.
    ASSERT_EQ(level->mlist_Animals.size(), 2u);
    auto* a = biter->_obj->getComponent<AttackDino>();
    auto* b = gunner->_obj->getComponent<AttackDino>();
    EXPECT_EQ(level->mlist_Animals[0].get(), a);
    EXPECT_EQ(level->mlist_Animals[1].get(), b);
    EXPECT_FALSE(a->mb_WithGuns);
    EXPECT_TRUE(b->mb_WithGuns);
    for (const auto& gun : b->mg_Guns) EXPECT_TRUE(gun->activeSelf());
    for (const auto& gun : a->mg_Guns) EXPECT_FALSE(gun->activeSelf());
    // Entering the battle area shows their markers.
    EXPECT_FALSE(a->mg_EnemyPoint->activeSelf());
    dino->EnterintoBattleArea();
    EXPECT_TRUE(a->mg_EnemyPoint->activeSelf());
    EXPECT_TRUE(b->mg_EnemyPoint->activeSelf());
}

TEST_F(CreatEnemyTest, PlacedRivalKindKeepsItsTemplateAndIsNotListed) {
    // The fixture's SetUp emptied the resources, so the real templates have to be defined again
    // before the point starts.
    content::ensureEnemyPrefabs();
    CreatEnemy* s = spawner(Kind::AttackDino, true);
    frames(1);
    ASSERT_TRUE(s->_obj);
    auto* r = s->_obj->getComponent<AttackDino>();
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->mb_WithGuns);  // the template's own setting
    EXPECT_TRUE(level->mlist_Animals.empty());
}

TEST_F(CreatEnemyTest, AnimalListEdgeCases) {
    // An entry without a rival controller: a plain animal, nothing registered.
    definePlain("Goat");
    // With a single entry in the list, the draw can only give "Goat".
    dino->mg_AllAnimals = {engine::Resources::load("Goat")};
    CreatEnemy* plain = spawner(Kind::Animal, true);
    frames(1);
    ASSERT_TRUE(plain->_obj);
    EXPECT_EQ(plain->_obj->name(), "Goat");
    EXPECT_TRUE(level->mlist_Animals.empty());
    // No list at all: the placed rival template stands in, with a log line.
    dino->mg_AllAnimals.clear();
    content::ensureEnemyPrefabs();
    engine::LogCapture log;
    CreatEnemy* fallback = spawner(Kind::Animal, true);
    frames(1);
    ASSERT_TRUE(fallback->_obj);
    EXPECT_TRUE(log.contains("lists no animals"));
    // The count is one, not two: the goat from the first half is still in the scene but was never
    // listed.
    ASSERT_EQ(level->mlist_Animals.size(), 1u);
    EXPECT_TRUE(level->mlist_Animals[0]->mb_WithGuns);
}
