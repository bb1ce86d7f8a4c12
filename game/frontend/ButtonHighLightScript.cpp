/*
 * Starts one routine that waits, checks the button's scale and then hands over to an endless scale
 * tween.
 */
#include "game/frontend/ButtonHighLightScript.h"

#include "engine/core/Transform.h"
#include "game/frontend/FrontTween.h"

void ButtonHighLightScript::start() { startRoutine(highlight()); }

engine::Routine ButtonHighLightScript::highlight() {
    co_await engine::WaitSeconds{delayTime};
    // The pulse swings around the scale it starts from, so a button caught at another size is left
    // alone for good.
    if (transform().localScale() != glm::vec3(1.0f)) co_return;
    m_pulsing = true;
    fronttween::punchScale(gameObject(), glm::vec3(changeAmount), 2.0f * totalTime, engine::Tween::kForever);
}

void ButtonHighLightScript::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("changeAmount", changeAmount);
    v.field("totalTime", totalTime);
    v.field("delayTime", delayTime);
    bool pulsing = m_pulsing;
    v.field("IsPulsing", pulsing);
}
