#pragma once
// The small game scene of game_fixture.h plus a flat walkable square for the navigation mesh, a
// blood overlay, an enemy bullet pool, and rivals made from the real templates.
#include "content/enemies/EnemyPrefabs.h"
#include "engine/core/Resources.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/ui/Image.h"
#include "game/enemies/AttackDino.h"
#include "game/game_fixture.h"
#include "game/level/FadeInOut.h"

#include <string>

class RivalFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::Resources::clear();
        engine::GameObject* blood = engine::GameObject::create("BloodEffect");
        bloodImage = blood->addComponent<engine::Image>();
        bloodImage->setColor(glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
        blood->addComponent<FadeInOut>()->FadeImage = bloodImage;
        flow->mg_BloodEffect = blood;
        flow->Is_GameStarted = true;
        mission->Count_Animals = 2;
        pool = engine::GameObject::create("AllBullets_Ai");
        for (int i = 0; i < 22; ++i)
            engine::GameObject::create("EnemyBullet" + std::to_string(i), pool)->setActive(false);
    }
    void TearDown() override {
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

    // Rival design 0 standing at `pos`, facing -Z (towards the player at the origin).
    AttackDino* rival(const glm::vec3& pos, bool withGuns) {
        const std::string name = withGuns ? "TestRivalGuns" : "TestRival";
        if (!engine::Resources::has(name)) {
            engine::Resources::define(name,
                                      [withGuns](engine::GameObject& root) { content::buildRival(root, 0, withGuns); });
        }
        engine::GameObject* copy = engine::GameObject::instantiate(
            *engine::Resources::load(name), pos, glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
        frames(1);  // start: health, guns, marker
        return copy->getComponent<AttackDino>();
    }

    float distanceToPlayer(const AttackDino& r) const {
        return glm::length(r.transform().position() - dino->transform().position());
    }
    // Seconds of 1/60 s frames.
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

    engine::Image* bloodImage = nullptr;
    engine::GameObject* pool = nullptr;
};
