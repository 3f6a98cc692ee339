// The small sound-making kit the game's sounds are built from: instruments and drum hits,
// rendered mono at 48 kHz. Everything is deterministic, so every run sounds the same.
#pragma once

#include <cstdint>
#include <vector>

class Synth {
  public:
    static constexpr int kRate = 48000;

    enum class Instrument {
        PulseLead,   // bright chip-style lead
        Organ,       // drawbar chord stabs
        EPiano,      // soft bell-like keys
        Pluck,       // plucked string
        SquareBass,  // punchy bass
        SubBass,     // round low bass
        SawBass,     // buzzy walking bass
    };
    enum class Drum { Kick, Snare, ClosedHat, OpenHat, Clap, Rim };

    // `seconds` is how long the key is held; the result also holds the release tail.
    static std::vector<float> Note(Instrument instrument, double frequency, double seconds);
    // The same note split in two steps, so one tone can serve notes of several lengths:
    // Tone() is the sound of a key never let go, Released() cuts it with a linear fade.
    static std::vector<float> Tone(Instrument instrument, double frequency, double seconds);
    static double Release(Instrument instrument);
    static std::vector<float> Released(const std::vector<float>& tone, double held, double release);
    static std::vector<float> Hit(Drum drum);

    static double MidiToFrequency(double midi);
    // Sine of a phase given in cycles, from a table (the music needs millions of them).
    static float Sine(double cycles);
    // Band-limited saw and pulse from a phase in cycles and a phase step per sample.
    static float Saw(double phase, double step);
    static float Pulse(double phase, double step, double duty);

    // Repeatable white noise in [-1, 1].
    class Noise {
      public:
        explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
        float Next();

      private:
        std::uint32_t state_;
    };
};
