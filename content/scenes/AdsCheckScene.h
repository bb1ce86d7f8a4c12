#pragma once
// "AdsCheck": the advertising diagnostic page (load and show each network's advertisements on
// their own). Not part of the game's flow; open it from the console with `load AdsCheck`.
#include "engine/core/Scene.h"

namespace content {

void buildAdsCheckScene(engine::Scene& scene);
void registerAdsCheckScene();

}  // namespace content
