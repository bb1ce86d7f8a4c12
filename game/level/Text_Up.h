#pragma once
// Floating "+points" texts: a copy of the template text at the hit, in screen space, which then
// fades and glides toward the score display (TextUPtween).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class Text_Up : public engine::Component {
    ENGINE_COMPONENT(Text_Up)
public:
    static inline Text_Up* myScript = nullptr;
    engine::Ref<engine::GameObject> MainText2;  // template: a screen text with a TextUPtween
    engine::Ref<engine::GameObject> Clone2;     // the last text made

    // Shows "+points" at a world position.
    void TextUpClone2(int String_ToShow, float Pos_x, float Pos_y, float Pos_z);

    void awake() override { myScript = this; }
    void onDestroy() override {
        if (myScript == this) myScript = nullptr;
    }
    void reflect(engine::FieldVisitor& v) override;
};
