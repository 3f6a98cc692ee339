// Writes 48 kHz 16-bit stereo PCM to a WAV file. The header's sizes are patched about once a
// second of sound and on Close(), so a run that is killed still leaves a readable file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace engine {

class WavWriter {
  public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // False with Error() set when the file cannot be created.
    bool Open(const std::string& path);
    // Interleaved stereo floats in [-1, 1]; values outside are clipped.
    void Write(const float* interleaved, std::size_t frames);
    void Close();

    bool IsOpen() const { return file_ != nullptr; }
    std::uint64_t FramesWritten() const { return frames_; }
    const std::string& Path() const { return path_; }
    const std::string& Error() const { return error_; }

  private:
    void PatchHeader();

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string error_;
    std::uint64_t frames_ = 0;
    std::uint64_t framesAtPatch_ = 0;
    bool full_ = false;
};

}  // namespace engine
