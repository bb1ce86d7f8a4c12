#pragma once
// The small game scene of game_fixture.h with what the city's troops need around them: a flat
// walkable square for the navigation mesh, a solid "Dino" body the line-of-sight rays can hit, a
// blood overlay, an enemy bullet pool, the brief closed and the level running, and units made from
// the real templates.
#include "content/enemies/TroopPrefabs.h"
#include "engine/core/Resources.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"
#include "game/enemies/DroneController.h"
#include "game/enemies/EnemyFire.h"
#include "game/enemies/JeepController.h"
#include "game/enemies/Robot_AI.h"
#include "game/enemies/SoldierController.h"
#include "game/game_fixture.h"
#include "game/level/FadeInOut.h"

#include <string>

class TroopFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::Resources::clear();
        content::registerTroopPrefabs();
        enemyfire::seed(7u);
        engine::GameObject* blood = engine::GameObject::create("BloodEffect");
        bloodImage = blood->addComponent<engine::Image>();
        bloodImage->setColor(glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
        blood->addComponent<FadeInOut>()->FadeImage = bloodImage;
        flow->mg_BloodEffect = blood;
        flow->Is_GameStarted = true;
        LevelMissionpage::gameStarted = true;
        PlayArea::IsIn_missionComplete = false;
        // The dinosaur's body: 12 units tall, standing on its pivot.
        main->gameObject().addComponent<engine::BoxCollider>(glm::vec3(8.0f, 12.0f, 8.0f), glm::vec3(0.0f, 6.0f, 0.0f));
        pool = engine::GameObject::create("AllBullets_Ai");
        for (int i = 0; i < 22; ++i)
            engine::GameObject::create("EnemyBullet" + std::to_string(i), pool)->setActive(false);
    }
    void TearDown() override {
        LevelMissionpage::gameStarted = false;
        PlayArea::IsIn_missionComplete = false;
        engine::Resources::clear();
        GameFixture::TearDown();
    }

    // A 400 x 400 walkable square around the origin, with its top at y = 0.
    void buildGround() {
        engine::GameObject* ground = engine::GameObject::create("Ground");
        ground->addComponent<engine::NavMeshSource>(engine::NavSourceKind::Walkable, glm::vec3(400.0f, 1.0f, 400.0f),
                                                    glm::vec3(0.0f, -0.5f, 0.0f));
        engine::NavBuildSettings settings;
        settings.cellSize = 1.0f;
        settings.cellHeight = 0.5f;
        ASSERT_TRUE(
            engine::Engine::get().service<engine::NavMesh>().buildFromScene(engine.scenes().activeScene(), settings));
    }

    // A copy of template `name` at `pos`, facing -Z (towards the dinosaur at the origin), after its
    // first frame.
    template <class T>
    T* unit(const std::string& name, const glm::vec3& pos) {
        engine::GameObject* copy = engine::GameObject::instantiate(
            *engine::Resources::load(name), pos, glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
        frames(1);
        return copy->getComponent<T>();
    }

    // A solid wall (untagged, like a building) across the line from the origin along +Z at `z`.
    engine::GameObject* wall(float z) {
        engine::GameObject* w = engine::GameObject::create("Building");
        w->transform().setPosition({0.0f, 0.0f, z});
        w->addComponent<engine::BoxCollider>(glm::vec3(60.0f, 40.0f, 2.0f), glm::vec3(0.0f, 20.0f, 0.0f));
        return w;
    }

    float distanceToDino(const engine::Component& c) const {
        return glm::length(c.transform().position() - dino->transform().position());
    }
    // Seconds of 1/60 s frames.
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
    // Runs frames until `done` or `limit` seconds; the seconds it took (limit when never).
    template <class Fn>
    float secondsUntil(Fn done, float limit) {
        for (int i = 0; i < static_cast<int>(limit * 60.0f); ++i) {
            if (done()) return static_cast<float>(i) / 60.0f;
            frames(1);
        }
        return limit;
    }

    engine::Image* bloodImage = nullptr;
    engine::GameObject* pool = nullptr;
};
