#pragma once
// A view into the world. Several cameras draw each frame in order of `depth` (the game view, a
// small map, a full-screen map), each into its normalized viewport rectangle.
//
// Conventions: the camera looks along its object's +Z with +Y up (left-handed world, +X appears
// to the right). Viewport points run (0,0) bottom-left to (1,1) top-right of the camera's rect.
// Screen points are pixels of the drawable area with the origin at the BOTTOM-LEFT (y up); their
// z is the distance in metres in front of the camera along its forward axis. The UI's Draw2D uses
// top-left pixels instead: y2d = screenHeight - yScreen.
#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

// A half-line for picking: origin plus unit direction.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    glm::vec3 getPoint(float distance) const { return origin + direction * distance; }
};

// What a camera clears before drawing.
enum class CameraClearFlags {
    Color,    // background colour and depth
    Depth,    // depth only: draws over the cameras before it (overlays, maps)
    Nothing,  // neither
};

class Camera : public Component {
    ENGINE_COMPONENT(Camera)
public:
    Camera() = default;
    Camera(const Camera& other);

    // Projection.
    bool orthographic() const { return m_orthographic; }
    void setOrthographic(bool ortho) { m_orthographic = ortho; }
    float fieldOfView() const { return m_fieldOfView; }
    void setFieldOfView(float degrees);  // vertical, degrees in (0, 179)
    float orthographicSize() const { return m_orthographicSize; }
    void setOrthographicSize(float halfHeight);  // metres from centre to top edge, > 0
    float nearClipPlane() const { return m_near; }
    float farClipPlane() const { return m_far; }
    void setClipPlanes(float nearMetres, float farMetres);  // 0 < near < far

    // Clearing and drawing.
    CameraClearFlags clearFlags() const { return m_clearFlags; }
    void setClearFlags(CameraClearFlags flags) { m_clearFlags = flags; }
    const glm::vec4& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const glm::vec4& rgba) { m_backgroundColor = rgba; }
    // Bit L set: objects on layer L are drawn.
    std::uint32_t cullingMask() const { return m_cullingMask; }
    void setCullingMask(std::uint32_t mask) { m_cullingMask = mask; }
    bool drawsLayer(int layer) const { return layer >= 0 && layer < 32 && ((m_cullingMask >> layer) & 1u) != 0; }
    // Normalized viewport (x, y, width, height), (0,0) bottom-left; clamped into the unit square.
    const glm::vec4& rect() const { return m_rect; }
    void setRect(const glm::vec4& rect);
    // Draw order: lower depth draws first.
    float depth() const { return m_depth; }
    void setDepth(float depth) { m_depth = depth; }

    // Kept picture (corner maps over a city that changes slowly): with an interval of N > 1 frames
    // the camera's picture is kept and drawn anew every N frames, and sooner when the camera moved
    // more than redrawDistance() metres or turned more than a couple of degrees, its projection,
    // rect, mask or background changed, or a still object in its view moved, came or went. Only a
    // camera that clears to its background keeps a picture (one drawn over others draws every
    // frame), and the kept picture leaves no depth for the cameras after it. 1: every frame.
    int redrawInterval() const { return m_redrawInterval; }
    void setRedrawInterval(int frames);  // >= 1
    float redrawDistance() const { return m_redrawDistance; }
    void setRedrawDistance(float metres);  // > 0

    // The viewport in pixels of the drawable area (x, y, width, height), bottom-left origin.
    glm::vec4 pixelRect() const;
    float aspect() const;  // width / height of pixelRect

    // Matrices: world to view (left-handed, +Z forward) and view to clip (OpenGL depth -1..1).
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

    // Conversions (see the conventions at the top of this file).
    glm::vec3 worldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 viewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 viewportToScreenPoint(const glm::vec3& viewport) const;
    glm::vec3 screenToViewportPoint(const glm::vec3& screen) const;
    // A ray from the near plane through a screen pixel (z of the point is ignored).
    Ray screenPointToRay(const glm::vec3& screen) const;
    Ray viewportPointToRay(const glm::vec3& viewport) const;

    // The first enabled camera tagged "MainCamera", else the first enabled camera, else null.
    static Camera* main();
    // Every enabled camera of the loaded scenes, in the order they were enabled.
    static std::vector<Camera*> allCameras();

    void reflect(FieldVisitor& v) override;
    // Joins / leaves the renderer's camera list.
    void onEnable() override;
    void onDisable() override;

private:
    bool m_orthographic = false;
    float m_fieldOfView = 60.0f;
    float m_orthographicSize = 5.0f;
    float m_near = 0.3f;
    float m_far = 1000.0f;
    CameraClearFlags m_clearFlags = CameraClearFlags::Color;
    glm::vec4 m_backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    std::uint32_t m_cullingMask = 0xFFFFFFFFu;
    glm::vec4 m_rect{0.0f, 0.0f, 1.0f, 1.0f};
    float m_depth = 0.0f;
    int m_redrawInterval = 1;
    float m_redrawDistance = 2.0f;
};

}  // namespace engine
