#pragma once
// Keeps its object turned like the main camera, so a health bar reads flat on the screen from any
// side. Its own -Z then points at the viewer: parts in front of the bar sit at negative local z.
#include "engine/core/Component.h"

namespace content {

class FaceCamera : public engine::Component {
    ENGINE_COMPONENT(FaceCamera)
public:
    // Units from the camera beyond which a bar is too small to read and is left as it is.
    static constexpr float kReach = 300.0f;

    // After the cameras have moved: takes the main camera's world rotation when within kReach of it
    // (no camera: stays as it is).
    void lateUpdate() override;
};

}  // namespace content
