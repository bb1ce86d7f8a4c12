/*
 * Moves the big map camera with the pointer axes and resizes both map cameras from the zoom
 * buttons. A press records the camera position, and dragging adds scaled movement to a running sum
 * that is applied on top of that position. The first camera's size is the reference for zooming
 * and for the pan speed, so the speed has to be recomputed after each size change.
 */
#include "game/dino/SwipeHandler.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/level/GamePlayScript.h"

namespace {
engine::Camera* cameraOf(const engine::Ref<engine::GameObject>& o) {
    return o ? o->getComponent<engine::Camera>() : nullptr;
}
}  // namespace

float SwipeHandler::size() const {
    // Only bigMapView is read; without a camera there the size counts as 0.
    const engine::Camera* cam = cameraOf(bigMapView);
    return cam ? cam->orthographicSize() : 0.0f;
}

void SwipeHandler::setSizes(float s) {
    if (engine::Camera* cam = cameraOf(bigMapView)) cam->setOrthographicSize(s);
    if (engine::Camera* cam = cameraOf(bigMap2View)) cam->setOrthographicSize(s);
}

// A starting size of 200 gives a pan speed of 4.
void SwipeHandler::start() { SwipeSpeed = size() * 0.02f; }

void SwipeHandler::update() {
    Swipe(engine::Input::getMouseButtonDown(0), engine::Input::getAxis("Mouse X"), engine::Input::getAxis("Mouse Y"));
}

void SwipeHandler::Swipe(bool down, float dx, float dy) {
    if (!bigMapView) return;
    if (down) {
        // Anchor and sum are reset together, so a new drag continues from where the camera stands
        // instead of replaying the last one.
        currentStartPosition = offset = bigMapView->transform().position();
        curScreenPoint = glm::vec3(0.0f);
    }
    if (GamePlayScript::dragBegin) {
        // Both axes are negated so the camera moves against the pointer; y stays 0, which keeps
        // its height.
        curScreenPoint += glm::vec3(-dx, 0.0f, -dy) * SwipeSpeed;
        bigMapView->transform().setPosition(offset + curScreenPoint);
    }
}

void SwipeHandler::ButtonClick(engine::GameObject& obj) {
    const std::string& name = obj.name();
    if (name == "ZoomIn") {
        // The limit is tested before the step: 100 becomes 50, and a further press at 50 changes
        // nothing.
        if (size() > kMinSize) setSizes(size() - kZoomStep);
        SwipeSpeed = size() * 0.03f;
    } else if (name == "ZoomOut") {
        if (size() < kMaxSize) setSizes(size() + kZoomStep);
        // Uses the size after the step, so going from 200 to 250 gives 7.5.
        SwipeSpeed = size() * 0.03f;
    }
}

void SwipeHandler::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("bigMapView", bigMapView);
    v.field("bigMap2View", bigMap2View);
    v.field("offset", offset);
    v.field("currentStartPosition", currentStartPosition);
    v.field("curScreenPoint", curScreenPoint);
    v.field("SwipeSpeed", SwipeSpeed);
    v.operation("ButtonClick", [this](const std::string& name) {
        engine::GameObject* o = engine::GameObject::findAny(name);
        if (o) ButtonClick(*o);
    });
}
