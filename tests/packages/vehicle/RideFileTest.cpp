// Ride files: what is written reads back the same; a file cut short, damaged, of a newer
// version or not a ride at all is refused with a clear message; a write never leaves a part.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "packages/vehicle/RideFile.h"

using namespace pkg;

namespace {

// Builds one fixed ride and sends it through RideFile in both directions: to disk with Write and
// Read, and as bytes with Encode and Decode. The sample varies its steps, so a lost or shifted
// step shows up: throttle climbs from 0 to 0.49, the brake is full on each seventh step, and gear
// requests of -1 and 0 sit at steps 10 and 20 among steps that ask for no change. The tests then
// damage the encoded bytes or block the write, and look at the problem text as well as the result.
Ride SampleRide() {
    Ride r;
    r.level = 7;
    r.bus = 2;
    r.traffic = true;
    r.seed = 42;
    r.frameStep = 0.02;
    r.launchedAt = 36;
    for (int i = 0; i < 50; ++i) {
        RideStep s;
        s.input.throttle = 0.01f * float(i);
        s.input.brake = i % 7 == 0 ? 1.0f : 0.0f;
        s.input.steer = -0.5f + 0.02f * float(i);
        s.input.handbrake = i == 3;
        s.gearRequest = i == 10 ? -1 : (i == 20 ? 0 : RideStep::kNoGearChange);
        s.pose.position = {float(i), 1.18f, -float(i) * 0.5f};
        s.pose.rotation = engine::Quaternion::Euler(0, float(i), 0);
        r.steps.push_back(s);
    }
    return r;
}

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(RideFile, WhatIsWrittenReadsBackTheSame) {
    const Ride ride = SampleRide();
    const auto dir = std::filesystem::path(::testing::TempDir()) / "ride_roundtrip";
    // Clears what an earlier run left behind, so the file read below can only be the one written
    // here. It also means Write has to make the missing rides folder itself.
    std::filesystem::remove_all(dir);
    std::string problem;
    ASSERT_TRUE(RideFile::Write(dir / "rides" / "level07.ride", ride, &problem)) << problem;
    EXPECT_FALSE(std::filesystem::exists(dir / "rides" / "level07.ride.part"));
    auto back = RideFile::Read(dir / "rides" / "level07.ride", &problem);
    ASSERT_TRUE(back) << problem;
    EXPECT_EQ(back->level, 7);
    EXPECT_EQ(back->bus, 2);
    EXPECT_TRUE(back->traffic);
    EXPECT_EQ(back->seed, 42u);
    EXPECT_EQ(back->frameStep, 0.02);
    EXPECT_EQ(back->launchedAt, 36);
    ASSERT_EQ(back->steps.size(), ride.steps.size());
    for (size_t i = 0; i < ride.steps.size(); ++i) {
        const RideStep &a = ride.steps[i], &b = back->steps[i];
        // Floats are compared for exact equality, so the format must keep each value bit for bit;
        // rounding through short decimal text would fail here.
        EXPECT_EQ(a.input.throttle, b.input.throttle);
        EXPECT_EQ(a.input.brake, b.input.brake);
        EXPECT_EQ(a.input.steer, b.input.steer);
        EXPECT_EQ(a.input.handbrake, b.input.handbrake);
        EXPECT_EQ(a.gearRequest, b.gearRequest);
        EXPECT_EQ(a.pose.position.x, b.pose.position.x);
        EXPECT_EQ(a.pose.position.z, b.pose.position.z);
        EXPECT_EQ(a.pose.rotation.w, b.pose.rotation.w);
    }
}

TEST(RideFile, ABrokenFileIsRefusedWithItsReason) {
    const std::string good = RideFile::Encode(SampleRide());
    std::string future = good;
    future[8] = 2;  // the version, read before the checksum
    std::string flipped = good;
    // An exclusive or always changes the bit, whatever the byte held, so the damaged copy is sure
    // to differ from the good one while its length stays the same.
    flipped[good.size() / 2] ^= 0x10;
    std::string flippedHeader = good;
    flippedHeader[13] ^= 0x01;  // the level
    std::string longer = good + "x";
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "not a ride file"},
        {"another file", "{\"levels\": []}", "not a ride file"},
        {"cut in the header", good.substr(0, 20), "cut short"},
        {"cut in the steps", good.substr(0, good.size() / 2), "cut short"},
        {"cut before the checksum", good.substr(0, good.size() - 2), "cut short"},
        {"a bit flipped in the steps", flipped, "checksum"},
        {"a bit flipped in the header", flippedHeader, "checksum"},
        {"bytes after the end", longer, "after the end"},
        {"a newer version", future, "version 2 is newer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string problem;
        EXPECT_FALSE(RideFile::Decode(c.bytes, &problem));
        // The reason counts as much as the refusal: a flipped bit reported as a file cut short
        // would fail here.
        EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
    }
}

// A write that cannot finish (here its scratch file's name is taken by a folder) leaves the ride
// that was there whole.
TEST(RideFile, AFailedWriteKeepsTheOldRide) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "ride_blocked";
    std::filesystem::remove_all(dir);
    std::string problem;
    ASSERT_TRUE(RideFile::Write(dir / "level01.ride", SampleRide(), &problem)) << problem;
    const std::string before = Slurp(dir / "level01.ride");
    // The folder has a child so that it is not empty: it can neither be opened as a file nor taken
    // away by a plain remove.
    std::filesystem::create_directories(dir / "level01.ride.part" / "in-the-way");
    Ride other = SampleRide();
    // Three steps instead of fifty make the second ride's bytes differ from the first, so the
    // comparison at the end would notice if any of it had reached the old file.
    other.steps.resize(3);
    EXPECT_FALSE(RideFile::Write(dir / "level01.ride", other, &problem));
    EXPECT_NE(problem.find("level01.ride.part"), std::string::npos) << problem;
    EXPECT_EQ(Slurp(dir / "level01.ride"), before);
}

}  // namespace
