/*
 * Sends links to the system browser and switches an in-game exit page on and off. ShowExitView
 * stores the link that OpenExitLinkClick opens later, so it has to run first. The showExitView
 * flag and the page's active state are changed together, in ShowExitView and HideExitView.
 */
#include "game/ads/WebViewController.h"

#include "engine/core/AppLifecycle.h"
#include "engine/core/Engine.h"
#include "game/ads/AdPlatform.h"
#include "game/ads/PopUpEntrance.h"

void WebViewController::awake() {
    instance = this;
    if (ExitView) ExitView->setActive(false);
}

void WebViewController::onDestroy() {
    // A newer controller may already have claimed the static pointer in its awake; the check keeps
    // this one's destruction from clearing it.
    if (instance == this) instance = nullptr;
}

void WebViewController::ShowMoreGamesView(const std::string& link) {
    AdPlatform::openUrl(link);
    showWebView = false;  // the browser is its own window; the game never covers or waits for it
}

void WebViewController::HideMoreGamesView() { showWebView = false; }

void WebViewController::ShowExitView(const std::string& link) {
    exitLink = link;
    showExitView = true;
    if (LinkText) LinkText->setText(link);
    if (ExitView) ExitView->setActive(true);
    popUpEntrance(PopUp.get());
}

void WebViewController::HideExitView() {
    showExitView = false;
    if (ExitView) ExitView->setActive(false);
}

// HideExitView leaves exitLink in place, so this opens the link of the latest ShowExitView call.
void WebViewController::OpenExitLinkClick() { AdPlatform::openUrl(exitLink); }

void WebViewController::QuitClick() { engine::Engine::get().service<engine::AppLifecycle>().requestQuit(); }

void WebViewController::StayClick() { HideExitView(); }

void WebViewController::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("ExitView", ExitView);
    v.field("PopUp", PopUp);
    v.field("LinkText", LinkText);
    v.field("showWebView", showWebView);
    v.field("showExitView", showExitView);
    v.operation("HideExitView", [this] { HideExitView(); });
    v.operation("OpenExitLinkClick", [this] { OpenExitLinkClick(); });
    v.operation("QuitClick", [this] { QuitClick(); });
    v.operation("StayClick", [this] { StayClick(); });
}

void WebViewController::reflectStatics(engine::FieldVisitor& v) {
    // The visitor gets a local Ref built from the raw pointer; nothing is written back to instance
    // afterwards.
    engine::Ref<WebViewController> ref(instance);
    v.field("instance", ref);
}
