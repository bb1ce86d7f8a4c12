#pragma once
// The level page's list of levels (number and reward labels, pictures coloured by unlock state,
// the list's scroll position), its coin and shield counters, and the shield purchase.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollStrip.h"
#include "engine/ui/Text.h"

#include <glm/glm.hpp>

#include <vector>

class LevelSelectionHandler : public engine::Component {
    ENGINE_COMPONENT(LevelSelectionHandler)
public:
    static inline LevelSelectionHandler* instance = nullptr;

    engine::Ref<engine::GameObject> mg_LvlObj;  // one child per level, in level order
    std::vector<engine::Ref<engine::Text>> Text_LvlNum;
    std::vector<engine::Ref<engine::Text>> Text_Rewards;
    std::vector<engine::Ref<engine::Image>> mlist_Lvlimg;
    engine::Ref<engine::ScrollStrip> ScrollBar;  // the list's position, 0 (level 1) .. 1 (last level)
    engine::Ref<engine::Text> Text_TotalCoins, Text_ShieldCount;
    int mi_ShieldCost = 500;                    // coins per shield
    engine::Ref<engine::GameObject> mg_Nocash;  // coins-short notice, shown by stretching its x scale
    engine::Ref<engine::GameObject> mg_Shield;  // the shield icon

    // The scroll value that puts the highest unlocked level `u` in view; negative when the scene's
    // own position stays (u of 2 or less).
    static float ScrollValueFor(int unlocked);

    void Select_Level(int level);
    void UpdateCoins();
    void UpdateShieldCount();
    void Check_Locks();
    void BuyShield();

    // Lifecycle: awake publishes instance; start fills the labels and colours the locks; onEnable
    // refreshes the counters and reports the page. The list is laid out again for the theme on
    // every enable, so a theme changed on the main menu shows its own levels.
    void awake() override { instance = this; }
    void start() override;
    void onEnable() override;
    // Every frame: the mouse wheel over the strip scrolls it, and a level focused from the keyboard
    // or gamepad is scrolled fully into view (so moving on along the strip reaches every level).
    void update() override;
    void onDestroy() override {
        if (instance == this) instance = nullptr;
    }
    void reflect(engine::FieldVisitor& v) override;

private:
    void layOut();
    std::vector<glm::vec4> m_sceneColours;  // the pictures' colours as the scene gave them
    bool m_started = false;
};
