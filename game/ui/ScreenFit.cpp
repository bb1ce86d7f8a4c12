/*
 * Turns sizes in screen pixels into canvas units and applies them to UI objects. An object without
 * the needed component is left unchanged.
 */
#include "game/ui/ScreenFit.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace screenfit {

glm::vec2 screenSize() { return engine::Engine::get().service<engine::UiSystem>().screenSize(); }

// Climbs from the object through its parents, and the nearest Canvas decides. A scale of 0 or less
// is replaced by 1, because callers divide by the result.
float canvasScale(const engine::GameObject& object) {
    for (const engine::GameObject* o = &object; o; o = o->parent()) {
        if (const auto* canvas = o->getComponent<engine::Canvas>()) {
            const float s = canvas->scaleFor(screenSize());
            return s > 0.0f ? s : 1.0f;
        }
    }
    return 1.0f;
}

void sizePicture(engine::GameObject& picture) {
    auto* image = picture.getComponent<engine::Image>();
    auto* rect = picture.getComponent<engine::UiRect>();
    if (!image || !rect) return;
    const glm::vec2 px = pictureSize(image->sprite().pixelSize, screenSize());
    // A 640 x 400 texture on a 1920 x 1200 screen should cover 960 x 600 pixels; at a canvas scale
    // of 2 the delta is 480 x 300.
    rect->setSizeDelta(px / canvasScale(picture));
}

void coverScreen(engine::GameObject& picture) {
    if (auto* rect = picture.getComponent<engine::UiRect>()) rect->stretch();
}

void setTextPixels(engine::GameObject& text, int pixels) {
    if (auto* t = text.getComponent<engine::Text>()) t->setFontSize(static_cast<float>(pixels) / canvasScale(text));
}

}  // namespace screenfit
