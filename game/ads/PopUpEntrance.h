#pragma once
// The entrance the kit's pop-ups share, on real time so that it also plays over a paused game.
#include "engine/core/GameObject.h"

// Puts the panel at local zero after sliding it there from local y = 1000 in 0.4 s (spring easing).
void popUpEntrance(engine::GameObject* popUp);
// Grows an object from zero size to full size in `seconds` after `delay` (spring easing).
void growFromZero(engine::GameObject* object, float delay, float seconds);
// Stops the running tweens of an object and puts it back at full size.
void resetToFullScale(engine::GameObject* object);
