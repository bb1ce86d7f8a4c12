#pragma once
// Fits lists of screen-space pictures and texts to the screen once, on the frame after the level
// starts: pictures to their texture's share of the 1280 x 800 page, texts to 1/35 of the screen
// width, and the full-screen pictures over the whole screen.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <vector>

class GUIFixerArray : public engine::Component {
    ENGINE_COMPONENT(GUIFixerArray)
public:
    std::vector<engine::Ref<engine::GameObject>> MyGUITextures;
    std::vector<engine::Ref<engine::Text>> Texts;
    std::vector<engine::Ref<engine::GameObject>> FullScreenTex;
    float GUIPageWidth = 1280.0f;
    float GUIPageHeight = 800.0f;
    std::int32_t TextValue = 0;  // screen width, pixels

    // Sizes one picture.
    static void GuiTextureSizer(engine::GameObject& picture);
    virtual void GUIFixing();

    void start() override;
    void reflect(engine::FieldVisitor& v) override;
};
