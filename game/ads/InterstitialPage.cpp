/*
 * Runs one interstitial from opening to closing. Present picks a promotion, builds its model,
 * shows the page and reports Opened; update counts real time, turns the model and reveals the
 * close button; CloseClick takes it all down and reports Closed. IsShowing keeps a second
 * interstitial out until then. A change of the active scene ends the run through the same
 * CloseClick, so the listener still hears of it.
 */
#include "game/ads/InterstitialPage.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/store/Store.h"
#include "engine/ui/FocusScope.h"
#include "game/state/MyGameprefs.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCityLevels = 15;
constexpr int kDinosaurs = 15;

// Fills `out` for one kind from the saved progress, or returns false when that kind has nothing
// left. The kind is written even then, so the result counts only on true.
bool promotionFor(Promotion::Kind kind, Promotion& out) {
    engine::Store& prefs = engine::Store::current();
    out.kind = kind;
    switch (kind) {
        case Promotion::Kind::Level: {
            // An absent key counts as level 1, and so does a saved 0. With 4 levels unlocked the
            // title names level 5 and the line asks for level 4; at 15 there is nothing left to
            // promote.
            const int unlocked = std::clamp(prefs.getInt(MyGameprefs::UnLckLevels1, 1), 1, kCityLevels);
            if (unlocked >= kCityLevels) return false;
            out.index = unlocked + 1;
            out.title = "LEVEL " + std::to_string(out.index) + " AWAITS";
            out.line = "Finish level " + std::to_string(unlocked) + " to open a new part of the city!";
            return true;
        }
        case Promotion::Kind::Dinosaur:
            // The scan starts at 1, so dinosaur 0 is never promoted, and the lowest index not
            // marked "true" wins.
            for (int i = 1; i < kDinosaurs; ++i) {
                if (prefs.getString(MyGameprefs::dinoKey(i), "false") == "true") continue;
                out.index = i;
                out.title = "NEW DINOSAUR";
                out.line = "Buy it with coins on the dinosaur page and stomp harder!";
                return true;
            }
            return false;
        case Promotion::Kind::Upgrade:
            if (MyGameprefs::_iFlamerOwned() == 0) {
                out.index = 0;
                out.title = "GET THE FLAMER";
                out.line = "Watch a video on the dinosaur page and burn through the city!";
            } else {
                out.index = 1;
                out.title = "STOCK UP ON SHIELDS";
                out.line = "Seven seconds untouchable: shields on the dinosaur page.";
            }
            return true;
    }
    return false;
}

}  // namespace

Promotion InterstitialPage::choosePromotion(int turn) {
    static constexpr Promotion::Kind kOrder[] = {Promotion::Kind::Level, Promotion::Kind::Dinosaur,
                                                 Promotion::Kind::Upgrade};
    Promotion out;
    for (int step = 0; step < 3; ++step) {
        // Adding 3 before the second remainder keeps a negative turn in range: -1 becomes 2. Turn
        // 4 tries Dinosaur first, then Upgrade, then Level.
        const int i = ((turn + step) % 3 + 3) % 3;
        if (promotionFor(kOrder[i], out)) return out;
    }
    promotionFor(Promotion::Kind::Upgrade, out);  // always has something
    return out;
}

void InterstitialPage::awake() {
    instance = this;
    if (Page) Page->setActive(false);
    if (ShowCamera) ShowCamera->gameObject().setActive(false);
    if (Stage) Stage->setActive(false);
}

void InterstitialPage::onDestroy() {
    if (instance == this) instance = nullptr;
    // Covers a page destroyed while showing, when CloseClick has not ended the overlay.
    m_overlay.end();
}

