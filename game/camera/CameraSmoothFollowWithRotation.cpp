/*
 * Trails a target with smoothing and lets a drag swing the camera round it. After two timed calls
 * end the start-up hold, each physics step runs dragStep and then followStep. The first turns
 * pointer movement into changes of rotationOffSet.y and height; the second reads both to place and
 * aim the camera. The camera's own transform holds the smoothing state, so moving it from
 * elsewhere shifts the point the next step starts from.
 */
#include "game/camera/CameraSmoothFollowWithRotation.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace {
// Angle lerp the short way round, degrees.
float lerpAngle(float a, float b, float t) {
    // Wraps the difference into -180..180 so the turn takes the shorter way. From 350 to 10 the
    // difference is -340, which becomes 20, and t = 0.5 gives 360. The result may therefore lie
    // outside 0..360.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return a + d * std::clamp(t, 0.0f, 1.0f);
}
}  // namespace

void CameraSmoothFollowWithRotation::awake() { Instance = this; }

void CameraSmoothFollowWithRotation::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void CameraSmoothFollowWithRotation::start() {
    mf_TimerForCameraChange = 0.0f;
    _icurrentInitialCamera = 0;
    _arrInitialViewList.clear();
    // Layer cull distances belong to the renderer: layers 8 to 11 end at 200 units, the others
    // keep the camera's far plane (0).
    if (engine::Renderer* renderer = engine::Renderer::find()) {
        // Taken by reference, so the loop writes straight into the renderer's settings.
        auto& cull = renderer->settings().layerCullDistances;
        for (int layer = 0; layer < 32; ++layer) {
            cull[static_cast<std::size_t>(layer)] = layer >= 8 && layer <= 11 ? kLayerCullDistance : 0.0f;
        }
    }
    const glm::ivec2 screen = engine::Input::screenSize();
    // The limits are worked out once from the current screen size; after a size change setDragArea
    // has to be called again.
    setDragArea(static_cast<float>(screen.x), static_cast<float>(screen.y));
    invoke(&CameraSmoothFollowWithRotation::makeCamMove, 0.1f);
    // Sets the framing at once for the hold; shownful applies it again when following begins,
    // replacing whatever changed in between.
    SetTargetForCameraToFollow();
}

void CameraSmoothFollowWithRotation::setDragArea(float w, float h) {
    // On a 1920 x 1080 screen the area runs from 192 to about 1707 across and from 135 to 972
    // down.
    XTouchSwipeLowerLimit = w / 10.0f;
    XTouchSwipeHighrLimit = w - w / 9.0f;
    YTouchSwipeLowerLimit = h * 0.125f;
    YTouchSwipeHigherLimit = h - h / 10.0f;
}

bool CameraSmoothFollowWithRotation::inDragArea(const glm::vec2& p) const {
    // Before setDragArea has run all four limits are 0, so no point counts as inside.
    return p.x > XTouchSwipeLowerLimit && p.x < XTouchSwipeHighrLimit && p.y > YTouchSwipeLowerLimit &&
           p.y < YTouchSwipeHigherLimit;
}

void CameraSmoothFollowWithRotation::SetTargetForCameraToFollow() {
    distance = 15.0f;
    height = 5.5f;
    rotationOffSet = {0.0f, 10.0f, 0.0f};
    target = _tFreeHandView;
    rotationDamping = 3.0f;
    heightDamping = 2.0f;
}

void CameraSmoothFollowWithRotation::makeCamMove() {
    // Clearing startView does not release the camera yet, because fixedUpdate also waits for
    // ShownFull, which shownful sets.
    startView = false;
    invoke(&CameraSmoothFollowWithRotation::shownful, 0.2f);
    engine::logInfo("camera", "can move now.....");
}

void CameraSmoothFollowWithRotation::shownful() {
    ShownFull = true;
    SetTargetForCameraToFollow();
}

void CameraSmoothFollowWithRotation::SpriteFade(float value) {
    if (!playui) return;
    if (auto* image = playui->getComponent<engine::Image>()) {
        // Reads the colour back first so that only the alpha changes and the tint stays.
        glm::vec4 c = image->color();
        c.w = value;
        image->setColor(c);
    }
}

void CameraSmoothFollowWithRotation::OnSpriteFadeComplete() { SpriteFade(0.0f); }

void CameraSmoothFollowWithRotation::fixedUpdate() {
    if (startView || !target || !ShownFull) return;
    // Touch bookkeeping of the first touch (nothing else reads it).
    if (engine::Input::touchCount() > 0) {
        const engine::Touch& t = engine::Input::getTouch(0);
        if (t.phase == engine::TouchPhase::Began && !m_tracking) m_tracking = true;
        if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) m_tracking = false;
    }
    // The drag goes before the follow so that this step's swing already counts in this step's
    // camera position.
    dragStep(engine::Input::mousePosition(), engine::Input::getMouseButtonDown(0), engine::Input::getMouseButtonUp(0));
    followStep(engine::Time::fixedDeltaTime());
}

