#pragma once
// What an advertisement on screen does to the game under it: the game stands still (time scale 0),
// its sound ducks, and every other canvas is hidden so the game's pages neither show through nor
// take taps. end() puts back exactly what begin() changed.
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

#include <vector>

class AdOverlay {
public:
    static constexpr float kDuckedVolume = 0.15f;  // share of the game's volume left under an advertisement

    // `own` (the advertisement's canvas) and canvases drawn above it stay. A second begin does nothing.
    void begin(engine::Canvas* own);
    void end();
    bool active() const { return m_active; }

private:
    bool m_active = false;
    float m_timeScale = 1.0f;
    float m_volume = 1.0f;
    std::vector<engine::Ref<engine::Canvas>> m_hidden;
};
