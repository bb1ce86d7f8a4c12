#pragma once
// The dinosaur page: one of the 15 dinosaurs at a time on the turning stand, with its name and
// price; step through them, buy a locked one with coins, choose an unlocked one for the next level.
// It also offers the flamer (for a rewarded video) while exactly five city levels are unlocked.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/level/PageEntryAnimation.h"

#include <string>
#include <vector>

class UpgardePage : public engine::Component {
    ENGINE_COMPONENT(UpgardePage)
public:
    static inline UpgardePage* mee = nullptr;
    static constexpr int kDinos = 15;

    PageEntryAnimation entry;
    int DinoCount = 0;                   // the dinosaur shown, 0..14
    std::vector<int> Dino_prices;        // coins per dinosaur
    std::vector<std::string> DinoNames;  // display name per dinosaur
    engine::Ref<engine::Text> DinoPrice_txt, DinoName_txt, CoinsTxt;
    // [0] previous, [1] next, [2] and [4] only while the shown dinosaur is locked, [3] only while
    // it is unlocked.
    std::vector<engine::Ref<engine::Button>> ClickButtons;
    engine::Ref<engine::GameObject> mg_FlammerUI;  // the flamer offer
    // The area over the stand that takes drags (a swipe steps to the previous or next dinosaur).
    engine::Ref<engine::UiRect> StandArea;

    static const PageEntrySchedule& EntrySchedule();
    // Locked: the saved string under the dinosaur's key is "false" (absent or anything else: unlocked).
    static bool IsLocked(int index);
    // The flamer offer's rule: exactly five unlocked city levels and no flamer yet.
    static bool FlamerOffered(int unlockedLevels, int flamerOwned);

    void NextDino();
    void PrevDino();
    // Buys the shown dinosaur when it is locked and the coins reach its price; false when coins
    // were short (nothing bought).
    bool checkBuy();
    void charSelect();
    void CheckDinoStart();
    // Shows the dinosaur at `index` (clamped) without choosing it.
    void ShowDino(int index);
    void Show_FlammerUI();
    void GetFlammer();

    // Lifecycle: awake and onEnable publish mee; onEnable shows the coins, plays the entry
    // animation, shows the saved selection, checks the flamer offer and reports the page; update
    // steps the stand by a swipe over StandArea or the mouse wheel.
    void awake() override { mee = this; }
    void onEnable() override;
    void update() override;
    void onDestroy() override {
        if (mee == this) mee = nullptr;
    }
    void reflect(engine::FieldVisitor& v) override;

private:
    void showOwnedState(bool locked);
    bool m_swiping = false;
    float m_swipeFromX = 0.0f;
};
