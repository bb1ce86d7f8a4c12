/*
 * Scrolls by moving the content rect, keeping no scroll position of its own. measure derives the
 * offset and range from the current layout in screen pixels; setNormalizedPosition and dragBy turn
 * their input into a target offset, and moveContent applies the difference. Both then measure
 * again and notify the listener only if the normalized position really changed.
 */
#include "engine/ui/ScrollStrip.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool ScrollStrip::measure(float& offset, float& range, float& scale) const {
    const UiRect* content = m_content.get();
    // On failure the outputs stay untouched, and callers return 0 or do nothing.
    if (!content || !Engine::exists()) return false;
    const glm::vec2 screen = Engine::get().service<UiSystem>().screenSize();
    const ScreenRect view = toScreenRect(uiFrameOf(gameObject(), screen), screen);
    const ScreenRect rect = toScreenRect(uiFrameOf(content->gameObject(), screen), screen);
    // The content's anchored position is expressed in its parent's units, so the parent's scale
    // converts screen pixels for moveContent.
    const GameObject* parent = content->gameObject().parent();
    scale = parent ? uiFrameOf(*parent, screen).scale.y : 1.0f;
    const int a = m_axis == ScrollAxis::Horizontal ? 0 : 1;
    // Positive when the content starts before the viewport: a view edge at 80 and a content edge
    // at -120 give 200 hidden pixels.
    offset = view.min[a] - rect.min[a];
    range = std::max(0.0f, rect.size()[a] - view.size()[a]);
    return true;
}

void ScrollStrip::moveContent(float screenPixels, float scale) {
    UiRect* content = m_content.get();
    if (!content || screenPixels == 0.0f) return;
    const float s = scale > 0.0f ? scale : 1.0f;
    glm::vec2 pos = content->anchoredPosition();
    if (m_axis == ScrollAxis::Horizontal)
        pos.x += screenPixels / s;
    else
        pos.y -= screenPixels / s;  // anchored positions are y up
    content->setAnchoredPosition(pos);
}

float ScrollStrip::scrollRange() const {
    float offset = 0.0f, range = 0.0f, scale = 1.0f;
    if (!measure(offset, range, scale)) return 0.0f;
    return range / scale;
}

float ScrollStrip::normalizedPosition() const {
    float offset = 0.0f, range = 0.0f, scale = 1.0f;
    // A range of 0 means everything fits; returning here also avoids dividing by it.
    if (!measure(offset, range, scale) || range <= 0.0f) return 0.0f;
    return std::clamp(offset / range, 0.0f, 1.0f);
}

void ScrollStrip::setNormalizedPosition(float t) {
    float offset = 0.0f, range = 0.0f, scale = 1.0f;
    if (!measure(offset, range, scale)) return;
    // clamp would let NaN through and it would end up in the content's position.
    if (std::isnan(t)) {
        logWarn("ui", "scroll strip '{}': ignoring normalized position NaN", name());
        return;
    }
    const float target = std::clamp(t, 0.0f, 1.0f) * range;
    const float before = normalizedPosition();
    // With range 400, t 0.25 and offset 40 the target is 100, so the content moves by -60, towards
    // the start edge.
    moveContent(offset - target, scale);
    const float after = normalizedPosition();
    if (after != before && m_onValueChanged) m_onValueChanged(after);
}

// The clamp limits the move at the ends: at offset 30 a drag of 50 moves the content by only 30.
// When everything fits, the range is 0 and the content is aligned with the start edge.
void ScrollStrip::dragBy(float screenPixels) {
    float offset = 0.0f, range = 0.0f, scale = 1.0f;
    if (!measure(offset, range, scale)) return;
    // Content moving right/down uncovers the start: less is hidden before the viewport.
    const float target = std::clamp(offset - screenPixels, 0.0f, range);
    const float before = normalizedPosition();
    moveContent(offset - target, scale);
    const float after = normalizedPosition();
    if (after != before && m_onValueChanged) m_onValueChanged(after);
}

void ScrollStrip::pointerDown(const UiPointer&) {}

void ScrollStrip::pointerMove(const UiPointer& p) { dragBy(m_axis == ScrollAxis::Horizontal ? p.delta.x : p.delta.y); }

void ScrollStrip::reflect(FieldVisitor& v) {
    Component::reflect(v);
    float t = normalizedPosition();
    const float before = t;
    v.field("normalizedPosition", t);
    // Written back only if the visitor changed it, so merely reading the fields neither moves the
    // content nor calls the listener.
    if (t != before) setNormalizedPosition(t);
    v.field("content", m_content);
    v.field("axis", m_axis);
}

}  // namespace engine
