/*
 * Makes floating score texts by copying a template, placing the copy where a world position
 * appears on screen and filling in the points. Clone2 holds just the latest copy; earlier ones
 * live on independently.
 */
#include "game/level/Text_Up.h"

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/ViewportAnchor.h"

#include <cstdio>

void Text_Up::TextUpClone2(int String_ToShow, float Pos_x, float Pos_y, float Pos_z) {
    if (!MainText2) return;
    // The centre of the screen serves when there is no main camera.
    glm::vec3 viewport(0.5f, 0.5f, 0.0f);
    if (engine::Camera* camera = engine::Camera::main()) viewport = camera->worldToViewportPoint({Pos_x, Pos_y, Pos_z});
    // The copy goes next to the template so it lands on the same canvas.
    Clone2 = engine::GameObject::instantiate(*MainText2, MainText2->parent());
    if (auto* anchor = Clone2->getComponent<engine::ViewportAnchor>()) {
        anchor->setViewportPoint(glm::vec2(viewport.x, viewport.y));
    }
    Clone2->transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Clone2->setActive(true);
    if (auto* text = Clone2->getComponent<engine::Text>()) {
        text->setText("+" + std::to_string(String_ToShow));
        // The size follows the drawable width: 1750 pixels give 50.
        text->setFontSize(static_cast<float>(engine::Renderer::get().drawableSize().x / 35));
    }
}

void Text_Up::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("MainText2", MainText2);
    v.field("Clone2", Clone2);
    v.operation("TextUpClone2", [this](const std::string& args) {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        int points = 0;
        // All four numbers are needed: "12 1.5 0 -3" shows +12 at (1.5, 0, -3), and anything
        // shorter does nothing.
        if (std::sscanf(args.c_str(), "%d %f %f %f", &points, &x, &y, &z) == 4) TextUpClone2(points, x, y, z);
    });
}
