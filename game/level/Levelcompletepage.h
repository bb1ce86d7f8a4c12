#pragma once
// The level-complete page: pays the level's reward (level x 850 plus half the damage score) each
// time it is shown, shows the balance, and leads back to the menu's dinosaur page.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/level/PageEntryAnimation.h"

#include <string>

class Levelcompletepage : public engine::Component {
    ENGINE_COMPONENT(Levelcompletepage)
public:
    static inline Levelcompletepage* mee = nullptr;
    static constexpr int kCoinsPerLevel = 850;
    static constexpr int kLastLevel = 15;

    PageEntryAnimation entry;
    engine::Ref<engine::Text> CoinsTxt;     // the coin balance
    engine::Ref<engine::Text> LevelScore;   // the level bonus
    engine::Ref<engine::Text> Coinsearned;  // the coins from the damage score
    engine::Ref<engine::Text> RewardCoins;  // the total reward
    int TotalEarned = 0;

    static const PageEntrySchedule& EntrySchedule();
    // Half a damage score, rounded to the nearest whole number with halves going to the even one.
    static int DamageCoins(int damageScore);

    // Computes and pays the reward; shows its parts and the new balance.
    void CheckCompleteStart();
    // Shows the saved balance again.
    void updateRewardTxt();
    // "Nextlevel": back to the menu (level 15 plays again); "charaselect": the dinosaur page.
    void ButtonClicks(engine::GameObject& obj);

    void onEnable() override;
    void onDestroy() override {
        if (mee == this) mee = nullptr;
    }
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v);
};
