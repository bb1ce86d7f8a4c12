/*
 * Holds a line's points, widths and colours, and hands the points out in world space. Setters
 * refuse bad input with a log line and keep the old values. The component is in the renderer's
 * line list while enabled.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

LineRenderer::LineRenderer(const LineRenderer& other)
    : Component(other),
      m_positions(other.m_positions),
      m_useWorldSpace(other.m_useWorldSpace),
      m_loop(other.m_loop),
      m_startWidth(other.m_startWidth),
      m_endWidth(other.m_endWidth),
      m_startColor(other.m_startColor),
      m_endColor(other.m_endColor) {}

void LineRenderer::setPosition(std::size_t index, const glm::vec3& point) {
    // An index equal to the size is refused too: this replaces points and never adds one.
    if (index >= m_positions.size()) {
        logWarn("render", "line '{}': ignoring point {} (only {} points)", name(), index, m_positions.size());
        return;
    }
    m_positions[index] = point;
}

void LineRenderer::setWidths(float startMetres, float endMetres) {
    // Both widths are tested before either is stored, so one bad value, NaN included, leaves the
    // pair as it was.
    if (!(startMetres >= 0.0f) || !(endMetres >= 0.0f)) {
        logWarn("render", "line '{}': ignoring widths {}, {} (must be >= 0)", name(), startMetres, endMetres);
        return;
    }
    m_startWidth = startMetres;
    m_endWidth = endMetres;
}

std::vector<glm::vec3> LineRenderer::worldPositions() const {
    if (m_useWorldSpace) return m_positions;
    std::vector<glm::vec3> out;
    out.reserve(m_positions.size());
    const glm::mat4& m = transform().localToWorld();
    // The w of 1 makes the object's position count: local (1, 0, 0) on an unrotated, unscaled
    // object at (5, 0, 0) becomes (6, 0, 0).
    for (const glm::vec3& p : m_positions) out.emplace_back(m * glm::vec4(p, 1.0f));
    return out;
}

void LineRenderer::reflect(FieldVisitor& v) {
    Component::reflect(v);
    v.field("positions", m_positions);
    v.field("useWorldSpace", m_useWorldSpace);
    v.field("loop", m_loop);
    v.field("startWidth", m_startWidth);
    v.field("endWidth", m_endWidth);
}

void LineRenderer::onEnable() { Renderer::get().addLineRenderer(this); }

void LineRenderer::onDisable() {
    if (Renderer* r = Renderer::find()) r->removeLineRenderer(this);
}

}  // namespace engine
