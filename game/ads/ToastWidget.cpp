/*
 * Shows queued messages one at a time, each for a fixed span of real time. Show only logs and
 * queues; update takes the next message when m_current is empty, counts its time and derives the
 * opacity, which applyOpacity writes to the panel and text. Clearing m_current at the end frees
 * the place for the next update.
 */
#include "game/ads/ToastWidget.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"

#include <algorithm>

void ToastWidget::awake() {
    instance = this;
    if (Panel) Panel->setActive(false);
}

void ToastWidget::onDestroy() {
    if (instance == this) instance = nullptr;
}

void ToastWidget::Show(const std::string& msg) {
    engine::logInfo("toast", "{}", msg);
    if (m_queue.size() >= kMaxQueued) {
        // The oldest waiting message gives way, so a ninth pushes out the first; the one on screen
        // has left the queue and is not affected.
        engine::logWarn("toast", "too many messages waiting; dropping \"{}\"", m_queue.front());
        m_queue.pop_front();
    }
    m_queue.push_back(msg);
}

void ToastWidget::update() {
    if (m_current.empty()) {
        if (m_queue.empty()) return;
        m_current = m_queue.front();
        m_queue.pop_front();
        m_elapsed = 0.0f;
        if (Message) Message->setText(m_current);
        if (Panel) Panel->setActive(true);
    } else {
        m_elapsed += engine::Time::unscaledDeltaTime();
    }
    const float total = 2.0f * kFadeSeconds + kHoldSeconds;
    if (m_elapsed >= total) {
        m_current.clear();
        m_opacity = 0.0f;
        if (Panel) Panel->setActive(false);
        return;
    }
    // The nearer end of the 2.7 s span sets the fade: 0.15 s after the start or before the end
    // gives 0.5, and the middle is clamped to 1.
    m_opacity = std::clamp(std::min(m_elapsed, total - m_elapsed) / kFadeSeconds, 0.0f, 1.0f);
    applyOpacity();
}

void ToastWidget::applyOpacity() {
    if (!Panel) return;
    auto fade = [this](engine::UiGraphic* g, float base) {
        glm::vec4 c = g->color();
        // Scaled from a fixed base, not from the current alpha, so frames do not compound; at half
        // opacity the background has 0.4.
        c.w = base * m_opacity;
        g->setColor(c);
    };
    if (auto* bg = Panel->getComponent<engine::Image>()) fade(bg, 0.8f);
    if (Message) fade(Message.get(), 1.0f);
}

void ToastWidget::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("Panel", Panel);
    v.field("Message", Message);
    v.field("current", m_current);
    v.operation("Show", [this](const std::string& msg) { Show(msg); });
}

void ToastWidget::reflectStatics(engine::FieldVisitor& v) {
    engine::Ref<ToastWidget> ref(instance);
    v.field("instance", ref);
}
