// WAV reader for recorded mixes.
#include "engine/audio/WavReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

std::uint32_t Get32(const unsigned char* p) {
    // WAV numbers are little-endian: the bytes 80 BB 00 00 read as 0xBB80, which is 48000. The top
    // byte is widened to unsigned first, since shifting a value of 128 or more by 24 would not fit
    // an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Get16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

bool WavReader::Load(const std::string& path) {
    // Emptied before anything can fail, so a failed load leaves no samples of an earlier file.
    samples_.clear();
    rate_ = channels_ = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error_ = "cannot open " + path;
        return false;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error_ = path + ": not a WAV file";
        return false;
    }
    int bits = 0;
    bool haveFormat = false;
    std::size_t pos = 12;
    // Walks the chunks, each an 8-byte header and a body, until the first data chunk. The
    // condition also keeps avail from going below zero.
    while (pos + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + pos;
        std::uint32_t size = Get32(chunk + 4);
        std::size_t body = pos + 8;
        std::size_t avail = bytes.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && avail >= 16) {
            // Format 1 is plain PCM. Each break in this loop ends at the shared error below.
            if (Get16(chunk + 8) != 1) break;
            channels_ = Get16(chunk + 10);
            rate_ = static_cast<int>(Get32(chunk + 12));
            bits = Get16(chunk + 22);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The samples cannot be read without the format, so a data chunk that comes before it
            // fails the load.
            if (!haveFormat || bits != 16 || channels_ <= 0) break;
            // A header not yet patched by a killed writer: take what is there.
            std::size_t n = std::min<std::size_t>(size, avail) / 2;
            // Drops a trailing partial frame: 7 stereo samples become 6.
            samples_.resize(n - n % channels_);
            // The writer's scale, so a round trip returns what went in.
            for (std::size_t i = 0; i < samples_.size(); ++i)
                samples_[i] =
                    std::max(-1.0f, static_cast<std::int16_t>(Get16(bytes.data() + body + 2 * i)) /
                                        32767.0f);
            error_.clear();
            return true;
        }
        // Chunk bodies are padded to an even length, so a size of 5 moves on by 6.
        pos = body + size + (size & 1);
    }
    error_ = path + ": not a 16-bit PCM WAV file";
    rate_ = channels_ = 0;
    return false;
}

double WavReader::Rms(std::size_t firstFrame, std::size_t frameCount) const {
    if (channels_ == 0) return 0.0;
    // Both ends are cut to the samples present. In a stereo file of 100 frames, asking for 20
    // frames from 90 covers samples 180 to 200, and the mean is taken over those 20 samples.
    std::size_t begin = std::min(firstFrame * channels_, samples_.size());
    std::size_t end = std::min((firstFrame + frameCount) * channels_, samples_.size());
    if (end <= begin) return 0.0;
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i) sum += double(samples_[i]) * samples_[i];
    return std::sqrt(sum / double(end - begin));
}

}  // namespace engine
