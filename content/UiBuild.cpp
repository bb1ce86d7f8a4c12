/*
 * Builds UI trees from small steps: canvas makes the root, rect and fill hang placed or stretched
 * children below it, and image, panel and text put a graphic on an existing object. The larger
 * helpers, button and countdownPanel, are put together from these. The created object or component
 * is returned so that the caller can adjust it further or store it in a page's field.
 */
#include "content/UiBuild.h"

namespace content::ui {

engine::GameObject* canvas(const std::string& name, int sortOrder) {
    engine::GameObject* o = engine::GameObject::create(name);
    // The same number as layers::kUi. rect and fill copy the layer from their parent, so it passes
    // from here down the whole tree.
    o->setLayer(5);
    o->addComponent<engine::Canvas>()->setSortOrder(sortOrder);
    return o;
}

engine::GameObject* rect(engine::GameObject& parent, const std::string& name, const glm::vec2& anchor,
                         const glm::vec2& position, const glm::vec2& size) {
    engine::GameObject* o = engine::GameObject::create(name, &parent);
    o->setLayer(parent.layer());
    o->addComponent<engine::UiRect>()->place(anchor, position, size);
    return o;
}

engine::GameObject* fill(engine::GameObject& parent, const std::string& name, const glm::vec4& insets) {
    engine::GameObject* o = engine::GameObject::create(name, &parent);
    o->setLayer(parent.layer());
    o->addComponent<engine::UiRect>()->stretch(insets);
    return o;
}

engine::Image* image(engine::GameObject& object, const glm::vec4& color, const engine::Sprite& sprite) {
    auto* img = object.addComponent<engine::Image>();
    img->setColor(color);
    // With an empty sprite the image is left without one and shows as a plain coloured rectangle.
    if (!sprite.empty()) img->setSprite(sprite);
    return img;
}

engine::Image* panel(engine::GameObject& object, const glm::vec4& color, int radius) {
    engine::Image* img = image(object, color, engine::Sprite::roundedRect(radius));
    // Slicing keeps the rounded corners at their own size however wide or tall the object is.
    img->setType(engine::ImageType::Sliced);
    return img;
}

engine::Text* text(engine::GameObject& object, const std::string& content, float size, const glm::vec4& color,
                   engine::HorizontalAlign h, engine::VerticalAlign v, bool bold) {
    auto* t = object.addComponent<engine::Text>();
    t->setText(content);
    t->setFontSize(size);
    t->setColor(color);
    t->setAlignment(h, v);
    t->setBold(bold);
    t->setEffect(engine::TextEffect::Shadow);
    return t;
}

engine::Button* button(engine::GameObject& parent, const std::string& name, const glm::vec2& anchor,
                       const glm::vec2& position, const glm::vec2& size, const std::string& label,
                       const glm::vec4& color, engine::Button::ClickHandler onClick) {
    engine::GameObject* o = rect(parent, name, anchor, position, size);
    engine::Image* face = panel(*o, color);
    auto* b = o->addComponent<engine::Button>();
    b->setTargetGraphic(face);
    // An empty handler is not added, so a button may be built first and given its click later.
    if (onClick) b->addOnClick(std::move(onClick));
    if (!label.empty()) {
        engine::GameObject* l = fill(*o, name + "_Label");
        // The label takes 45% of the button's height, capped at 34: a 70 high button gets 31.5, an
        // 86 high one would get 38.7 and is held at 34.
        text(*l, label, std::min(size.y * 0.45f, 34.0f), kWhite, engine::HorizontalAlign::Center,
             engine::VerticalAlign::Middle, true);
    }
    return b;
}

engine::Text* countdownPanel(engine::GameObject& canvas) {
    engine::GameObject* clock = rect(canvas, "TimerPanel", kTop, {0.0f, -16.0f}, {220.0f, 64.0f});
    panel(*clock, kPanel);
    engine::GameObject* timer = fill(*clock, "TimerTxt");
    return text(*timer, "00 : 00", 40.0f, kWhite, engine::HorizontalAlign::Center, engine::VerticalAlign::Middle, true);
}

}  // namespace content::ui
