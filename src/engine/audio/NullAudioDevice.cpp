// Headless sound output pulled by the frame loop.
#include "engine/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Mixer.h"
#include "engine/audio/WavWriter.h"

namespace engine {

NullAudioDevice::NullAudioDevice(Mixer& mixer, std::unique_ptr<WavWriter> sink)
    : mixer_(mixer), sink_(std::move(sink)) {
    mixer_.SetHeard(sink_ != nullptr);
}

NullAudioDevice::~NullAudioDevice() {
    if (sink_) sink_->Close();
    mixer_.SetHeard(true);
}

void NullAudioDevice::Pump(double frameSeconds) {
    if (!(frameSeconds > 0.0)) return;
    // Frames follow the summed time, so steps that are not whole frames do not drift.
    seconds_ += frameSeconds;
    auto target = static_cast<std::uint64_t>(std::floor(seconds_ * Mixer::kSampleRate + 1e-6));
    if (target <= framesMixed_) return;
    std::size_t frames = static_cast<std::size_t>(target - framesMixed_);
    if (!sink_) {
        // Nobody hears or records this mix: the voices only move on, so their positions and
        // ends stay what a mixed run would show.
        mixer_.Advance(frames);
        framesMixed_ += frames;
        return;
    }
    constexpr std::size_t kChunk = 4096;
    buffer_.resize(std::min(frames, kChunk) * 2);
    while (frames > 0) {
        std::size_t n = std::min(frames, kChunk);
        mixer_.Mix(buffer_.data(), n);
        if (sink_) sink_->Write(buffer_.data(), n);
        frames -= n;
        framesMixed_ += n;
    }
}

}  // namespace engine
