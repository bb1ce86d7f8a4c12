#pragma once
// A small lit city block for tests, the benchmark and screenshots: ground, roads, buildings of a
// few colours, trees, fog, a sun and a main camera. The full sample with HUD comes with the UI.
#include "engine/core/Scene.h"

namespace engine {

// Fills `scene` with the sample and sets the renderer's ambient and fog. The camera is named
// "Main Camera" (tag "MainCamera"), a red box "RedBox" stands in the middle of its view.
void buildRenderSample(Scene& scene);

}  // namespace engine
