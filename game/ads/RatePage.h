#pragma once
// "Rate us": five stars; more than three stars leads to the store page, fewer to a thank-you.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

#include <functional>
#include <vector>

class RatePage : public engine::Component {
    ENGINE_COMPONENT(RatePage)
public:
    static inline RatePage* instance = nullptr;

    engine::Ref<engine::GameObject> PopUp;
    std::vector<engine::Ref<engine::GameObject>> FillStars;  // in order, first star first
    engine::Ref<engine::GameObject> RateBtn;
    engine::Ref<engine::GameObject> ThankYouBtn;
    engine::Ref<engine::Text> Desc;

    // Subscribers told when the player rated (either button). Returns an id for unsubscribing.
    static int subscribeRateSuccess(std::function<void()> callback);
    static void unsubscribeRateSuccess(int id);

    // The application's page on the store.
    static std::string storePageUrl();

    void Open();
    void Close();
    // Bound to the stars: StarCount is 1-based.
    void StarClick(int StarCount);
    void ThankYouClick();
    void RateClick();

    void awake() override;
    void onDestroy() override;
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v);

private:
    static void notifyRateSuccess();
};
