// A named piece of sound held in memory.
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> interleavedStereo)
    : name_(std::move(name)), frames_((interleavedStereo.size() + 1) / kChannels), made_(true) {
    Store16(std::move(interleavedStereo));
    std::call_once(once_, [] {});
}

AudioClip::AudioClip(std::string name, std::size_t frames, std::function<std::vector<float>()> make)
    : name_(std::move(name)), frames_(frames), make_(std::move(make)) {}

void AudioClip::Store16(std::vector<float> samples) const {
    // Held to the length it was announced with, which voices may already be using.
    samples.resize(frames_ * kChannels, 0.0f);
    float peak = 1.0f;
    for (float v : samples) peak = std::max(peak, std::fabs(v));
    // Full scale is 1.0; a louder track keeps its shape with a coarser step.
    scale_ = peak / 32767.0f;
    pcm_.resize(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        pcm_[i] = static_cast<std::int16_t>(std::lround(samples[i] / scale_));
}

void AudioClip::Prepare() const {
    std::call_once(once_, [&] {
        std::vector<float> samples;
        if (make_) samples = make_();
        Store16(std::move(samples));
        make_ = nullptr;
        made_ = true;
    });
}

const std::int16_t* AudioClip::Pcm() const {
    Prepare();
    return pcm_.empty() ? nullptr : pcm_.data();
}

std::vector<float> AudioClip::Samples() const {
    Prepare();
    std::vector<float> out(pcm_.size());
    for (std::size_t i = 0; i < pcm_.size(); ++i) out[i] = pcm_[i] * scale_;
    return out;
}

}  // namespace engine
