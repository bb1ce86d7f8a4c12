/*
 * Turns the object while Swipe is set, using the pointer's movement since the previous frame.
 * Drags begin either from a ray that hits this object or from the counted calls, and both paths
 * store the pointer as the reference before any turning. update handles press and release first
 * and then runs step, so a new drag starts with a zero offset.
 */
#include "game/dino/MouseDragFun.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"

namespace {
glm::vec3 pointer() { return glm::vec3(engine::Input::mousePosition(), 0.0f); }

// Whether a press over no HUD control, cast from the main camera through the pointer, hits `self`.
bool pointerOn(const engine::GameObject& self) {
    for (const engine::Touch& t : engine::Input::touches()) {
        // A press that begins on a HUD control must not also grab the object behind it.
        if (t.phase == engine::TouchPhase::Began && engine::Input::isTouchOverUi(t.id)) return false;
    }
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    const engine::Ray ray = cam->screenPointToRay(pointer());
    engine::RaycastHit hit;
    return engine::Physics::raycast(ray.origin, ray.direction, 2000.0f, hit, engine::Physics::kAllLayers, true) &&
           hit.gameObject == &self;
}
}  // namespace

void MouseDragFun::SwipeEnabler() {
    // Only the press that starts the drag sets the reference; a further one just raises the count,
    // so the movement not yet applied is kept.
    if (!Swipe) {
        _mouseReference = pointer();
        Swipe = true;
    }
    countt += 1;
}

void MouseDragFun::SwipeDisable() {
    // With two counted presses, the first release takes countt from 2 to 1 and the drag goes on;
    // the second finds 1, ends it and leaves 0.
    if (countt == 1) Swipe = false;
    countt -= 1;
}

void MouseDragFun::PointerDown() {
    Swipe = true;
    _mouseReference = pointer();
    countt += 1;
}

void MouseDragFun::PointerUp() { Swipe = false; }

void MouseDragFun::update() {
    if (engine::Input::getMouseButtonDown(0) && pointerOn(gameObject())) PointerDown();
    if (engine::Input::getMouseButtonUp(0) && Swipe && countt > 0) PointerUp();
    step(engine::Input::mousePosition());
}

void MouseDragFun::step(const glm::vec2& p) {
    if (Mytxt) Mytxt->setText(std::string(Swipe ? "True" : "False") + " " + std::to_string(countt));
    if (!Swipe) return;
    _mouseOffset = glm::vec3(p, 0.0f) - _mouseReference;
    // At 0.4 degrees per pixel, a move of 10 in x and 5 in y turns the object by 6 degrees, while
    // 10 and -10 cancel out.
    _rotation = glm::vec3(0.0f, (_mouseOffset.x + _mouseOffset.y) * _sensitivity, 0.0f);
    transform().rotate(_rotation, engine::Transform::Space::Self);
    // Moving the reference up to the pointer makes the next offset cover one frame only; otherwise
    // the whole drag distance would be applied again every frame.
    _mouseReference = glm::vec3(p, 0.0f);
}

void MouseDragFun::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("Mytxt", Mytxt);
    v.field("countt", countt);
    v.field("_mouseReference", _mouseReference);
    v.field("Swipe", Swipe);
    v.field("_sensitivity", _sensitivity);
    v.field("_mouseOffset", _mouseOffset);
    v.field("_rotation", _rotation);
    v.operation("SwipeEnabler", [this] { SwipeEnabler(); });
    v.operation("SwipeDisable", [this] { SwipeDisable(); });
}
