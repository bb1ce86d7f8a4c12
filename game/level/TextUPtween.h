#pragma once
// The glide of a floating "+points" text: visible at once, fades out after half a second while it
// flies to one of the two score positions, and is gone 5 s after it started.
#include "engine/core/Component.h"

class TextUPtween : public engine::Component {
    ENGINE_COMPONENT(TextUPtween)
public:
    bool Is_Pos1 = false;
    bool Is_Pos2 = false;

    // The two score positions, viewport units.
    static constexpr float kPos1X = 0.615f, kPos1Y = 0.9175f;
    static constexpr float kPos2X = 0.405f, kPos2Y = 0.925f;

    void start() override;
    void reflect(engine::FieldVisitor& v) override;

private:
    void glide(float x, float y);
};
