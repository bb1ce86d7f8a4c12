#include "content/enemies/FaceCamera.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace content {

void FaceCamera::lateUpdate() {
    if (engine::Camera* camera = engine::Camera::main()) transform().setRotation(camera->transform().rotation());
}

}  // namespace content
