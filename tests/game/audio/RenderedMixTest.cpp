// The whole game's recorded sound (--audio-out): a run with two clicks against its twin without
// them. Headless sound is repeatable, so the difference is the clicks alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/audio/WavReader.h"

namespace fs = std::filesystem;

namespace {

struct Recording {
    fs::path dir;
    engine::WavReader wav;
};

void Record(const fs::path& script, Recording& run, const std::string& name) {
    run.dir =
        fs::temp_directory_path() / ("rallybus-mix-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(run.dir);
    fs::create_directories(run.dir);
    const fs::path wav = run.dir / "mix.wav";
    std::string cmd = std::string(RB_BINARY) + " --headless --data-dir '" +
                      (run.dir / "data").string() + "' --script '" + script.string() +
                      "' --audio-out '" + wav.string() + "' > '" + (run.dir / "out.txt").string() +
                      "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    ASSERT_TRUE(run.wav.Load(wav.string())) << run.wav.Error();
}

// RMS of the difference of two recordings over frames [first, first + count).
double DiffRms(const engine::WavReader& a, const engine::WavReader& b, std::size_t first,
               std::size_t count) {
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = first * 2; i < (first + count) * 2 && i < a.Samples().size(); ++i, ++n) {
        double d = a.Samples()[i] - b.Samples()[i];
        sum += d * d;
    }
    return n ? std::sqrt(sum / n) : 0.0;
}

TEST(RenderedMix, HoldsTheClickWhereItWasPlayedAndNothingAtVolumeZero) {
    Recording clicks, twin;
    Record(fs::path(RB_SCENARIO_DIR) / "sound_click_render.scn", clicks, "clicks");
    Record(fs::path(RB_FIXTURE_DIR) / "audio" / "no_click.scn", twin, "twin");
    const engine::WavReader& a = clicks.wav;
    const engine::WavReader& b = twin.wav;
    // Three seconds of frames of 1/60 s: 800 sound frames each, nothing more or less.
    ASSERT_EQ(a.Frames(), 180u * 800u);
    ASSERT_EQ(b.Frames(), a.Frames());
    EXPECT_GT(a.Rms(0, 48000), 0.02) << "the music plays";

    const std::size_t click = 48000, length = 2160;  // played at 1 s, 45 ms long
    EXPECT_EQ(DiffRms(a, b, 0, click), 0.0) << "the same run up to the click";
    EXPECT_GT(DiffRms(a, b, click, length), 0.05) << "the click";
    EXPECT_EQ(DiffRms(a, b, click + length, 96000 - click - length), 0.0) << "and only there";
    // From 2 s the master volume is 0: silence, the second click included.
    EXPECT_EQ(a.Rms(96000, 48000), 0.0);
    EXPECT_EQ(b.Rms(96000, 48000), 0.0);

    fs::remove_all(clicks.dir);
    fs::remove_all(twin.dir);
}

}  // namespace
