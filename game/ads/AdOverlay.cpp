/*
 * Records what an advertisement displaces (time scale, volume, enabled canvases and lights) and
 * puts it back afterwards. begin() and end() work as a pair guarded by m_active, so a repeated
 * call of either changes nothing. Canvases and lights that were already off are not recorded, so
 * end() does not switch them on.
 */
#include "game/ads/AdOverlay.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"

void AdOverlay::begin(engine::Canvas* own, engine::Light* light) {
    if (m_active) return;
    m_active = true;
    m_timeScale = engine::Time::timeScale();
    engine::Time::setTimeScale(0.0f);
    m_volume = engine::AudioListener::volume();
    // Scales the current volume instead of setting a fixed one: 0.8 becomes 0.12, and a muted game
    // stays muted.
    engine::AudioListener::setVolume(m_volume * kDuckedVolume);
    m_hidden.clear();
    for (engine::Canvas* canvas : engine::Engine::get().service<engine::UiSystem>().canvases()) {
        // Canvases drawn above the advertisement (the toast) stay.
        if (canvas == own || !canvas->enabled() || (own && canvas->sortOrder() >= own->sortOrder())) continue;
        canvas->setEnabled(false);
        m_hidden.emplace_back(canvas);
    }
    m_lights.clear();
    if (light && engine::Renderer::find()) {
        // The list is held by value, so the loop does not walk the renderer's own list while it
        // switches lights off.
        const std::vector<engine::Light*> lights = engine::Renderer::find()->lights();
        for (engine::Light* l : lights) {
            if (l == light || !l->enabled()) continue;
            l->setEnabled(false);
            m_lights.emplace_back(l);
        }
    }
}

void AdOverlay::end() {
    if (!m_active) return;
    m_active = false;
    // Each Ref is tested first, so an entry that no longer refers to a canvas is skipped.
    for (auto& canvas : m_hidden)
        if (canvas) canvas->setEnabled(true);
    m_hidden.clear();
    for (auto& light : m_lights)
        if (light) light->setEnabled(true);
    m_lights.clear();
    // Whatever paused the game before the advertisement (a pop-up with time scale 0) still holds.
    engine::Time::setTimeScale(m_timeScale);
    engine::AudioListener::setVolume(m_volume);
}
