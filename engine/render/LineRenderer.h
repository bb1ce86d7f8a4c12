#pragma once
// A polyline drawn as camera-facing ribbons (laser sights, trails, map routes). Points are in
// world space or in the object's local space.
#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

class LineRenderer : public Component {
    ENGINE_COMPONENT(LineRenderer)
public:
    LineRenderer() = default;
    LineRenderer(const LineRenderer& other);

    const std::vector<glm::vec3>& positions() const { return m_positions; }
    void setPositions(std::vector<glm::vec3> points) { m_positions = std::move(points); }
    void setPosition(std::size_t index, const glm::vec3& point);  // out of range: logged, ignored
    std::size_t positionCount() const { return m_positions.size(); }
    // True: points are world positions; false: local to this object's transform.
    bool useWorldSpace() const { return m_useWorldSpace; }
    void setUseWorldSpace(bool world) { m_useWorldSpace = world; }
    // Closes the line from the last point back to the first.
    bool loop() const { return m_loop; }
    void setLoop(bool loop) { m_loop = loop; }
    // Widths in metres at the first and last point (interpolated along the line).
    float startWidth() const { return m_startWidth; }
    float endWidth() const { return m_endWidth; }
    void setWidth(float metres) { setWidths(metres, metres); }
    void setWidths(float startMetres, float endMetres);
    // Colours (RGBA 0-1) at the first and last point; alpha blends.
    const glm::vec4& startColor() const { return m_startColor; }
    const glm::vec4& endColor() const { return m_endColor; }
    void setColor(const glm::vec4& rgba) { m_startColor = m_endColor = rgba; }
    void setColors(const glm::vec4& start, const glm::vec4& end) {
        m_startColor = start;
        m_endColor = end;
    }
    // The points in world space (applies the transform for local lines).
    std::vector<glm::vec3> worldPositions() const;

    void reflect(FieldVisitor& v) override;
    // Joins / leaves the renderer's line list.
    void onEnable() override;
    void onDisable() override;

private:
    std::vector<glm::vec3> m_positions;
    bool m_useWorldSpace = true;
    bool m_loop = false;
    float m_startWidth = 0.1f;
    float m_endWidth = 0.1f;
    glm::vec4 m_startColor{1.0f};
    glm::vec4 m_endColor{1.0f};
};

}  // namespace engine
