#pragma once
// A strip of content (level cards, dinosaur cards) dragged along one axis inside this object's
// rect. The content is a child UiRect; it never leaves a gap at either end. normalizedPosition runs
// from 0 (start: left edge / top edge of the content shown) to 1 (end: right / bottom edge shown).
// A press that starts on a button inside the strip becomes a drag once it moves past a few pixels.
#include "engine/core/Component.h"
#include "engine/ui/UiPointerTarget.h"
#include "engine/ui/UiRect.h"

#include <functional>

namespace engine {

enum class ScrollAxis { Horizontal, Vertical };

class ScrollStrip : public Component, public UiPointerTarget {
    ENGINE_COMPONENT(ScrollStrip)
public:
    ScrollStrip() = default;
    ScrollStrip(const ScrollStrip& other) = default;

    ScrollAxis axis() const { return m_axis; }
    void setAxis(ScrollAxis a) { m_axis = a; }
    UiRect* content() const { return m_content.get(); }
    void setContent(UiRect* content) { m_content = content; }
    // Called with the new normalized position whenever it changes.
    void setOnValueChanged(std::function<void(float)> fn) { m_onValueChanged = std::move(fn); }

    // 0..1 along the content (0 when everything fits).
    float normalizedPosition() const;
    void setNormalizedPosition(float t);
    // Moves the content by screen pixels along the axis as a drag would (positive: content moves
    // right / down), clamped at the ends.
    void dragBy(float screenPixels);
    // Reference pixels the content can travel (0 when it fits).
    float scrollRange() const;

    void pointerDown(const UiPointer& p) override;
    void pointerMove(const UiPointer& p) override;
    void reflect(FieldVisitor& v) override;

private:
    // Screen pixels of the content hidden before the viewport's start edge, and how far it can go.
    bool measure(float& offset, float& range, float& scale) const;
    void moveContent(float screenPixels, float scale);

    ScrollAxis m_axis = ScrollAxis::Horizontal;
    Ref<UiRect> m_content;
    std::function<void(float)> m_onValueChanged;
};

}  // namespace engine
