// Reads a 16-bit PCM WAV file back into float samples (for checks of a recorded mix).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class WavReader {
  public:
    // False with Error() set on a missing file or a format other than 16-bit PCM.
    bool Load(const std::string& path);

    int SampleRate() const { return rate_; }
    int Channels() const { return channels_; }
    std::size_t Frames() const { return channels_ ? samples_.size() / channels_ : 0; }
    // Interleaved, in [-1, 1].
    const std::vector<float>& Samples() const { return samples_; }
    const std::string& Error() const { return error_; }

    // Root mean square over frames [first, first + count) of all channels.
    double Rms(std::size_t firstFrame, std::size_t frameCount) const;

  private:
    int rate_ = 0;
    int channels_ = 0;
    std::vector<float> samples_;
    std::string error_;
};

}  // namespace engine
