// Instruments and drum hits for the game's code-made sounds.
#include "game/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Computes sounds sample by sample as mono floats at Synth::kRate. Tone hands a pitch to one of
// the instrument renderers, which build on shared parts: a sine table, rotating-point sines,
// smoothed saw and pulse waves, a one-pole filter and an envelope. Those tones do not include a
// key release, so Released cuts one to its held length and fades it, and Note does both steps in
// one call. Hit makes drum sounds from decaying sines and seeded noise, so the same drum gives the
// same samples each time.
constexpr double kTwoPi = 6.283185307179586;
constexpr int kTableSize = 4096;

// Holds one entry more than the table size, a repeat of the first point, so interpolation can read
// i + 1 at the last step without wrapping.
std::array<float, kTableSize + 1> MakeSineTable() {
    std::array<float, kTableSize + 1> t{};
    for (int i = 0; i <= kTableSize; ++i)
        t[i] = static_cast<float>(std::sin(kTwoPi * i / kTableSize));
    return t;
}

// Filled once at start-up and only read afterwards, so several threads can render from it without
// a lock.
const std::array<float, kTableSize + 1> kSineTable = MakeSineTable();

// Fractional part without a call into libm (floor is a library call on plain x86-64).
double Frac(double x) {
    // The cast cuts towards zero, so a negative input leaves a negative remainder: -0.25 stays
    // -0.25 and is then lifted to 0.75.
    double r = x - static_cast<double>(static_cast<long long>(x));
    return r < 0.0 ? r + 1.0 : r;
}

// Rounds off the jump of a saw or pulse, which would otherwise add harsh aliasing. With t the
// phase and dt the phase step per sample, it is non-zero just within one sample of the wrap: it
// rises from 0 to 1 before it, then from -1 back to 0 after it. Halfway through each side it is
// 0.25 and -0.25.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

inline float TableSine(double cycles) {
    // The argument is in cycles, not radians, and need not be wrapped first: 0.25 and 1.25 both
    // land on entry 1024, the crest. Values between entries are interpolated in a straight line.
    double x = Frac(cycles) * kTableSize;
    auto i = static_cast<int>(x);
    float a = static_cast<float>(x - i);
    return kSineTable[i] + a * (kSineTable[i + 1] - kSineTable[i]);
}

// A steady sine by rotating a point round the circle: far cheaper than a table per sample,
// and its cosine comes free for the harmonics (sin((k+1)x) = 2 cos x sin kx - sin((k-1)x)).
struct Rotor {
    // Cosine and sine of the current angle, starting at angle zero; stepC and stepS hold the turn
    // made per sample.
    double c = 1.0, s = 0.0, stepC, stepS;
    explicit Rotor(double frequency)
        : stepC(std::cos(kTwoPi * frequency / Synth::kRate)),
          stepS(std::sin(kTwoPi * frequency / Synth::kRate)) {}
    void Next() {
        // The new cosine waits in nc because the sine's update still needs the old one.
        double nc = c * stepC - s * stepS;
        s = s * stepC + c * stepS;
        c = nc;
    }
};

// One-pole low-pass coefficient for a cut-off in Hz.
float LowPassCoef(double hz) {
    // Used as y += coef * (x - y): close to 0 the output follows slowly and sounds dull, and
    // towards 1 it passes nearly everything.
    return static_cast<float>(1.0 - std::exp(-kTwoPi * hz / Synth::kRate));
}

// Attack then decay to a sustain level; the release is applied separately (see Synth::Note).
struct Envelope {
    double attack, decay, sustain;
    // With the organ's values (0.004, 0.05, 0.85), the level climbs to 1 in 4 ms, is 1 - 0.15 *
    // 0.5 = 0.925 halfway through the decay at 29 ms, and then stays at 0.85.
    float At(double t) const {
        if (t < attack) return static_cast<float>(t / attack);
        if (t < attack + decay)
            return static_cast<float>(1.0 - (1.0 - sustain) * (t - attack) / decay);
        return static_cast<float>(sustain);
    }
};

// Rounds down to whole samples; a negative time gives none instead of a huge unsigned count.
std::size_t Samples(double seconds) {
    return static_cast<std::size_t>(std::max(0.0, seconds) * Synth::kRate);
}

// Each instrument below renders its tone as if the key were never let go.

