/*
 * Shows a row of more-games tiles and opens the link behind a clicked one. Open builds the tiles
 * if that has not been done and a manager exists; Close only hides them, so they are reused later.
 * A tile knows just its index, and the link is looked up in the manager at the time of the click.
 */
#include "game/ads/LCMoreGames.h"

#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdPlatform.h"

#include <algorithm>

void LCMoreGames::awake() {
    instance = this;
    gameObject().setActive(false);
}

void LCMoreGames::onDestroy() {
    if (instance == this) instance = nullptr;
}

void LCMoreGames::Open() {
    // Without a manager the list stays unbuilt and IsListCreated stays false, so a later Open
    // tries again.
    if (!IsListCreated && AdManager::instance) CreateMGList(static_cast<int>(AdManager::instance->MgImgList.size()));
    gameObject().setActive(true);
}

void LCMoreGames::Close() { gameObject().setActive(false); }

void LCMoreGames::CreateMGList(int count) {
    AdManager* ads = AdManager::instance;
    engine::GameObject* strip = Strip ? Strip.get() : &gameObject();
    if (!ads) return;
    // The count can also come from the reflected operation, so a negative one becomes 0 and one
    // beyond the images becomes their number.
    count = std::clamp(count, 0, static_cast<int>(ads->MgImgList.size()));
    constexpr float kTile = 120.0f;  // canvas units
    constexpr float kGap = 16.0f;
    // Centres the row on 0: three tiles span 3 * 136 - 16 = 392 units, so the left edge is -196
    // and the centres are -136, 0 and 136.
    const float left = -0.5f * (static_cast<float>(count) * (kTile + kGap) - kGap);
    for (int i = 0; i < count; ++i) {
        engine::GameObject* tile = engine::GameObject::create("MgTile" + std::to_string(i + 1), strip);
        auto* rect = tile->addComponent<engine::UiRect>();
        rect->place({0.5f, 0.5f}, {left + static_cast<float>(i) * (kTile + kGap) + 0.5f * kTile, 0.0f}, {kTile, kTile});
        auto* image = tile->addComponent<engine::Image>();
        image->setSprite(ads->MgImgList[static_cast<std::size_t>(i)]);
        auto* button = tile->addComponent<engine::Button>();
        // The callback holds a Ref and tests it, so a click that arrives after this object is gone
        // does nothing.
        engine::Ref<LCMoreGames> self(this);
        button->addOnClick([self, i](engine::GameObject&) {
            if (self) self->TileClick(i);
        });
    }
    IsListCreated = true;
}

void LCMoreGames::TileClick(int index) {
    AdManager* ads = AdManager::instance;
    // Links are a separate list from the images, so a tile whose index has no link is ignored.
    if (!ads || index < 0 || index >= static_cast<int>(ads->MgLinkToList.size())) return;
    AdPlatform::openUrl(ads->MgLinkToList[static_cast<std::size_t>(index)]);
}

void LCMoreGames::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("Strip", Strip);
    v.field("IsListCreated", IsListCreated);
    v.operation("Open", [this] { Open(); });
    v.operation("Close", [this] { Close(); });
    v.operation("CreateMGList", [this](double n) { CreateMGList(static_cast<int>(n)); });
    v.operation("TileClick", [this](double i) { TileClick(static_cast<int>(i)); });
}

void LCMoreGames::reflectStatics(engine::FieldVisitor& v) {
    engine::Ref<LCMoreGames> ref(instance);
    v.field("instance", ref);
}
