/*
 * Turns a ride into bytes and back, and keeps those bytes in a file. Encode writes a header of
 * fixed size, one record of fixed size per step and a checksum over everything before it. Decode
 * reads the same fields in the same order, so the two and the size constants must change together.
 * Write stores what Encode returns, and Read passes the file's content to Decode. Failures come
 * back as text through problem, which is written without a null check.
 */
#include "packages/vehicle/RideFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace pkg {

namespace {

// Ends in a carriage return and a line feed, so a copy that converted line ends no longer matches.
constexpr char kMagic[8] = {'R', 'B', 'R', 'I', 'D', 'E', '\r', '\n'};
// 49 bytes: magic, version, level, bus, traffic flag, seed, frame step, launch time and step
// count.
constexpr size_t kHeaderSize = 8 + 4 + 4 + 4 + 1 + 4 + 8 + 8 + 8;
// 42 bytes: three input floats, handbrake, gear request and the seven floats of the pose.
constexpr size_t kStepSize = 4 * 3 + 1 + 1 + 4 * 7;
// 720,000 steps, about 30 MB. Decode checks the count against this before multiplying, so the
// expected size cannot overflow.
constexpr uint64_t kMaxSteps = 50ull * 60 * 60 * 4;  // four hours of driving

// The common CRC-32, as in zlib: reflected polynomial, all bits inverted at the start and the end.
// The table is built on the first call.
uint32_t Crc32(const char* data, size_t size) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = table[(c ^ uint8_t(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Little-endian, whatever the machine.
void PutU32(std::string& out, uint32_t v) {
    // Lowest byte first: 1 goes out as 01 00 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}
void PutU64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}
void PutF32(std::string& out, float f) {
    uint32_t v;
    // Copies the bit pattern, so a float comes back exactly as it was.
    std::memcpy(&v, &f, 4);
    PutU32(out, v);
}

// Reads fields one after another from at. It checks no bounds: the caller must know that the bytes
// are there. It keeps a reference, so the string has to outlive it.
struct Reader {
    const std::string& b;
    size_t at = 0;
    uint32_t U32() {
        uint32_t v = 0;
        // Without the step through uint8_t, a byte such as 0x80 could be sign-extended and set all
        // the higher bits.
        for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(b[at + i])) << (8 * i);
        at += 4;
        return v;
    }
    uint64_t U64() {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= uint64_t(uint8_t(b[at + i])) << (8 * i);
        at += 8;
        return v;
    }
    float F32() {
        uint32_t v = U32();
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    uint8_t U8() { return uint8_t(b[at++]); }
};

}  // namespace

std::string RideFile::Encode(const Ride& ride) {
    std::string out(kMagic, sizeof kMagic);
    PutU32(out, Ride::kVersion);
    PutU32(out, uint32_t(ride.level));
    PutU32(out, uint32_t(ride.bus));
    out.push_back(ride.traffic ? 1 : 0);
    PutU32(out, ride.seed);
    // Holds the bits of each double in turn, not a step number.
    uint64_t step;
    std::memcpy(&step, &ride.frameStep, 8);
    PutU64(out, step);
    std::memcpy(&step, &ride.launchedAt, 8);
    PutU64(out, step);
    PutU64(out, ride.steps.size());
    for (const RideStep& s : ride.steps) {
        PutF32(out, s.input.throttle);
        PutF32(out, s.input.brake);
        PutF32(out, s.input.steer);
        out.push_back(s.input.handbrake ? 1 : 0);
        // One signed byte, so a request must lie within -128..127; -2 is stored as 0xFE and read
        // back as -2.
        out.push_back(char(int8_t(s.gearRequest)));
        const auto& p = s.pose.position;
        const auto& q = s.pose.rotation;
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) PutF32(out, f);
    }
    // Covers the magic and the header as well as the steps.
    PutU32(out, Crc32(out.data(), out.size()));
    return out;
}

// Checks run from the general to the particular, and the step records are read only after length
// and checksum agree. The values inside the steps are not range-checked.
std::optional<Ride> RideFile::Decode(const std::string& bytes, std::string* problem) {
    auto fail = [&](const std::string& why) -> std::optional<Ride> {
        *problem = why;
        return std::nullopt;
    };
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return fail("not a ride file");
    if (bytes.size() < sizeof kMagic + 4) return fail("cut short: the header is incomplete");
    Reader r{bytes, sizeof kMagic};
    const uint32_t version = r.U32();
    // Tested before the full header length, so a newer format with another layout is reported as
    // newer and not as cut short.
    if (version > Ride::kVersion) {
        return fail("version " + std::to_string(version) +
                    " is newer than this game reads (up to " + std::to_string(Ride::kVersion) +
                    ")");
    }
    if (version == 0) return fail("version 0 does not exist");
    if (bytes.size() < kHeaderSize + 4) return fail("cut short: the header is incomplete");
    Ride ride;
    ride.level = int32_t(r.U32());
    ride.bus = int32_t(r.U32());
    ride.traffic = r.U8() != 0;
    ride.seed = r.U32();
    uint64_t step = r.U64();
    std::memcpy(&ride.frameStep, &step, 8);
    step = r.U64();
    std::memcpy(&ride.launchedAt, &step, 8);
    const uint64_t count = r.U64();
    if (count > kMaxSteps) return fail("damaged: " + std::to_string(count) + " steps");
    // The exact length for this count: two steps make 49 + 84 + 4 = 137 bytes.
    const uint64_t want = kHeaderSize + count * kStepSize + 4;
    if (bytes.size() < want) {
        return fail("cut short: " + std::to_string(bytes.size()) + " bytes of " +
                    std::to_string(want));
    }
    if (bytes.size() > want) return fail("damaged: bytes after the end");
    // The last four bytes, which the checksum itself leaves out.
    const uint32_t stored = Reader{bytes, size_t(want - 4)}.U32();
    if (stored != Crc32(bytes.data(), size_t(want - 4)))
        return fail("damaged: the checksum does not match");
    // Written as negated ranges so that a NaN, which fails every comparison, is refused too.
    if (!(ride.frameStep > 0 && ride.frameStep <= 1) || ride.level < 1 || ride.bus < 1 ||
        !(ride.launchedAt >= 0 && ride.launchedAt < 1e9))
        return fail("damaged: impossible header values");
    // The count has been matched against the real length by now, so a damaged one cannot ask for a
    // huge allocation.
    ride.steps.resize(size_t(count));
    for (RideStep& s : ride.steps) {
        s.input.throttle = r.F32();
        s.input.brake = r.F32();
        s.input.steer = r.F32();
        s.input.handbrake = r.U8() != 0;
        s.gearRequest = int8_t(r.U8());
        auto& p = s.pose.position;
        auto& q = s.pose.rotation;
        for (float* f : {&p.x, &p.y, &p.z, &q.x, &q.y, &q.z, &q.w}) *f = r.F32();
    }
    return ride;
}

bool RideFile::Write(const std::filesystem::path& file, const Ride& ride, std::string* problem) {
    const std::string bytes = Encode(ride);
    std::error_code ec;
    // An error here is not reported on its own; opening the file below then fails and gives the
    // message.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // In the target's own directory, as rename cannot move a file between file systems.
    const std::filesystem::path tmp = file.string() + ".part";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        *problem = tmp.string() + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes, so the loop goes on from done; an interrupted
        // call is repeated.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *problem = tmp.string() + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += size_t(n);
    }
    // On disk before it takes the old file's name: a crash keeps one whole file or the other.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        *problem = tmp.string() + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        *problem = file.string() + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    // Syncing the directory makes the rename itself durable. The new file is already in place, so
    // a failure here does not change the result. A bare file name means the current directory.
    const std::string dir = file.has_parent_path() ? file.parent_path().string() : ".";
    if (int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
        ::fsync(d);
        ::close(d);
    }
    return true;
}

std::optional<Ride> RideFile::Read(const std::filesystem::path& file, std::string* problem) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *problem = file.string() + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::optional<Ride> ride = Decode(ss.str(), problem);
    // Decode knows nothing of the path, so it is put in front here.
    if (!ride) *problem = file.string() + ": " + *problem;
    return ride;
}

}  // namespace pkg
