/*
 * Decides what the Back key and the window's close request lead to: the quit panel, a web view or
 * the quit itself. OpenPanel and ClosePanel work as a pair: isNativeExtiOpened guards both, and
 * the time scale saved by the first is put back by the second. The close handler set in awake
 * reaches the panel through the static instance.
 */
#include "game/ads/ExitPopUp.h"

#include "engine/core/AppLifecycle.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/FocusNav.h"
#include "game/ads/AdManager.h"
#include "game/ads/PopUpEntrance.h"
#include "game/ads/WebViewController.h"

void ExitPopUp::awake() {
    instance = this;
    if (ExitInNoNet) ExitInNoNet->setActive(false);
    // The handler captures nothing and looks the instance up at each call; with no instance it
    // returns false, the same answer that lets a second close request through.
    engine::Engine::get().service<engine::AppLifecycle>().setCloseHandler(
        [] { return ExitPopUp::instance && ExitPopUp::instance->CloseRequested(); });
}

void ExitPopUp::onDestroy() {
    // A panel that has been replaced leaves here, so it does not remove the handler the newer one
    // depends on.
    if (instance != this) return;
    instance = nullptr;
    engine::Engine::get().service<engine::AppLifecycle>().setCloseHandler(nullptr);
}

bool ExitPopUp::backKeyForUs() const {
    if (!engine::Input::getButtonDown("Cancel")) return false;
    if (engine::Engine::get().service<engine::FocusNav>().tookInputThisFrame()) return false;
    return engine::Engine::get().scenes().activeScene().buildIndex() == 1;
}

void ExitPopUp::update() {
    if (backKeyForUs()) BackPressed();
}

void ExitPopUp::BackPressed() {
    AdManager* ads = AdManager::instance;
    WebViewController* web = WebViewController::instance;
    // A missing manager counts as offline.
    const bool online = ads && ads->isWifi_OR_Data_Availble();
    const bool nativeShowing = web && (web->showWebView || web->showExitView);
    // Offline, Back just toggles the panel. A web view already on screen skips this branch even
    // offline, so that the code below can still hide it.
    if (!online && !nativeShowing) {
        if (isNativeExtiOpened)
            ClosePanel();
        else
            OpenPanel();
        return;
    }
    // The panel comes before the web views: while it is open, Back closes it and leaves them
    // alone.
    if (isNativeExtiOpened) {
        ClosePanel();
    } else if (ads && !ads->ExitLink.empty() && web) {
        if (web->showWebView)
            web->HideMoreGamesView();
        else if (web->showExitView)
            web->HideExitView();
        else
            web->ShowExitView(ads->ExitLink);
    } else {
        OpenPanel();
    }
}

bool ExitPopUp::CloseRequested() {
    if (isNativeExtiOpened) return false;  // asked twice: the player means it
    OpenPanel();
    return true;
}

void ExitPopUp::OpenPanel() {
    // Opening twice would save the time scale 0 set by the first call, and ClosePanel would then
    // leave the game frozen.
    if (isNativeExtiOpened) return;
    if (ExitInNoNet) ExitInNoNet->setActive(true);
    for (auto* o : {PopUp.get(), YesBtn.get(), NoBtn.get()})
        if (o) engine::Tween::cancelAll(*o);
    // An entrance cancelled halfway can leave a button partly grown, so both return to full size
    // before the new one starts.
    resetToFullScale(YesBtn.get());
    resetToFullScale(NoBtn.get());
    popUpEntrance(PopUp.get());
    growFromZero(YesBtn.get(), 0.4f, 0.5f);
    growFromZero(NoBtn.get(), 0.5f, 0.5f);
    isNativeExtiOpened = true;
    // The game waits while the player decides.
    m_timeScale = engine::Time::timeScale();
    engine::Time::setTimeScale(0.0f);
}

void ExitPopUp::ClosePanel() {
    if (!isNativeExtiOpened) return;
    if (ExitInNoNet) ExitInNoNet->setActive(false);
    isNativeExtiOpened = false;
    // Restores the scale found on opening, which need not be 1.
    engine::Time::setTimeScale(m_timeScale);
}

void ExitPopUp::YesClick() { engine::Engine::get().service<engine::AppLifecycle>().requestQuit(); }

void ExitPopUp::NoClick() { ClosePanel(); }

void ExitPopUp::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("ExitInNoNet", ExitInNoNet);
    v.field("PopUp", PopUp);
    v.field("YesBtn", YesBtn);
    v.field("NoBtn", NoBtn);
    v.field("isNativeExtiOpened", isNativeExtiOpened);
    // A local copy is handed to the visitor, so writing to this field does not request or cancel a
    // quit.
    bool quitting = engine::Engine::get().service<engine::AppLifecycle>().quitRequested();
    v.field("quitRequested", quitting);
    v.operation("BackPressed", [this] { BackPressed(); });
    v.operation("CloseRequested", [this] { CloseRequested(); });
    v.operation("YesClick", [this] { YesClick(); });
    v.operation("NoClick", [this] { NoClick(); });
}

void ExitPopUp::reflectStatics(engine::FieldVisitor& v) {
    engine::Ref<ExitPopUp> ref(instance);
    v.field("instance", ref);
}
