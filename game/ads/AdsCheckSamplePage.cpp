/*
 * Turns button names into load and show calls on AdsDisplayCheck, and copies its latest event into
 * the status text. Names are parsed by position, and one that does not fit is ignored without a
 * log line. Back is handled before the check object is needed, so the page can be left without
 * one.
 */
#include "game/ads/AdsCheckSamplePage.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/ads/AdsDisplayCheck.h"

void AdsCheckSamplePage::ButtonClick(const std::string& name) {
    AdsDisplayCheck* check = AdsDisplayCheck::instance;
    if (name == "Back") {
        if (!engine::Engine::get().scenes().loadScene(kBackScene))
            engine::logWarn("adscheck", "no scene \"{}\" to go back to", kBackScene);
        return;
    }
    if (!check) return;
    if (name == "Validate1") {
        check->ValidateNetwork1();
        return;
    }
    // "<Load|Show><N><Interstitial|Video>"
    const bool load = name.rfind("Load", 0) == 0;
    const bool show = name.rfind("Show", 0) == 0;
    if ((!load && !show) || name.size() < 6) return;
    // Both verbs have four letters, so index 4 is the digit: "Show2Video" gives code 2 and kind
    // "Video". The size test above guarantees that both parts exist.
    const int code = name[4] - '0';
    const std::string kindText = name.substr(5);
    if (code < 1 || code > 3 || (kindText != "Interstitial" && kindText != "Video")) return;
    const AdKind kind = kindText == "Interstitial" ? AdKind::Interstitial : AdKind::RewardedVideo;
    if (load)
        check->Load(code, kind);
    else
        check->Show(code, kind);
}

void AdsCheckSamplePage::update() {
    // Compares first, so the text is set only when the event has changed, not every frame.
    if (Status && AdsDisplayCheck::instance && Status->text() != AdsDisplayCheck::instance->LastEvent)
        Status->setText(AdsDisplayCheck::instance->LastEvent);
}

void AdsCheckSamplePage::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("Status", Status);
    v.operation("ButtonClick", [this](const std::string& name) { ButtonClick(name); });
}
