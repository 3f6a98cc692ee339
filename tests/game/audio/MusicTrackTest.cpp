// Written tracks: note names become the right pitches, the chords set the length, and a bad
// word is skipped rather than breaking the tune.
#include <gtest/gtest.h>

#include <cmath>

#include "game/audio/MusicTrack.h"

namespace {

// Pitch from the zero crossings of the left channel over frames [first, first + count).
double Pitch(const engine::AudioClip& clip, std::size_t first, std::size_t count) {
    const auto& s = clip.Samples();
    int crossings = 0;
    for (std::size_t i = first + 1; i < first + count; ++i)
        if ((s[2 * i - 2] < 0) != (s[2 * i] < 0)) ++crossings;
    return crossings / 2.0 / (double(count) / 48000.0);
}

MusicTrack::Score OneNote(const std::string& note) {
    MusicTrack::Score s;
    s.name = "probe";
    s.bpm = 60;  // a bar is 4 s
    s.chords = "C";
    s.melody = note + ":16";
    s.lead = Synth::Instrument::SubBass;  // a clean tone: two crossings a cycle
    return s;
}

TEST(MusicTrack, NoteNamesGiveTheirPitches) {
    struct Case {
        const char* note;
        double hz;
    };
    const Case cases[] = {{"a4", 440.0},   {"c5", 523.25},  {"b4", 493.88},  // b is a letter too
                          {"bb3", 233.08}, {"f#4", 369.99}, {"eb5", 622.25}, {"g#2", 103.83}};
    for (const Case& c : cases) {
        auto clip = MusicTrack::Render(OneNote(c.note));
        EXPECT_NEAR(Pitch(*clip, 48000, 96000), c.hz, c.hz * 0.003) << c.note;
    }
}

TEST(MusicTrack, LengthIsTheChordsBarsAtTheTempo) {
    MusicTrack::Score s = OneNote("a4");
    s.chords = "C G Am F F";
    s.bpm = 150;
    EXPECT_NEAR(MusicTrack::Render(s)->Length(), 5 * 4 * 60.0 / 150, 1e-6);
}

TEST(MusicTrack, BadWordsAreSkippedAndTimeGoesOn) {
    MusicTrack::Score s = OneNote("a4");
    s.melody = "x9:4 h2:4 a4:8";  // two words that are no notes, then the note at 2 s
    auto clip = MusicTrack::Render(s);
    EXPECT_LT(std::fabs(clip->Samples()[2 * 48000]), 1e-6) << "silent in the first second";
    EXPECT_NEAR(Pitch(*clip, 2 * 48000 + 4800, 48000), 440.0, 2.0);
}

}  // namespace
