#pragma once
// An animation state machine: named states that each play a clip at a speed, parameters (int, float,
// bool, trigger) that game code sets, and transitions between states (or from any state) that fire
// when their conditions hold, optionally only once the state reached an exit time, and cross-fade
// over a fade duration. Evaluated once per frame by the AnimationSystem after every component's
// update, on game time; a disabled machine freezes the pose.
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/PoseMixer.h"
#include "engine/core/Component.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimParamType { Float, Int, Bool, Trigger };

// One test of a parameter. Numbers compare against threshold; If/IfNot read bools and triggers.
struct AnimCondition {
    enum class Mode { Greater, Less, Equals, NotEquals, If, IfNot };
    std::string parameter;
    Mode mode = Mode::If;
    float threshold = 0.0f;

    static AnimCondition greater(std::string p, float v) { return {std::move(p), Mode::Greater, v}; }
    static AnimCondition less(std::string p, float v) { return {std::move(p), Mode::Less, v}; }
    static AnimCondition equals(std::string p, float v) { return {std::move(p), Mode::Equals, v}; }
    static AnimCondition notEquals(std::string p, float v) { return {std::move(p), Mode::NotEquals, v}; }
    // A bool that is true, or a trigger that is set (the transition then consumes the trigger).
    static AnimCondition isTrue(std::string p) { return {std::move(p), Mode::If, 0.0f}; }
    static AnimCondition trigger(std::string p) { return {std::move(p), Mode::If, 0.0f}; }
    static AnimCondition isFalse(std::string p) { return {std::move(p), Mode::IfNot, 0.0f}; }
};

// A way out of a state. Build with designated initialisers:
//   sm->addTransition({.from = "Idle", .to = "Walk", .conditions = {AnimCondition::greater("speed", 0.1f)}});
struct AnimTransition {
    std::string from{};                       // a state name, or StateMachine::kAnyState
    std::string to{};                         // the destination state
    std::vector<AnimCondition> conditions{};  // all must hold
    bool hasExitTime = false;                 // also wait for the source state's normalized time
    float exitTime = 1.0f;                    // normalized (1 = one pass of the clip); below 1 it recurs every loop
    float fadeDuration = 0.25f;               // seconds of game time for the cross-fade
    float offset = 0.0f;                      // normalized start time in the destination
    bool canTransitionToSelf = false;         // any-state transitions only: may restart the current state
};

class StateMachine : public Component, public Animated {
    ENGINE_COMPONENT(StateMachine)

public:
    static constexpr const char* kAnyState = "*";  // AnimTransition::from for "from any state"

    StateMachine() = default;
    StateMachine(const StateMachine& other);

    // ---- Definition (the content layer builds it; copies share the clips) ----
    // Adds a state playing `clip` at `speed` (negative plays backwards). The first state added is the
    // default (entry) state. A null clip makes an empty state whose normalized time runs at 1 per second.
    void addState(const std::string& name, std::shared_ptr<const AnimationClip> clip, float speed = 1.0f);
    void addState(const std::string& name, AnimationClip clip, float speed = 1.0f);
    bool hasState(std::string_view name) const;
    void setDefaultState(const std::string& name);
    const std::string& defaultState() const { return m_defaultState; }
    // Speed of a state (clip seconds per second of game time).
    void setStateSpeed(std::string_view state, float speed);
    // Transitions are checked in the order added, any-state ones first; the first that holds fires.
    void addTransition(AnimTransition transition);
    // Declares a parameter with its starting value; setters of undeclared parameters log and do nothing.
    void addFloat(const std::string& name, float value = 0.0f);
    void addInteger(const std::string& name, int value = 0);
    void addBool(const std::string& name, bool value = false);
    void addTrigger(const std::string& name);
    bool hasParameter(std::string_view name) const;

    // ---- Parameters ----
    void setFloat(std::string_view name, float value);
    void setInteger(std::string_view name, int value);
    void setBool(std::string_view name, bool value);
    // A trigger stays set until a transition that tests it fires (consuming it) or resetTrigger.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    float getFloat(std::string_view name) const;
    int getInteger(std::string_view name) const;
    bool getBool(std::string_view name) const;
    bool getTrigger(std::string_view name) const;

