/*
 * Casts a ray from the main camera through the pointer when the button goes down, and logs the
 * press if the ray's hit is this object.
 */
#include "game/dino/TouchTestArj.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/dino/TouchTest.h"

void TouchTestArj::start() {
    if (!TouchTest::overlaysOn()) setEnabled(false);
}

void TouchTestArj::PointerDown() { engine::logInfo("touch", "aa "); }

void TouchTestArj::update() {
    if (!engine::Input::getMouseButtonDown(0)) return;
    // A touch that has just begun over the interface cancels the whole press, whichever touch set
    // the button.
    for (const engine::Touch& t : engine::Input::touches()) {
        if (t.phase == engine::TouchPhase::Began && engine::Input::isTouchOverUi(t.id)) return;  // a HUD press
    }
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const engine::Ray ray = cam->screenPointToRay(glm::vec3(engine::Input::mousePosition(), 0.0f));
    engine::RaycastHit hit;
    if (engine::Physics::raycast(ray.origin, ray.direction, 2000.0f, hit, engine::Physics::kAllLayers, true) &&
        hit.gameObject == &gameObject()) {
        PointerDown();
    }
}
