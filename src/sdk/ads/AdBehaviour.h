// How the simulated ad network behaves: fill per kind, latency, ad length, the viewer, show
// failures.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/ads/AdTypes.h"
#include "sdk/ads/FillRule.h"

namespace sdk {

struct AdBehaviour {
    // Timer: answers come from the network's clock, advanced by the frame loop (repeatable).
    // Worker: load and start-up answers are raised on a worker thread after wall-clock latency.
    enum class Delivery { Timer, Worker };

    std::array<FillRule, kAdKindCount> fill{};
    double latency = 0.5;       // seconds from a load request to its answer
    double initLatency = 0.1;   // seconds from start-up to its completion
    double length = 5.0;        // seconds an ad plays before it ends by itself
    bool viewerWatches = true;  // false: the viewer closes at half the length, without reward
    bool showFails = false;
    std::uint64_t seed = 1;
    Delivery delivery = Delivery::Timer;

    FillRule& Fill(AdKind kind) { return fill[static_cast<int>(kind)]; }
    const FillRule& Fill(AdKind kind) const { return fill[static_cast<int>(kind)]; }

    // One setting in word form, as scenario commands and options give it:
    //   fill KIND|all RULE...   latency S   init-latency S   length S   viewer watches|closes
    //   show-fails on|off   seed N   delivery timer|worker
    // On a bad setting nothing changes and `error` says what is wrong.
    bool Apply(const std::vector<std::string>& words, std::string& error);

    // A JSON object with any of: "fill" {KIND|"all": RULE}, "latency", "init_latency", "length",
    // "viewer", "show_fails", "seed", "delivery". Values not named keep their current value;
    // on any error nothing changes.
    bool ApplyJson(std::string_view text, std::string& error);
    bool ApplyJsonFile(const std::string& path, std::string& error);
};

}  // namespace sdk
