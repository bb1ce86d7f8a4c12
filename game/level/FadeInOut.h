#pragma once
// A full-screen image that flashes: up to 70 % opacity in 0.25 s, back to clear after a 0.15 s
// pause. The screen fade and the red blood flash of the level screen both use it.
#include "engine/core/Component.h"
#include "engine/ui/Image.h"

class FadeInOut : public engine::Component {
    ENGINE_COMPONENT(FadeInOut)
public:
    engine::Ref<engine::Image> FadeImage;

    // Waits `delay` seconds of game time, then fades in and out again.
    void Call_Fade(float delay);
    // One step of a fade: the image colour's opacity.
    void SpriteFade(float value);
    // Second half of a fade: back to clear.
    void OnFadeComplete();

    void reflect(engine::FieldVisitor& v) override;

private:
    engine::Routine fadeRoutine(float delay);
};
