// WAV writer for the recorded mix.
#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine {

namespace {

constexpr std::uint32_t kRate = 48000;
constexpr std::uint16_t kChannels = 2;
constexpr std::uint16_t kBits = 16;
// 2 channels of 16 bits make 4 bytes a frame.
constexpr std::uint32_t kFrameBytes = kChannels * kBits / 8;
constexpr std::uint32_t kHeaderBytes = 44;
// A RIFF size is 32 bits; the writer stops before it would overflow.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - kHeaderBytes;

void Put16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void Put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

void MakeHeader(unsigned char* h, std::uint32_t dataBytes) {
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, hence 36 of the 44 header bytes plus the
    // data. One second of sound is 192000 data bytes and gives 192036 here.
    Put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, kChannels);
    Put32(h + 24, kRate);
    Put32(h + 28, kRate * kFrameBytes);
    Put16(h + 32, kFrameBytes);
    Put16(h + 34, kBits);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, dataBytes);
}

}  // namespace

WavWriter::~WavWriter() { Close(); }

bool WavWriter::Open(const std::string& path) {
    // Finishes a file still open, header included, before path_ and the counts are reset for the
    // new one.
    Close();
    path_ = path;
    error_.clear();
    frames_ = framesAtPatch_ = 0;
    full_ = false;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error_ = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    unsigned char header[kHeaderBytes];
    // Holds the place with a data size of 0, so samples start at byte 44; PatchHeader() later
    // overwrites it with the real sizes.
    MakeHeader(header, 0);
    if (std::fwrite(header, 1, sizeof header, file_) != sizeof header) {
        error_ = "cannot write " + path + ": " + std::strerror(errno);
        std::fclose(file_);
        file_ = nullptr;
        return false;
    }
    return true;
}

void WavWriter::Write(const float* interleaved, std::size_t frames) {
    if (!file_ || full_ || frames == 0) return;
    // Whole frames that still fit. A call that goes past this writes the part that fits, then
    // full_ turns later calls into no-ops.
    std::uint64_t room = (kMaxDataBytes - frames_ * kFrameBytes) / kFrameBytes;
    if (frames > room) {
        frames = static_cast<std::size_t>(room);
        full_ = true;
    }
    unsigned char buf[4096];
    std::size_t samples = frames * kChannels;
    for (std::size_t i = 0; i < samples;) {
        // Converts at most 2048 samples at a time, so the stack buffer is enough for a call of
        // whatever length.
        std::size_t n = std::min<std::size_t>(samples - i, sizeof buf / 2);
        for (std::size_t k = 0; k < n; ++k) {
            float v = std::clamp(interleaved[i + k], -1.0f, 1.0f);
            // Scaled by 32767 both ways, so 1 becomes 32767 and -1 becomes -32767, the same scale
            // WavReader divides by.
            auto s = static_cast<std::int16_t>(std::lrint(v * 32767.0f));
            Put16(buf + 2 * k, static_cast<std::uint16_t>(s));
        }
        if (std::fwrite(buf, 2, n, file_) != n) {
            error_ = "cannot write " + path_ + ": " + std::strerror(errno);
            // A failed write ends the recording. frames_ is not moved on, so the header counts
            // just the frames of earlier calls.
            full_ = true;
            return;
        }
        i += n;
    }
    frames_ += frames;
    // Counted since the last patch, so with calls of 1024 frames the first patch comes after the
    // 47th, at 48128 frames.
    if (frames_ - framesAtPatch_ >= kRate) PatchHeader();
}

void WavWriter::PatchHeader() {
    framesAtPatch_ = frames_;
    unsigned char header[kHeaderBytes];
    MakeHeader(header, static_cast<std::uint32_t>(frames_ * kFrameBytes));
    long end = std::ftell(file_);
    if (std::fseek(file_, 0, SEEK_SET) == 0) {
        std::fwrite(header, 1, sizeof header, file_);
        // Goes back to the end, or the next Write() would overwrite the first samples. The flush
        // below hands the data to the system, so it outlasts a killed process.
        std::fseek(file_, end, SEEK_SET);
    }
    std::fflush(file_);
}

void WavWriter::Close() {
    if (!file_) return;
    // Needs the file still open. Clearing file_ afterwards makes a second Close(), such as the
    // destructor's, do nothing.
    PatchHeader();
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace engine
