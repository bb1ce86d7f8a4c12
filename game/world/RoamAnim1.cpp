/*
 * Each frame measures the distance from the model to the dinosaur and does nothing more than lower
 * the look factor while it is beyond reach. Within reach the animal is turned, moved along its own
 * axis and given a matching clip. Death comes by touch or by an outside call; both set Is_Died,
 * which stops the updates for good unless start() or the set-up clears it.
 */
#include "game/world/RoamAnim1.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/dino/DinoController.h"

void RoamAnim1::start() {
    // Replaces the value given by the set-up, so the reaction distance starts at 80 whatever was
    // stored.
    DistanceToFind = kReactDistance;
    Is_Died = false;
    // A level's animals are laid out before the dinosaur exists: they watch the controller's.
    if (!Dinos && DinoController::myScript) Dinos = &DinoController::myScript->gameObject();
    if (auto* sound = getComponent<engine::AudioSource>()) sound->setLoop(true);
}

void RoamAnim1::update() {
    if (Is_Died || !Animal1 || !Dinos) return;
    engine::Transform& animal = Animal1->transform();
    const glm::vec3 dino = Dinos->transform().position();
    DistanceBt = glm::distance(animal.position(), dino);
    if (DistanceBt > static_cast<float>(DistanceToFind)) {
        // The factor changes by a fixed amount per frame, not per second, so its pace follows the
        // frame rate.
        if (SpeedToLook > 0.0f) SpeedToLook -= kLookStep;
        return;
    }
    // These two modes turn this component's own object, while the plain mode below turns the
    // model. Is_ToFixAngle wins when both switches are on.
    if (TowardsDino || Is_ToFixAngle) {
        const glm::vec3 look =
            Is_ToFixAngle ? SpeedToLook * animal.position() + dino : SpeedToLook * animal.position() - dino;
        transform().lookAt(look);
    } else {
        // Turned about the vertical only, so a dinosaur standing taller never tips the animal over.
        animal.lookAt({dino.x, animal.position().y, dino.z});
    }
    const float step = Animal1Speed * engine::Time::deltaTime();
    // Only Is_ToFixAngle moves the model along its positive z axis; the other modes use the
    // negative one. At speed 3 a frame of 0.02 s covers 0.06 units.
    animal.translate({0.0f, 0.0f, Is_ToFixAngle ? step : -step}, engine::Transform::Space::Self);
    if (SpeedToLook <= kLookMax) SpeedToLook += kLookStep;
    if (auto* clips = Animal1->getComponent<engine::ClipPlayer>()) {
        if (Is_Hunt) {
            // The check keeps a running clip from being faded in again each frame.
            if (!clips->isPlaying("RunNew")) clips->crossFade("RunNew");
            // Set after this frame's move, so the hunting speed counts from the next frame.
            // Nothing here lowers it again if Is_Hunt is later switched off.
            Animal1Speed = kHuntSpeed;
        } else if (!clips->isPlaying("WalkNew")) {
            clips->crossFade("WalkNew");
        }
    }
    if (SpeedToLook <= kLookMax) SpeedToLook += kLookStep;
}

void RoamAnim1::onCollisionEnter(const engine::Collision& collision) {
    // The Is_Died test lets repeated contacts with the body pass without restarting the death
    // clip.
    if (Is_Died || !collision.other || !collision.other->compareTag("Dinos")) return;
    if (Animal1) {
        if (auto* clips = Animal1->getComponent<engine::ClipPlayer>()) clips->play("DieNew");
    }
    engine::logInfo("world", "Dino");
    stopSoundLoop();
    Is_Died = true;
}

void RoamAnim1::CallDied() {
    if (Animal1) {
        if (auto* clips = Animal1->getComponent<engine::ClipPlayer>()) clips->play("DieNew");
        // Only this route swaps the looks; an animal killed by touch keeps child 0 showing. There
        // is no Is_Died test, so a call after such a death still makes the swap.
        if (engine::GameObject* dead = Animal1->child(1)) dead->setActive(true);
        if (engine::GameObject* alive = Animal1->child(0)) alive->setActive(false);
    }
    stopSoundLoop();
    Is_Died = true;
}

void RoamAnim1::stopSoundLoop() {
    // The sound sits on this component's object, not on Animal1. Only its looping is ended; the
    // source is not told to stop.
    if (auto* sound = getComponent<engine::AudioSource>()) sound->setLoop(false);
}

void RoamAnim1::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("Animal1", Animal1);
    v.field("Animal1Speed", Animal1Speed);
    v.field("Dinos", Dinos);
    v.field("DistanceBt", DistanceBt);
    v.field("SpeedToLook", SpeedToLook);
    v.field("DistanceToFind", DistanceToFind);
    v.field("TowardsDino", TowardsDino);
    v.field("Is_ToFixAngle", Is_ToFixAngle);
    v.field("Is_Hunt", Is_Hunt);
    v.field("Is_Died", Is_Died);
    v.operation("CallDied", [this] { CallDied(); });
}
