/*
 * Stores the width and divisor in awake, which start needs to size the texts once.
 */
#include "game/ui/TextSizer.h"

#include "game/ui/ScreenFit.h"

void TextSizer::awake() {
    TextValue = static_cast<std::int32_t>(screenfit::screenSize().x);
    // With 50, a width of 1920 gives 38 pixels; fontSize returns 0 for a negative divisor.
    if (Value == 0) Value = 50;
}

void TextSizer::start() {
    for (const auto& text : Texts) {
        if (text) screenfit::setTextPixels(text->gameObject(), screenfit::fontSize(TextValue, Value));
    }
}

void TextSizer::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("Texts", Texts);
    v.field("Value", Value);
    v.field("TextValue", TextValue);
}
