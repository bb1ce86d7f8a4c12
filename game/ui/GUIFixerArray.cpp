/*
 * Records the page size and screen width at start, then leaves the sizing to a scheduled
 * GUIFixing, which skips empty references. The scheduled call is virtual, so a derived class's
 * override runs in its place.
 */
#include "game/ui/GUIFixerArray.h"

#include "game/ui/ScreenFit.h"

void GUIFixerArray::GuiTextureSizer(engine::GameObject& picture) { screenfit::sizePicture(picture); }

void GUIFixerArray::start() {
    GUIPageWidth = screenfit::kPageWidth;
    GUIPageHeight = screenfit::kPageHeight;
    // Texts keep using this stored width, while sizePicture asks for the screen size again on
    // every GUIFixing.
    TextValue = static_cast<std::int32_t>(screenfit::screenSize().x);
    invoke(&GUIFixerArray::GUIFixing, 0.0f);
}

void GUIFixerArray::GUIFixing() {
    for (const auto& picture : MyGUITextures) {
        if (picture) GuiTextureSizer(*picture);
    }
    for (const auto& text : Texts) {
        // A screen 1920 pixels wide gives 1920 / 35 = 54 pixels, the fraction dropped.
        if (text) screenfit::setTextPixels(text->gameObject(), screenfit::fontSize(TextValue, 35));
    }
    for (const auto& picture : FullScreenTex) {
        if (picture) screenfit::coverScreen(*picture);
    }
}

void GUIFixerArray::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("MyGUITextures", MyGUITextures);
    v.field("Texts", Texts);
    v.field("FullScreenTex", FullScreenTex);
    v.field("GUIPageWidth", GUIPageWidth);
    v.field("GUIPageHeight", GUIPageHeight);
    v.field("TextValue", TextValue);
    v.operation("GUIFixing", [this] { GUIFixing(); });
}
