/*
 * Blends each frame's unscaled time into a running average and writes the milliseconds and rate
 * derived from it to a text, when one is set.
 */
#include "game/ui/FPSDisplay.h"

#include "engine/core/Time.h"

#include <fmt/format.h>

std::string FPSDisplay::step(float frameSeconds) {
    // The average starts at 0, so a first frame of 0.02 s gives 0.002 s and reads 500 fps until
    // later frames pull it up.
    deltaTime += (frameSeconds - deltaTime) * 0.1f;
    msec = deltaTime * 1000.0f;
    fps = deltaTime > 0.0f ? 1.0f / deltaTime : 0.0f;
    return fmt::format("{:.1f} ms ({:.0f} fps)", msec, fps);
}

void FPSDisplay::update() {
    const std::string text = step(engine::Time::unscaledDeltaTime());
    if (Fpstxtt) Fpstxtt->setText(text);
}

void FPSDisplay::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("deltaTime", deltaTime);
    v.field("msec", msec);
    v.field("fps", fps);
    v.field("Fpstxtt", Fpstxtt);
}
