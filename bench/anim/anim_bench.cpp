// Cost of a frame of animation and tweens for a city's worth of animated things.
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/StateMachine.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// A walk cycle over a six-part rig: body bob, four legs swinging, a tail.
std::shared_ptr<const engine::AnimationClip> walkClip(const std::string& name, float phase) {
    // Five keys at 0, 0.25, 0.5, 0.75 and 1 fill the one-second clip. The sign of s alternates and
    // is positive at both ends, so the last pose equals the first and a loop has no jump. phase
    // adds to the size of the swing, not to its timing: 0 gives 20 and 15 gives 35.
    auto clip = std::make_shared<engine::AnimationClip>(name, 1.0f);
    const char* legs[] = {"Body/LegFL", "Body/LegFR", "Body/LegBL", "Body/LegBR"};
    for (int k = 0; k <= 4; ++k) {
        const float t = 0.25f * static_cast<float>(k);
        const float s = (k % 2 == 0 ? 1.0f : -1.0f) * (phase + 20.0f);
        clip->addPositionKey("Body", t, {0.0f, 1.0f + 0.05f * static_cast<float>(k % 2), 0.0f});
        // Legs at odd places in the list get s and the others -s, so the two sides swing against
        // each other.
        for (int l = 0; l < 4; ++l) clip->addRotationKey(legs[l], t, glm::vec3((l % 2 ? s : -s), 0.0f, 0.0f));
        clip->addRotationKey("Body/Tail", t, glm::vec3(0.0f, s * 0.5f, 0.0f));
    }
    return clip;
}

// The names and nesting must match the paths in walkClip(), which start below the root, as in
// "Body/LegFL".
engine::GameObject* rig(int i) {
    auto* root = engine::GameObject::create("Walker" + std::to_string(i));
    auto* body = engine::GameObject::create("Body", root);
    for (const char* part : {"LegFL", "LegFR", "LegBL", "LegBR", "Tail"}) engine::GameObject::create(part, body);
    return root;
}

// Frame cost with N walkers cross-fading between two clips now and then.
void BM_ClipPlayers(benchmark::State& state) {
    engine::Engine engine;
    const auto walk = walkClip("Walk", 0.0f);
    const auto run = walkClip("Run", 15.0f);
    std::vector<engine::ClipPlayer*> players;
    for (int i = 0; i < state.range(0); ++i) {
        auto* p = rig(i)->addComponent<engine::ClipPlayer>();
        p->addClip(walk);
        p->addClip(run);
        players.push_back(p);
    }
    // One frame of zero length before timing starts, so first-frame set-up stays out of the
    // measurement.
    engine.runFrame(0.0f);
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 30 == 0) {
            // Neighbours get opposite clips: at frame 30 even indices fade to Run and odd ones to
            // Walk, and at frame 60 they swap.
            for (std::size_t i = 0; i < players.size(); ++i)
                players[i]->crossFade((frame / 30 + i) % 2 ? "Run" : "Walk");
        }
        engine.runFrame(1.0f / 60.0f);
    }
    // Counts one item per walker and frame, which makes the rates for 10, 100 and 1000 walkers
    // comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ClipPlayers)->Arg(10)->Arg(100)->Arg(1000);

// Frame cost with N state machines switching on a bool parameter.
void BM_StateMachines(benchmark::State& state) {
    engine::Engine engine;
    const auto walk = walkClip("Walk", 0.0f);
    const auto run = walkClip("Run", 15.0f);
    std::vector<engine::StateMachine*> machines;
    for (int i = 0; i < state.range(0); ++i) {
        auto* sm = rig(i)->addComponent<engine::StateMachine>();
        sm->addState("Walk", walk);
        sm->addState("Run", run);
        sm->addBool("fast");
        // The two transitions need opposite values of the same parameter, so a machine stays in
        // its new state until the value flips again.
        sm->addTransition({.from = "Walk", .to = "Run", .conditions = {engine::AnimCondition::isTrue("fast")}});
        sm->addTransition({.from = "Run", .to = "Walk", .conditions = {engine::AnimCondition::isFalse("fast")}});
        machines.push_back(sm);
    }
    engine.runFrame(0.0f);
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 30 == 0) {
            // All machines switch in the same frame, every half second of game time, so that frame
            // carries the whole cost of starting the transitions.
            for (auto* sm : machines) sm->setBool("fast", !sm->getBool("fast"));
        }
        engine.runFrame(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StateMachines)->Arg(10)->Arg(100)->Arg(1000);

// Frame cost with N looping tweens (coins bobbing and spinning).
void BM_Tweens(benchmark::State& state) {
    engine::Engine engine;
    for (int i = 0; i < state.range(0); ++i) {
        auto* coin = engine::GameObject::create("Coin");
        // Both tweens loop forever, so none finishes during the run and the load stays constant.
        engine::Tween::moveLocal(coin, {0.0f, 0.5f, 0.0f}, 0.6f)
            .setLoops(engine::Tween::kForever, engine::TweenLoop::PingPong);
        engine::Tween::rotateAround(*coin, {0.0f, 1.0f, 0.0f}, 360.0f, 1.0f).setLoops(engine::Tween::kForever);
    }
    engine.runFrame(0.0f);
    for (auto _ : state) engine.runFrame(1.0f / 60.0f);
    // Each coin carries two tweens, hence the factor 2: with 1000 coins a frame counts as 2000
    // items.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_Tweens)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
