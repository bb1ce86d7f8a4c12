/*
 * Turns a camera's transform and settings into matrices, coordinate conversions and picking rays.
 * Viewport space is the hub: world and screen points are converted through it, and pixelRect()
 * ties it to the drawable size. The setters refuse or clamp bad values with a warning. Enabling
 * adds the camera to the renderer's list, from which main() and allCameras() read.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace engine {

// Copies settings only; the new camera joins the renderer's list through its own onEnable(). A new
// field must be added here, or copies get its default.
Camera::Camera(const Camera& other)
    : Component(other),
      m_orthographic(other.m_orthographic),
      m_fieldOfView(other.m_fieldOfView),
      m_orthographicSize(other.m_orthographicSize),
      m_near(other.m_near),
      m_far(other.m_far),
      m_clearFlags(other.m_clearFlags),
      m_backgroundColor(other.m_backgroundColor),
      m_cullingMask(other.m_cullingMask),
      m_rect(other.m_rect),
      m_depth(other.m_depth),
      m_redrawInterval(other.m_redrawInterval),
      m_redrawDistance(other.m_redrawDistance) {}

void Camera::setFieldOfView(float degrees) {
    // Written as a negated range test so that NaN is refused as well.
    if (!(degrees > 0.0f && degrees < 179.0f)) {
        logWarn("render", "ignoring field of view {} (must be in (0, 179) degrees), keeping {}", degrees,
                m_fieldOfView);
        return;
    }
    m_fieldOfView = degrees;
}

void Camera::setOrthographicSize(float halfHeight) {
    if (!(halfHeight > 0.0f)) {
        logWarn("render", "ignoring orthographic size {} (must be > 0), keeping {}", halfHeight, m_orthographicSize);
        return;
    }
    m_orthographicSize = halfHeight;
}

void Camera::setClipPlanes(float nearMetres, float farMetres) {
    // The planes are checked and stored as a pair, so a refused call leaves both old values in
    // place.
    if (!(nearMetres > 0.0f && farMetres > nearMetres)) {
        logWarn("render", "ignoring clip planes {}..{} (need 0 < near < far), keeping {}..{}", nearMetres, farMetres,
                m_near, m_far);
        return;
    }
    m_near = nearMetres;
    m_far = farMetres;
}

void Camera::setRect(const glm::vec4& rect) {
    glm::vec4 r = rect;
    r.x = glm::clamp(r.x, 0.0f, 1.0f);
    r.y = glm::clamp(r.y, 0.0f, 1.0f);
    // Position is clamped first because it limits the size: x 0.75 with width 0.5 leaves a width
    // of 0.25.
    r.z = glm::clamp(r.z, 0.0f, 1.0f - r.x);
    r.w = glm::clamp(r.w, 0.0f, 1.0f - r.y);
    if (r != rect) {
        logWarn("render", "camera rect ({}, {}, {}, {}) clamped into the screen", rect.x, rect.y, rect.z, rect.w);
    }
    m_rect = r;
}

void Camera::setRedrawInterval(int frames) {
    // Too small a value is raised to 1 here, not refused as in the other setters.
    if (frames < 1) {
        logWarn("render", "camera redraw interval {} is below 1 frame, using 1 (drawn every frame)", frames);
        frames = 1;
    }
    m_redrawInterval = frames;
}

void Camera::setRedrawDistance(float metres) {
    if (!(metres > 0.0f) || !std::isfinite(metres)) {
        logWarn("render", "ignoring camera redraw distance {} (must be > 0 metres), keeping {}", metres,
                m_redrawDistance);
        return;
    }
    m_redrawDistance = metres;
}

glm::vec4 Camera::pixelRect() const {
    const Renderer* renderer = Renderer::find();
    // Without a renderer a 1280 x 800 screen is assumed, so conversions still work. There, rect
    // (0.5, 0, 0.5, 1) becomes (640, 0, 640, 800), with aspect 0.8.
    const glm::vec2 screen = renderer ? glm::vec2(renderer->drawableSize()) : glm::vec2(1280.0f, 800.0f);
    return {m_rect.x * screen.x, m_rect.y * screen.y, m_rect.z * screen.x, m_rect.w * screen.y};
}

float Camera::aspect() const {
    const glm::vec4 r = pixelRect();
    // A viewport of zero height yields 1 instead of a division by zero.
    return r.w > 0.0f ? r.z / r.w : 1.0f;
}

glm::mat4 Camera::viewMatrix() const {
    // Inverse of the camera's pose without scale: the view space is the camera's own left-handed
    // frame (+X right, +Y up, +Z forward), which is what the LH projections expect.
    const Transform& t = transform();
    const glm::mat3 r = glm::mat3_cast(t.rotation());
    // For a pure rotation the transpose is the inverse, so no general matrix inversion is needed.
    const glm::mat3 rt = glm::transpose(r);
    glm::mat4 view(rt);
    // Places the camera's own position at the view-space origin.
    view[3] = glm::vec4(-(rt * t.position()), 1.0f);
    return view;
}

glm::mat4 Camera::projectionMatrix() const {
    const float a = aspect();
    if (m_orthographic) {
        const float h = m_orthographicSize;
        // Size is the half height and the aspect widens it: size 5 at aspect 1.6 spans x from -8
        // to 8.
        return glm::orthoLH_NO(-h * a, h * a, -h, h, m_near, m_far);
    }
    return glm::perspectiveLH_NO(glm::radians(m_fieldOfView), a, m_near, m_far);
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 view = viewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix() * view;
    // Points behind a perspective camera mirror through the centre (w < 0); keep w's magnitude so
    // the caller can still tell by z < 0.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    // Maps -1..1 to 0..1. The z returned is view-space distance, not clip depth, which is what
    // viewportToWorldPoint() needs to reverse the conversion.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

// Undoes the projection analytically, without inverting a matrix. In perspective the half height
// at distance z is z x tan(fov / 2): with 90 degrees, aspect 1 and z 10, viewport (1, 0.5) lies 10
// m right of the axis. In orthographic mode the sideways offset does not depend on z.
glm::vec3 Camera::viewportToWorldPoint(const glm::vec3& viewport) const {
    const glm::vec2 ndc = glm::vec2(viewport) * 2.0f - 1.0f;
    const float a = aspect();
    glm::vec3 view(0.0f, 0.0f, viewport.z);
    if (m_orthographic) {
        view.x = ndc.x * m_orthographicSize * a;
        view.y = ndc.y * m_orthographicSize;
    } else {
        const float t = std::tan(glm::radians(m_fieldOfView) * 0.5f);
        view.x = ndc.x * viewport.z * t * a;
        view.y = ndc.y * viewport.z * t;
    }
    const Transform& tr = transform();
    return tr.position() + glm::mat3_cast(tr.rotation()) * view;
}

glm::vec3 Camera::viewportToScreenPoint(const glm::vec3& viewport) const {
    const glm::vec4 r = pixelRect();
    return {r.x + viewport.x * r.z, r.y + viewport.y * r.w, viewport.z};
}

glm::vec3 Camera::screenToViewportPoint(const glm::vec3& screen) const {
    const glm::vec4 r = pixelRect();
    // An empty viewport gives 0 on that axis instead of dividing by zero. For a rect starting at
    // 640 and 640 wide, pixel 960 gives 0.5.
    return {r.z > 0.0f ? (screen.x - r.x) / r.z : 0.0f, r.w > 0.0f ? (screen.y - r.y) / r.w : 0.0f, screen.z};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const {
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

Ray Camera::viewportPointToRay(const glm::vec3& viewport) const {
    // The incoming z is replaced by the near distance, so rays start on the near plane.
    const glm::vec3 nearPoint = viewportToWorldPoint({viewport.x, viewport.y, m_near});
    Ray ray;
    ray.origin = nearPoint;
    if (m_orthographic) {
        // Orthographic rays are all parallel; only their origins differ. Perspective rays fan out
        // from the camera position, which needs a near distance above zero to have a direction.
        ray.direction = transform().forward();
    } else {
        ray.direction = glm::normalize(nearPoint - transform().position());
    }
    return ray;
}

Ray Camera::screenPointToRay(const glm::vec3& screen) const {
    return viewportPointToRay(screenToViewportPoint(screen));
}

Camera* Camera::main() {
    Renderer* renderer = Renderer::find();
    if (!renderer) return nullptr;
    // The first match in the renderer's list wins; depth plays no part.
    for (Camera* c : renderer->cameras()) {
        if (c->gameObject().compareTag("MainCamera")) return c;
    }
    return renderer->cameras().empty() ? nullptr : renderer->cameras().front();
}

// Returns the list by value, so cameras enabled or disabled later do not alter the caller's
// vector.
std::vector<Camera*> Camera::allCameras() {
    Renderer* renderer = Renderer::find();
    return renderer ? renderer->cameras() : std::vector<Camera*>{};
}

void Camera::reflect(FieldVisitor& v) {
    Component::reflect(v);
    v.field("orthographic", m_orthographic);
    float fov = m_fieldOfView;
    v.field("fieldOfView", fov);
    // The visitor edits a local copy, and a changed value passes through the setter, so bad input
    // is refused with the usual warning.
    if (fov != m_fieldOfView) setFieldOfView(fov);
    float size = m_orthographicSize;
    v.field("orthographicSize", size);
    if (size != m_orthographicSize) setOrthographicSize(size);
    v.field("nearClipPlane", m_near);
    v.field("farClipPlane", m_far);
    v.field("clearFlags", m_clearFlags);
    glm::vec3 bg(m_backgroundColor);
    v.field("backgroundColor", bg);
    // Only red, green and blue are exposed; the existing alpha is kept.
    m_backgroundColor = glm::vec4(bg, m_backgroundColor.w);
    // Shown as a signed int, so the full mask reads as -1 and converts back to the same bits.
    int mask = static_cast<int>(m_cullingMask);
    v.field("cullingMask", mask);
    m_cullingMask = static_cast<std::uint32_t>(mask);
    v.field("depth", m_depth);
    int interval = m_redrawInterval;
    v.field("redrawInterval", interval);
    if (interval != m_redrawInterval) setRedrawInterval(interval);
    float distance = m_redrawDistance;
    v.field("redrawDistance", distance);
    if (distance != m_redrawDistance) setRedrawDistance(distance);
}

void Camera::onEnable() { Renderer::get().addCamera(this); }

void Camera::onDisable() {
    // Uses find() because the renderer may already be gone when the camera is disabled.
    if (Renderer* r = Renderer::find()) r->removeCamera(this);
}

}  // namespace engine
