// Frame time of a city-sized scene on the GL back end: 3,000 lit primitives in view plus a few
// hundred 2D quads standing in for the HUD, at 1280x720. Run with SDL_VIDEODRIVER=offscreen for
// Mesa's software GL (add `taskset -c 0,1` and LP_NUM_THREADS=2 to approximate a 2-core machine).
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/DrawList.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSample.h"
#include "engine/render/Renderer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace engine;

// 3,000 primitives on a 60 x 50 grid in front of the sample camera, a tenth of them moving.
// Mixed: boxes, cylinders, spheres and cones; else boxes only (the city's buildings).
std::vector<GameObject*> buildCrowd(Scene& scene, bool mixed) {
    std::vector<GameObject*> movers;
    const std::shared_ptr<const Mesh> mix[] = {Mesh::box(), Mesh::box(), Mesh::cylinder(), Mesh::sphere(),
                                               Mesh::cone()};
    const std::shared_ptr<const Mesh> boxes[] = {Mesh::box(), Mesh::box(), Mesh::box(), Mesh::box(), Mesh::box()};
    const auto& meshes = mixed ? mix : boxes;
    int n = 0;
    for (int x = 0; x < 60; ++x) {
        for (int z = 0; z < 50; ++z, ++n) {
            GameObject* go = scene.createObject("Prop");
            go->transform().setPosition(
                {static_cast<float>(x - 30) * 2.0f, 0.75f, static_cast<float>(z) * 2.2f - 8.0f});
            go->transform().setLocalScale(glm::vec3(1.2f, 1.5f, 1.2f));
            const glm::vec4 colour(0.3f + 0.6f * static_cast<float>(n % 7) / 6.0f,
                                   0.4f + 0.5f * static_cast<float>(n % 5) / 4.0f,
                                   0.35f + 0.5f * static_cast<float>(n % 3) / 2.0f, 1.0f);
            go->addComponent<MeshRenderer>(meshes[n % 5], Material{colour});
            if (n % 10 == 0) movers.push_back(go);
        }
    }
    return movers;
}

