/*
 * Leads a star choice to one of two endings and tells subscribers about it. Open clears the stars
 * and hides both buttons, StarClick fills stars and reveals one button, and that button's handler
 * saves IsRated, notifies and closes. The subscriber list and the id counter belong to the file,
 * not to a page, so subscriptions outlive the page that was open when they were made.
 */
#include "game/ads/RatePage.h"

#include "engine/store/Store.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdPlatform.h"
#include "game/ads/PopUpEntrance.h"

#include <algorithm>
#include <utility>

namespace {

struct Subscriber {
    int id = 0;
    std::function<void()> callback;
};
std::vector<Subscriber>& subscribers() {
    static std::vector<Subscriber> list;
    return list;
}
int g_nextId = 1;

void setActive(const engine::Ref<engine::GameObject>& object, bool on) {
    if (object) object->setActive(on);
}

}  // namespace

int RatePage::subscribeRateSuccess(std::function<void()> callback) {
    const int id = g_nextId++;
    subscribers().push_back({id, std::move(callback)});
    return id;
}

void RatePage::unsubscribeRateSuccess(int id) {
    auto& list = subscribers();
    // An id that is not in the list matches nothing, so unsubscribing twice is harmless.
    list.erase(std::remove_if(list.begin(), list.end(), [id](const Subscriber& s) { return s.id == id; }), list.end());
}

void RatePage::notifyRateSuccess() {
    // A copy: a subscriber may unsubscribe while being told.
    const std::vector<Subscriber> list = subscribers();
    // A subscriber removed during this round is still called once, because the loop walks the
    // copy.
    for (const Subscriber& s : list)
        if (s.callback) s.callback();
}

std::string RatePage::storePageUrl() { return "https://dinostomp.example/store/details?id=org.dinostomp.game"; }

void RatePage::awake() {
    instance = this;
    gameObject().setActive(false);
}

void RatePage::onDestroy() {
    if (instance == this) instance = nullptr;
}

void RatePage::Open() {
    gameObject().setActive(true);
    for (auto& star : FillStars) setActive(star, false);
    setActive(ThankYouBtn, false);
    setActive(RateBtn, false);
    if (AdManager::instance && !AdManager::instance->RateDesc.empty() && Desc)
        Desc->setText(AdManager::instance->RateDesc);
    popUpEntrance(PopUp.get());
}

void RatePage::Close() { gameObject().setActive(false); }

void RatePage::StarClick(int StarCount) {
    setActive(RateBtn, false);
    setActive(ThankYouBtn, false);
    // Clamped to the stars that exist: with five in the list, 7 fills five and -1 fills none. The
    // button choice below uses the unclamped count.
    const int shown = std::clamp(StarCount, 0, static_cast<int>(FillStars.size()));
    for (int i = 0; i < shown; ++i) setActive(FillStars[static_cast<std::size_t>(i)], true);
    // 4 and 5 reveal RateBtn, 3 and below ThankYouBtn. Both were hidden above, so changing the
    // choice does not leave two buttons showing.
    setActive(StarCount > 3 ? RateBtn : ThankYouBtn, true);
}

void RatePage::ThankYouClick() {
    engine::Store::current().setString("IsRated", "true");
    notifyRateSuccess();
    Close();
}

void RatePage::RateClick() {
    engine::Store::current().setString("IsRated", "true");
    AdPlatform::openUrl(storePageUrl());
    // The delayed payment is asked of the manager, not of this page, which closes just below. Zero
    // or negative RateCoins pays nothing.
    if (AdManager::instance && AdManager::instance->RateCoins > 0)
        AdManager::instance->AddCoinsWithDelay(2.0f, AdManager::instance->RateCoins, RewardDescType::Rating);
    notifyRateSuccess();
    Close();
}

void RatePage::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("PopUp", PopUp);
    v.field("FillStars", FillStars);
    v.field("RateBtn", RateBtn);
    v.field("ThankYouBtn", ThankYouBtn);
    v.field("Desc", Desc);
    v.operation("Open", [this] { Open(); });
    v.operation("Close", [this] { Close(); });
    // The operation's number arrives as a double and the cast drops the fraction, so 4.9 counts as
    // 4.
    v.operation("StarClick", [this](double stars) { StarClick(static_cast<int>(stars)); });
    v.operation("ThankYouClick", [this] { ThankYouClick(); });
    v.operation("RateClick", [this] { RateClick(); });
}

void RatePage::reflectStatics(engine::FieldVisitor& v) {
    engine::Ref<RatePage> ref(instance);
    v.field("instance", ref);
}
