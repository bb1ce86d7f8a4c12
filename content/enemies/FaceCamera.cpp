/*
 * Copies the main camera's rotation onto the component's object late in the frame, leaving distant
 * objects alone.
 */
#include "content/enemies/FaceCamera.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

#include <glm/glm.hpp>

namespace content {

void FaceCamera::lateUpdate() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const engine::Transform& eye = camera->transform();
    const glm::vec3 d = transform().position() - eye.position();
    // Squared lengths are compared, which saves a square root; at exactly kReach the object still
    // turns.
    if (glm::dot(d, d) > kReach * kReach) return;
    transform().setRotation(eye.rotation());
}

}  // namespace content
