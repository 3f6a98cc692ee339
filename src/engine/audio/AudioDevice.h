// Where the mix goes: the backend's sound output. The frame loop pumps it once per frame.
#pragma once

#include <string>

namespace engine {

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    // Called once per frame with that frame's step in seconds. A device that pulls from its own
    // thread may do nothing here.
    virtual void Pump(double frameSeconds) = 0;
    virtual std::string Name() const = 0;
};

}  // namespace engine
