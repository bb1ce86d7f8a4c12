/*
 * Checks the StateMachine: states that each hold a clip, parameters, and transitions that pick the
 * next state from conditions, exit times and fades. The tests declare states and parameters, add
 * transitions, change a parameter and then step frames, because conditions are judged during a
 * frame and not in the setter. Most states hold the leg at an x of their own, so the pose confirms
 * what currentState() reports. The later tests cover root motion, disabling, wrong names and
 * types, late declarations, and control through reflect().
 */
#include "engine/anim/StateMachine.h"
#include "engine/core/Log.h"

#include "engine/anim/anim_fixture.h"

#include <functional>
#include <map>
#include <string>

using engine::AnimationClip;
using engine::AnimCondition;
using engine::AnimTransition;
using engine::StateMachine;
using engine::WrapMode;

namespace {

using StateMachineTest = animtest::AnimRig;

// LegL held at x for `seconds`.
AnimationClip hold(const std::string& name, float x, float seconds = 1.0f, WrapMode wrap = WrapMode::Loop) {
    // The single key at time 0 would give the clip no length, so the duration is passed
    // explicitly; exit times and normalized time depend on it.
    AnimationClip clip(name, seconds, wrap);
    clip.addPositionKey("Body/LegL", 0.0f, {x, 0.0f, 0.0f});
    return clip;
}

// Builds a machine whose leg x tells the state: 1 for Idle, 2 for Attack, 3 for Other. Idle is
// added first and so becomes the entry state. No transitions are added, so each test declares its
// own.
StateMachine* threeStates(engine::GameObject* go) {
    auto* sm = go->addComponent<StateMachine>();
    sm->addState("Idle", hold("Idle", 1.0f));
    sm->addState("Attack", hold("Attack", 2.0f));
    sm->addState("Other", hold("Other", 3.0f));
    return sm;
}

TEST_F(StateMachineTest, TriggerFiresOneTransitionAndIsConsumed) {
    StateMachine* sm = threeStates(dino);
    sm->addTrigger("attack");
    sm->addTransition(
        {.from = "Idle", .to = "Attack", .conditions = {AnimCondition::trigger("attack")}, .fadeDuration = 0.0f});
    // Waits on the same trigger as the transition above. If the first one did not use the trigger
    // up, the machine would run on from Attack to Other.
    sm->addTransition(
        {.from = "Attack", .to = "Other", .conditions = {AnimCondition::trigger("attack")}, .fadeDuration = 0.0f});
    engine.runFrame(0.1f);
    ASSERT_EQ(sm->currentState(), "Idle");  // the first state is the entry state

    sm->setTrigger("attack");
    // Setting a trigger only stores it; it stays set until a transition takes it during a frame.
    EXPECT_TRUE(sm->getTrigger("attack"));
    engine.runFrame(0.1f);
    EXPECT_EQ(sm->currentState(), "Attack");
    EXPECT_FALSE(sm->getTrigger("attack"));
    // With a fade of 0 the new state's pose shows in the same frame as the change.
    EXPECT_FLOAT_EQ(leg->transform().localPosition().x, 2.0f);
    run(0.5f);
    EXPECT_EQ(sm->currentState(), "Attack");  // the same trigger did not also fire Attack -> Other

    sm->setTrigger("attack");
    // Withdrawn before any frame has run, so no transition gets to see it.
    sm->resetTrigger("attack");
    run(0.3f);
    EXPECT_EQ(sm->currentState(), "Attack");
}

TEST_F(StateMachineTest, ConditionsCompareIntFloatAndBoolParameters) {
    struct Case {
        const char* what;
        std::function<void(StateMachine&)> set;
        AnimCondition condition;
        bool fires;
    };
    // Greater and less are strict: a speed equal to the threshold is a miss. Integers are compared
    // with a float threshold. A test of the wrong kind and an unknown parameter count as false, so
    // the transition stays shut.
    const Case cases[] = {
        {"float > hit", [](StateMachine& s) { s.setFloat("speed", 0.5f); }, AnimCondition::greater("speed", 0.1f),
         true},
        {"float > miss", [](StateMachine& s) { s.setFloat("speed", 0.05f); }, AnimCondition::greater("speed", 0.1f),
         false},
        {"float > equal", [](StateMachine& s) { s.setFloat("speed", 0.1f); }, AnimCondition::greater("speed", 0.1f),
         false},
        {"float < hit", [](StateMachine& s) { s.setFloat("speed", 0.05f); }, AnimCondition::less("speed", 0.1f), true},
        {"int == hit", [](StateMachine& s) { s.setInteger("hp", 0); }, AnimCondition::equals("hp", 0.0f), true},
        {"int == miss", [](StateMachine& s) { s.setInteger("hp", 3); }, AnimCondition::equals("hp", 0.0f), false},
        {"int != hit", [](StateMachine& s) { s.setInteger("hp", 3); }, AnimCondition::notEquals("hp", 0.0f), true},
        {"int > hit", [](StateMachine& s) { s.setInteger("hp", 2); }, AnimCondition::greater("hp", 1.0f), true},
        {"int < miss", [](StateMachine& s) { s.setInteger("hp", 2); }, AnimCondition::less("hp", 1.0f), false},
        {"bool true hit", [](StateMachine& s) { s.setBool("grounded", true); }, AnimCondition::isTrue("grounded"),
         true},
        {"bool true miss", [](StateMachine& s) { s.setBool("grounded", false); }, AnimCondition::isTrue("grounded"),
         false},
        {"bool false hit", [](StateMachine& s) { s.setBool("grounded", false); }, AnimCondition::isFalse("grounded"),
         true},
        {"bool false miss", [](StateMachine& s) { s.setBool("grounded", true); }, AnimCondition::isFalse("grounded"),
         false},
        {"wrong kind of test", [](StateMachine& s) { s.setFloat("speed", 5.0f); }, AnimCondition::isTrue("speed"),
         false},
        {"unknown parameter", [](StateMachine&) {}, AnimCondition::greater("nope", 0.0f), false},
    };
    for (const Case& c : cases) {
        engine::LogCapture cap;
        StateMachine* sm = threeStates(dino);
        sm->addFloat("speed");
        // hp starts at 10 and grounded at true, so "int == hit" and "bool false hit" can only fire
        // if the setter really changed the value.
        sm->addInteger("hp", 10);
        sm->addBool("grounded", true);
        sm->addTransition({.from = "Idle", .to = "Attack", .conditions = {c.condition}, .fadeDuration = 0.0f});
        c.set(*sm);
        // Several frames, so that a miss means the transition never fired rather than that it had
        // no time to.
        run(0.3f);
        EXPECT_EQ(sm->currentState(), c.fires ? "Attack" : "Idle") << c.what;
        if (std::string(c.what) == "unknown parameter") {
            EXPECT_TRUE(cap.contains("unknown parameter 'nope'"));
        }
        if (std::string(c.what) == "wrong kind of test") {
            EXPECT_TRUE(cap.contains("cannot test float parameter"));
        }
        engine::GameObject::destroy(sm);
        // Lets the removal settle before the next case puts a new machine on the same object; the
        // zero length moves nothing on.
        engine.runFrame(0.0f);
    }
}

TEST_F(StateMachineTest, ExitTimeWaitsForTheStateAndRecursEachLoopBelowOne) {
    auto* sm = dino->addComponent<StateMachine>();
    sm->addState("Attack", hold("Attack", 2.0f, 1.0f, WrapMode::Once));
    sm->addState("Idle", hold("Idle", 1.0f, 1.0f));
    sm->addState("Look", hold("Look", 4.0f));
    sm->addBool("bored");
    // Without conditions, the exit time alone fires the transition, once Attack has played its
    // full second.
    sm->addTransition({.from = "Attack", .to = "Idle", .hasExitTime = true, .exitTime = 1.0f, .fadeDuration = 0.0f});
    sm->addTransition({.from = "Idle",
                       .to = "Look",
                       .conditions = {AnimCondition::isTrue("bored")},
                       .hasExitTime = true,
                       .exitTime = 0.5f,
                       .fadeDuration = 0.0f});
    // Seven frames of 0.125 s stop one short of the end; the eighth lands exactly on normalized
    // time 1.
    run(0.875f, 0.125f);
    EXPECT_EQ(sm->currentState(), "Attack");
    run(0.125f, 0.125f);
    EXPECT_EQ(sm->currentState(), "Idle");  // at normalized time 1

    // Idle's clock starts at 0 with the switch. It is now at 0.75, so the exit point was passed
    // while the condition was false, and that pass is lost.
    run(0.75f, 0.125f);  // Idle passed 0.5 with bored false
    sm->setBool("bored", true);
    // Brings Idle to 1.25, which is 0.25 into its second loop. Turning bored on after the exit
    // point must not fire late.
    run(0.5f, 0.125f);  // still before the next loop's 0.5
    EXPECT_EQ(sm->currentState(), "Idle");
    // Reaches 1.5, the second loop's 0.5, and now both the exit time and the condition hold.
    run(0.25f, 0.125f);
    EXPECT_EQ(sm->currentState(), "Look");
}

TEST_F(StateMachineTest, TransitionFadeBlendsFromSourceToDestination) {
    StateMachine* sm = threeStates(dino);
    sm->addBool("go");
    sm->addTransition(
        {.from = "Idle", .to = "Other", .conditions = {AnimCondition::isTrue("go")}, .fadeDuration = 0.5f});
    engine.runFrame(0.1f);
    sm->setBool("go", true);
    engine.runFrame(0.1f);  // fires; the fade starts from here
    EXPECT_EQ(sm->currentState(), "Other");
    EXPECT_TRUE(sm->isInTransition());
    // The frame that fires the transition does not count towards the fade, so the leg is still
    // fully in Idle.
    EXPECT_NEAR(leg->transform().localPosition().x, 1.0f, 1e-4f);
    run(0.25f, 0.125f);
    EXPECT_NEAR(leg->transform().localPosition().x, 2.0f, 1e-4f);  // halfway between 1 and 3
    // The second 0.25 s completes the 0.5 s fade: the source has dropped out and the machine is no
    // longer in transition.
    run(0.25f, 0.125f);
    EXPECT_FALSE(sm->isInTransition());
    EXPECT_NEAR(leg->transform().localPosition().x, 3.0f, 1e-4f);
}

TEST_F(StateMachineTest, AnyStateTransitionLeavesEveryStateButNotItselfUnlessAllowed) {
    StateMachine* sm = threeStates(dino);
    sm->addTrigger("hit");
    sm->addTransition({.from = StateMachine::kAnyState,
                       .to = "Other",
                       .conditions = {AnimCondition::trigger("hit")},
                       .fadeDuration = 0.0f});
    // play() enters a state directly, without a transition, so that the any-state rule is tried
    // from a state other than the entry.
    sm->play("Attack");
    run(0.2f);
    sm->setTrigger("hit");
    run(0.2f);
    EXPECT_EQ(sm->currentState(), "Other");
    const float t = sm->normalizedTime();
    sm->setTrigger("hit");  // already in Other: no restart, the trigger waits
    run(0.2f);
    // A restart would have set the clock back to where it stood at t after the first hit, so only
    // an uninterrupted state gets past it.
    EXPECT_GT(sm->normalizedTime(), t);
    EXPECT_TRUE(sm->getTrigger("hit"));
}

TEST_F(StateMachineTest, RootMotionMovesTheObjectInsteadOfTheRootPart) {
    struct Case {
        bool rootMotion;
        glm::vec3 objectPos;
        float bodyZ;
    };
    // With root motion the distance adds up across the loop seam: 1.5 loops * 2 = 3. Without it
    // the part's z wraps with the clip, so 1.5 loops leave it halfway, at 1.
    const Case cases[] = {
        {true, {3.0f, 0.0f, 0.0f}, 0.0f},   // 1.5 loops of 2 m along its forward (+X after the turn)
        {false, {0.0f, 0.0f, 0.0f}, 1.0f},  // the part walks inside a standing object
    };
    for (const Case& c : cases) {
        dino->transform().setPosition(glm::vec3(0.0f));
        // A yaw of 90 degrees turns the object's forward from +Z to +X. The clip's movement along
        // z must therefore show up as world x.
        dino->transform().setEulerAngles({0.0f, 90.0f, 0.0f});
        // Clears the fixture's offset of y = 1 and whatever the previous case left in the part.
        body->transform().setLocalPosition(glm::vec3(0.0f));
        AnimationClip walk("Walk");
        // Names the part whose movement is handed to the object when root motion is on.
        walk.setRootPath("Body");
        walk.addPositionKey("Body", 0.0f, {0.0f, 0.0f, 0.0f});
        walk.addPositionKey("Body", 1.0f, {0.0f, 0.0f, 2.0f});
        auto* sm = dino->addComponent<StateMachine>();
        sm->addState("Walk", walk);
        sm->setApplyRootMotion(c.rootMotion);
        run(1.5f, 0.125f);
        SCOPED_TRACE(c.rootMotion ? "root motion on" : "root motion off");
        const glm::vec3 p = dino->transform().position();
        EXPECT_NEAR(p.x, c.objectPos.x, 1e-4f);
        EXPECT_NEAR(p.y, c.objectPos.y, 1e-4f);
        EXPECT_NEAR(p.z, c.objectPos.z, 1e-4f);
        EXPECT_NEAR(body->transform().localPosition().z, c.bodyZ, 1e-4f);
        engine::GameObject::destroy(sm);
        engine.runFrame(0.0f);
    }
}

TEST_F(StateMachineTest, DisabledMachineFreezesAndTimeScaleZeroHolds) {
    AnimationClip ramp("Ramp");
    ramp.addPositionKey("Body/LegL", 0.0f, {0.0f, 0.0f, 0.0f});
    ramp.addPositionKey("Body/LegL", 1.0f, {10.0f, 0.0f, 0.0f});
    auto* sm = dino->addComponent<StateMachine>();
    sm->addState("Ramp", ramp);
    sm->addState("Idle", hold("Idle", -5.0f));
    sm->addTrigger("stop");
    sm->addTransition(
        {.from = "Ramp", .to = "Idle", .conditions = {AnimCondition::trigger("stop")}, .fadeDuration = 0.0f});
    run(0.25f, 0.125f);
    ASSERT_NEAR(leg->transform().localPosition().x, 2.5f, 1e-4f);

    sm->setEnabled(false);
    // The parameter can be set while the machine is disabled, but no transition is judged until it
    // runs again.
    sm->setTrigger("stop");
    run(0.5f, 0.125f);
    EXPECT_NEAR(leg->transform().localPosition().x, 2.5f, 1e-4f);
    EXPECT_EQ(sm->currentState(), "Ramp");

    // The scale goes to 0 before the machine is enabled again, so that no frame with passing time
    // slips in between.
    engine::Time::setTimeScale(0.0f);
    sm->setEnabled(true);
    run(0.5f, 0.125f);
    EXPECT_EQ(sm->currentState(), "Ramp");  // nothing moves on at time scale 0, not even transitions
    EXPECT_NEAR(sm->normalizedTime(), 0.25f, 1e-4f);

    engine::Time::setTimeScale(1.0f);
    // The trigger set while the machine was disabled has been kept, and it fires in the first
    // frame in which time moves.
    engine.runFrame(0.125f);
    EXPECT_EQ(sm->currentState(), "Idle");
}

TEST_F(StateMachineTest, BadParameterUseIsLoggedOnceAndIgnored) {
    engine::LogCapture cap;
    StateMachine* sm = threeStates(dino);
    sm->addFloat("speed", 1.5f);
    // The same wrong name three times must give one log line, so that a mistake made every frame
    // does not flood the log.
    for (int i = 0; i < 3; ++i) sm->setFloat("sped", 2.0f);
    // Neither call may convert or overwrite the float parameter, which keeps its initial 1.5.
    sm->setInteger("speed", 4);
    sm->setTrigger("speed");
    EXPECT_FLOAT_EQ(sm->getFloat("speed"), 1.5f);
    EXPECT_FALSE(sm->play("Nowhere"));
    int lines = 0;
    for (const auto& l : cap.lines()) lines += l.message.find("'sped'") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(cap.contains("'speed' is a float, not a int"));
    EXPECT_TRUE(cap.contains("no state 'Nowhere'"));
}

// A transition may name a state or a parameter that is declared only later (after the machine has
// run): it never fires before, and fires as soon as both exist.
TEST_F(StateMachineTest, TransitionToAStateOrParameterDeclaredLaterFiresOnceBothExist) {
    engine::LogCapture cap;
    StateMachine* sm = threeStates(dino);
    sm->addTransition(
        {.from = "Idle", .to = "Late", .conditions = {AnimCondition::trigger("go")}, .fadeDuration = 0.0f});
    engine.runFrame(0.1f);
    // The parameter now exists and is set, but the target state does not. The transition is passed
    // over and the trigger is not used up.
    sm->addTrigger("go");
    sm->setTrigger("go");
    engine.runFrame(0.1f);
    EXPECT_EQ(sm->currentState(), "Idle");  // no state 'Late' yet
    EXPECT_TRUE(cap.contains("leads to no state"));
    // Adding the state is enough: the trigger still waiting from before fires the transition in
    // the next frame, with no second setTrigger().
    sm->addState("Late", hold("Late", 4.0f));
    engine.runFrame(0.1f);
    EXPECT_EQ(sm->currentState(), "Late");
    EXPECT_FLOAT_EQ(leg->transform().localPosition().x, 4.0f);
}

// Drives the machine the way the console does: through the fields and operations it declares.
class ConsoleLike : public engine::NullFieldVisitor {
public:
    using engine::NullFieldVisitor::field;
    using engine::NullFieldVisitor::operation;
    // The value arrives by reference, so assigning to it is how a field is set. It is recorded
    // afterwards, so bools holds what was handed back.
    void field(const char* name, bool& v) override {
        if (auto it = setBools.find(name); it != setBools.end()) v = it->second;
        bools[name] = v;
    }
    // Floats are only recorded here, never changed.
    void field(const char* name, float& v) override { floats[name] = v; }
    void field(const char* name, std::string& v) override {
        if (auto it = setStrings.find(name); it != setStrings.end()) v = it->second;
        strings[name] = v;
    }
    // Keeps the callable so that a test can invoke it by name after reflect() has returned.
    void operation(const char* name, std::function<void(const std::string&)> op) override { stringOps[name] = op; }

