// A named piece of sound held in memory.
#include "engine/audio/AudioClip.h"

#include <utility>

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> interleavedStereo)
    : name_(std::move(name)), samples_(std::move(interleavedStereo)) {
    if (samples_.size() % kChannels != 0) samples_.push_back(0.0f);
}

}  // namespace engine
