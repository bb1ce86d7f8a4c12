#include "engine/input/Input.h"

#include "engine/core/Log.h"

namespace engine {

InputState& Input::state() { return Engine::get().service<InputState>(); }

const Touch& Input::getTouch(int index) {
    static const Touch kNoTouch{-1, glm::vec2(0.0f), glm::vec2(0.0f), TouchPhase::Canceled, 0.0f};
    const std::vector<Touch>& all = state().touches();
    if (index < 0 || index >= static_cast<int>(all.size())) {
        logWarn("input", "getTouch({}) with {} touches; returning an empty canceled touch", index, all.size());
        return kNoTouch;
    }
    return all[static_cast<std::size_t>(index)];
}

}  // namespace engine
