/*
 * Flips one static flag shared by all toggles; apply sets the flag, the label and the global
 * listener volume together so they agree.
 */
#include "game/frontend/Sound_RS.h"

#include "engine/audio/AudioListener.h"

void Sound_RS::apply(bool on) {
    Sound = on;
    if (mytxt) mytxt->setText(on ? "Sound on" : "Sound off");
    engine::AudioListener::setVolume(on ? 1.0f : 0.0f);
}

void Sound_RS::start() {
    if (!Sound) apply(true);
}

void Sound_RS::BtnClick() { apply(!Sound); }

void Sound_RS::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("mytxt", mytxt);
    v.operation("BtnClick", [this] { BtnClick(); });
}
