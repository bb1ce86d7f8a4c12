/*
 * Turns a screen size into a UI scale and keeps the canvas registered with UiSystem while enabled;
 * scaleFor relies on the setters and reflect to keep the reference sides positive.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Canvas::setReferenceResolution(const glm::vec2& size) {
    // Negated comparisons also reject NaN, which would pass a plain <= 0 test.
    if (!(size.x > 0.0f) || !(size.y > 0.0f)) {
        logWarn("ui", "canvas '{}': ignoring reference resolution {}x{} (must be > 0), keeping {}x{}", name(), size.x,
                size.y, m_referenceResolution.x, m_referenceResolution.y);
        return;
    }
    m_referenceResolution = size;
}

void Canvas::setMatchWidthOrHeight(float match) {
    // std::clamp would let NaN through, so non-finite input becomes an even blend.
    m_match = std::isfinite(match) ? std::clamp(match, 0.0f, 1.0f) : 0.5f;
}

float Canvas::scaleFor(const glm::vec2& screenSize) const {
    if (screenSize.x <= 0.0f || screenSize.y <= 0.0f) return 1.0f;
    const float logW = std::log2(screenSize.x / m_referenceResolution.x);
    const float logH = std::log2(screenSize.y / m_referenceResolution.y);
    // With a 1280x800 page, a 2560x800 screen and match 0.5, the logs are 1 and 0, giving 2^0.5,
    // about 1.41.
    return std::exp2(logW + (logH - logW) * m_match);
}

void Canvas::onEnable() { Engine::get().service<UiSystem>().registerCanvas(*this); }

void Canvas::onDisable() {
    if (auto* ui = Engine::get().findService<UiSystem>()) ui->unregisterCanvas(*this);
}

void Canvas::reflect(FieldVisitor& v) {
    Component::reflect(v);
    v.field("sortOrder", m_sortOrder);
    float match = m_match;
    v.field("matchWidthOrHeight", match);
    // The visitor may have changed the local copy, so it goes back through the clamping setter.
    setMatchWidthOrHeight(match);
    glm::vec3 ref(m_referenceResolution, 0.0f);
    v.field("referenceResolution", ref);
    if (ref.x > 0.0f && ref.y > 0.0f) m_referenceResolution = glm::vec2(ref);
}

}  // namespace engine