    // ---- Playback ----
    // Jumps to a state at once (no fade), at a normalized time.
    bool play(std::string_view state, float normalizedTime = 0.0f);
    // Fades to a state over fadeSeconds of game time.
    bool crossFade(std::string_view state, float fadeSeconds);
    // The state playing, or the destination of the running fade; "" before the first frame.
    const std::string& currentState() const;
    bool isInState(std::string_view state) const { return currentState() == state; }
    // True while a cross-fade runs.
    bool isInTransition() const;
    // Time in the current state: seconds x |speed| / clip duration (1 = one pass of the clip).
    float normalizedTime() const;
    // Multiplies every state's speed (0 holds the machine on its pose).
    float speed() const { return m_speed; }
    void setSpeed(float speed);
    // When on, each clip's root position curve (AnimationClip::rootPath) moves this object's transform
    // by its change, in the object's own axes, instead of posing the root part.
    bool applyRootMotion() const { return m_applyRootMotion; }
    void setApplyRootMotion(bool on) { m_applyRootMotion = on; }

    // Component lifecycle: joins the AnimationSystem while active and enabled; a disabled machine
    // keeps its state and pose and goes on from there when enabled again.
    void onEnable() override;
    void onDisable() override;
    // Fields: applyRootMotion, playbackSpeed, currentState (setting it plays the state), every
    // parameter by its name. Operations: play, crossFade, setTrigger, resetTrigger (a name), setBool / setInteger /
    // setFloat ("name value").
    void reflect(FieldVisitor& visitor) override;

    // Called by the AnimationSystem once per frame.
    void tickAnimation(float dt) override;
    const Transform* animatedTransform() const override { return &transform(); }

private:
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;
        float speed = 1.0f;
    };
    struct Param {
        std::string name;
        AnimParamType type = AnimParamType::Float;
        float f = 0.0f;
        int i = 0;
        bool b = false;  // bool value, or trigger set
    };
    int stateIndex(std::string_view name) const;
    Param* param(std::string_view name, AnimParamType type, const char* action);
    const Param* findParam(std::string_view name) const;
    void addParam(const std::string& name, AnimParamType type, float f, int i, bool b);
    bool conditionHolds(const AnimCondition& c, std::size_t transition) const;
    bool conditionHolds(const AnimCondition& c, const Param* p, std::size_t transition) const;
    // The names of every transition turned into indices, redone when states, parameters or
    // transitions were added (they are only ever added or replaced in place).
    void resolveTransitions();
    bool exitTimeReached(const AnimTransition& t, double prevNorm, double norm) const;
    const AnimTransition* pickTransition(double prevNorm, double norm);
    void enter(int state, float fadeSeconds, float normalizedOffset);
    double normalizedOf(const AnimTrack& t) const;
    void warnOnce(const std::string& what) const;
    void setFromText(const std::string& text, AnimParamType type);

    std::vector<State> m_states;
    std::vector<AnimTransition> m_transitions;
    std::vector<Param> m_params;
    std::string m_defaultState;
    float m_speed = 1.0f;
    bool m_applyRootMotion = false;

    int m_current = -1;                      // state playing or faded to
    int m_nextKey = 0;                       // mixer track ids, one per entry into a state
    bool m_dirty = true;                     // pose at the next tick even at dt 0 (first frame, play)
    mutable std::set<std::string> m_warned;  // log each bad name once
    struct Resolved {
        int from = -1;            // state index; kFromAny for any state, -1 for no such state
        int to = -1;              // state index, -1 for no such state
        std::vector<int> params;  // per condition: parameter index, -1 for none of that name
    };
    static constexpr int kFromAny = -2;
    std::vector<Resolved> m_resolved;
    std::size_t m_resolvedStates = 0;
    std::size_t m_resolvedParams = 0;
    PoseMixer m_mixer;
};

}  // namespace engine
