#pragma once
// The arithmetic shared by the screen-fit components: layouts were drawn on a 1280 x 800 page, and
// pictures and texts are sized to the real screen from it. Screen pixels throughout.
#include "engine/core/GameObject.h"

#include <glm/glm.hpp>

namespace screenfit {

inline constexpr float kPageWidth = 1280.0f;
inline constexpr float kPageHeight = 800.0f;

// Pixel size of a picture whose texture is `texture` pixels, on a `screen` of pixels.
inline glm::vec2 pictureSize(const glm::vec2& texture, const glm::vec2& screen) {
    return {texture.x / kPageWidth * screen.x, texture.y / kPageHeight * screen.y};
}
// Whole-number font size (pixels) for a screen `width` pixels wide and a divisor.
inline int fontSize(int width, int divisor) { return divisor > 0 ? width / divisor : 0; }

// The current screen size in pixels.
glm::vec2 screenSize();
// Screen pixels per reference pixel of the canvas `object` is drawn on (1 when there is none).
float canvasScale(const engine::GameObject& object);
// Gives a picture (an object with an Image and a UiRect) the pixel size of pictureSize; it keeps
// its anchor.
void sizePicture(engine::GameObject& picture);
// Covers the whole screen with a picture.
void coverScreen(engine::GameObject& picture);
// Sets a text's size to `pixels` on screen.
void setTextPixels(engine::GameObject& text, int pixels);

}  // namespace screenfit
