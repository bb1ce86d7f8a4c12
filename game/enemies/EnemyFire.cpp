/*
 * Splits an enemy shot into two halves: a pooled bullet moved to the muzzle and switched on for
 * show, and health taken straight off the dinosaur. Apart from the random generator the functions
 * keep no state; they read the static pointers of the level and dinosaur scripts on each call and
 * test them for null. damageHeld builds on levelWon and strikeDinosaur on hurtDino, while a
 * Pursuit object remembers one agent's last destination.
 */
#include "game/enemies/EnemyFire.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/dino/DinoCollider.h"
#include "game/dino/DinoController.h"
#include "game/dino/Dino_Obj.h"
#include "game/enemies/projectiles/BulletType.h"
#include "game/enemies/projectiles/MyBullet.h"
#include "game/level/GameTimerHandler.h"
#include "game/level/PlayArea.h"

#include <random>

namespace enemyfire {

namespace {

std::mt19937& generator() {
    static std::mt19937 rng(5150u);
    return rng;
}

}  // namespace

// Needs lo <= hi. The distribution is built anew per call, so the sequence depends on the
// generator alone and seed restarts it fully.
int randomInt(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(generator()); }

void seed(unsigned value) { generator().seed(value); }

engine::GameObject* player() { return DinoController::myScript ? &DinoController::myScript->gameObject() : nullptr; }

bool levelWon() { return DinoCollider::Is_LeveComplete || (PlayArea::mYScript && PlayArea::mYScript->_isLC); }

bool damageHeld() {
    if (PlayArea::IsIn_missionComplete || levelWon()) return true;
    return GameTimerHandler::myScript && GameTimerHandler::myScript->Is_LevelFail;
}

bool launchPooledBullet(int index, const engine::GameObject& firePoint) {
    engine::GameObject* pool = BulletType::mee && BulletType::mee->AllBullets_Ai
                                   ? BulletType::mee->AllBullets_Ai.get()
                                   : engine::GameObject::findAny(kEnemyBulletPool);
    if (!pool) {
        engine::logWarn("enemies", "{}: no enemy bullet pool in the level; the shot shows no bullet", firePoint.name());
        return false;
    }
    // The sign is tested before the cast, since -1 would turn into the largest size_t.
    engine::GameObject* bullet = index >= 0 ? pool->child(static_cast<std::size_t>(index)) : nullptr;
    if (!bullet) {
        engine::logWarn("enemies", "{}: the enemy pool has no bullet {} (it holds {}); the shot shows no bullet",
                        firePoint.name(), index, pool->childCount());
        return false;
    }
    bullet->transform().setPosition(firePoint.transform().position());
    bullet->transform().setRotation(firePoint.transform().rotation());
    if (auto* shot = bullet->getComponent<MyBullet>()) shot->canMove = true;
    bullet->setActive(true);
    return true;
}

void castSight(const engine::GameObject& firePoint, float maxDistance, bool& visible, glm::vec3& origin,
               glm::vec3& direction) {
    origin = firePoint.transform().position();
    direction = firePoint.transform().forward();
    engine::RaycastHit hit;
    // With maxDistance at or below zero no ray is cast and `visible` keeps its old value, so the
    // caller must have set it beforehand.
    if (maxDistance > 0.0f && engine::Physics::raycast(origin, direction, maxDistance, hit) && hit.gameObject) {
        visible = hit.gameObject->name() == kDinoColliderName;
    }
}

float hurtDino(float amount) {
    DinoController* dino = DinoController::myScript;
    if (!dino || !dino->MainDino_player) return 1.0f;
    dino->MainDino_player->DinoHealth -= amount;
    return dino->RefreshHealthBar();
}

void strikeDinosaur(float damage) {
    DinoController* dino = DinoController::myScript;
    if (!dino || !dino->MainDino_player) return;
    if (PlayArea::mYScript) PlayArea::mYScript->Call_BloodEffect();
    // hurtDino stands left of the &&, so the health goes even when there is no PlayArea to fail
    // the level.
    if (hurtDino(damage) <= 0.0f && PlayArea::mYScript) PlayArea::mYScript->makeFailForce();
}

float distanceLeft(const engine::NavAgent* agent, bool destinationGiven, const glm::vec3& from,
                   const glm::vec3& target) {
    if (agent && destinationGiven && agent->enabled() && agent->isOnNavMesh() && !agent->pathPending() &&
        (agent->hasPath() || agent->isStopped())) {
        return agent->remainingDistance();
    }
    return glm::length(target - from);
}

bool Pursuit::headFor(engine::NavAgent& agent, const glm::vec3& target, float replanDistance) {
    // m_last changes only with a new destination, so small moves add up: at a replanDistance of 3,
    // a target drifting 1 unit per call is followed on the third call.
    if (m_has && glm::length(target - m_last) < replanDistance) return false;
    m_has = true;
    m_last = target;
    agent.setDestination(target);
    return true;
}

}  // namespace enemyfire
