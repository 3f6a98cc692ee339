// Drives the simulated ad network from the engine's frame loop: at the start of every frame it
// advances the network by the frame's real seconds and delivers what is due. Made on the first
// network call of a run; applies the ads settings of the command line when made.
#pragma once

#include <string>

#include "engine/core/WorldSystem.h"

namespace sdk {

class AdNetworkPump : public engine::WorldSystem {
  public:
    AdNetworkPump();
    // A network's pending answers do not outlive the run whose frames drive them.
    ~AdNetworkPump() override;
    void BeginFrame() override;

    // Makes sure the current world (if any) pumps the network. Main thread only.
    static void Attach();
    // The ads settings ("ads-config" file, then "ads-fill", "ads-latency", ...), each applied
    // on its own; a bad one is logged with what is wrong and left out.
    static void ApplySettings();
    // The same settings tried on a scratch behaviour, so that the program can refuse a bad one
    // at start-up; false with "--OPTION: what is wrong".
    static bool CheckSettings(std::string* problem);
};

}  // namespace sdk
