#pragma once
// A short message at the bottom of the screen: fades in, stays, fades out; messages that arrive
// while one shows wait their turn. Runs on real time, so it also works over a paused game.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

#include <deque>
#include <string>

class ToastWidget : public engine::Component {
    ENGINE_COMPONENT(ToastWidget)
public:
    static inline ToastWidget* instance = nullptr;

    static constexpr float kFadeSeconds = 0.3f;
    static constexpr float kHoldSeconds = 2.2f;
    static constexpr std::size_t kMaxQueued = 8;  // older messages beyond this are dropped (logged)

    engine::Ref<engine::GameObject> Panel;  // shown while a message is on screen
    engine::Ref<engine::Text> Message;

    void Show(const std::string& msg);
    // The message on screen now ("" when none) and how many wait.
    const std::string& current() const { return m_current; }
    std::size_t queued() const { return m_queue.size(); }
    // 0..1: how far the message on screen is faded in.
    float opacity() const { return m_opacity; }

    void awake() override;
    void update() override;
    void onDestroy() override;
    void reflect(engine::FieldVisitor& v) override;
    static void reflectStatics(engine::FieldVisitor& v);

private:
    void applyOpacity();
    std::deque<std::string> m_queue;
    std::string m_current;
    float m_elapsed = 0.0f;  // real seconds since the current message began
    float m_opacity = 0.0f;
};