    // setBools and setStrings are filled before reflect() with the values to write; the other maps
    // collect what the machine declares.
    std::map<std::string, bool> setBools;
    std::map<std::string, std::string> setStrings;
    std::map<std::string, bool> bools;
    std::map<std::string, float> floats;
    std::map<std::string, std::string> strings;
    std::map<std::string, std::function<void(const std::string&)>> stringOps;
};

TEST_F(StateMachineTest, ConsoleDrivesStatesAndParametersThroughReflect) {
    StateMachine* sm = threeStates(dino);
    sm->addTrigger("attack");
    sm->addFloat("speed", 2.0f);
    sm->addBool("grounded");
    sm->addTransition(
        {.from = "Idle", .to = "Attack", .conditions = {AnimCondition::trigger("attack")}, .fadeDuration = 0.0f});
    engine.runFrame(0.1f);

    ConsoleLike console;
    sm->reflect(console);
    EXPECT_EQ(console.strings["currentState"], "Idle");
    EXPECT_FLOAT_EQ(console.floats["speed"], 2.0f);  // a parameter, by its name
    EXPECT_FLOAT_EQ(console.floats["playbackSpeed"], 1.0f);
    // Checked first because operator[] would insert an empty std::function for a missing name, and
    // calling that throws.
    ASSERT_TRUE(console.stringOps.count("setTrigger"));
    ASSERT_TRUE(console.stringOps.count("play"));
    // Through the console too, a trigger only takes effect in the next frame, whereas "play" below
    // switches at once.
    console.stringOps["setTrigger"]("attack");
    engine.runFrame(0.1f);
    EXPECT_EQ(sm->currentState(), "Attack");

    console.stringOps["play"]("Other");
    EXPECT_EQ(sm->currentState(), "Other");
    // Name and value share one string, parted by a space here and by '=' in the call to setFloat.
    console.stringOps["setBool"]("grounded true");
    EXPECT_TRUE(sm->getBool("grounded"));
    console.stringOps["setFloat"]("speed=0.25");
    EXPECT_FLOAT_EQ(sm->getFloat("speed"), 0.25f);

    ConsoleLike setter;
    setter.setStrings["currentState"] = "Idle";
    setter.setBools["applyRootMotion"] = true;
    // This pass writes: assigning currentState moves the machine to Idle without a frame being
    // run, and the root motion flag is taken over as well.
    sm->reflect(setter);
    EXPECT_EQ(sm->currentState(), "Idle");
    EXPECT_TRUE(sm->applyRootMotion());
}

}  // namespace
