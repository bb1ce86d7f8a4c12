#pragma once
// The menu's house advertisement: a picture from the remote configuration, shown once per run when
// the menu opens; tapping it opens its link.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

class MenuAdPage : public engine::Component {
    ENGINE_COMPONENT(MenuAdPage)
public:
    static inline MenuAdPage* instance = nullptr;

    engine::Ref<engine::Image> MenuAdImg;
    engine::Ref<engine::GameObject> CloseBtn;

    // Shows the advertisement after the manager's menuAdDelay seconds.
    void Open();
    void showMenuAd();
    void Close();
    void MenuAdClick();
    // The picture becomes the manager's menuAdImg (the configuration reader calls this).
    void SetMenuAdTexture();

    void awake() override;
    void onDestroy() override;
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v);
};
