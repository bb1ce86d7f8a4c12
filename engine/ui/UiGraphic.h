#pragma once
// Base of the visible UI components (Image, Text): a colour with alpha, whether the pointer can
// hit it, and the tint a Button applies on top. Drawn in hierarchy order by the UiSystem.
#include "engine/core/Component.h"
#include "engine/ui/UiTypes.h"

#include <glm/glm.hpp>

namespace engine {

class UiDrawList;
class UiSystem;

class UiGraphic : public Component {
public:
    UiGraphic() = default;
    UiGraphic(const UiGraphic& other) = default;

    // Straight RGBA, 0..1.
    const glm::vec4& color() const { return m_color; }
    void setColor(const glm::vec4& c) { m_color = c; }
    // Alpha only (fades).
    void setAlpha(float a) { m_color.w = a; }
    // Whether the pointer hits this graphic (and so is taken by the UI).
    bool raycastTarget() const { return m_raycastTarget; }
    void setRaycastTarget(bool on) { m_raycastTarget = on; }
    // Multiplied into the colour when drawn; set by a Button's state, white otherwise.
    const glm::vec4& tint() const { return m_tint; }
    void setTint(const glm::vec4& t) { m_tint = t; }
    // Colour x tint: what the vertices get.
    glm::vec4 drawColor() const { return m_color * m_tint; }

    // Appends this graphic's triangles for its screen rect (pixels, top-left origin).
    virtual void buildGeometry(UiSystem& ui, UiDrawList& out, const ScreenRect& rect, float scale) = 0;

    void reflect(FieldVisitor& v) override;

protected:
    glm::vec4 m_color{1.0f};
    glm::vec4 m_tint{1.0f};
    bool m_raycastTarget = true;
};

}  // namespace engine
