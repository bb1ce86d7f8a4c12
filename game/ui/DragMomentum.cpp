/*
 * Works only on the caller's fields through references, so a grab survives from one call to the
 * next.
 */
#include "game/ui/DragMomentum.h"

void DragMomentum::step(bool pressed, bool released, bool onArea, float coord, float damping) {
    if (pressed) {
        if (onArea) Is_OnTexture = true;
        // The press point becomes the reference, so the first travel is 0 and the strip doesn't
        // jump.
        Init_X = coord;
        MouseClickDown = true;
    }
    if (released) {
        MouseClickDown = false;
        Is_OnTexture = false;
        Offset *= damping;
    } else if (MouseClickDown && Is_OnTexture) {
        Diff_Y = coord - Init_X;
        Init_X = coord;
        Offset = Diff_Y * 0.001f;
        isMoving = !(Diff_Y > -0.1f && Diff_Y < 0.1f);
    } else {
        Offset *= damping;
    }
}
