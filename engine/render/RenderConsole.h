#pragma once
// Console commands of the renderer (in the engine_render_console library).

namespace engine {

// Adds `screenshot FILE` (writes the current picture as a PNG; fails headless).
void registerRenderConsoleCommands();

}  // namespace engine
