/*
 * Sets up one tween when the component starts and leaves the rest to it, so there is no per-frame
 * code here.
 */
#include "game/world/ScaleObj.h"

#include "engine/core/GameObject.h"

void ScaleObj::start() {
    const glm::vec3 s = transform().localScale();
    engine::Tween t = engine::Tween::scale(gameObject(), {1.1f, 1.1f, s.z}, _time);
    t.setDelay(_delay).setEase(_easetype);
    // LoopType::None matches neither test, so the tween keeps its default loop setting.
    if (_looptype == LoopType::Restart) t.setLoops(engine::Tween::kForever, engine::TweenLoop::Restart);
    if (_looptype == LoopType::PingPong) t.setLoops(engine::Tween::kForever, engine::TweenLoop::PingPong);
}

void ScaleObj::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("_time", _time);
    v.field("_delay", _delay);
    v.field("_easetype", _easetype);
    v.field("_looptype", _looptype);
}
