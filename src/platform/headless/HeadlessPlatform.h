// The headless backend: no window, a fixed frame step, network reachability set by scripts.
#pragma once

#include "engine/core/Platform.h"

namespace engine {

class HeadlessPlatform : public Platform {
  public:
    const char* Name() const override { return "headless"; }
    NetworkReachability Reachability() override { return reachability_; }
    void SetReachability(NetworkReachability r) { reachability_ = r; }
    // Links are only recorded (Application keeps the list) and logged.
    bool OpenUrl(const std::string&) override { return true; }

  private:
    NetworkReachability reachability_ = NetworkReachability::ViaLocalArea;
};

}  // namespace engine
