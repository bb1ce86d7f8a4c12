/*
 * Aims the dinosaur and its cannons from touch movement while CameraStick::PointerMove is set.
 * Sideways movement builds up rotationX, which acts as a turning speed, and vertical movement
 * builds up rotationY, an angle applied on top of each cannon's rest rotation. Releasing clears
 * only rotationX, so the turn stops and the cannon pitch stays.
 */
#include "game/camera/FirstPersonCamera.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/camera/CameraStick.h"
#include "game/dino/DinoController.h"
#include "game/dino/Dino_Obj.h"
#include "game/level/GamePlayScript.h"

#include <algorithm>
#include <string>

void FirstPersonCamera::update() {
    DinoController* dino = DinoController::myScript;
    if (CameraStick::PointerMove) {
        Dino_Obj* model = dino ? dino->MainDino_player.get() : nullptr;
        // A change of model means new cannons, so their rest rotations are taken again, before
        // this update pitches them.
        if (model && m_restModel != model) {
            m_cannonRest.clear();
            for (const auto& cannon : model->MyCannon) {
                // An empty cannon slot still gets an entry, the identity rotation, so that the
                // indexes of both lists match.
                m_cannonRest.push_back(cannon ? cannon->transform().localRotation()
                                              : glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            }
            m_restModel = model;
        }
        for (const engine::Touch& touch : engine::Input::touches()) {
            // Screen y grows downwards: a drag up is a negative delta and raises the cannons.
            rotationX += touch.deltaPosition.x * 0.25f;
            rotationY = std::clamp(rotationY + touch.deltaPosition.y * 0.12f, kPitchMin, kPitchMax);
            const float k = GamePlayScript::IsZoomed ? 0.5f : 1.5f;
            // The sum is used as degrees per second: 40 pixels give rotationX 10, which turns 15
            // degrees a second, or 5 when zoomed. A finger held still after moving keeps the turn
            // going.
            if (dino)
                dino->transform().rotate(glm::vec3(0.0f, rotationX * k * engine::Time::deltaTime(), 0.0f),
                                         engine::Transform::Space::World);
            if (model) {
                const glm::quat raise = glm::angleAxis(glm::radians(-rotationY), glm::vec3(0.0f, 0.0f, 1.0f));
                for (std::size_t i = 0; i < model->MyCannon.size() && i < m_cannonRest.size(); ++i) {
                    // Starts from the stored rest rotation every time, so repeated steps do not
                    // pile up on the cannon.
                    if (model->MyCannon[i]) model->MyCannon[i]->transform().setLocalRotation(m_cannonRest[i] * raise);
                }
            }
        }
        if (pitch != 0.0f) PitchStored = pitch;
        if (Touchcount_txt) Touchcount_txt->setText(std::to_string(pitch) + " " + std::to_string(PitchStored));
    }
    // Checked outside the stick condition because pointerUp may already have cleared PointerMove.
    // The end of any touch counts, not just the stick's.
    bool released = engine::Input::getMouseButtonUp(0);
    for (const engine::Touch& touch : engine::Input::touches()) {
        if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled) released = true;
    }
    if (released) rotationX = 0.0f;
}

void FirstPersonCamera::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("rotationX", rotationX);
    v.field("rotationY", rotationY);
    v.field("pitch", pitch);
    v.field("PitchStored", PitchStored);
    v.field("Touchcount_txt", Touchcount_txt);
    v.operation("SwipeEnabler", [this] { SwipeEnabler(); });
    v.operation("SwipeDisable", [this] { SwipeDisable(); });
}
