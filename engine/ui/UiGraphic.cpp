/*
 * Splits the colour into an rgb field and an alpha field, leaving the tint out.
 */
#include "engine/ui/UiGraphic.h"

namespace engine {

void UiGraphic::reflect(FieldVisitor& v) {
    Component::reflect(v);
    glm::vec3 rgb(m_color);
    v.field("color", rgb);
    v.field("alpha", m_color.w);
    m_color = glm::vec4(rgb, m_color.w);
    v.field("raycastTarget", m_raycastTarget);
}

}  // namespace engine
