#pragma once
// The game's scenes and templates, wired the way a scene editor would: registers every scene
// builder with the scene manager and every named template with Resources.
namespace content {

// Registers all scenes and templates with the current engine.
void registerContent();
// The scene the game opens first.
const char* firstScene();

}  // namespace content
