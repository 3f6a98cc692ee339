// Sound costs: mixing 16 playing sources into one second of 48 kHz stereo (the budget is 2 % of a
// core, 20 ms of work per second of sound) against only moving them on (a headless run that
// records nothing), and making the game's sounds at start-up and the first track.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/audio/Mixer.h"
#include "game/audio/GameSounds.h"

namespace {

// One second of sound pulled in device-sized blocks, as the desktop output's callback does.
void BM_MixSixteenSourcesOneSecond(benchmark::State& state) {
    const GameSounds& sounds = GameSounds::Get();
    engine::Mixer mixer;
    for (int i = 0; i < 16; ++i) {
        const auto& clip = sounds.Music[i % sounds.Music.size()];
        mixer.Play(clip, 0.5f, true, 0.37 * i);
    }
    const std::size_t block = static_cast<std::size_t>(state.range(0));
    std::vector<float> out(block * 2);
    for (auto _ : state) {
        for (std::size_t done = 0; done < 48000; done += block) {
            mixer.Mix(out.data(), block);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["voices"] = static_cast<double>(mixer.PlayingCount());
}
BENCHMARK(BM_MixSixteenSourcesOneSecond)->Arg(800)->Arg(1024)->Unit(benchmark::kMillisecond);

// Every effect made (each is made when it is first played; the music waits for its own first
// play, below).
void BM_MakeGameSounds(benchmark::State& state) {
    for (auto _ : state) {
        GameSounds made = GameSounds::Make();
        std::vector<engine::AudioClipPtr> effects = {made.ButtonClick, made.Door, made.ReverseBeep,
                                                     made.TyreSlide, made.Thud};
        effects.insert(effects.end(), made.Horns.begin(), made.Horns.end());
        effects.insert(effects.end(), made.EngineLayers.begin(), made.EngineLayers.end());
        for (const auto& clip : effects) clip->Prepare();
        benchmark::DoNotOptimize(made.Music.data());
    }
}
BENCHMARK(BM_MakeGameSounds)->Unit(benchmark::kMillisecond)->Iterations(10);

// What starting the music costs: the first track is made when it first plays, and held as 16-bit.
void BM_MakeFirstTrack(benchmark::State& state) {
    std::size_t bytes = 0, floatBytes = 0;
    for (auto _ : state) {
        GameSounds made = GameSounds::Make();
        made.Music[0]->Prepare();
        bytes = made.Music[0]->Frames() * 2 * sizeof(std::int16_t);
        floatBytes = made.Music[0]->Frames() * 2 * sizeof(float);
    }
    state.counters["held_MiB"] = static_cast<double>(bytes) / (1 << 20);
    state.counters["as_float_MiB"] = static_cast<double>(floatBytes) / (1 << 20);
}
BENCHMARK(BM_MakeFirstTrack)->Unit(benchmark::kMillisecond)->Iterations(5);

// A headless frame of sound with nothing recorded: the voices move on, nothing is mixed.
void BM_AdvanceSixteenSourcesOneSecond(benchmark::State& state) {
    const GameSounds& sounds = GameSounds::Get();
    engine::Mixer mixer;
    for (int i = 0; i < 16; ++i) mixer.Play(sounds.Music[i % sounds.Music.size()], 0.5f, true);
    for (auto _ : state)
        for (std::size_t done = 0; done < 48000; done += 800) mixer.Advance(800);
}
BENCHMARK(BM_AdvanceSixteenSourcesOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
