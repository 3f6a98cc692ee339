// The whole game's recorded sound (--audio-out): a run with two clicks against its twin without
// them, and a drive against its twin with the engine off. Headless sound is repeatable, so the
// difference is the clicks, or the driving sounds, alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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

// The difference of two recordings over [first, first + count) frames of the left channel: its
// level, its peak and how often it crosses zero per second (its pitch, for one kind of sound).
struct DiffStats {
    double rms = 0, peak = 0, crossingsPerSecond = 0;
};

DiffStats Diff(const engine::WavReader& a, const engine::WavReader& b, double fromSeconds,
               double seconds) {
    const auto first = static_cast<std::size_t>(fromSeconds * 48000);
    const auto count = static_cast<std::size_t>(seconds * 48000);
    DiffStats st;
    double sum = 0, last = 0;
    int crossings = 0;
    for (std::size_t f = first; f < first + count && 2 * f < a.Samples().size(); ++f) {
        const double d = a.Samples()[2 * f] - b.Samples()[2 * f];
        sum += d * d;
        st.peak = std::max(st.peak, std::fabs(d));
        if (f > first && (d < 0) != (last < 0)) ++crossings;
        last = d;
    }
    st.rms = count ? std::sqrt(sum / double(count)) : 0.0;
    st.crossingsPerSecond = crossings / seconds;
    return st;
}

TEST(RenderedMix, TheEngineFollowsTheThrottleAndADropKnocks) {
    Recording driving, twin;
    Record(fs::path(RB_SCENARIO_DIR) / "sound_driving_render.scn", driving, "driving");
    Record(fs::path(RB_FIXTURE_DIR) / "audio" / "engine_off.scn", twin, "engine-off");
    const engine::WavReader& a = driving.wav;
    const engine::WavReader& b = twin.wav;
    ASSERT_EQ(a.Frames(), b.Frames());
    ASSERT_GE(a.Frames(), 11u * 48000u);
    // The timeline of both scripts: engine button (twin) 0.5 s, idle from 1 s, full throttle
    // 3 s to 7 s, braked, the drop at 9 s, the master volume 0 from 10.5 s.
    EXPECT_EQ(Diff(a, b, 0, 0.5).rms, 0.0) << "the same run up to the engine button";
    const DiffStats idle = Diff(a, b, 1.5, 1.0);
    const DiffStats full = Diff(a, b, 4.5, 2.0);
    EXPECT_GT(idle.rms, 0.02) << "the engine idles audibly";
    EXPECT_GT(full.rms, 1.6 * idle.rms) << "louder under full throttle";
    EXPECT_GT(full.crossingsPerSecond, 1.2 * idle.crossingsPerSecond) << "and higher";
    EXPECT_GT(Diff(a, b, 9.0, 1.5).peak, 1.8 * idle.peak) << "the landing knocks";
    EXPECT_EQ(a.Rms(static_cast<std::size_t>(10.7 * 48000), 24000), 0.0)
        << "the master volume silences the driving sounds";

    fs::remove_all(driving.dir);
    fs::remove_all(twin.dir);
}

}  // namespace
