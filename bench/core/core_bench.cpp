// Cost of the runtime per component update: 10,000 objects with one updating component each.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <benchmark/benchmark.h>

namespace {

class Spinner : public engine::Component {
    ENGINE_COMPONENT(Spinner)
public:
    float angle = 0.0f;
    // One multiply and one add, kept this small so that the measured time reflects the runtime's
    // per-component overhead rather than the work in the body.
    void update() override { angle += 90.0f * engine::Time::deltaTime(); }
};

void BM_UpdateComponents(benchmark::State& state) {
    engine::Engine engine;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) engine::GameObject::create("Obj")->addComponent<Spinner>();
    engine.runFrame(1.0f / 60.0f);  // starts everything
    for (auto _ : state) {
        engine.runFrame(1.0f / 60.0f);
    }
    // The rate is count times iterations over elapsed time, and kInvert turns it into seconds per
    // component; the console adds an SI suffix, so 12 ns prints as 12n.
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_UpdateComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_InstantiateTree(benchmark::State& state) {
    engine::Engine engine;
    engine::GameObject* original = engine::GameObject::create("Dino");
    for (int i = 0; i < 20; ++i) engine::GameObject::create("Part", original)->addComponent<Spinner>();
    for (auto _ : state) {
        // Copy, destroy and the frame are all timed, so the result is the full round trip for a
        // root with 20 children, not instantiate alone.
        engine::GameObject* copy = engine::GameObject::instantiate(*original);
        engine::GameObject::destroy(copy);
        engine.runFrame(0.0f);
    }
}
BENCHMARK(BM_InstantiateTree)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
