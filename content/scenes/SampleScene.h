#pragma once
#include "engine/core/Scene.h"

namespace content {

// The engine sample: a lit, fogged city block with a HUD (a timer in a red colour tag, a
// part-filled bar and a button that counts its clicks in "SampleButton_Label").
void buildSampleScene(engine::Scene& scene);

}  // namespace content