std::vector<float> PulseLead(double f, double seconds) {
    const Envelope env{0.005, 0.12, 0.6};
    std::vector<float> out(Samples(seconds));
    // Cycles per sample. The same value goes to Pulse as the width over which its edges are
    // smoothed.
    const double step = f / Synth::kRate;
    const float lp = LowPassCoef(3500.0);
    double phase = 0.0;
    Rotor vibrato(5.5);
    float y = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / Synth::kRate;
        // A light, late vibrato keeps long notes alive.
        vibrato.Next();
        // Bends the pitch by at most 0.4 percent either way, and only after 0.15 s, so short notes
        // stay steady.
        double vib = t > 0.15 ? 0.004 * vibrato.s : 0.0;
        phase = Frac(phase + step * (1.0 + vib));
        float x = Synth::Pulse(phase, step, 0.25);
        y += lp * (x - y);
        out[i] = 0.32f * y * env.At(t);
    }
    return out;
}

std::vector<float> Organ(double f, double seconds) {
    const Envelope env{0.004, 0.05, 0.85};
    std::vector<float> out(Samples(seconds));
    // Multiplying by this once a sample makes the click fall to about 37 percent every 30 ms
    // without calling exp in the loop.
    const double clickStep = std::exp(-1.0 / (0.03 * Synth::kRate));
    double click = 0.4;
    Rotor base(f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / Synth::kRate;
        base.Next();
        const double s1 = base.s, c2 = 2.0 * base.c;
        // Each harmonic comes from the two before it, so the fifth costs a multiply and a
        // subtraction instead of another sine.
        const double s2 = c2 * s1, s3 = c2 * s2 - s1, s4 = c2 * s3 - s2, s5 = c2 * s4 - s3;
        // Drawbar weights, plus a short click of the third harmonic at the key press.
        double s = s1 + 0.6 * s2 + (0.35 + click) * s3 + 0.25 * s4 + 0.12 * s5;
        click *= clickStep;
        out[i] = static_cast<float>(0.12 * s) * env.At(t);
    }
    return out;
}

std::vector<float> EPiano(double f, double seconds) {
    std::vector<float> out(Samples(seconds));
    // Decays kept as running products: exp() per sample would dominate the music's making.
    const double indexStep = std::exp(-1.0 / (0.5 * Synth::kRate));
    const double tineStep = std::exp(-1.0 / (0.05 * Synth::kRate));
    const double ampStep = std::exp(-1.0 / (1.6 * Synth::kRate));
    const double step = f / Synth::kRate;
    const std::size_t attack = Samples(0.003);
    // Modulation depths are divided by two pi because TableSine counts in cycles: 1.6 radians is
    // about 0.255 of a cycle. The depth fades with a time constant of 0.5 s against 1.6 s for the
    // loudness, so a note mellows before it dies away.
    double index = 1.6 / kTwoPi, tine = 0.7 / kTwoPi, amp = 0.3, phase = 0.0;
    // The body modulates at the note's own frequency, the bell at fourteen times it.
    Rotor body(f), bell(14.0 * f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double mod = index * body.s;
        body.Next();
        // The bell-like tine is gone after a few hundred milliseconds; stop working it then.
        if (tine > 1e-5) {
            mod += tine * bell.s;
            bell.Next();
        }
        // A ramp over the first 3 ms avoids a click at the start.
        double a = i < attack ? amp * double(i) / attack : amp;
        out[i] = static_cast<float>(TableSine(phase + mod) * a);
        // Left to grow past 1, since TableSine takes the fractional part itself.
        phase += step;
        index *= indexStep;
        tine *= tineStep;
        amp *= ampStep;
    }
    return out;
}

std::vector<float> Pluck(double f, double seconds) {
    // A delay line fed with noise, damped on every pass round it.
    std::vector<float> out(Samples(seconds));
    // The line's length sets the pitch, to the nearest whole sample below. At least two samples
    // are kept so that the averaging has a different neighbour to read.
    const auto period = static_cast<std::size_t>(std::max(2.0, Synth::kRate / f));
    std::vector<float> line(period);
    // Seeding from the frequency makes a pitch sound the same every time it is rendered.
    Synth::Noise noise(static_cast<std::uint32_t>(f * 1000.0));
    float prev = 0.0f;
    for (float& v : line) {
        float n = noise.Next();
        v = 0.5f * (n + prev);  // softened attack
        prev = n;
    }
    const float damping = 0.994f;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        std::size_t next = pos + 1 == period ? 0 : pos + 1;
        float s = line[pos];
        // Averaging two neighbours takes away high frequencies faster than low ones, as on a real
        // string, and the damping below 1 makes the rest die out. The old value is saved in s
        // first because this line overwrites it.
        line[pos] = damping * 0.5f * (line[pos] + line[next]);
        pos = next;
        out[i] = 0.45f * s;
    }
    return out;
}

