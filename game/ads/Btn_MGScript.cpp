/*
 * Records the pointer position whenever mouse button 0 goes down, anywhere on screen.
 */
#include "game/ads/Btn_MGScript.h"

#include "engine/input/Input.h"

void Btn_MGScript::update() {
    if (engine::Input::getMouseButtonDown(0)) PressPosition = engine::Input::mousePosition();
}
