/*
 * Shows what a touch hits in the scene, as a diagnostic that start turns off together with its
 * text and marker unless the setting is on. While enabled, update picks the touches to follow,
 * casts a ray for each and reports only on a hit, so a miss leaves the previous text and marker in
 * place.
 */
#include "game/dino/TouchTest.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/store/Store.h"

#include <fmt/format.h>

// The setting is read from the store at each call; start asks once, so a later change does not
// affect a component that has already started.
bool TouchTest::overlaysOn() { return engine::Store::current().getInt(kOverlayKey) == 1; }

void TouchTest::start() {
    // A normal game has no diagnostics: the component switches itself off.
    if (overlaysOn()) return;
    setEnabled(false);
    if (aa) aa->setActive(false);
    if (M2Txt) M2Txt->gameObject().setActive(false);
}

void TouchTest::update() {
    const auto& touches = engine::Input::touches();
    const int n = static_cast<int>(touches.size());
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    for (int i = 0; i < n; ++i) {
        const engine::Touch* t = &touches[static_cast<std::size_t>(i)];
        int finger = t->id;
        const bool over = t->phase == engine::TouchPhase::Ended || t->phase == engine::TouchPhase::Canceled;
        // When finger 0 lifts while a second touch is present, the second list entry is cast in
        // its place but still reported as finger 0.
        if (over && n == 2 && t->id == 0) {
            t = &touches[1];
            // A lone touch passes whatever its id; with several, only id 0 goes on, so the other
            // fingers cast no rays of their own.
            finger = 0;
        } else if (n != 1 && t->id != 0) {
            continue;
        }
        const engine::Ray ray = cam->screenPointToRay(glm::vec3(t->position, 0.0f));
        engine::RaycastHit hit;
        if (!engine::Physics::raycast(ray.origin, ray.direction, 2000.0f, hit) || !hit.gameObject) continue;
        if (M2Txt) M2Txt->setText(fmt::format("{} :: {} ::: {}", n, finger, t->pressure));
        engine::logInfo("touch", "User tapped on game object {}", hit.gameObject->name());
        if (aa) aa->transform().setPosition({hit.point.x, hit.point.y, -8.5f});
    }
}

void TouchTest::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("M2Txt", M2Txt);
    v.field("aa", aa);
}
