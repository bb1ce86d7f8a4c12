#pragma once
// Components that react to a press (Button, HoldButton, Joystick, ScrollStrip) implement this
// next to Component. The UiSystem finds the nearest one at or above the graphic a pointer went down
// on and sends it the rest of that press; it never sees other pointers' events.
#include "engine/ui/UiTypes.h"

namespace engine {

// One pointer event as a target sees it.
struct UiPointer {
    int id = 0;
    glm::vec2 position{0.0f};      // screen pixels, top-left origin
    glm::vec2 downPosition{0.0f};  // where the press began
    glm::vec2 delta{0.0f};         // screen pixels moved since the previous event of this press
    ScreenRect rect;               // the target's rect now
    float scale = 1.0f;            // screen pixels per reference pixel at the target
    bool inside = false;           // position lies in the target's rect
};

class UiPointerTarget {
public:
    virtual ~UiPointerTarget() = default;
    // False to let the press pass to a target further up (a button that is not interactable).
    virtual bool acceptsPointer() const { return true; }
    // A press began on this target (or a scroll strip took over a drag).
    virtual void pointerDown(const UiPointer& /*p*/) {}
    // The pressing pointer moved (inside or outside the rect).
    virtual void pointerMove(const UiPointer& /*p*/) {}
    // The press ended; `p.inside` tells whether it ended over the target.
    virtual void pointerUp(const UiPointer& /*p*/) {}
    // The press was taken away (a scroll strip started dragging, the pointer was cancelled).
    virtual void pointerCancel() {}
};

}  // namespace engine
