#pragma once
// Small shared types of the UI: pointer events fed by the app or the input module, screen
// rectangles, and the alignment enums.
#include <glm/glm.hpp>

namespace engine {

// Where a pointer (mouse or one finger) is in its press.
enum class UiPointerPhase { Down, Move, Up, Cancel };

// One pointer event in screen pixels, origin top-left, y down (the window's convention).
struct UiPointerEvent {
    int id = 0;                // mouse or finger id; one press per id at a time
    glm::vec2 position{0.0f};  // screen pixels, top-left origin
    UiPointerPhase phase = UiPointerPhase::Down;
};

// An axis-aligned rectangle in screen pixels, origin top-left, y down.
struct ScreenRect {
    glm::vec2 min{0.0f};  // top-left corner
    glm::vec2 max{0.0f};  // bottom-right corner
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool contains(const glm::vec2& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// Horizontal placement of text lines inside their rectangle.
enum class HorizontalAlign { Left, Center, Right };
// Vertical placement of the block of lines inside its rectangle.
enum class VerticalAlign { Top, Middle, Bottom };

}  // namespace engine
