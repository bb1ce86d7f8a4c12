/*
 * Mirrors the store's notice text in a strip on screen. Once a frame update() compares the notice
 * with m_shown, the text it last handled, and touches the widgets only on a change; they are built
 * when the first notice appears, so a run without one creates none.
 */
#include "app/StoreNotice.h"

#include "engine/core/GameObject.h"
#include "engine/store/Store.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

namespace app {

void StoreNotice::ensureWidgets() {
    if (m_root) return;
    engine::GameObject* root = engine::GameObject::create("StoreNotice");
    engine::GameObject::dontDestroyOnLoad(root);
    // Above the game's pages, below the developer console (1000).
    root->addComponent<engine::Canvas>()->setSortOrder(900);
    engine::GameObject* strip = engine::GameObject::create("StoreNoticeStrip", root);
    strip->addComponent<engine::UiRect>()->place({0.5f, 0.0f}, {0.0f, 6.0f}, {1040.0f, 34.0f});
    strip->addComponent<engine::Image>()->setColor({0.35f, 0.06f, 0.04f, 0.82f});
    engine::GameObject* line = engine::GameObject::create("StoreNoticeText", strip);
    line->addComponent<engine::UiRect>()->stretch({12.0f, 2.0f, 12.0f, 2.0f});
    auto* text = line->addComponent<engine::Text>();
    text->setFontSize(19.0f);
    text->setRichText(false);
    text->setColor({1.0f, 0.92f, 0.8f, 1.0f});
    text->setAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
    m_root = root;
    m_text = text;
}

void StoreNotice::update(const engine::Store& store) {
    const std::string& notice = store.notice();
    // An unchanged notice still goes on if its widgets are missing, so that they are built again.
    if (notice == m_shown && (notice.empty() || m_root)) return;
    m_shown = notice;
    if (notice.empty()) {
        // Hidden rather than destroyed, so a later notice reuses the same widgets.
        if (m_root) m_root->setActive(false);
        return;
    }
    ensureWidgets();
    m_text->setText(notice);
    m_root->setActive(true);
}

}  // namespace app
