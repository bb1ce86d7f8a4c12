#pragma once
// The small game scene of game_fixture.h with what the armour needs: a flat walkable square for the
// navigation mesh, a solid collider on the dinosaur's "Dino" object for the sight rays, a blood
// overlay, an enemy bullet pool, and enemies made from the real templates.
#include "content/enemies/VehiclePrefabs.h"
#include "engine/core/Resources.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"
#include "game/game_fixture.h"
#include "game/level/FadeInOut.h"

#include <glm/gtc/quaternion.hpp>

#include <string>

class ArmourFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::Resources::clear();
        content::ensureVehiclePrefabs();
        LevelMissionpage::gameStarted = false;
        PlayArea::IsIn_missionComplete = false;
        engine::GameObject* blood = engine::GameObject::create("BloodEffect");
        bloodImage = blood->addComponent<engine::Image>();
        bloodImage->setColor(glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
        blood->addComponent<FadeInOut>()->FadeImage = bloodImage;
        flow->mg_BloodEffect = blood;
        flow->Is_GameStarted = true;
        // A dinosaur-sized body on the object the sight rays look for.
        main->gameObject().addComponent<engine::BoxCollider>(glm::vec3(8.0f, 16.0f, 12.0f),
                                                             glm::vec3(0.0f, 8.0f, 0.0f));
        pool = engine::GameObject::create("AllBullets_Ai");
        for (int i = 0; i < 24; ++i)
            engine::GameObject::create("EnemyBullet" + std::to_string(i), pool)->setActive(false);
    }
    void TearDown() override {
        LevelMissionpage::gameStarted = false;
        PlayArea::IsIn_missionComplete = false;
        engine::Resources::clear();
        GameFixture::TearDown();
    }

    // A 600 x 600 walkable square around the origin, with its top at y = 0.
    void buildGround() {
        engine::GameObject* ground = engine::GameObject::create("Ground");
        ground->addComponent<engine::NavMeshSource>(engine::NavSourceKind::Walkable, glm::vec3(600.0f, 1.0f, 600.0f),
                                                    glm::vec3(0.0f, -0.5f, 0.0f));
        ground->addComponent<engine::BoxCollider>(glm::vec3(600.0f, 1.0f, 600.0f), glm::vec3(0.0f, -0.5f, 0.0f));
        engine::NavBuildSettings settings;
        settings.cellSize = 1.0f;
        settings.cellHeight = 0.5f;
        ASSERT_TRUE(
            engine::Engine::get().service<engine::NavMesh>().buildFromScene(engine.scenes().activeScene(), settings));
    }

    // A copy of template `name` at `pos`, its +Z turned towards the dinosaur at the origin.
    engine::GameObject* place(const std::string& name, const glm::vec3& pos) {
        const glm::vec2 toDino(-pos.x, -pos.z);
        const float yaw = glm::length(toDino) > 0.0f ? std::atan2(toDino.x, toDino.y) : 0.0f;
        engine::GameObject* copy = engine::GameObject::instantiate(*engine::Resources::load(name), pos,
                                                                   glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
        return copy;
    }

    // A wall across the line from the dinosaur to `towards`, at `fraction` of the way.
    engine::GameObject* wallBetween(const glm::vec3& towards, float fraction) {
        engine::GameObject* wall = engine::GameObject::create("Building");
        wall->transform().setPosition(towards * fraction);
        const glm::vec2 d(towards.x, towards.z);
        wall->transform().setRotation(glm::angleAxis(std::atan2(d.x, d.y), glm::vec3(0.0f, 1.0f, 0.0f)));
        wall->addComponent<engine::BoxCollider>(glm::vec3(60.0f, 80.0f, 2.0f), glm::vec3(0.0f, 40.0f, 0.0f));
        return wall;
    }

    // Seconds of 1/60 s frames.
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

    int activeBullets() const {
        int n = 0;
        for (std::size_t i = 0; i < pool->childCount(); ++i) n += pool->child(i)->activeSelf() ? 1 : 0;
        return n;
    }

    engine::Image* bloodImage = nullptr;
    engine::GameObject* pool = nullptr;
};
