/*
 * Gives guns a visible pooled bullet, a sight test and a direct health hit as separate calls, none
 * of which triggers another. Nothing is stored here: the dinosaur, the pool and the halt flags are
 * looked up on every call. The gun that calls them therefore has to decide the order, and to ask
 * playHalted itself before taking health.
 */
#include "game/enemies/EnemyShots.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/dino/DinoController.h"
#include "game/dino/Dino_Obj.h"
#include "game/enemies/projectiles/BulletType.h"
#include "game/enemies/projectiles/MyBullet.h"
#include "game/level/GameTimerHandler.h"
#include "game/level/PlayArea.h"

namespace enemyshots {

engine::GameObject* playerDino() {
    return DinoController::myScript ? &DinoController::myScript->gameObject() : nullptr;
}

bool launchBullet(int index, const engine::GameObject& firePoint) {
    // The published pool wins; the search by name runs only when there is none.
    engine::GameObject* pool = BulletType::mee && BulletType::mee->AllBullets_Ai
                                   ? BulletType::mee->AllBullets_Ai.get()
                                   : engine::GameObject::findAny(kEnemyBulletPool);
    if (!pool) {
        engine::logWarn("enemies", "{}: no enemy bullet pool in the level; the shot shows no bullet", firePoint.name());
        return false;
    }
    engine::GameObject* bullet = index >= 0 ? pool->child(static_cast<std::size_t>(index)) : nullptr;
    if (!bullet) {
        engine::logWarn("enemies", "{}: the enemy pool has no bullet {} (it holds {}); the shot shows no bullet",
                        firePoint.name(), index, pool->childCount());
        return false;
    }
    bullet->transform().setPosition(firePoint.transform().position());
    bullet->transform().setRotation(firePoint.transform().rotation());
    // The pose and canMove are set before activation, so a bullet that was switched off is already
    // at the muzzle when it comes on.
    if (auto* shot = bullet->getComponent<MyBullet>()) shot->canMove = true;
    bullet->setActive(true);
    return true;
}

bool playHalted() {
    if (PlayArea::IsIn_missionComplete) return true;
    return GameTimerHandler::myScript && GameTimerHandler::myScript->Is_LevelFail;
}

void castSight(const engine::GameObject& firePoint, float maxDistance, bool& visible, glm::vec3& origin,
               glm::vec3& direction) {
    origin = firePoint.transform().position();
    direction = firePoint.transform().forward();
    engine::RaycastHit hit;
    if (maxDistance > 0.0f && engine::Physics::raycast(origin, direction, maxDistance, hit) && hit.gameObject) {
        // A wall in between gives the ray another object's name, which turns `visible` false.
        visible = hit.gameObject->name() == kDinoColliderName;
    }
}

float hurtDino(float amount) {
    DinoController* dino = DinoController::myScript;
    // Without a dinosaur the answer is a full bar, so a caller testing for an empty one does not
    // react.
    if (!dino || !dino->MainDino_player) return 1.0f;
    dino->MainDino_player->DinoHealth -= amount;
    return dino->RefreshHealthBar();
}

}  // namespace enemyshots
