#include "content/Content.h"

#include "content/scenes/SampleScene.h"
#include "engine/core/Engine.h"

namespace content {

void registerContent() {
    engine::Engine::get().scenes().registerScene("Sample", 100, buildSampleScene);
}

const char* firstScene() { return "Sample"; }

}  // namespace content
