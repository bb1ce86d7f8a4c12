// Cost of one UI frame of a busy page (cards with sliced panels, captions and fill bars), of
// routing a pointer through it, and of keyboard / gamepad focus on it.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusNav.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// `cards` cards in a grid: a rounded panel with a button, a caption with a colour tag and a bar.
void buildPage(int cards) {
    using namespace engine;
    GameObject* root = GameObject::create("Canvas");
    root->addComponent<Canvas>();
    const Sprite panel = Sprite::roundedRect(12);
    for (int i = 0; i < cards; ++i) {
        GameObject* card = GameObject::create("Card" + std::to_string(i), root);
        card->addComponent<UiRect>()->place({0, 1}, {20.0f + 150.0f * (i % 8), -20.0f - 110.0f * (i / 8)}, {140, 100});
        card->getComponent<UiRect>()->setPivot({0, 1});
        Image* bg = card->addComponent<Image>();
        bg->setSprite(panel);
        bg->setType(ImageType::Sliced);
        card->addComponent<Button>()->addOnClick([](GameObject&) {});
        GameObject* caption = GameObject::create("Caption", card);
        caption->addComponent<UiRect>()->stretch({8, 40, 8, 8});
        Text* t = caption->addComponent<Text>();
        t->setText("Level <color=#FFD700>" + std::to_string(i + 1) + "</color>\nbest 12345");
        t->setFontSize(18.0f);
        t->setEffect(TextEffect::Shadow);
        GameObject* bar = GameObject::create("Bar", card);
        bar->addComponent<UiRect>()->place({0.5f, 0}, {0, 15}, {120, 12});
        Image* fill = bar->addComponent<Image>();
        fill->setFillMethod(FillMethod::Horizontal);
        fill->setFillAmount(static_cast<float>(i % 10) / 10.0f);
    }
}

void BM_BuildFrame(benchmark::State& state) {
    engine::Engine engine;
    engine::UiSystem& ui = engine.service<engine::UiSystem>();
    ui.setBackend(std::make_unique<engine::NullUiBackend>());
    buildPage(static_cast<int>(state.range(0)));
    ui.buildFrame();  // glyphs rasterised once
    for (auto _ : state) {
        ui.buildFrame();
        benchmark::DoNotOptimize(ui.drawList().vertices().data());
    }
    state.counters["vertices"] = static_cast<double>(ui.drawList().vertices().size());
}
BENCHMARK(BM_BuildFrame)->Arg(16)->Arg(64);

void BM_TapThroughPage(benchmark::State& state) {
    engine::Engine engine;
    engine::UiSystem& ui = engine.service<engine::UiSystem>();
    ui.setBackend(std::make_unique<engine::NullUiBackend>());
    buildPage(static_cast<int>(state.range(0)));
    const glm::vec2 p(100.0f, 80.0f);
    for (auto _ : state) {
        ui.handlePointer({0, p, engine::UiPointerPhase::Down});
        ui.handlePointer({0, p, engine::UiPointerPhase::Up});
    }
}
BENCHMARK(BM_TapThroughPage)->Arg(16)->Arg(64);

}  // namespace

// The focus system's share of a frame on a page of `cards` buttons: reading the frame's input (no
// key down, the usual case), finding the focused button and drawing its highlight.
void BM_FocusFrame(benchmark::State& state) {
    engine::Engine engine;
    engine::UiSystem& ui = engine.service<engine::UiSystem>();
    ui.setBackend(std::make_unique<engine::NullUiBackend>());
    buildPage(static_cast<int>(state.range(0)));
    engine::GameObject::find("Canvas")->addComponent<engine::FocusScope>();
    engine::FocusNav& nav = engine.service<engine::FocusNav>();
    engine::UiDrawList list;
    for (auto _ : state) {
        nav.processInput();
        list.clear();
        nav.drawHighlight(list, ui.screenSize());
        benchmark::DoNotOptimize(list.vertices().data());
    }
}
BENCHMARK(BM_FocusFrame)->Arg(16)->Arg(64);

// One arrow press: the spatial search over every button of the page.
void BM_FocusMove(benchmark::State& state) {
    engine::Engine engine;
    engine.service<engine::UiSystem>().setBackend(std::make_unique<engine::NullUiBackend>());
    buildPage(static_cast<int>(state.range(0)));
    engine::GameObject::find("Canvas")->addComponent<engine::FocusScope>();
    engine::FocusNav& nav = engine.service<engine::FocusNav>();
    bool right = true;
    for (auto _ : state) {
        if (!nav.move(right ? engine::FocusNav::Direction::Right : engine::FocusNav::Direction::Left)) right = !right;
    }
}
BENCHMARK(BM_FocusMove)->Arg(16)->Arg(64);

BENCHMARK_MAIN();
