#pragma once
// Root of a UI tree drawn over every camera (screen-space overlay). Its children are laid out on
// a reference page (1280x800 by default) that is scaled to the screen: the scale is
// width / referenceWidth when matchWidthOrHeight = 0, height / referenceHeight when it is 1, and
// the geometric blend of the two in between (0.5 by default, so a wider or taller screen than the
// page grows or shrinks the UI evenly). Canvases draw in ascending sortOrder (then creation
// order); a canvas inside another canvas is drawn as part of its parent's tree.
#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

class Canvas : public Component {
    ENGINE_COMPONENT(Canvas)
public:
    Canvas() = default;
    Canvas(const Canvas& other) = default;

    // Size of the page the layout is authored on, reference pixels.
    glm::vec2 referenceResolution() const { return m_referenceResolution; }
    void setReferenceResolution(const glm::vec2& size);
    // 0 matches the width, 1 the height, between blends (clamped to 0..1).
    float matchWidthOrHeight() const { return m_match; }
    void setMatchWidthOrHeight(float match);
    // Lower sort orders draw first (so higher ones are on top and win hit-tests).
    int sortOrder() const { return m_sortOrder; }
    void setSortOrder(int order) { m_sortOrder = order; }

    // Screen pixels per reference pixel on a screen of this size.
    float scaleFor(const glm::vec2& screenSize) const;

    // Registers with the UI system so it is drawn and hit-tested while enabled.
    void onEnable() override;
    // Leaves the UI system.
    void onDisable() override;
    void reflect(FieldVisitor& v) override;

private:
    glm::vec2 m_referenceResolution{1280.0f, 800.0f};
    float m_match = 0.5f;
    int m_sortOrder = 0;
};

}  // namespace engine
