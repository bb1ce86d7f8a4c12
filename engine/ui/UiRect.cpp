/*
 * Turns anchors, pivots and local scales into rectangles. uiFrameOf recurses from an object up to
 * its outermost canvas, and layoutUiObject then applies one level at a time on the way back down.
 * Frames keep y up until toScreenRect flips them. Nothing is cached here, so each query walks the
 * ancestors again with the current screen size.
 */
#include "engine/ui/UiRect.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/ViewportAnchor.h"

namespace engine {

namespace {
// Reflects a vec2 through the visitor's vec3 field (z ignored).
void reflectVec2(FieldVisitor& v, const char* name, glm::vec2& value) {
    glm::vec3 asVec3(value, 0.0f);
    v.field(name, asVec3);
    // The visitor may have written to the temporary, so it is copied back.
    value = glm::vec2(asVec3);
}

// Keeps overwriting the result while climbing, so the outermost canvas wins when canvases are
// nested.
const Canvas* rootCanvasOf(const GameObject& object) {
    const Canvas* found = nullptr;
    for (const GameObject* o = &object; o; o = o->parent()) {
        if (const Canvas* c = o->getComponent<Canvas>()) found = c;
    }
    return found;
}
}  // namespace

void UiRect::place(const glm::vec2& anchorAndPivot, const glm::vec2& position, const glm::vec2& size) {
    m_anchorMin = m_anchorMax = m_pivot = anchorAndPivot;
    m_anchoredPosition = position;
    m_sizeDelta = size;
}

void UiRect::stretch(const glm::vec4& insets) {
    m_anchorMin = glm::vec2(0.0f);
    m_anchorMax = glm::vec2(1.0f);
    m_pivot = glm::vec2(0.5f);
    // Left/bottom insets push the min corner in, right/top the max corner.
    m_sizeDelta = glm::vec2(-(insets.x + insets.z), -(insets.y + insets.w));
    // With the pivot centred, unequal insets move the centre by half their difference: left 10 and
    // right 30 in a parent 200 wide give width 160 and centre 90, so x runs from 10 to 170.
    m_anchoredPosition = glm::vec2((insets.x - insets.z) * 0.5f, (insets.y - insets.w) * 0.5f);
}

ScreenRect UiRect::screenRect() const {
    const glm::vec2 screen = Engine::get().service<UiSystem>().screenSize();
    return toScreenRect(uiFrameOf(gameObject(), screen), screen);
}

glm::vec2 UiRect::rectSize() const {
    const glm::vec2 screen = Engine::get().service<UiSystem>().screenSize();
    const UiLayoutFrame f = uiFrameOf(gameObject(), screen);
    // The frame is in screen pixels; dividing by its scale, local scales included, gives reference
    // pixels.
    return f.size() / f.scale;
}

void UiRect::reflect(FieldVisitor& v) {
    Component::reflect(v);
    reflectVec2(v, "anchorMin", m_anchorMin);
    reflectVec2(v, "anchorMax", m_anchorMax);
    reflectVec2(v, "pivot", m_pivot);
    reflectVec2(v, "anchoredPosition", m_anchoredPosition);
    reflectVec2(v, "sizeDelta", m_sizeDelta);
}

void ViewportAnchor::reflect(FieldVisitor& v) {
    Component::reflect(v);
    reflectVec2(v, "viewportPoint", m_point);
    reflectVec2(v, "offset", m_offset);
}

UiLayoutFrame layoutUiObject(const GameObject& object, const UiLayoutFrame& parent, const glm::vec2& screenSize) {
    const UiRect* rect = object.getComponent<UiRect>();
    UiLayoutFrame out = parent;
    glm::vec2 pivotPoint = (parent.min + parent.max) * 0.5f;
    glm::vec2 pivot(0.5f);
    if (rect) {
        pivot = rect->pivot();
        const glm::vec2 span = parent.size();
        const glm::vec2 anchorMin = parent.min + span * rect->anchorMin();
        const glm::vec2 anchorMax = parent.min + span * rect->anchorMax();
        const glm::vec2 size = (anchorMax - anchorMin) + rect->sizeDelta() * parent.scale;
        pivotPoint = anchorMin + (anchorMax - anchorMin) * pivot + rect->anchoredPosition() * parent.scale;
        const ViewportAnchor* va = object.getComponent<ViewportAnchor>();
        if (va && va->enabled()) {
            // The viewport point is a fraction of the whole screen, not of the parent, and
            // replaces the anchored position. The size still comes from the anchors and size
            // delta.
            pivotPoint = va->viewportPoint() * screenSize + va->offset() * parent.scale;
        }
        out.min = pivotPoint - size * pivot;
        out.max = out.min + size;
    } else {
        pivotPoint = out.min + out.size() * pivot;
    }
    const glm::vec2 localScale(object.transform().localScale());
    if (localScale != glm::vec2(1.0f)) {
        out.min = pivotPoint + (out.min - pivotPoint) * localScale;
        out.max = pivotPoint + (out.max - pivotPoint) * localScale;
        // A negative scale mirrors; keep min below max so hit-tests and drawing stay sane.
        const glm::vec2 lo = glm::min(out.min, out.max);
        const glm::vec2 hi = glm::max(out.min, out.max);
        out.min = lo;
        out.max = hi;
        // Children inherit the product, so canvas scale 2 and local scale 0.5 give 1. The absolute
        // value keeps their sizes and offsets unmirrored.
        out.scale = parent.scale * glm::abs(localScale);
    }
    return out;
}

UiLayoutFrame uiFrameOf(const GameObject& object, const glm::vec2& screenSize) {
    const Canvas* root = rootCanvasOf(object);
    if (!root) return UiLayoutFrame{glm::vec2(0.0f), screenSize, glm::vec2(1.0f)};
    const GameObject& rootObject = root->gameObject();
    const float s = root->scaleFor(screenSize);
    const UiLayoutFrame screenFrame{glm::vec2(0.0f), screenSize, glm::vec2(s)};
    // The canvas object gets the whole screen, whatever its own UiRect or local scale says, and
    // this ends the recursion.
    if (&object == &rootObject) return screenFrame;
    return layoutUiObject(object, uiFrameOf(*object.parent(), screenSize), screenSize);
}

ScreenRect toScreenRect(const UiLayoutFrame& frame, const glm::vec2& screenSize) {
    // Flipping y swaps the edges: on a screen 1080 high, 100 to 300 from the bottom becomes 780 to
    // 980 from the top.
    return ScreenRect{{frame.min.x, screenSize.y - frame.max.y}, {frame.max.x, screenSize.y - frame.min.y}};
}

}  // namespace engine
