// A background-music track written as text (chords, a melody, bass and drum patterns) and
// rendered by the Synth into a clip. A track's tails wrap round to its start, so it loops
// without a seam.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "game/audio/Synth.h"

class MusicTrack {
  public:
    struct Score {
        std::string name;
        double bpm = 120.0;
        // How far the off-beat eighths are pushed late, as a fraction of a sixteenth (0 straight).
        double swing = 0.0;
        // One chord per bar, e.g. "C G Am F"; the number of chords is the number of bars.
        std::string chords;
        // Notes with lengths in sixteenths: "e5:4 g#4:2 bb4:2 r:4"; "|" marks bars for the reader.
        std::string melody;
        Synth::Instrument lead = Synth::Instrument::PulseLead;
        int leadOctaveShift = 0;
        float leadGain = 1.0f;
        float leadEcho = 0.0f;  // loss per repeat of a ping-pong echo on the lead, 0 for none
        // Per bar, "step:degree:length" with the degree R(oot) T(hird) F(ifth) S(ixth) O(ctave)
        // L (fifth below) relative to the bar's chord.
        std::string bass;
        Synth::Instrument bassInstrument = Synth::Instrument::SquareBass;
        // Per bar, "step:length" hits of the bar's chord.
        std::string chordHits;
        Synth::Instrument chordInstrument = Synth::Instrument::Organ;
        float chordGain = 1.0f;
        // Drum lanes, 16 characters a bar ('x' hit, '.' rest), repeated over the track.
        std::string kick, snare, closedHat, openHat, clap, rim;
    };

    static engine::AudioClipPtr Render(const Score& score);
    // The same sound as interleaved stereo floats.
    static std::vector<float> RenderSamples(const Score& score);
    // Its length in frames, known without making it.
    static std::size_t Frames(const Score& score);
};
