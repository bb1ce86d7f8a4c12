/*
 * Chooses which state an object plays from parameters and transitions, and leaves playing and
 * blending to a PoseMixer. tickAnimation drives it: it enters the default state if none is
 * current, advances the mixer, looks for a transition and enters its target, applies the pose,
 * then fires events. play, crossFade and transitions all end in enter, which opens a new track and
 * moves m_current. States and parameters are looked up by name but referred to by their position
 * in the vectors, so redefining one must keep its place. Mistakes that could recur every frame are
 * logged through warnOnce.
 */
#include "engine/anim/StateMachine.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <cmath>
#include <sstream>

namespace engine {
namespace {

const char* paramTypeName(AnimParamType t) {
    switch (t) {
        case AnimParamType::Float:
            return "float";
        case AnimParamType::Int:
            return "int";
        case AnimParamType::Bool:
            return "bool";
        case AnimParamType::Trigger:
            return "trigger";
    }
    return "?";
}

// currentState returns a reference, so the answer for "no state" needs a string that outlives the
// call.
const std::string kNoState;

}  // namespace

// Copies the definition, the parameter values and the settings. Whatever is not listed, such as
// the mixer, the current state and the warnings already given, starts afresh, so a copy enters its
// default state on its own first tick.
StateMachine::StateMachine(const StateMachine& other)
    : Component(other),
      Animated(other),
      m_states(other.m_states),
      m_transitions(other.m_transitions),
      m_params(other.m_params),
      m_defaultState(other.m_defaultState),
      m_speed(other.m_speed),
      m_applyRootMotion(other.m_applyRootMotion) {}

// The whole text is the key: the same message is logged once per machine, while one with another
// name or number in it is logged again.
void StateMachine::warnOnce(const std::string& what) const {
    if (m_warned.insert(what).second) logWarn("anim", "StateMachine on '{}': {}", consoleValue(), what);
}

// ---- Definition ----

void StateMachine::addState(const std::string& name, std::shared_ptr<const AnimationClip> clip, float speed) {
    if (name.empty() || name == kAnyState) {
        logWarn("anim", "StateMachine: ignoring state named '{}' (reserved or empty)", name);
        return;
    }
    if (!std::isfinite(speed)) {
        logWarn("anim", "StateMachine: state '{}' speed {} is not finite; using 1", name, speed);
        speed = 1.0f;
    }
    // Replacing in place keeps the index, which m_current, running tracks and resolved transitions
    // refer to. A track already playing holds its old clip until the state is entered again.
    const int existing = stateIndex(name);
    if (existing >= 0) {
        logWarn("anim", "StateMachine: state '{}' defined twice; the later one replaces it", name);
        m_states[static_cast<std::size_t>(existing)] = State{name, std::move(clip), speed};
        return;
    }
    // The first state becomes the default only if none has been named before.
    if (m_states.empty() && m_defaultState.empty()) m_defaultState = name;
    m_states.push_back(State{name, std::move(clip), speed});
}

void StateMachine::addState(const std::string& name, AnimationClip clip, float speed) {
    addState(name, std::make_shared<const AnimationClip>(std::move(clip)), speed);
}

bool StateMachine::hasState(std::string_view name) const { return stateIndex(name) >= 0; }

int StateMachine::stateIndex(std::string_view name) const {
    for (std::size_t i = 0; i < m_states.size(); ++i) {
        if (m_states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

void StateMachine::setDefaultState(const std::string& name) {
    // The name is stored even when unknown, because it is looked up only when tickAnimation has no
    // current state; states may therefore be added afterwards.
    if (!hasState(name)) logWarn("anim", "StateMachine: default state '{}' is not defined (yet)", name);
    m_defaultState = name;
}

void StateMachine::setStateSpeed(std::string_view state, float speed) {
    const int i = stateIndex(state);
    if (i < 0 || !std::isfinite(speed)) {
        warnOnce(fmt::format("cannot set speed {} of state '{}'", speed, state));
        return;
    }
    m_states[static_cast<std::size_t>(i)].speed = speed;
    // The same state can have several tracks, an outgoing run and a new one, and all of them take
    // the new speed at once.
    for (AnimTrack& t : m_mixer.tracks()) {
        if (t.index == i) t.speed = speed;
    }
}

void StateMachine::addTransition(AnimTransition t) {
    if (t.conditions.empty() && !t.hasExitTime) {
        logWarn("anim", "StateMachine: transition '{}' -> '{}' has no condition and no exit time; it fires at once",
                t.from, t.to);
    }
    // The finite test is needed besides the comparison, since NaN < 0 is false and would pass.
    // Cleaning the values here lets the tick use them unchecked.
    if (!std::isfinite(t.fadeDuration) || t.fadeDuration < 0.0f) {
        logWarn("anim", "StateMachine: transition '{}' -> '{}' fade {} is not >= 0; using 0", t.from, t.to,
                t.fadeDuration);
        t.fadeDuration = 0.0f;
    }
    if (!std::isfinite(t.exitTime) || t.exitTime < 0.0f) {
        logWarn("anim", "StateMachine: transition '{}' -> '{}' exit time {} is not >= 0; using 1", t.from, t.to,
                t.exitTime);
        t.exitTime = 1.0f;
    }
    m_transitions.push_back(std::move(t));
}

void StateMachine::addParam(const std::string& name, AnimParamType type, float f, int i, bool b) {
    // A repeated declaration overwrites the entry where it stands, so indices held by resolved
    // transitions stay valid. The type may change, which conditionHolds copes with by reading it
    // at each test.
    for (Param& p : m_params) {
        if (p.name == name) {
            logWarn("anim", "StateMachine: parameter '{}' declared twice; now a {}", name, paramTypeName(type));
            p = Param{name, type, f, i, b};
            return;
        }
    }
    m_params.push_back(Param{name, type, f, i, b});
}

void StateMachine::addFloat(const std::string& name, float value) {
    addParam(name, AnimParamType::Float, value, 0, false);
}
void StateMachine::addInteger(const std::string& name, int value) {
    addParam(name, AnimParamType::Int, 0.0f, value, false);
}
void StateMachine::addBool(const std::string& name, bool value) { addParam(name, AnimParamType::Bool, 0.0f, 0, value); }
void StateMachine::addTrigger(const std::string& name) { addParam(name, AnimParamType::Trigger, 0.0f, 0, false); }

bool StateMachine::hasParameter(std::string_view name) const { return findParam(name) != nullptr; }

// ---- Parameters ----

const StateMachine::Param* StateMachine::findParam(std::string_view name) const {
    for (const Param& p : m_params) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

// Shared by the setters: gives the parameter only if both name and type match, else logs once and
// returns null so that the setter does nothing. There is no conversion, so setFloat on an int
// parameter is ignored.
StateMachine::Param* StateMachine::param(std::string_view name, AnimParamType type, const char* action) {
    Param* p = nullptr;
    for (Param& candidate : m_params) {
        if (candidate.name == name) p = &candidate;
    }
    if (!p) {
        warnOnce(fmt::format("no parameter '{}' ({} ignored)", name, action));
        return nullptr;
    }
    if (p->type != type) {
        warnOnce(fmt::format("parameter '{}' is a {}, not a {} ({} ignored)", name, paramTypeName(p->type),
                             paramTypeName(type), action));
        return nullptr;
    }
    return p;
}

void StateMachine::setFloat(std::string_view name, float value) {
    if (Param* p = param(name, AnimParamType::Float, "setFloat")) p->f = value;
}
void StateMachine::setInteger(std::string_view name, int value) {
    if (Param* p = param(name, AnimParamType::Int, "setInteger")) p->i = value;
}
void StateMachine::setBool(std::string_view name, bool value) {
    if (Param* p = param(name, AnimParamType::Bool, "setBool")) p->b = value;
}
void StateMachine::setTrigger(std::string_view name) {
    // A trigger keeps its state in the bool field and stays set until a transition that tests it
    // is taken or resetTrigger clears it.
    if (Param* p = param(name, AnimParamType::Trigger, "setTrigger")) p->b = true;
}
void StateMachine::resetTrigger(std::string_view name) {
    if (Param* p = param(name, AnimParamType::Trigger, "resetTrigger")) p->b = false;
}

// The getters answer 0 or false for an unknown name or another type and, unlike the setters, log
// nothing.
float StateMachine::getFloat(std::string_view name) const {
    const Param* p = findParam(name);
    return p && p->type == AnimParamType::Float ? p->f : 0.0f;
}
int StateMachine::getInteger(std::string_view name) const {
    const Param* p = findParam(name);
    return p && p->type == AnimParamType::Int ? p->i : 0;
}
bool StateMachine::getBool(std::string_view name) const {
    const Param* p = findParam(name);
    return p && p->type == AnimParamType::Bool && p->b;
}
bool StateMachine::getTrigger(std::string_view name) const {
    const Param* p = findParam(name);
    return p && p->type == AnimParamType::Trigger && p->b;
}

// ---- Playback ----

void StateMachine::enter(int state, float fadeSeconds, float normalizedOffset) {
    const State& s = m_states[static_cast<std::size_t>(state)];
    const float duration = s.clip ? s.clip->duration() : 0.0f;
    const float offset = std::isfinite(normalizedOffset) ? std::max(0.0f, normalizedOffset) : 0.0f;
    // Fresh key per entry, so re-entering a state cross-fades from its old run to a new one.
    const int key = ++m_nextKey;
    // Offset 1.25 on a 2 second clip starts at 0.25 * 2 = 0.5 seconds, while played below becomes
    // 2.5, so normalized time reads 1.25. With offset 0 the -1 lets fadeTo pick the start or, for
    // a negative speed, the end.
    const float startTime = offset > 0.0f ? std::fmod(offset, 1.0f) * duration : -1.0f;
    AnimTrack& t = m_mixer.fadeTo(key, s.clip, s.speed, fadeSeconds, startTime);
    t.index = state;
    // A Once clip must hold its last frame here; otherwise its track would be erased at the end
    // and normalizedTime would fall back to 0.
    t.holdAtEnd = true;
    t.played = static_cast<double>(offset) * (duration > 0.0f ? duration : 1.0f);
    m_current = state;
    // Makes the next tick pose the new state even if game time stands still.
    m_dirty = true;
}

bool StateMachine::play(std::string_view state, float normalizedTime) {
    const int i = stateIndex(state);
    if (i < 0) {
        warnOnce(fmt::format("no state '{}' to play", state));
        return false;
    }
    enter(i, 0.0f, normalizedTime);
    return true;
}

bool StateMachine::crossFade(std::string_view state, float fadeSeconds) {
    const int i = stateIndex(state);
    if (i < 0) {
        warnOnce(fmt::format("no state '{}' to cross-fade to", state));
        return false;
    }
    // Bad fade times turn into an immediate switch instead of refusing the call.
    if (!std::isfinite(fadeSeconds) || fadeSeconds < 0.0f) fadeSeconds = 0.0f;
    enter(i, fadeSeconds, 0.0f);
    return true;
}

const std::string& StateMachine::currentState() const {
    return m_current >= 0 ? m_states[static_cast<std::size_t>(m_current)].name : kNoState;
}

bool StateMachine::isInTransition() const {
    for (const AnimTrack& t : m_mixer.tracks()) {
        // fadeDuration returns to 0 in the advance that completes a fade, so a new transition can
        // be taken in that same tick.
        if (t.fadeDuration > 0.0f && !t.retiring) return true;
    }
    return false;
}

double StateMachine::normalizedOf(const AnimTrack& t) const {
    const float duration = t.duration();
    // Without a length one second counts as one loop, so exit times still work for a state with no
    // clip: 1.5 seconds played gives 1.5.
    return t.played / (duration > 0.0f ? duration : 1.0f);
}

float StateMachine::normalizedTime() const {
    for (const AnimTrack& t : m_mixer.tracks()) {
        // The active test passes over an outgoing run of the same state after it was re-entered
        // with a fade.
        if (t.index == m_current && t.active()) return static_cast<float>(normalizedOf(t));
    }
    return 0.0f;
}

void StateMachine::setSpeed(float speed) {
    // Only forward or stopped here; playing backwards is set per state through its speed.
    if (!std::isfinite(speed) || speed < 0.0f) {
        logWarn("anim", "StateMachine: ignoring speed {} (must be >= 0), keeping {}", speed, m_speed);
        return;
    }
    m_speed = speed;
}

bool StateMachine::conditionHolds(const AnimCondition& c, std::size_t transition) const {
    return conditionHolds(c, findParam(c.parameter), transition);
}

bool StateMachine::conditionHolds(const AnimCondition& c, const Param* p, std::size_t transition) const {
    const AnimTransition& t = m_transitions[transition];
    if (!p) {
        warnOnce(fmt::format("transition '{}' -> '{}' tests unknown parameter '{}'; it never fires", t.from, t.to,
                             c.parameter));
        return false;
    }
    using Mode = AnimCondition::Mode;
    const bool numeric = p->type == AnimParamType::Float || p->type == AnimParamType::Int;
    // If accepts bools and triggers, IfNot only bools, and the four comparisons only floats and
    // ints. A mismatch makes the condition false, which blocks its transition.
    const bool valid = (c.mode == Mode::If)      ? !numeric
                       : (c.mode == Mode::IfNot) ? p->type == AnimParamType::Bool
                                                 : numeric;
    if (!valid) {
        warnOnce(fmt::format("transition '{}' -> '{}' cannot test {} parameter '{}' that way; it never fires", t.from,
                             t.to, paramTypeName(p->type), c.parameter));
        return false;
    }
    // Ints are compared as floats against the threshold, and Equals is exact with no tolerance.
    const float v = p->type == AnimParamType::Float ? p->f : static_cast<float>(p->i);
    switch (c.mode) {
        case Mode::Greater:
            return v > c.threshold;
        case Mode::Less:
            return v < c.threshold;
        case Mode::Equals:
            return v == c.threshold;
        case Mode::NotEquals:
            return v != c.threshold;
        case Mode::If:
            return p->b;
        case Mode::IfNot:
            return !p->b;
    }
    return false;
}

bool StateMachine::exitTimeReached(const AnimTransition& t, double prevNorm, double norm) const {
    if (!t.hasExitTime) return true;
    const double e = t.exitTime;
    // From 1 up the exit time is a threshold that stays reached: 2.0 holds from the end of the
    // second loop onward.
    if (e >= 1.0) return norm >= e;
    // Below 1 it must be crossed in this frame, in whichever loop. For 0.75, going from 1.7 to 1.8
    // gives floor(1.05) = 1 against floor(0.95) = 0, so it holds; from 1.8 to 1.9 both are 1 and
    // it does not.
    return std::floor(norm - e) > std::floor(prevNorm - e);  // passed e in some loop this frame
}

void StateMachine::resolveTransitions() {
    // Comparing counts is enough to notice changes, because entries are appended or replaced under
    // the same name, never moved. A name that was unknown is tried again once the matching list
    // grows.
    if (m_resolved.size() == m_transitions.size() && m_resolvedStates == m_states.size() &&
        m_resolvedParams == m_params.size()) {
        return;
    }
    m_resolved.assign(m_transitions.size(), Resolved{});
    for (std::size_t i = 0; i < m_transitions.size(); ++i) {
        const AnimTransition& t = m_transitions[i];
        Resolved& r = m_resolved[i];
        r.from = t.from == kAnyState ? kFromAny : stateIndex(t.from);
        r.to = stateIndex(t.to);
        for (const AnimCondition& c : t.conditions) {
            const Param* p = findParam(c.parameter);
            // An index rather than a pointer, as adding a parameter may move the vector's storage.
            // The list runs parallel to the conditions, with -1 for an unknown name.
            r.params.push_back(p ? static_cast<int>(p - m_params.data()) : -1);
        }
    }
    m_resolvedStates = m_states.size();
    m_resolvedParams = m_params.size();
}

const AnimTransition* StateMachine::pickTransition(double prevNorm, double norm) {
    // Every frame of every animated member comes through here: indices, not name comparisons.
    resolveTransitions();
    // The first pass tries transitions from any state, the second those from the current one, each
    // in the order they were added. The first that passes wins, so a transition from any state
    // goes before a local one.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < m_transitions.size(); ++i) {
            const AnimTransition& t = m_transitions[i];
            const Resolved& r = m_resolved[i];
            const bool any = r.from == kFromAny;
            if (pass == 0 ? !any : (any || m_current < 0 || r.from != m_current)) continue;
            const int to = r.to;
            if (to < 0) {
                warnOnce(fmt::format("transition '{}' -> '{}' leads to no state; it never fires", t.from, t.to));
                continue;
            }
            // Without this, a lasting condition such as a bool would restart the current state
            // again and again. It concerns only transitions from any state; one written from a
            // state to itself is allowed.
            if (any && to == m_current && !t.canTransitionToSelf) continue;
            if (!exitTimeReached(t, prevNorm, norm)) continue;
            bool holds = true;
            for (std::size_t k = 0; k < t.conditions.size(); ++k) {
                const int p = r.params[k];
                if (!conditionHolds(t.conditions[k], p >= 0 ? &m_params[static_cast<std::size_t>(p)] : nullptr, i)) {
                    holds = false;
                    break;
                }
            }
            // Also reached with no conditions at all, in which case the exit time alone decides.
            if (holds) return &t;
        }
    }
    return nullptr;
}

void StateMachine::tickAnimation(float dt) {
    const float step = dt * m_speed;
    // Nothing moves while game time or the machine's speed is 0, unless enter asked for a pose;
    // that pose is then written without testing transitions.
    if (step <= 0.0f && !m_dirty) return;
    if (m_current < 0) {
        const int entry = stateIndex(m_defaultState);
        if (entry < 0) {
            if (!m_states.empty()) warnOnce(fmt::format("default state '{}' is not defined", m_defaultState));
            return;
        }
        enter(entry, 0.0f, 0.0f);
    }

    double prevNorm = 0.0;
    for (const AnimTrack& t : m_mixer.tracks()) {
        // Must be read before advance moves the track. A track not advanced yet gets a value just
        // below 0, so that an exit time of 0 counts as crossed in its first frame:
        // floor(-0.000001) is -1.
        if (t.index == m_current && t.active()) prevNorm = t.fresh ? -1e-6 : normalizedOf(t);
    }
    m_mixer.advance(step);

    // Transitions wait until a running fade is over. play and crossFade do not go through this
    // test and can interrupt one.
    if (step > 0.0f && !isInTransition()) {
        const double norm = normalizedTime();
        if (const AnimTransition* t = pickTransition(prevNorm, norm)) {
            // Triggers are consumed only by the transition that is taken, and only those it tests;
            // others stay set for later frames.
            for (const AnimCondition& c : t->conditions) {
                for (Param& p : m_params) {
                    if (p.name == c.parameter && p.type == AnimParamType::Trigger) p.b = false;  // consumed
                }
            }
            // The new track is posed at its start time in this tick and first advances in the
            // next, where events at its start can fire.
            enter(stateIndex(t->to), t->fadeDuration, t->offset);
        }
    }
    m_mixer.apply(gameObject(), m_applyRootMotion);
    // Cleared before the events run, since a callback may call play and the flag it sets must last
    // until the next tick.
    m_dirty = false;
    m_mixer.fireEvents(gameObject());
}

void StateMachine::onEnable() { Engine::get().service<AnimationSystem>().add(this); }

void StateMachine::onDisable() {
    // The engine may already be gone at shutdown, and the system is looked up without being
    // required, so leaving is skipped when either is absent.
    if (Engine::exists()) {
        if (AnimationSystem* s = Engine::get().findService<AnimationSystem>()) s->remove(this);
    }
}

void StateMachine::setFromText(const std::string& text, AnimParamType type) {
    std::string line = text;
    for (char& ch : line) {
        // Lets "run=1" and "run 1" both be read as a name and a value. Words after the second are
        // ignored.
        if (ch == '=') ch = ' ';
    }
    std::istringstream in(line);
    std::string name;
    std::string value;
    in >> name >> value;
    if (name.empty() || value.empty()) {
        logWarn("anim", "StateMachine: expected \"name value\", got \"{}\"", text);
        return;
    }
    char* end = nullptr;
    switch (type) {
        case AnimParamType::Bool:
            if (value == "true" || value == "1") {
                setBool(name, true);
            } else if (value == "false" || value == "0") {
                setBool(name, false);
            } else {
                logWarn("anim", "StateMachine: '{}' is not a bool for '{}'", value, name);
            }
            return;
        case AnimParamType::Int: {
            const long v = std::strtol(value.c_str(), &end, 10);
            // The number must use up the whole value, so "12x" is refused instead of being read as
            // 12.
            if (*end != '\0') {
                logWarn("anim", "StateMachine: '{}' is not an integer for '{}'", value, name);
                return;
            }
            setInteger(name, static_cast<int>(v));
            return;
        }
        case AnimParamType::Float: {
            const float v = std::strtof(value.c_str(), &end);
            // strtof also reads "inf" and "nan", which the finite test turns away.
            if (*end != '\0' || !std::isfinite(v)) {
                logWarn("anim", "StateMachine: '{}' is not a number for '{}'", value, name);
                return;
            }
            setFloat(name, v);
            return;
        }
        case AnimParamType::Trigger:
            setTrigger(name);
            return;
    }
}

void StateMachine::reflect(FieldVisitor& v) {
    Component::reflect(v);
    v.field("applyRootMotion", m_applyRootMotion);
    v.field("playbackSpeed", m_speed);
    // The visitor works on a copy. If it wrote another name there, the change goes through play,
    // so the mixer switches as well; an unknown name is logged and the current state stays.
    std::string state = currentState();
    v.field("currentState", state);
    if (state != currentState()) play(state);
    for (Param& p : m_params) {
        // Such a parameter would appear twice under one name, so it is left out here; it still
        // works through the setters and in conditions.
        if (p.name == "enabled" || p.name == "applyRootMotion" || p.name == "playbackSpeed" ||
            p.name == "currentState") {
            warnOnce(fmt::format("parameter '{}' has the name of a field; the console cannot reach it", p.name));
            continue;
        }
        switch (p.type) {
            case AnimParamType::Float:
                v.field(p.name.c_str(), p.f);
                break;
            case AnimParamType::Int:
                v.field(p.name.c_str(), p.i);
                break;
            case AnimParamType::Bool:
            case AnimParamType::Trigger:
                // A trigger is shown as a plain bool, so writing true to it has the effect of
                // setTrigger.
                v.field(p.name.c_str(), p.b);
                break;
        }
    }
    v.operation("play", [this](const std::string& s) { play(s); });
    v.operation("crossFade", [this](const std::string& s) { crossFade(s, 0.25f); });
    v.operation("setTrigger", [this](const std::string& s) { setTrigger(s); });
    v.operation("resetTrigger", [this](const std::string& s) { resetTrigger(s); });
    // These take one line of text holding both name and value, which setFromText splits and checks
    // before calling the typed setter.
    v.operation("setBool", [this](const std::string& s) { setFromText(s, AnimParamType::Bool); });
    v.operation("setInteger", [this](const std::string& s) { setFromText(s, AnimParamType::Int); });
    v.operation("setFloat", [this](const std::string& s) { setFromText(s, AnimParamType::Float); });
}

}  // namespace engine
