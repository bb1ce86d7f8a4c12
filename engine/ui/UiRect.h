#pragma once
// The rectangle of a UI object, laid out against its parent's rectangle in reference pixels:
// anchors are fractions of the parent (0,0 bottom-left .. 1,1 top-right); the anchored position
// is the offset of the pivot from the anchor point (y up); the size delta is what the rect adds to
// the distance between its anchors (so with anchorMin == anchorMax it is simply the size). The
// object's local scale (x, y) scales the rect about its pivot and everything under it. Rotation
// is not applied to UI. Objects without a UiRect fill their parent.
#include "engine/core/Component.h"
#include "engine/ui/UiTypes.h"

#include <glm/glm.hpp>

namespace engine {

class GameObject;

// A rect during layout: screen pixels with y UP from the bottom of the screen, plus how many
// screen pixels one reference pixel is at this depth (canvas scale x the local scales above).
struct UiLayoutFrame {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 scale{1.0f};
    glm::vec2 size() const { return max - min; }
};

class UiRect : public Component {
    ENGINE_COMPONENT(UiRect)
public:
    UiRect() = default;
    UiRect(const UiRect& other) = default;

    const glm::vec2& anchorMin() const { return m_anchorMin; }
    const glm::vec2& anchorMax() const { return m_anchorMax; }
    const glm::vec2& pivot() const { return m_pivot; }
    // Reference pixels from the anchor point to the pivot, y up.
    const glm::vec2& anchoredPosition() const { return m_anchoredPosition; }
    // Reference pixels added to the anchors' span.
    const glm::vec2& sizeDelta() const { return m_sizeDelta; }
    void setAnchorMin(const glm::vec2& a) { m_anchorMin = a; }
    void setAnchorMax(const glm::vec2& a) { m_anchorMax = a; }
    void setAnchors(const glm::vec2& min, const glm::vec2& max) {
        m_anchorMin = min;
        m_anchorMax = max;
    }
    void setPivot(const glm::vec2& p) { m_pivot = p; }
    void setAnchoredPosition(const glm::vec2& p) { m_anchoredPosition = p; }
    void setSizeDelta(const glm::vec2& s) { m_sizeDelta = s; }

    // Anchors, pivot and size at one point of the parent (anchor == pivot), offset by `position`.
    void place(const glm::vec2& anchorAndPivot, const glm::vec2& position, const glm::vec2& size);
    // Fills the parent, inset by `insets` reference pixels on each side (left, bottom, right, top).
    void stretch(const glm::vec4& insets = glm::vec4(0.0f));

    // Where the rect is on screen now (pixels, top-left origin), from the current screen size.
    ScreenRect screenRect() const;
    // The rect's size in reference pixels (anchors resolved against the parent).
    glm::vec2 rectSize() const;

    void reflect(FieldVisitor& v) override;

private:
    glm::vec2 m_anchorMin{0.5f};
    glm::vec2 m_anchorMax{0.5f};
    glm::vec2 m_pivot{0.5f};
    glm::vec2 m_anchoredPosition{0.0f};
    glm::vec2 m_sizeDelta{100.0f};
};

// Lays `object` out inside `parent` (its UiRect, ViewportAnchor and local scale applied).
UiLayoutFrame layoutUiObject(const GameObject& object, const UiLayoutFrame& parent, const glm::vec2& screenSize);
// The frame of `object` found by walking up to its canvas (full screen at scale 1 without one).
UiLayoutFrame uiFrameOf(const GameObject& object, const glm::vec2& screenSize);
// Converts a layout frame to screen pixels with a top-left origin.
ScreenRect toScreenRect(const UiLayoutFrame& frame, const glm::vec2& screenSize);

}  // namespace engine
