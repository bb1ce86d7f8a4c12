/*
 * Runs the menu advertisement from its delayed opening to the click. Open only schedules
 * showMenuAd, which activates the object, fades the picture in and lets the close button grow in
 * later; a click opens the link and then closes the page. Delay, link and sprite are read from
 * AdManager at the moment of use, with fallbacks for when no manager exists.
 */
#include "game/ads/MenuAdPage.h"

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdPlatform.h"
#include "game/ads/PopUpEntrance.h"

void MenuAdPage::awake() {
    instance = this;
    gameObject().setActive(false);
}

void MenuAdPage::onDestroy() {
    // A newer page may already have taken the slot, so only the registered one clears it.
    if (instance == this) instance = nullptr;
}

void MenuAdPage::Open() {
    const float delay = AdManager::instance ? AdManager::instance->menuAdDelay : 1.0f;
    invoke(&MenuAdPage::showMenuAd, delay);
}

void MenuAdPage::showMenuAd() {
    gameObject().setActive(true);
    if (MenuAdImg) {
        engine::Image* image = MenuAdImg.get();
        glm::vec4 c = image->color();
        c.w = 0.0f;
        image->setColor(c);
        engine::Ref<engine::Image> ref(image);
        // The lambdas may run after the image is gone, so they test the Ref each time; the getter
        // then answers 1, the value the fade ends on.
        engine::Tween::opacity(
            image, [ref] { return ref ? ref->color().w : 1.0f; },
            [ref](float a) {
                if (!ref) return;
                glm::vec4 col = ref->color();
                col.w = a;
                ref->setColor(col);
            },
            1.0f, 1.0f)
            .setUnscaledTime();
    }
    // The reset comes first because it cancels tweens left from an earlier showing; placed second,
    // it would cancel the new growth too.
    resetToFullScale(CloseBtn.get());
    growFromZero(CloseBtn.get(), 2.5f, 0.4f);
}

void MenuAdPage::MenuAdClick() {
    const std::string link = AdManager::instance ? AdManager::instance->MenuAdLinkTo : std::string();
    engine::logInfo("ads", "MenuAdLink={}", link);
    AdPlatform::openUrl(link);
    Close();
}

void MenuAdPage::SetMenuAdTexture() {
    if (MenuAdImg && AdManager::instance) MenuAdImg->setSprite(AdManager::instance->menuAdImg);
}

void MenuAdPage::Close() { gameObject().setActive(false); }

void MenuAdPage::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("MenuAdImg", MenuAdImg);
    v.field("CloseBtn", CloseBtn);
    v.operation("Open", [this] { Open(); });
    v.operation("Close", [this] { Close(); });
    v.operation("MenuAdClick", [this] { MenuAdClick(); });
    v.operation("SetMenuAdTexture", [this] { SetMenuAdTexture(); });
}

void MenuAdPage::reflectStatics(engine::FieldVisitor& v) {
    engine::Ref<MenuAdPage> ref(instance);
    v.field("instance", ref);
}
