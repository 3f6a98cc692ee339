// Recording the mix: the WAV writer's round trip, its header kept readable during a run, and the
// null output's exact frame count per frame step.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/WavReader.h"
#include "engine/audio/WavWriter.h"

namespace fs = std::filesystem;

namespace {

// Each test works in a scratch folder that SetUp makes fresh and TearDown removes. Samples go to
// disk through WavWriter and come back through WavReader, so the checks compare decoded values as
// well as sizes. The last test puts a Mixer and a NullAudioDevice in front of the writer and
// counts the frames each pump produces. A writer has to be opened before Write has any effect, and
// its file is complete once the writer is closed or destroyed.
class WavTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name are both in the path, so tests running side by side do
        // not delete each other's files.
        dir = fs::temp_directory_path() /
              ("rallybus-wav-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(WavTest, RoundTripKeepsSamplesWithinOneStep) {
    std::vector<float> in;
    for (int i = 0; i < 1000; ++i) {
        in.push_back(std::sin(i * 0.05f) * 0.9f);
        in.push_back(-1.0f + i * 0.002f);
    }
    in[10] = 3.0f;  // out of range: clipped
    in[11] = -3.0f;
    {
        engine::WavWriter w;
        ASSERT_TRUE(w.Open((dir / "a.wav").string())) << w.Error();
        // Write counts stereo frames, not floats: 400 frames use 800 floats, so the next call
        // starts at offset 800 and brings the other 600 frames.
        w.Write(in.data(), 400);
        w.Write(in.data() + 800, 600);
        EXPECT_EQ(w.FramesWritten(), 1000u);
    }  // closed by its destructor
    // A 44-byte header and 1000 frames of two 16-bit samples make 4044 bytes.
    EXPECT_EQ(fs::file_size(dir / "a.wav"), 44u + 1000u * 4u);
    engine::WavReader r;
    ASSERT_TRUE(r.Load((dir / "a.wav").string())) << r.Error();
    EXPECT_EQ(r.SampleRate(), 48000);
    EXPECT_EQ(r.Channels(), 2);
    ASSERT_EQ(r.Frames(), 1000u);
    in[10] = 1.0f;
    in[11] = -1.0f;
    for (std::size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(r.Samples()[i], in[i], 1.0 / 32767 + 1e-6) << "sample " << i;
}

TEST_F(WavTest, FileOfARunStillGoingIsReadableUpToTheLastSecond) {
    engine::WavWriter w;
    ASSERT_TRUE(w.Open((dir / "live.wav").string()));
    std::vector<float> chunk(2 * 4800, 0.5f);
    for (int i = 0; i < 25; ++i) w.Write(chunk.data(), 4800);  // 2.5 s, still open
    // What a reader finds if the process were killed now.
    fs::copy_file(dir / "live.wav", dir / "killed.wav");
    engine::WavReader r;
    ASSERT_TRUE(r.Load((dir / "killed.wav").string())) << r.Error();
    // The header may trail the data while the writer is open: of the 120000 frames written, the
    // first 96000 must be readable.
    EXPECT_GE(r.Frames(), 2u * 48000u);
    EXPECT_NEAR(r.Samples()[0], 0.5f, 1e-3);
    w.Close();
    ASSERT_TRUE(r.Load((dir / "live.wav").string()));
    EXPECT_EQ(r.Frames(), 25u * 4800u);
}

TEST_F(WavTest, BadPathsAndFilesGiveClearErrors) {
    engine::WavWriter w;
    EXPECT_FALSE(w.Open((dir / "no" / "such" / "dir.wav").string()));
    EXPECT_NE(w.Error().find("cannot create"), std::string::npos) << w.Error();
    // The null pointer would be read for 10 frames if the writer did not check first that it is
    // open.
    w.Write(nullptr, 10);  // not open: ignored

    std::ofstream(dir / "junk.wav") << "not a wave file at all";
    engine::WavReader r;
    EXPECT_FALSE(r.Load((dir / "junk.wav").string()));
    EXPECT_NE(r.Error().find("not a WAV"), std::string::npos) << r.Error();
    EXPECT_FALSE(r.Load((dir / "missing.wav").string()));
}

TEST_F(WavTest, NullOutputMixesExactlyEachFrameStep) {
    engine::Mixer mixer;
    auto clip = std::make_shared<engine::AudioClip>("c", std::vector<float>(2 * 48000, 0.25f));
    mixer.Play(clip, 1.0f, true);
    auto writer = std::make_unique<engine::WavWriter>();
    ASSERT_TRUE(writer->Open((dir / "null.wav").string()));
    {
        engine::NullAudioDevice device(mixer, std::move(writer));
        // 1.0 / 60 has no exact binary value, so a count that cut off fractions could lose a frame
        // here and there over 600 pumps.
        for (int i = 0; i < 600; ++i) device.Pump(1.0 / 60);
        EXPECT_EQ(device.FramesMixed(), 480000u) << "800 frames per 1/60 s, no drift";
        for (int i = 0; i < 3; ++i) device.Pump(0.01);  // 480 frames each
        device.Pump(0.0);
        device.Pump(-1.0);
        EXPECT_EQ(device.FramesMixed(), 480000u + 1440u);
    }
    // The device owns the writer, so the file is only complete after the scope above has ended.
    engine::WavReader r;
    ASSERT_TRUE(r.Load((dir / "null.wav").string()));
    EXPECT_EQ(r.Frames(), 481440u);
    EXPECT_NEAR(r.Rms(1000, 48000), 0.25, 1e-3);
}

}  // namespace
