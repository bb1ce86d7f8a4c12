#pragma once
// Turns a contact between the player's side (the dinosaur, its body parts, bullets, barrel blasts)
// and a world object into points, floating texts, mission counts, tick rows and a physical
// knock-away, and moves the level from the city targets to the battle area to level complete.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

#include <string>

class DinoCollider : public engine::Component {
    ENGINE_COMPONENT(DinoCollider)
public:
    // The layer of everything that was knocked away or killed.
    static constexpr int kHitLayer = 15;

    static inline DinoCollider* myScript = nullptr;
    static inline int Count_Robots = 0;
    static inline int Count_Tanker = 0;
    static inline int Count_Drones = 0;
    static inline int Count_Trees = 0;
    static inline int Count_Animals = 0;
    static inline int Count_Containers = 0;
    static inline int Count_WoodenBox = 0;
    static inline int Count_House = 0;
    static inline int Count_Soldier = 0;
    static inline int Count_OilTankers = 0;
    static inline bool Is_LeveComplete = false;
    static inline bool mb_SimTargetsDone = false;
    static inline int DamageScore = 0;

    int ScoreInGame = 0;
    engine::Ref<engine::Text> Text_ScoreInGame;
    engine::Ref<engine::GameObject> BloodPart;  // template
    engine::Ref<engine::GameObject> BloodClone;

    void FromBulletHit(engine::GameObject* Obj, engine::GameObject* MainObj);
    // The classification of everything the player's side touches.
    void CollionChecker(engine::GameObject* Obj);
    void ForceObj(float speed, engine::GameObject* obj, bool remove, bool noY);
    void CheckDataObj(engine::GameObject* TickObk, engine::Text* TextObj, int remainCount, int mainCount,
                      const std::string& Mdata);
    void TargetCheck();

    // The tick-row text of a mission row object (its child 1), or null.
    static engine::Text* TickText(engine::GameObject* row);
    // What every enemy death gives: one more on its counter, its points to the main collider with a
    // floating text at `at`, a tick when the mission still needs that kind, then the target check.
    static void GiveKillCredit(int& counter, int required, engine::GameObject* tickRow, int points, const glm::vec3& at,
                               engine::AudioSource* sound = nullptr);
    // Zeroes the per-level counters and latches (the mission set-up does this at each level start).
    static void ResetCounters();

    void awake() override;
    void onDestroy() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onTriggerEnter(engine::Collider& other) override;
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v);

protected:
    // Only the dinosaur's main collider publishes itself; body parts and bullets do not.
    virtual bool isMainCollider() const { return true; }

private:
    void score(int points, int texts, engine::GameObject& at);
    void tick(int counter, int required, const engine::Ref<engine::GameObject>& row);
};
