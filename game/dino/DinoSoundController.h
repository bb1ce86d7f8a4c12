#pragma once
// The dinosaur's bark, played by animation or scene events.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

class DinoSoundController : public engine::Component {
    ENGINE_COMPONENT(DinoSoundController)
public:
    engine::Ref<engine::AudioSource> barkSnd;

    // Plays barkSnd (nothing when it is not set).
    void barkSound();

    void reflect(engine::FieldVisitor& v) override;
};
