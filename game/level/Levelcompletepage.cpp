/*
 * Turns the completed level and its score into coins, pays them when the page is enabled, and
 * sends the page's buttons on to the next scene. CheckCompleteStart reads the level and score from
 * whichever mission scripts exist, pays, and only then shows and reports the balance. The buttons
 * leave their destination in static fields of MenuScript and Loading_RS before a scene is loaded.
 */
#include "game/level/Levelcompletepage.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/ads/AdManager.h"
#include "game/dino/DinoCollider.h"
#include "game/forest/DinoCollider_F.h"
#include "game/forest/ForestTaskScript.h"
#include "game/frontend/Loading_RS.h"
#include "game/frontend/MenuScript.h"
#include "game/level/CityTaskScript.h"
#include "game/level/LevelMissionpage.h"
#include "game/level/PlayArea.h"
#include "game/state/MyGameprefs.h"

#include <algorithm>
#include <cmath>

const PageEntrySchedule& Levelcompletepage::EntrySchedule() {
    static const PageEntrySchedule schedule = [] {
        PageEntrySchedule s;
        s.above = {0.1f, 0.05f};
        // The grow group continues from the group above, so its 0.0 start is not used. With three
        // elements above, at 0.1, 0.15 and 0.2 seconds, the first growing element begins at 0.25.
        s.grow = {0.0f, 0.05f, true, true, true};
        s.left = {0.8f, 0.05f};
        s.below = {1.0f, 0.1f};
        s.right = {1.0f, 0.2f};
        s.rightOffset = 1000.0f;
        return s;
    }();
    return schedule;
}

int Levelcompletepage::DamageCoins(int damageScore) {
    const double half = static_cast<double>(damageScore) * 0.5;
    const double down = std::floor(half);
    // Half of an int is exact in a double, so comparing with 0.5 is reliable. Halves are kept away
    // from lround, which rounds them away from zero: 5 gives 2.5 and pays 2, while 7 gives 3.5 and
    // pays 4.
    if (half - down != 0.5) return static_cast<int>(std::lround(half));
    const long long lower = static_cast<long long>(down);
    return static_cast<int>(lower % 2 == 0 ? lower : lower + 1);
}

void Levelcompletepage::onEnable() {
    mee = this;
    entry.play(EntrySchedule(), "Levelcompletepage");
    DinoCollider::Is_LeveComplete = false;
    CheckCompleteStart();
}

namespace {

// The level just completed: the city's mission, else the forest's.
int completedLevel() {
    // The city script wins if both exist. With neither, the level is 0 and the level bonus is 0 as
    // well.
    if (CityTaskScript::myScript) return CityTaskScript::myScript->CurrentLevel;
    return ForestTaskScript::myScript ? ForestTaskScript::myScript->CurrentLevel : 0;
}

}  // namespace

void Levelcompletepage::CheckCompleteStart() {
    const int level = completedLevel();
    // The forest has no damage score of its own: its level score stands in for it.
    const int score = CityTaskScript::myScript || !DinoCollider_F::myScript ? DinoCollider::DamageScore
                                                                            : DinoCollider_F::myScript->ScoreInGame;
    // A negative score counts as zero, so it cannot eat into the level bonus. For level 3 and a
    // score of 101, damage is 50, the bonus 2550 and the total 2600.
    const int damage = DamageCoins(std::max(0, score));
    // The product is formed in 64 bits, so it cannot overflow an int before addCapped receives it.
    const int bonus = MyGameprefs::addCapped(0, static_cast<long long>(level) * kCoinsPerLevel);
    TotalEarned = MyGameprefs::addCapped(bonus, damage);
    if (LevelScore) LevelScore->setText(std::to_string(bonus));
    if (RewardCoins) RewardCoins->setText(std::to_string(TotalEarned));
    if (Coinsearned) Coinsearned->setText(std::to_string(damage));
    // Paying comes before updateRewardTxt and the advertisement report, so both use the balance
    // with this reward included.
    MyGameprefs::addCoins(TotalEarned);
    // The score is static, so it is cleared once paid; otherwise it could be paid again by the
    // next page shown.
    DinoCollider::DamageScore = 0;
    updateRewardTxt();
    if (AdManager::instance) AdManager::instance->RunActions(PageType::LC, level, MyGameprefs::coinBalance());
}

void Levelcompletepage::updateRewardTxt() {
    if (CoinsTxt) CoinsTxt->setText(std::to_string(MyGameprefs::coinBalance()));
}

void Levelcompletepage::ButtonClicks(engine::GameObject& obj) {
    const std::string& name = obj.name();
    engine::logInfo("page", "{}", name);
    engine::SceneManager& scenes = engine::Engine::get().scenes();
    if (name == "Nextlevel") {
        const int level = completedLevel();
        // The city's limit also applies when neither mission script exists.
        const int last =
            CityTaskScript::myScript || !ForestTaskScript::myScript ? kLastLevel : ForestTaskScript::kLevels;
        if (PlayArea::mYScript) playSound(PlayArea::mYScript->Sound_Button);
        MenuScript::ComingForLevels = true;
        Loading_RS::levelName = "Menu";
        if (level < last) {
            scenes.loadScene("Loading");
        } else {
            // The last level has no next one: it is played again, straight away.
            scenes.loadScene(scenes.activeScene().name());
        }
    } else if (name == "charaselect") {
        MenuScript::ComingForLevels = true;
        Loading_RS::levelName = "Menu";
        scenes.loadScene("Loading");
    }
}

void Levelcompletepage::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    entry.reflect(v);
    v.field("CoinsTxt", CoinsTxt);
    v.field("LevelScore", LevelScore);
    v.field("Coinsearned", Coinsearned);
    v.field("RewardCoins", RewardCoins);
    v.field("TotalEarned", TotalEarned);
    v.operation("CheckCompleteStart", [this] { CheckCompleteStart(); });
    v.operation("updateRewardTxt", [this] { updateRewardTxt(); });
    v.operation("ButtonClicks", [this](const std::string& name) { clickByName(*this, name); });
}

void Levelcompletepage::reflectStatics(engine::FieldVisitor& v) {
    // The visitor gets a local reference, so writing to this field would change the copy and leave
    // the static pointer as it is.
    engine::Ref<Levelcompletepage> instance(mee);
    v.field("mee", instance);
}
