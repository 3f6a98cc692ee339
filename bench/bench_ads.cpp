// What the ad network's per-frame pump costs the main thread, idle and with a realistic load:
// three full-screen loads and two banner loads in flight and an ad on screen. Target: at most
// 20 us a frame, median and p99; the counters report both per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/BannerView.h"
#include "sdk/ads/InterstitialAd.h"
#include "sdk/ads/RewardedAd.h"
#include "sdk/ads/RewardedInterstitialAd.h"

namespace {

void ReportPercentiles(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["max_us"] = micros.back();
}

// Keeps every kind busy: each answer asks again, as the game's reloads do.
void KeepLoading(sdk::AdKind kind) {
    switch (kind) {
        case sdk::AdKind::Interstitial:
            sdk::InterstitialAd::Load("i", {}, [](auto ad, auto) {
                if (ad && !sdk::AdNetwork::Instance().Showing()) ad->Show();
                KeepLoading(sdk::AdKind::Interstitial);
            });
            break;
        case sdk::AdKind::Rewarded:
            sdk::RewardedAd::Load("r", {}, [](auto, auto) { KeepLoading(sdk::AdKind::Rewarded); });
            break;
        default:
            sdk::RewardedInterstitialAd::Load(
                "ri", {}, [](auto, auto) { KeepLoading(sdk::AdKind::RewardedInterstitial); });
            break;
    }
}

void BM_PumpFrame(benchmark::State& state) {
    sdk::AdNetwork& net = sdk::AdNetwork::Instance();
    net.Reset();
    std::string error;
    net.ApplySetting({"latency", "0.05"}, error);
    net.ApplySetting({"length", "0.5"}, error);
    std::vector<sdk::BannerView> banners;
    const bool busy = state.range(0) != 0;
    if (busy) {
        KeepLoading(sdk::AdKind::Interstitial);
        KeepLoading(sdk::AdKind::Rewarded);
        KeepLoading(sdk::AdKind::RewardedInterstitial);
    }
    sdk::BannerView small("b0", sdk::AdSize::Banner(), sdk::AdPosition::Top);
    sdk::BannerView big("b1", sdk::AdSize::MediumRectangle(), sdk::AdPosition::TopLeft);
    std::vector<double> micros;
    micros.reserve(1 << 16);
    int frame = 0;
    for (auto _ : state) {
        if (busy && frame++ % 30 == 0) {
            small.LoadAd({});
            big.LoadAd({});
        }
        const auto t0 = std::chrono::steady_clock::now();
        net.Pump(1.0 / 60);
        const auto t1 = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    ReportPercentiles(state, micros);
    net.Reset();
}
BENCHMARK(BM_PumpFrame)->Arg(0)->Arg(1)->Iterations(20000);

}  // namespace

BENCHMARK_MAIN();