bool InterstitialPage::Present(int networkCode, std::function<void(AdEventType)> report) {
    // A refused call changes nothing: the running page keeps its report and model, and the turn
    // does not advance.
    if (IsShowing) return false;
    IsShowing = true;
    ShownSeconds = 0.0f;
    m_angle = 0.0f;
    m_report = std::move(report);
    Current = choosePromotion(m_turn++);
    clearStage();
    if (Stage) {
        Stage->setActive(true);
        if (buildPromotionModel) {
            // The builder receives Current by reference and may rewrite its texts, so the labels
            // are filled only after it has run.
            engine::GameObject* model = buildPromotionModel(Current, *Stage);
            m_model = model;
        }
    }
    if (Title) Title->setText(Current.title);
    if (Line) Line->setText(Current.line);
    if (NetworkTag) NetworkTag->setText("AD  -  network " + std::to_string(networkCode));
    if (CloseBtn) CloseBtn->gameObject().setActive(false);
    if (CloseHint) CloseHint->setText("Close in " + std::to_string(static_cast<int>(std::ceil(CloseDelay))));
    // Kept only to compare addresses in update; it is never dereferenced, so the scene may be gone
    // by then.
    m_scene = &engine::Engine::get().scenes().activeScene();
    m_overlay.begin(PageCanvas.get(), StageLight.get());
    if (ShowCamera) ShowCamera->gameObject().setActive(true);
    if (Page) Page->setActive(true);
    engine::logInfo("ads", "interstitial: {} (network {})", Current.title, networkCode);
    // Reported last, so a listener that reacts at once finds the page already up and IsShowing
    // set.
    if (m_report) m_report(AdEventType::Opened);
    return true;
}

void InterstitialPage::update() {
    if (!IsShowing) return;
    if (&engine::Engine::get().scenes().activeScene() != m_scene) {
        engine::logInfo("ads", "a scene was loaded under the interstitial; closing it");
        // CloseClick refuses to close before CloseDelay, so the time is moved up to it first.
        ShownSeconds = CloseDelay;
        CloseClick();
        return;
    }
    // Unscaled time keeps the countdown and the turntable running while the game's own time is
    // stopped.
    const float dt = engine::Time::unscaledDeltaTime();
    ShownSeconds += dt;
    if (m_model) {
        // The wrap keeps the angle below 360: 359.5 plus 0.8 becomes 0.3.
        m_angle = std::fmod(m_angle + TurnSpeed * dt, 360.0f);
        m_model->transform().setLocalEulerAngles(glm::vec3(0.0f, m_angle, 0.0f));
    }
    const bool canClose = ShownSeconds >= CloseDelay;
    if (CloseBtn && canClose != CloseBtn->gameObject().activeSelf()) CloseBtn->gameObject().setActive(canClose);
    // Rounding up means the hint never shows 0: with a delay of 3, 0.5 s gives "Close in 3" and
    // 2.1 s gives "Close in 1". Then the text is emptied as the button appears.
    if (CloseHint)
        CloseHint->setText(canClose
                               ? std::string()
                               : "Close in " + std::to_string(static_cast<int>(std::ceil(CloseDelay - ShownSeconds))));
}

void InterstitialPage::CloseClick() {
    if (!IsShowing || ShownSeconds < CloseDelay) return;
    IsShowing = false;
    if (Page) Page->setActive(false);
    if (ShowCamera) ShowCamera->gameObject().setActive(false);
    clearStage();
    if (Stage) Stage->setActive(false);
    m_overlay.end();
    // The report is moved out and the member emptied before the call, so a listener that presents
    // the next interstitial from inside Closed does not have its new report wiped. IsShowing is
    // already false by then.
    auto report = std::move(m_report);
    m_report = nullptr;
    if (report) report(AdEventType::Closed);
}

void InterstitialPage::clearStage() {
    if (m_model) engine::GameObject::destroy(m_model.get());
    m_model = nullptr;
}

void InterstitialPage::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("PageCanvas", PageCanvas);
    v.field("Page", Page);
    v.field("Title", Title);
    v.field("Line", Line);
    v.field("NetworkTag", NetworkTag);
    v.field("CloseHint", CloseHint);
    v.field("CloseBtn", CloseBtn);
    v.field("ShowCamera", ShowCamera);
    v.field("StageLight", StageLight);
    v.field("Stage", Stage);
    v.field("CloseDelay", CloseDelay);
    v.field("TurnSpeed", TurnSpeed);
    v.field("IsShowing", IsShowing);
    v.field("ShownSeconds", ShownSeconds);
    v.field("PromotionTitle", Current.title);
    v.operation("CloseClick", [this] { CloseClick(); });
}

void InterstitialPage::reflectStatics(engine::FieldVisitor& v) {
    engine::Ref<InterstitialPage> ref(instance);
    v.field("instance", ref);
}
