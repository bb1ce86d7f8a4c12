#pragma once
// Small helpers for laying out UI objects in scene set-ups, on the 1280x800 reference page
// (y up, anchors 0..1 of the parent).
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

#include <glm/glm.hpp>

#include <string>

namespace content::ui {

// Common anchors (also the pivot).
inline const glm::vec2 kCenter{0.5f, 0.5f};
inline const glm::vec2 kTopLeft{0.0f, 1.0f};
inline const glm::vec2 kTop{0.5f, 1.0f};
inline const glm::vec2 kTopRight{1.0f, 1.0f};
inline const glm::vec2 kLeft{0.0f, 0.5f};
inline const glm::vec2 kRight{1.0f, 0.5f};
inline const glm::vec2 kBottomLeft{0.0f, 0.0f};
inline const glm::vec2 kBottom{0.5f, 0.0f};
inline const glm::vec2 kBottomRight{1.0f, 0.0f};

// A root canvas object.
engine::GameObject* canvas(const std::string& name, int sortOrder = 0);
// A rect placed at `anchor` (pivot too), offset by `position`, of `size` reference pixels.
engine::GameObject* rect(engine::GameObject& parent, const std::string& name, const glm::vec2& anchor,
                         const glm::vec2& position, const glm::vec2& size);
// A rect filling its parent, inset by (left, bottom, right, top).
engine::GameObject* fill(engine::GameObject& parent, const std::string& name,
                         const glm::vec4& insets = glm::vec4(0.0f));
// A solid or sprite image on an object.
engine::Image* image(engine::GameObject& object, const glm::vec4& color, const engine::Sprite& sprite = {});
// A rounded panel image (sliced).
engine::Image* panel(engine::GameObject& object, const glm::vec4& color, int radius = 18);
// A text on an object.
engine::Text* text(engine::GameObject& object, const std::string& content, float size, const glm::vec4& color,
                   engine::HorizontalAlign h = engine::HorizontalAlign::Center,
                   engine::VerticalAlign v = engine::VerticalAlign::Middle, bool bold = false);
// A rounded button with a centred label child named `name + "_Label"`; clicks go to `onClick`.
engine::Button* button(engine::GameObject& parent, const std::string& name, const glm::vec2& anchor,
                       const glm::vec2& position, const glm::vec2& size, const std::string& label,
                       const glm::vec4& color, engine::Button::ClickHandler onClick = {});
// The level's countdown, top centre of a HUD canvas: a panel "TimerPanel" holding the text
// "TimerTxt" that the level timer writes.
engine::Text* countdownPanel(engine::GameObject& canvas);

// Colours of the game's UI.
inline const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline const glm::vec4 kInk{0.08f, 0.09f, 0.12f, 1.0f};
inline const glm::vec4 kPanel{0.06f, 0.10f, 0.16f, 0.82f};
inline const glm::vec4 kOrange{0.98f, 0.56f, 0.12f, 1.0f};
inline const glm::vec4 kGreen{0.30f, 0.78f, 0.30f, 1.0f};
inline const glm::vec4 kRed{0.86f, 0.18f, 0.16f, 1.0f};
inline const glm::vec4 kBlue{0.18f, 0.48f, 0.90f, 1.0f};
inline const glm::vec4 kYellow{1.0f, 0.85f, 0.20f, 1.0f};

}  // namespace content::ui
