/*
 * Gathers the descendants of GUIObj that carry an Image, then lets the base class schedule
 * GUIFixing, whose override sizes them before the inherited lists.
 */
#include "game/ui/GUIFixerNew.h"

#include "engine/ui/Image.h"
#include "game/ui/ScreenFit.h"

#include <functional>

void GUIFixerNew::start() {
    GUIObjs.clear();
    if (GUIObj) {
        // A std::function, because a lambda held by auto cannot call itself by name.
        std::function<void(engine::GameObject&)> collect = [&](engine::GameObject& o) {
            for (std::size_t i = 0; i < o.childCount(); ++i) {
                engine::GameObject* c = o.child(i);
                if (c->getComponent<engine::Image>()) GUIObjs.emplace_back(c);
                // Descends even when the child has no Image, so pictures inside plain grouping
                // objects are found too.
                collect(*c);
            }
        };
        collect(*GUIObj);
    }
    GUIFixerArray::start();
}

void GUIFixerNew::GUIFixing() {
    for (const auto& picture : GUIObjs) {
        if (picture) GuiTextureSizer(*picture);
    }
    GUIFixerArray::GUIFixing();
}

void GUIFixerNew::reflect(engine::FieldVisitor& v) {
    GUIFixerArray::reflect(v);
    v.field("GUIObj", GUIObj);
    v.field("GUIObjs", GUIObjs);
}
