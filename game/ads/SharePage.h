#pragma once
// "Share the game": the share link goes to the clipboard and the browser; coins when configured.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

class SharePage : public engine::Component {
    ENGINE_COMPONENT(SharePage)
public:
    static inline SharePage* instance = nullptr;

    engine::Ref<engine::GameObject> PopUp;
    engine::Ref<engine::GameObject> CloseBtn;
    engine::Ref<engine::Text> Desc;

    void Open();
    void Close();
    void ShareClick();

    void awake() override;
    void onDestroy() override;
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v);
};