std::vector<float> SquareBass(double f, double seconds) {
    const Envelope env{0.003, 0.15, 0.5};
    std::vector<float> out(Samples(seconds));
    const double step = f / Synth::kRate;
    const float lp = LowPassCoef(900.0);
    double phase = 0.0;
    float y = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / Synth::kRate;
        phase = Frac(phase + step);
        // The sine shares the pulse's phase, so it strengthens the fundamental instead of drifting
        // against it.
        float x = 0.6f * Synth::Pulse(phase, step, 0.5) + 0.6f * TableSine(phase);
        y += lp * (x - y);
        out[i] = 0.45f * y * env.At(t);
    }
    return out;
}

std::vector<float> SubBass(double f, double seconds) {
    const Envelope env{0.02, 0.3, 0.7};
    std::vector<float> out(Samples(seconds));
    Rotor base(f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / Synth::kRate;
        // Sin x times cos x is half of sin 2x, so the factor 0.5 leaves a quarter of the octave
        // without a second oscillator.
        double s = base.s * (1.0 + 0.5 * base.c);  // the fundamental and a quarter of the octave
        base.Next();
        out[i] = static_cast<float>(0.5 * s) * env.At(t);
    }
    return out;
}

std::vector<float> SawBass(double f, double seconds) {
    const Envelope env{0.002, 0.2, 0.4};
    std::vector<float> out(Samples(seconds));
    const double step = f / Synth::kRate;
    double phase = 0.0;
    // The zero coefficient is never used: sample 0 sets it, and every 32nd sample refreshes it,
    // which saves an exp per sample. The cut-off falls from 2200 Hz towards 400 Hz and is near
    // 1062 Hz after 60 ms.
    float y = 0.0f, lp = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / Synth::kRate;
        phase = Frac(phase + step);
        // The filter closes after the pluck, as a bass string's brightness fades.
        if (i % 32 == 0) lp = LowPassCoef(400.0 + 1800.0 * std::exp(-t / 0.06));
        y += lp * (Synth::Saw(phase, step) - y);
        out[i] = 0.5f * y * env.At(t);
    }
    return out;
}

}  // namespace

// A xorshift generator. A state of zero would stay zero, so the seed must not be zero. The 32-bit
// state is scaled to the range -1 to 1, with 2147483648 giving 0.
float Synth::Noise::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
}

