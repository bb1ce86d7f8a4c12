/*
 * Fades a text out while moving its viewport anchor to one of two fixed points, then destroys the
 * object. With both flags set the first point wins; with neither, nothing runs, not even the timed
 * destroy.
 */
#include "game/level/TextUPtween.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "engine/ui/ViewportAnchor.h"

void TextUPtween::start() {
    if (Is_Pos1) {
        glide(kPos1X, kPos1Y);
    } else if (Is_Pos2) {
        glide(kPos2X, kPos2Y);
    }
}

void TextUPtween::glide(float x, float y) {
    if (auto* text = getComponent<engine::Text>()) {
        const auto get = [text] { return text->color().w; };
        const auto set = [text](float a) {
            glm::vec4 c = text->color();
            c.w = a;
            text->setColor(c);
        };
        set(1.0f);
        engine::Tween::opacity(text, get, set, 0.0f, 0.5f).setDelay(0.5f).setEase(engine::Ease::Linear);
    }
    if (auto* anchor = getComponent<engine::ViewportAnchor>()) {
        engine::Tween::vector(
            anchor, [anchor] { return glm::vec3(anchor->viewportPoint(), 0.0f); },
            [anchor](const glm::vec3& p) { anchor->setViewportPoint(glm::vec2(p.x, p.y)); }, glm::vec3(x, y, 0.0f),
            1.0f)
            .setDelay(0.01f)
            .setEase(engine::Ease::SineOut);
    }
    // The fade ends at 0.5 + 0.5 = 1 s and the move at 1.01 s, so both are over before the
    // components their lambdas point to are destroyed.
    engine::GameObject::destroy(&gameObject(), 5.0f);
}

void TextUPtween::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("Is_Pos1", Is_Pos1);
    v.field("Is_Pos2", Is_Pos2);
}
