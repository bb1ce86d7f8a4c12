#pragma once
// Full screen once per installation: on the first start ("EnableFullScreen" not yet 1) the window
// is switched out of full screen and, 1 s later, into desktop full screen on its display, and the
// setting is saved as 1; later starts leave the window as the player left it. F11 always switches
// back, so the player is never held in full screen. No window (headless, or an off-screen video
// driver): nothing switches and nothing is saved, so the first real start still gets it.
#include "engine/core/Component.h"

class FullScreenController : public engine::Component {
    ENGINE_COMPONENT(FullScreenController)
public:
    static constexpr const char* kKey = "EnableFullScreen";

    // Switches full screen on and saves the setting.
    void ShowFullScreen();
    // The player's own choice (a setting or a console call): on or off now.
    void SetFullScreen(bool on);
    // Whether this start should force full screen (the saved flag is not set).
    static bool firstStart();

    void awake() override;
    void reflect(engine::FieldVisitor& v) override;

private:
    static bool haveWindow();
};
