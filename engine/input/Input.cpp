/*
 * Reaches the engine's input service, loads gamepad mappings through SDL and looks up touches by
 * index.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"

#include <SDL2/SDL.h>

#include <filesystem>

namespace engine {

InputState& Input::state() { return Engine::get().service<InputState>(); }

int loadGamepadMappings(const std::string& file) {
    std::error_code ec;
    // With the error_code overload a failed file check gives false instead of throwing, so it ends
    // as 0 added.
    if (file.empty() || !std::filesystem::is_regular_file(file, ec)) return 0;
    const int added = SDL_GameControllerAddMappingsFromFile(file.c_str());
    if (added < 0) {
        logWarn("input", "cannot read gamepad mappings from \"{}\" ({}); using SDL's built-in ones", file,
                SDL_GetError());
        return 0;
    }
    logInfo("input", "{} gamepad mappings from \"{}\"", added, file);
    return added;
}

const Touch& Input::getTouch(int index) {
    // Static, so the reference handed back for a bad index outlives the call.
    static const Touch kNoTouch{-1, glm::vec2(0.0f), glm::vec2(0.0f), TouchPhase::Canceled, 0.0f};
    const std::vector<Touch>& all = state().touches();
    if (index < 0 || index >= static_cast<int>(all.size())) {
        logWarn("input", "getTouch({}) with {} touches; returning an empty canceled touch", index, all.size());
        return kNoTouch;
    }
    return all[static_cast<std::size_t>(index)];
}

}  // namespace engine
