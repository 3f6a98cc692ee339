/*
 * Ties the ad network to a run of the engine. Creating the pump installs the connectivity check
 * and applies the command-line ad settings, BeginFrame then pumps the network, and destruction
 * resets it. ApplySettings and CheckSettings walk the same OptionSettings list, one against the
 * live network and the other against a throwaway behaviour, so both see the same words in the same
 * order.
 */
#include "sdk/ads/AdNetworkPump.h"

#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/Settings.h"
#include "engine/time/Time.h"
#include "sdk/ads/AdNetwork.h"

namespace sdk {

namespace {

// Splits on runs of whitespace, so blank text gives an empty list, which OptionSettings relies on
// to skip empty pieces.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

void ApplyOne(const std::string& option, std::vector<std::string> words) {
    std::string error;
    if (!AdNetwork::Instance().ApplySetting(words, error))
        engine::Log::Error("ads: --" + option + ": " + error + "; left out");
}

struct OptionSetting {
    std::string option;
    std::vector<std::string> words;
};

// The word-form ads options of the command line, in the order they apply.
std::vector<OptionSetting> OptionSettings() {
    std::vector<OptionSetting> out;
    // "KIND RULE" pairs separated by commas: "interstitial never, rewarded fail 2".
    if (const auto fills = engine::Settings::Get("ads-fill")) {
        std::istringstream in(*fills);
        for (std::string one; std::getline(in, one, ',');) {
            // With "interstitial never, rewarded fail 2" this yields {fill, interstitial, never}
            // and {fill, rewarded, fail, 2}. A trailing or doubled comma leaves a piece without
            // words, which is skipped.
            std::vector<std::string> words = Words(one);
            if (words.empty()) continue;
            words.insert(words.begin(), "fill");
            out.push_back({"ads-fill", words});
        }
    }
    const char* single[][2] = {{"ads-latency", "latency"}, {"ads-length", "length"},
                               {"ads-viewer", "viewer"},   {"ads-show-fails", "show-fails"},
                               {"ads-seed", "seed"},       {"ads-delivery", "delivery"}};
    // The value goes in as one word, unsplit, unlike the fill rules above.
    for (const auto& [option, key] : single)
        if (const auto value = engine::Settings::Get(option))
            out.push_back({option, {key, *value}});
    return out;
}

}  // namespace

AdNetworkPump::AdNetworkPump() {
    // Reachability is the platform's; asked on the thread that requests the load.
    AdNetwork::Instance().SetConnectivity([] {
        return engine::Application::Reachability() != engine::NetworkReachability::NotReachable;
    });
    ApplySettings();
}

AdNetworkPump::~AdNetworkPump() { AdNetwork::Instance().Reset(); }

void AdNetworkPump::BeginFrame() { AdNetwork::Instance().Pump(engine::Time::UnscaledDeltaTime()); }

void AdNetworkPump::Attach() {
    if (engine::World::HasCurrent() &&
        std::this_thread::get_id() == AdNetwork::Instance().MainThread())
        engine::World::Current().System<AdNetworkPump>();
}

void AdNetworkPump::ApplySettings() {
    AdNetwork& network = AdNetwork::Instance();
    if (const auto file = engine::Settings::Get("ads-config")) {
        // Starts from the network's current behaviour and hands it back only if the whole file
        // applied, so a file that fails halfway changes nothing.
        AdBehaviour b = network.Behaviour();
        std::string error;
        if (b.ApplyJsonFile(*file, error))
            network.SetBehaviour(b);
        else
            engine::Log::Error("ads: --ads-config " + error +
                               "; the ad network keeps its defaults");
    }
    // Runs after the file because SetBehaviour replaces the whole behaviour; in this order a
    // single option overrides the file's value.
    for (const auto& s : OptionSettings()) ApplyOne(s.option, s.words);
}

// Stops at the first bad setting, whereas ApplySettings logs it and carries on. The problem text
// is written only on failure, and the pointer must not be null.
bool AdNetworkPump::CheckSettings(std::string* problem) {
    AdBehaviour b;
    std::string error;
    if (const auto file = engine::Settings::Get("ads-config");
        file && !b.ApplyJsonFile(*file, error)) {
        *problem = "--ads-config " + error;
        return false;
    }
    for (const auto& s : OptionSettings()) {
        if (!b.Apply(s.words, error)) {
            *problem = "--" + s.option + ": " + error;
            return false;
        }
    }
    return true;
}

}  // namespace sdk
