#pragma once
// "Do you want to quit?": opened by the Back key on the main menu (Escape on the keyboard, B on a
// gamepad) and by the window's close button, anywhere. Back again, or No, closes it; Yes quits.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class ExitPopUp : public engine::Component {
    ENGINE_COMPONENT(ExitPopUp)
public:
    static inline ExitPopUp* instance = nullptr;

    engine::Ref<engine::GameObject> ExitInNoNet;  // the panel's root
    engine::Ref<engine::GameObject> PopUp;        // its sliding panel
    engine::Ref<engine::GameObject> YesBtn;
    engine::Ref<engine::GameObject> NoBtn;
    bool isNativeExtiOpened = false;  // the panel is open

    // What the Back key does (the update calls it when Back is pressed on the main menu).
    void BackPressed();
    // The window's close button: opens the panel; a second close while it is open quits.
    bool CloseRequested();
    void YesClick();
    void NoClick();
    void OpenPanel();
    void ClosePanel();

    void awake() override;
    void update() override;
    void onDestroy() override;
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v);

private:
    // The Back key counts here: on the menu scene, not taken by an open page's own back action.
    bool backKeyForUs() const;
    float m_timeScale = 1.0f;  // restored when the panel closes
};
