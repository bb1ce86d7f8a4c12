#pragma once
// What an advertisement on screen does to the game under it: the game stands still (time scale 0),
// its sound ducks, every other canvas is hidden so the game's pages neither show through nor
// take taps, and the stage's own light stands in for the scene's. end() puts back exactly what begin() changed.
#include "engine/core/Object.h"
#include "engine/render/Light.h"
#include "engine/ui/Canvas.h"

#include <vector>

class AdOverlay {
public:
    static constexpr float kDuckedVolume = 0.15f;  // share of the game's volume left under an advertisement

    // `own` (the advertisement's canvas) and canvases drawn above it stay. A second begin does nothing.
    // `light` (the advertisement stage's own) becomes the only light while it shows.
    void begin(engine::Canvas* own, engine::Light* light = nullptr);
    void end();
    bool active() const { return m_active; }

private:
    bool m_active = false;
    float m_timeScale = 1.0f;
    float m_volume = 1.0f;
    std::vector<engine::Ref<engine::Canvas>> m_hidden;
    std::vector<engine::Ref<engine::Light>> m_lights;
};
