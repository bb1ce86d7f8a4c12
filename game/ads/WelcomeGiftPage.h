#pragma once
// The one-time gift of coins offered on the very first launch, before the menu opens. The
// advertisement manager decides when it shows (it writes "IsGotWelcomeGift" first, so a game
// closed while the gift shows never offers it again).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class WelcomeGiftPage : public engine::Component {
    ENGINE_COMPONENT(WelcomeGiftPage)
public:
    static inline WelcomeGiftPage* instance = nullptr;

    engine::Ref<engine::GameObject> PopUp;  // the panel that slides in
    engine::Ref<engine::Button> ClaimBtn;
    engine::Ref<engine::Text> Desc;  // written by the scene set-up only

    void Open();
    void claimBtnClick();
    // Hides the pop-up and lets the manager continue the start-up (the menu).
    void Close();
    // The pop-up is on screen.
    bool isShowing() const;

    void awake() override;
    void onDestroy() override;
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v);
};
