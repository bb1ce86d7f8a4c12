#pragma once
// Which parts of the city's prefabs are fine detail: the ledges of a block of flats, the tips of a
// palm's leaves, a car's lights. Each is drawn only while its whole prefab covers enough of the
// screen (engine::MeshRenderer::setDetailOf), so a far street keeps its shapes and sheds the
// parts too small to tell apart, which software GL would otherwise spend most of the frame on.
#include "engine/core/GameObject.h"

#include <string>

namespace content {

// Marks the detail parts of a freshly built prefab `name` (nothing for prefabs without a rule).
// A part counts when its own name or its parent's is one of the rule's; the whole's size is the
// sphere around all the prefab's active renderers. Stand-ins (a palm's rings as one mesh per
// shade) are drawn only while the details they replace are not.
void markCityDetails(engine::GameObject& root, const std::string& name);

// The whole's radius on screen, in pixels, below which the part `part` of `name` goes (a detail)
// or comes (a stand-in); 0 when no rule names it.
float cityDetailPixels(const std::string& name, const std::string& part);

}  // namespace content