void CameraSmoothFollowWithRotation::dragStep(const glm::vec2& pointer, bool down, bool up) {
    const glm::vec3 p(pointer, 0.0f);
    bool skip = false;
    // Leaving the area ends the drag, and coming back with the finger still down does not resume
    // it; that takes a new press inside.
    if (inDragArea(pointer)) {
        if (down) {
            engine::logInfo("camera", "....click....!");
            isSingleTouch = true;
            mv_InitialPos = p;
        }
        if (up) {
            isSingleTouch = false;
            skip = true;
        }
        if (!skip && isSingleTouch) {
            xDiff = p.x - mv_InitialPos.x;
            yDiff = p.y - mv_InitialPos.y;
            // The reference point moves along with the pointer, so xDiff and yDiff measure one
            // step's movement and not the distance from the press.
            mv_InitialPos = p;
            // A finger at rest leaves the old rate alone instead of setting it to 0, so the swing
            // fades out through the decay below. A 10 pixel move gives a rate of 1, which turns
            // the offset by 0.9, 0.81, 0.729 and so on, close to 9 degrees in all.
            if (std::abs(xDiff) > 0.001f) xOffset = xDiff * mf_FreeHandResponse;
            if (std::abs(yDiff) > 0.001f) yOffset = yDiff * mf_FreeHandResponse;
        }
    } else {
        isSingleTouch = false;
    }
    rotationOffSet.x = 0.0f;
    rotationOffSet.y -= kDecay * xOffset;
    // Pointer y grows downwards, so dragging down lowers the camera: 20 pixels give a rate of 2
    // and take height from 5.5 to 3.7. At either limit the height stops while the rate goes on
    // decaying.
    height = std::clamp(height - kDecay * yOffset, 0.0f, 10.0f);
    xOffset *= kDecay;
    yOffset *= kDecay;
}

void CameraSmoothFollowWithRotation::followStep(float dt) {
    // Needed here as well as in fixedUpdate, because this method is public and can be called
    // directly.
    if (!target) return;
    const engine::Transform& t = target->transform();
    const glm::vec3 tp = t.position();
    const float wantedRotation = t.eulerAngles().y - rotationOffSet.y;
    const float wantedHeight = tp.y + height;
    const glm::vec3 here = transform().position();
    // Closes part of the gap to the wanted heading, 3 * 0.02 = 0.06 of it in a step of 0.02 s. The
    // height below does the same at its own rate, and clamped shares keep both from overshooting.
    const float currentRotation = lerpAngle(transform().eulerAngles().y, wantedRotation, rotationDamping * dt);
    const float currentHeight = here.y + (wantedHeight - here.y) * std::clamp(heightDamping * dt, 0.0f, 1.0f);
    const glm::quat turn = glm::angleAxis(glm::radians(currentRotation), glm::vec3(0.0f, 1.0f, 0.0f));
    glm::vec3 pos = tp + turn * glm::vec3(0.0f, 0.0f, -distance);
    // Draws the camera slightly towards the point above the target: with a 0.02 s step the share
    // is 0.01, so 15 units behind become 14.85. Only x and z of the blend are used, since
    // currentHeight replaces y.
    pos = glm::mix(pos, glm::vec3(tp.x, tp.y + distance, tp.z), engine::Time::fixedDeltaTime() * 0.5f);
    transform().setPosition({pos.x, currentHeight, pos.z});
    // Has to follow setPosition, as the aim depends on the new position. The heading it leaves is
    // what the next step reads as the current rotation.
    transform().lookAt(tp);
}

void CameraSmoothFollowWithRotation::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("_tFreeHandView", _tFreeHandView);
    v.field("target", target);
    v.field("distance", distance);
    v.field("height", height);
    v.field("rotationOffSet", rotationOffSet);
    v.field("rotationDamping", rotationDamping);
    v.field("heightDamping", heightDamping);
    v.field("XTouchSwipeLowerLimit", XTouchSwipeLowerLimit);
    v.field("XTouchSwipeHighrLimit", XTouchSwipeHighrLimit);
    v.field("YTouchSwipeLowerLimit", YTouchSwipeLowerLimit);
    v.field("YTouchSwipeHigherLimit", YTouchSwipeHigherLimit);
    v.field("mf_TimerForCameraChange", mf_TimerForCameraChange);
    v.field("mf_TargetTimerForCameraChange", mf_TargetTimerForCameraChange);
    v.field("_icurrentInitialCamera", _icurrentInitialCamera);
    v.field("totalInitalViews", totalInitalViews);
    v.field("startView", startView);
    v.field("ShownFull", ShownFull);
    v.field("isSingleTouch", isSingleTouch);
    v.field("mv_InitialPos", mv_InitialPos);
    v.field("xDiff", xDiff);
    v.field("yDiff", yDiff);
    v.field("xOffset", xOffset);
    v.field("yOffset", yOffset);
    v.field("mf_FreeHandResponse", mf_FreeHandResponse);
    v.field("playui", playui);
    v.operation("SetTargetForCameraToFollow", [this] { SetTargetForCameraToFollow(); });
    v.operation("SpriteFade", [this](double a) { SpriteFade(static_cast<float>(a)); });
    v.operation("OnSpriteFadeComplete", [this] { OnSpriteFadeComplete(); });
}
