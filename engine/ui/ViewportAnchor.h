#pragma once
// Pins a UI object's pivot to a point of the screen given in viewport units (0..1, origin
// bottom-left), e.g. the projection of a world point for a floating "+50". Its anchors and
// anchored position are ignored while enabled; its size delta stays its size. `offset` moves it
// further, in reference pixels (y up).
#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

class ViewportAnchor : public Component {
    ENGINE_COMPONENT(ViewportAnchor)
public:
    ViewportAnchor() = default;
    ViewportAnchor(const ViewportAnchor& other) = default;

    // 0..1 of the screen, origin bottom-left.
    const glm::vec2& viewportPoint() const { return m_point; }
    void setViewportPoint(const glm::vec2& p) { m_point = p; }
    // Reference pixels added after placing, y up.
    const glm::vec2& offset() const { return m_offset; }
    void setOffset(const glm::vec2& o) { m_offset = o; }

    void reflect(FieldVisitor& v) override;

private:
    glm::vec2 m_point{0.5f};
    glm::vec2 m_offset{0.0f};
};

}  // namespace engine
