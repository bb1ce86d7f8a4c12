#pragma once
// The drag with momentum shared by the menu's scroll strips (level strip, dinosaur list, daily
// rewards): a press on the strip's touch area grabs it, each frame of the drag moves it by the
// pointer's travel, and on release (or with no drag) the offset dies away by `damping` a frame.
// The fields are each component's own (they show in the console under their names).

struct DragMomentum {
    bool& MouseClickDown;
    bool& Is_OnTexture;
    float& Init_X;  // pointer coordinate at the last frame of the drag (pixels)
    float& Diff_Y;  // pointer travel this frame (pixels)
    float& Offset;  // the strip's move this frame, in strip units
    bool& isMoving;

    // `pressed` / `released`: the mouse button went down / up this frame; `onArea`: the press is on
    // the touch area; `coord`: the pointer coordinate along the strip.
    void step(bool pressed, bool released, bool onArea, float coord, float damping);
};
