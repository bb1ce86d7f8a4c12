/*
 * Chains two opacity tweens on one image: Call_Fade starts a routine that waits and then fades in,
 * and the end of that fade calls OnFadeComplete, which fades out.
 */
#include "game/level/FadeInOut.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

void FadeInOut::Call_Fade(float delay) {
    if (!gameObject().activeInHierarchy()) gameObject().setActive(true);
    startRoutine(fadeRoutine(delay));
}

engine::Routine FadeInOut::fadeRoutine(float delay) {
    co_await engine::WaitSeconds{delay};
    // Tested after the wait, since the image may have gone during the delay.
    if (!FadeImage) co_return;
    engine::Image* image = FadeImage.get();
    engine::Tween::opacity(
        image, [image] { return image->color().w; }, [this](float a) { SpriteFade(a); }, 0.7f, 0.25f)
        .setEase(engine::Ease::Linear)
        .onComplete([this] { OnFadeComplete(); });
}

void FadeInOut::SpriteFade(float value) {
    if (!FadeImage) return;
    glm::vec4 c = FadeImage->color();
    c.w = value;
    FadeImage->setColor(c);
}

// Also registered as an operation, so the fade-out can be started without a fade-in before it.
void FadeInOut::OnFadeComplete() {
    if (!FadeImage) return;
    engine::Image* image = FadeImage.get();
    engine::Tween::opacity(
        image, [image] { return image->color().w; }, [this](float a) { SpriteFade(a); }, 0.0f, 0.25f)
        .setEase(engine::Ease::Linear)
        .setDelay(0.15f);
}

void FadeInOut::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("FadeImage", FadeImage);
    v.operation("Call_Fade", [this](double d) { Call_Fade(static_cast<float>(d)); });
    v.operation("OnFadeComplete", [this] { OnFadeComplete(); });
}
