#include "content/Content.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace content {

void registerContent() {
    engine::Engine::get().scenes().registerScene("Sample", 0, [](engine::Scene&) {
        engine::GameObject::create("Main Camera")->setTag("MainCamera");
    });
}

const char* firstScene() { return "Sample"; }

}  // namespace content
