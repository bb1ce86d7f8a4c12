// Cost of synthesising each of the game's clips. The two music loops are made while the menu and
// the level load, on a worker thread that shares the player's cores with the loading frames.
#include "engine/audio/AudioSynth.h"

#include <benchmark/benchmark.h>

namespace {

using engine::AudioClipPtr;
using engine::AudioSynth;

void BM_Synth(benchmark::State& state, AudioClipPtr (*make)()) {
    for (auto _ : state) {
        AudioClipPtr clip = make();
        benchmark::DoNotOptimize(clip->pcm().data());
    }
}

BENCHMARK_CAPTURE(BM_Synth, gameMusic, &AudioSynth::gameMusic)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Synth, menuMusic, &AudioSynth::menuMusic)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Synth, levelComplete, &AudioSynth::levelComplete)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Synth, blast, &AudioSynth::blast)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Synth, roar, &AudioSynth::roar)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
