#pragma once
// The social-buttons panel: one button per service (Facebook, YouTube, Twitter, Instagram, indices
// 0 to 3), of which it shows exactly one each time it opens, the next one not used yet.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

#include <array>

class SocialBtnsController : public engine::Component {
    ENGINE_COMPONENT(SocialBtnsController)
public:
    static inline SocialBtnsController* instance = nullptr;
    static constexpr std::array<const char*, 4> kUsedKeys{"FacebookUsed", "YoutubeUsed", "TwitterUsed",
                                                          "InstagramUsed"};
    static constexpr char kNextKey[] = "ScocialBtnType";

    std::array<engine::Ref<engine::GameObject>, 4> Buttons;
    std::array<engine::Ref<engine::Text>, 4> CoinTexts;
    std::array<int, 4> Coins{50, 50, 50, 50};  // the amount each button shows and pays

    void Open();
    void Close();
    // Bound to the buttons: runs the service's action with its amount.
    void ButtonClick(int index);
    // The index shown by the last Open; -1 when every service was used.
    int shownIndex() const { return m_shown; }

    void awake() override;
    void onDestroy() override;
    void reflect(engine::FieldVisitor& v) override;

private:
    int m_shown = -1;
};
