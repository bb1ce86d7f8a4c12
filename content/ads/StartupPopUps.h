#pragma once
// The start-up scene's pop-ups (welcome gift, rate, share, house advertisement, coins added,
// social buttons, more games), its loading overlay, the exit confirmation, the exit view and the
// toast: kept for the whole run on canvases above every scene's own.
#include "engine/core/GameObject.h"

namespace content {

// Draw orders of the start-up canvases: above any scene's pages (which use 0..20).
inline constexpr int kPopUpCanvasOrder = 60;
inline constexpr int kAdCanvasOrder = 80;
inline constexpr int kExitCanvasOrder = 85;
inline constexpr int kToastCanvasOrder = 95;

struct StartupPopUps {
    engine::GameObject* loading = nullptr;  // the loading overlay shown while the menu is on its way
};

StartupPopUps buildStartupPopUps();

}  // namespace content
