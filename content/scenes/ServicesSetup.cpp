#include "content/scenes/ServicesSetup.h"

#include "game/services/NotificationController.h"
#include "game/services/XMLReader.h"

namespace content {

void addStartupServices(engine::GameObject& parent) {
    engine::GameObject::create("XMLReader", &parent)->addComponent<XMLReader>();

    auto* push = engine::GameObject::create("NotificationController", &parent)->addComponent<NotificationController>();
    // Sent in this order, one every 48 hours; the second one carries 200 coins.
    push->LocalNotifications = {
        "The city is quiet... too quiet. Come back and stomp!",
        "200 free coins are waiting for you. Open Dino Stomp to collect them!",
        "Rival dinosaurs are gathering in the arena. Are you ready?",
    };
    push->RewardTypeList = {NotificationReward::None, NotificationReward::Coins, NotificationReward::None};
    push->RewardCoins = {0, 200, 0};
    push->duration = 48;
    push->TotalNotivationsCount = 1;
}

}  // namespace content