// Note 69 is 440 Hz and twelve notes double the frequency, so 57 gives 220 Hz. Fractions of a note
// work too.
double Synth::MidiToFrequency(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

float Synth::Sine(double cycles) { return TableSine(cycles); }

// Rises from -1 to 1 over a cycle and drops at the wrap, where the correction is subtracted. The
// phase must already lie between 0 and 1.
float Synth::Saw(double phase, double step) {
    return static_cast<float>(2.0 * phase - 1.0 - PolyBlep(phase, step));
}

// With a duty of 0.25 the levels are 1.5 for a quarter of the cycle and -0.5 for the rest, which
// averages to zero.
float Synth::Pulse(double phase, double step, double duty) {
    // Centred on zero: a narrow pulse otherwise carries a large constant offset.
    double v = (phase < duty ? 1.0 : -1.0) - (2.0 * duty - 1.0);
    // The rising edge is at phase 0 and the falling one at the duty point. The second phase is
    // shifted so that the falling edge also sits at 0: with a duty of 0.25, phase 0.25 maps to 0.
    v += PolyBlep(phase, step) - PolyBlep(Frac(phase + 1.0 - duty), step);
    return static_cast<float>(v);
}

std::vector<float> Synth::Tone(Instrument instrument, double frequency, double seconds) {
    switch (instrument) {
        case Instrument::PulseLead:
            return PulseLead(frequency, seconds);
        case Instrument::Organ:
            return Organ(frequency, seconds);
        case Instrument::EPiano:
            return EPiano(frequency, seconds);
        case Instrument::Pluck:
            return Pluck(frequency, seconds);
        case Instrument::SquareBass:
            return SquareBass(frequency, seconds);
        case Instrument::SubBass:
            return SubBass(frequency, seconds);
        case Instrument::SawBass:
            return SawBass(frequency, seconds);
    }
    // An instrument without a case above yields an empty buffer, which Released passes through as
    // empty.
    return {};
}

// Fade-out time in seconds after the key is let go. Whoever makes a tone for Released must add
// this time to the held length, as Note does.
double Synth::Release(Instrument instrument) {
    switch (instrument) {
        case Instrument::PulseLead:
            return 0.06;
        case Instrument::Organ:
            return 0.04;
        case Instrument::EPiano:
            return 0.35;
        case Instrument::Pluck:
            return 0.08;
        case Instrument::SquareBass:
            return 0.03;
        case Instrument::SubBass:
            return 0.12;
        case Instrument::SawBass:
            return 0.04;
    }
    return 0.05;
}

std::vector<float> Synth::Released(const std::vector<float>& tone, double held, double release) {
    // Both ends are limited to the tone's length, so a tone that is too short gives a shorter
    // result, with part or all of the fade missing.
    std::size_t start = std::min(tone.size(), Samples(held));
    std::size_t end = std::min(tone.size(), Samples(held + release));
    std::vector<float> out(tone.begin(), tone.begin() + static_cast<std::ptrdiff_t>(end));
    const std::size_t fade = end - start;
    // A straight fade: over four samples the factors are 1, 0.75, 0.5 and 0.25. When the fade is
    // empty the loop does not run, so it never divides by zero.
    for (std::size_t i = start; i < end; ++i) out[i] *= float(end - i) / float(fade);
    return out;
}

std::vector<float> Synth::Note(Instrument instrument, double frequency, double seconds) {
    double release = Release(instrument);
    // The tone is made longer than the hold by the release, so that there is sound left to fade.
    return Released(Tone(instrument, frequency, seconds + release), seconds, release);
}

std::vector<float> Synth::Hit(Drum drum) {
    // The drum's own value is part of the seed, so different drums do not share one noise
    // sequence.
    Noise noise(0x5eed0000u + static_cast<std::uint32_t>(drum));
    std::vector<float> out;
    switch (drum) {
        case Drum::Kick: {
            out.resize(Samples(0.35));
            double phase = 0.0;
            for (std::size_t i = 0; i < out.size(); ++i) {
                double t = double(i) / kRate;
                // The pitch drops from 155 Hz towards 45 Hz within a few hundredths of a second,
                // which gives the thump.
                double f = 45.0 + 110.0 * std::exp(-t / 0.03);
                // Phase is summed step by step because the frequency changes; multiplying the
                // current frequency by the time would bend the pitch wrongly.
                phase += f / kRate;
                // Noise that fades with a time constant of 2 ms marks the beater's strike.
                double click = 0.3 * std::exp(-t / 0.002) * noise.Next();
                out[i] = static_cast<float>(0.9 * Sine(phase) * std::exp(-t / 0.12) + click);
            }
            break;
        }
        case Drum::Snare: {
            out.resize(Samples(0.22));
            float lp = 0.0f, prev = 0.0f;
            for (std::size_t i = 0; i < out.size(); ++i) {
                double t = double(i) / kRate;
                float n = noise.Next();
                // The rattle mixes a darker, smoothed copy of the noise with a brighter one, over
                // a short 185 Hz body.
                lp += 0.35f * (n - lp);
                float hp = n - prev * 0.5f;
                prev = n;
                double body = 0.4 * Sine(185.0 * t) * std::exp(-t / 0.04);
                double rattle = (0.5 * hp + 0.3 * lp) * std::exp(-t / 0.06);
                out[i] = static_cast<float>(0.7 * (body + rattle));
            }
            break;
        }
        case Drum::ClosedHat:
        case Drum::OpenHat: {
            double decay = drum == Drum::OpenHat ? 0.12 : 0.025;
            // Five time constants, 0.6 s open and 0.125 s closed, by which point the level is
            // under 1 percent and the cut is not heard.
            out.resize(Samples(decay * 5.0));
            float prev = 0.0f;
            for (std::size_t i = 0; i < out.size(); ++i) {
                double t = double(i) / kRate;
                float n = noise.Next();
                float hp = n - prev;  // keep only the hiss
                prev = n;
                out[i] = static_cast<float>(0.22 * hp * std::exp(-t / decay));
            }
            break;
        }
        case Drum::Clap: {
            out.resize(Samples(0.25));
            float lp = 0.0f;
            for (std::size_t i = 0; i < out.size(); ++i) {
                double t = double(i) / kRate;
                float n = noise.Next();
                // Tracks the low part of the noise, which is subtracted below to leave a thin,
                // bright slap.
                lp += 0.5f * (n - lp);
                // Three quick slaps then the room.
                double slap = std::fmod(t, 0.011) < 0.004 && t < 0.033 ? 1.0 : 0.0;
                // The slaps sound at 0 to 4, 11 to 15 and 22 to 26 ms. The tail then starts at
                // full level at 33 ms and fades with a time constant of 60 ms.
                double env = t < 0.033 ? slap : std::exp(-(t - 0.033) / 0.06);
                out[i] = static_cast<float>(0.5 * (n - lp) * env);
            }
            break;
        }
        case Drum::Rim: {
            out.resize(Samples(0.08));
            for (std::size_t i = 0; i < out.size(); ++i) {
                double t = double(i) / kRate;
                // Two sines that are not an exact octave apart give a woody knock instead of a
                // clear note.
                double s = Sine(820.0 * t) * 0.6 + Sine(1650.0 * t) * 0.3;
                out[i] = static_cast<float>(0.45 * (s + 0.3 * noise.Next()) * std::exp(-t / 0.012));
            }
            break;
        }
    }
    return out;
}
