/*
 * Creates one enemy when the spawner starts. Most kinds map to a fixed template name, a robot adds
 * a drawn number to its name, and an animal is drawn from the controller's list, then armed and
 * entered in the level's list. All paths end in create(), which keeps the copy in _obj. Missing
 * templates are logged and leave the spawner empty.
 */
#include "game/enemies/CreatEnemy.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/dino/DinoController.h"
#include "game/enemies/AttackDino.h"
#include "game/level/LevelInfo.h"

#include <random>

namespace {

// One generator serves all spawners, so with the fixed seed the draws repeat between runs only if
// the spawners start in the same order.
std::mt19937& generator() {
    static std::mt19937 rng(20181u);
    return rng;
}

// Both ends are included and lo must not exceed hi, which is why createAnimal() tests for an empty
// list before drawing from 0 to size - 1.
int drawInt(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(generator()); }

}  // namespace

void CreatEnemy::seed(std::uint32_t value) { generator().seed(value); }

std::string CreatEnemy::templateName(e_ObjType kind) {
    switch (kind) {
        case e_ObjType::Soldier:
            return "Soldier";
        case e_ObjType::Tanker:
            return "Tanker";
        case e_ObjType::RocketLauncher:
            return "Jeep Launcher";
        case e_ObjType::Drone:
            return "Drone";
        case e_ObjType::AttackDino:
            return kAttackDinoTemplate;
        case e_ObjType::Robot:
        case e_ObjType::Animal:
            return "";
    }
    return "";
}

engine::GameObject* CreatEnemy::create(const engine::GameObject& templ) {
    _obj = engine::GameObject::instantiate(templ, transform().position(), transform().rotation(), &gameObject());
    return _obj.get();
}

void CreatEnemy::start() {
    // A spawner that already holds an enemy creates no second one.
    if (_obj) return;
    std::string name = templateName(m_ObjType);
    switch (m_ObjType) {
        case e_ObjType::Animal:
            createAnimal();
            return;
        case e_ObjType::Robot: {
            const int n = drawInt(1, kRobotTemplates);
            engine::logInfo("enemy", "---- Rand Robot :::: {}", n);
            name = "Robot_" + std::to_string(n);
            break;
        }
        default:
            break;
    }
    if (!engine::Resources::has(name)) {
        engine::logWarn("enemy", "spawner \"{}\": no template \"{}\"; nothing is created", this->name(), name);
        return;
    }
    if (engine::GameObject* templ = engine::Resources::load(name)) create(*templ);
}

void CreatEnemy::createAnimal() {
    DinoController* dino = DinoController::myScript;
    const engine::GameObject* templ = nullptr;
    if (dino && !dino->mg_AllAnimals.empty()) {
        const int i = drawInt(0, static_cast<int>(dino->mg_AllAnimals.size()) - 1);
        templ = dino->mg_AllAnimals[static_cast<std::size_t>(i)].get();
        if (!templ) {
            engine::logWarn("enemy", "spawner \"{}\": animal entry {} is empty; nothing is created", name(), i);
            return;
        }
    } else {
        engine::logWarn("enemy", "spawner \"{}\": the dinosaur controller lists no animals; using \"{}\"", name(),
                        kAttackDinoTemplate);
        if (!engine::Resources::has(kAttackDinoTemplate)) {
            engine::logWarn("enemy", "spawner \"{}\": no template \"{}\"; nothing is created", name(),
                            kAttackDinoTemplate);
            return;
        }
        templ = engine::Resources::load(kAttackDinoTemplate);
    }
    if (!templ) return;
    engine::GameObject* copy = create(*templ);
    auto* rival = copy ? copy->getComponent<AttackDino>() : nullptr;
    // A copy without the rival component stays in the scene but gets no guns flag and no place in
    // the level's list.
    if (!rival) return;
    // The rival's start() shows or hides its guns by this flag, so it has to be set before that
    // runs.
    rival->mb_WithGuns = Is_WithGuns;
    // The controller's level comes first; the search through the parents serves when there is no
    // controller or it has no level.
    LevelInfo* level =
        dino && dino->scr_LevelInfo ? dino->scr_LevelInfo.get() : gameObject().getComponentInParent<LevelInfo>();
    if (level) level->mlist_Animals.emplace_back(rival);
}

void CreatEnemy::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("m_ObjType", m_ObjType);
    v.field("Is_WithGuns", Is_WithGuns);
    v.field("_obj", _obj);
}
