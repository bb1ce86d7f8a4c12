#pragma once
// A spawn point: when the level starts it creates one enemy of its kind from the game's templates,
// at its own position and rotation, as its child. It never respawns. Hostile dinosaurs drawn from
// the controller's animal list take the point's gun setting and join the level's list, so their
// enemy markers come on when the player enters the battle area.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <cstdint>
#include <string>

class CreatEnemy : public engine::Component {
    ENGINE_COMPONENT(CreatEnemy)
public:
    enum class e_ObjType {
        Soldier = 0,
        Tanker = 1,
        RocketLauncher = 2,
        Drone = 3,
        Robot = 4,
        AttackDino = 5,
        Animal = 6
    };

    // Template of the placed biting rival, and the first of the robot templates ("Robot_1".."Robot_6").
    static constexpr const char* kAttackDinoTemplate = "AttackDino";
    static constexpr int kRobotTemplates = 6;

    e_ObjType m_ObjType = e_ObjType::Soldier;
    bool Is_WithGuns = false;  // Animal kind only: the created rival wears guns
    engine::Ref<engine::GameObject> _obj;

    // The fixed template name of a kind; "" for Robot (numbered) and Animal (the controller's list).
    static std::string templateName(e_ObjType kind);
    // Reseeds the draws of the robot number and the animal entry (tests; the game keeps one seed).
    static void seed(std::uint32_t value);

    // Creates the enemy (once); the copy's own component wakes it later.
    void start() override;
    void reflect(engine::FieldVisitor& v) override;

private:
    engine::GameObject* create(const engine::GameObject& templ);
    void createAnimal();
};
