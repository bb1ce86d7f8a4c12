#pragma once
// The desktop stand-in for the phone's native web views. The more-games view is the desktop
// browser (ShowMoreGames opens MgLink there); the exit view is an in-game page that offers the
// maker's exit page (ExitLink) in the browser, and quitting or staying.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

#include <string>

class WebViewController : public engine::Component {
    ENGINE_COMPONENT(WebViewController)
public:
    static inline WebViewController* instance = nullptr;

    engine::Ref<engine::GameObject> ExitView;  // the exit view page
    engine::Ref<engine::GameObject> PopUp;     // its sliding panel
    engine::Ref<engine::Text> LinkText;

    bool showWebView = false;   // the more-games view is on screen (never on desktop: it is the browser)
    bool showExitView = false;  // the exit view is on screen
    std::string exitLink;

    void ShowMoreGamesView(const std::string& link);
    void HideMoreGamesView();
    void ShowExitView(const std::string& link);
    void HideExitView();
    // The exit view's buttons.
    void OpenExitLinkClick();
    void QuitClick();
    void StayClick();

    void awake() override;
    void onDestroy() override;
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v);
};