void BM_Frame3000LitPlusHud(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Engine engine;
    RenderOptions options;
    options.width = 1280;
    options.height = 720;
    options.vsync = false;
    if (!Renderer::get().init(options)) {
        state.SkipWithError("no GL context");
        return;
    }
    std::vector<GameObject*> movers;
    const bool mixed = state.range(1) != 0;
    engine.scenes().registerScene("Bench", 0, [&movers, mixed](Scene& s) {
        // Camera, light and fog of the sample, without its buildings.
        GameObject* cam = s.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->transform().setPosition({0.0f, 14.0f, -30.0f});
        cam->transform().lookAt({0.0f, 0.0f, 20.0f});
        cam->addComponent<Camera>()->setBackgroundColor({0.56f, 0.74f, 0.92f, 1.0f});
        GameObject* sun = s.createObject("Sun");
        sun->transform().setEulerAngles({50.0f, -35.0f, 0.0f});
        sun->addComponent<Light>();
        GameObject* ground = s.createObject("Ground");
        ground->transform().setLocalScale({20.0f, 1.0f, 20.0f});
        ground->addComponent<MeshRenderer>(Mesh::plane(), Material{{0.4f, 0.58f, 0.32f, 1.0f}});
        Renderer::get().settings().fog = true;
        movers = buildCrowd(s, mixed);
    });
    engine.scenes().loadScene("Bench");
    engine.runFrame(0.0f);

    const int hudQuads = static_cast<int>(state.range(0));
    const HookId hud = engine.addHook(FramePhase::LateUpdate, [hudQuads] {
        for (int i = 0; i < hudQuads; ++i) {
            const float x = static_cast<float>((i % 20) * 60 + 10);
            const float y = static_cast<float>((i / 20) * 40 + 10);
            Draw2D::submitQuad({x, y}, {x + 50.0f, y + 30.0f}, {0.1f, 0.1f, 0.1f, 0.5f});
        }
    });
    float t = 0.0f;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        for (GameObject* m : movers) {
            glm::vec3 p = m->transform().position();
            p.y = 0.75f + 0.5f * std::sin(t * 3.0f + p.x);
            m->transform().setPosition(p);
        }
        engine.runFrame(1.0f / 60.0f);
    }
    engine.removeHook(hud);
    const RenderStats& stats = Renderer::get().stats();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawn"] = stats.meshInstances;
    state.counters["culled"] = stats.culled;
    state.counters["drawCalls"] = stats.drawCalls;
}
BENCHMARK(BM_Frame3000LitPlusHud)
    ->ArgNames({"hudQuads", "mixedShapes"})
    ->Args({300, 1})
    ->Args({300, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// The sample city (about 200 objects) with its particles: the cost of an ordinary scene.
void BM_FrameRenderSample(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Engine engine;
    RenderOptions options;
    options.width = 1280;
    options.height = 720;
    options.vsync = false;
    if (!Renderer::get().init(options)) {
        state.SkipWithError("no GL context");
        return;
    }
    engine.scenes().registerScene("Sample", 0, buildRenderSample);
    engine.scenes().loadScene("Sample");
    engine.runFrame(0.0f);
    for (auto _ : state) engine.runFrame(1.0f / 60.0f);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameRenderSample)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The main thread's share of drawing a city: 600 buildings of 24 parts each under a level root (as
// the level content is built), a tenth of the buildings moving every frame, and one camera looking
// over part of it. Headless, so only the bookkeeping is timed: keeping every renderer's pose
// and grid cell up to date, and gathering the camera's draw list.
// One frame of it (kept out of line so a profiler can single it out).
[[gnu::noinline]] void cityBookkeepingFrame(const std::vector<GameObject*>& movers, float t, RenderGrid& grid,
                                            DrawListBuilder& builder, const DrawView& view, DrawList& list,
                                            RenderStats& stats) {
    for (GameObject* m : movers) m->transform().setLocalEulerAngles({0.0f, t * 30.0f, 0.0f});
    grid.update();
    builder.build(view, grid, Renderer::get().settings(), list, stats);
}

void BM_CityBookkeeping(benchmark::State& state) {
    Engine engine;
    RenderOptions options;
    options.headless = true;
    Renderer::get().init(options);
    std::vector<GameObject*> movers;
    engine.scenes().registerScene("City", 0, [&movers](Scene& s) {
        GameObject* level = s.createObject("Level");
        for (int b = 0; b < 600; ++b) {
            GameObject* building = GameObject::create("Building", level);
            building->transform().setPosition(
                {static_cast<float>(b % 25) * 28.0f, 0.0f, static_cast<float>(b / 25) * 28.0f});
            GameObject* floors = GameObject::create("Floors", building);
            for (int p = 0; p < 24; ++p) {
                GameObject* part = GameObject::create("Part", floors);
                part->transform().setLocalPosition({0.0f, static_cast<float>(p) * 2.0f, 0.0f});
                part->transform().setLocalScale({20.0f, 1.8f, 20.0f});
                part->addComponent<MeshRenderer>(Mesh::box());
            }
            if (b % 10 == 0) movers.push_back(building);
        }
        GameObject* cam = s.createObject("Camera");
        cam->transform().setPosition({350.0f, 30.0f, 336.0f});
        cam->transform().lookAt({500.0f, 0.0f, 336.0f});
        cam->addComponent<Camera>()->setClipPlanes(0.5f, 400.0f);
    });
    engine.scenes().loadScene("City");
    engine.runFrame(0.0f);
    // Headless frames draw nothing, so the grid is brought up to date here.
    RenderGrid& grid = const_cast<RenderGrid&>(Renderer::get().grid());
    for (int i = 0; i <= RenderGrid::kSettleFrames; ++i) grid.update();
    DrawListBuilder builder;
    DrawList list;
    RenderStats stats;
    const DrawView view = DrawView::of(*Camera::main(), 800.0f);
    float t = 0.0f;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        cityBookkeepingFrame(movers, t, grid, builder, view, list, stats);
        benchmark::DoNotOptimize(list.instances.data());
    }
    state.counters["drawn"] = static_cast<double>(list.instances.size());
    state.counters["settled"] = static_cast<double>(grid.settledCount());
}
BENCHMARK(BM_CityBookkeeping)->Unit(benchmark::kMillisecond);

// What a full-window 2D layer costs (the UI's dimming veil, a page's backdrop) and what stretching
// a reduced 3D picture over the window costs, at 1280x800 with an empty scene behind.
// Args: 2D layers over the window, textured (0/1), render scale in percent.
void BM_FrameFill(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Engine engine;
    RenderOptions options;
    options.vsync = false;
    if (!Renderer::get().init(options)) {
        state.SkipWithError("no GL context");
        return;
    }
    Renderer::get().setRenderScale(static_cast<float>(state.range(2)) / 100.0f);
    engine.scenes().registerScene("Empty", 0, [](Scene& s) { s.createObject("Camera")->addComponent<Camera>(); });
    engine.scenes().loadScene("Empty");
    engine.runFrame(0.0f);
    std::vector<std::uint8_t> pixels(64u * 64u * 4u, 200);
    const TextureId texture = state.range(1) != 0 ? Draw2D::createTexture(64, 64, pixels.data()) : 0;
    const int layers = static_cast<int>(state.range(0));
    const glm::vec2 size(Renderer::get().drawableSize());
    const HookId hud = engine.addHook(FramePhase::LateUpdate, [layers, texture, size] {
        for (int i = 0; i < layers; ++i) Draw2D::submitQuad({0.0f, 0.0f}, size, {0.0f, 0.0f, 0.0f, 0.5f}, texture);
    });
    for (auto _ : state) engine.runFrame(1.0f / 60.0f);
    engine.removeHook(hud);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameFill)
    ->ArgNames({"layers2D", "textured", "scalePercent"})
    ->Args({0, 0, 100})
    ->Args({0, 0, 75})
    ->Args({0, 0, 50})
    ->Args({2, 0, 100})
    ->Args({2, 1, 100})
    ->Args({2, 0, 50})
    ->Args({2, 1, 50})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
