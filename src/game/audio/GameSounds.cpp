// The game's sound effects and the three music tracks, all made by code.
#include "game/audio/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "game/audio/MusicTrack.h"
#include "game/audio/Synth.h"

namespace {

constexpr int kRate = Synth::kRate;

std::vector<float> Stereo(const std::vector<float>& mono) {
    std::vector<float> out(mono.size() * 2);
    for (std::size_t i = 0; i < mono.size(); ++i) out[2 * i] = out[2 * i + 1] = mono[i];
    return out;
}

// Scales a mono sound to a peak level, so each effect sits where it should over the music.
std::vector<float> Scaled(std::vector<float> mono, float peak) {
    float top = 0.0f;
    for (float v : mono) top = std::max(top, std::fabs(v));
    if (top > 0.0f)
        for (float& v : mono) v *= peak / top;
    return Stereo(mono);
}

std::size_t Frames(double seconds) { return static_cast<std::size_t>(seconds * kRate); }

constexpr double kClickSeconds = 0.045, kDoorSeconds = 1.1, kThudSeconds = 0.5;

// An effect is made when it is first played: a run that nobody hears (no sound device, or a
// headless run that records nothing) never holds its samples. `make` gives `frames` samples.
template <class Make>
engine::AudioClipPtr Clip(const char* name, std::size_t frames, float peak, Make make) {
    return std::make_shared<engine::AudioClip>(name, frames,
                                               [make, peak] { return Scaled(make(), peak); });
}

// A short, dry tick with a little body, loud enough over the music.
std::vector<float> MakeClick() {
    std::vector<float> out(Frames(kClickSeconds));
    Synth::Noise noise(7);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        double tick = 0.5 * Synth::Sine(2300.0 * t) * std::exp(-t / 0.005);
        double body = 0.35 * Synth::Sine(950.0 * t) * std::exp(-t / 0.012);
        double snap = t < 0.002 ? 0.4 * noise.Next() : 0.0;
        out[i] = static_cast<float>(tick + body + snap);
    }
    return out;
}

// Pneumatic door: a hiss of air rising and falling, then the leaves closing with a thump.
std::vector<float> MakeDoor() {
    std::vector<float> out(Frames(kDoorSeconds));
    Synth::Noise noise(11);
    float lp = 0.0f, lp2 = 0.0f;
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        float n = noise.Next();
        lp += 0.3f * (n - lp);
        lp2 += 0.05f * (n - lp2);
        double hissEnv = t < 0.04 ? t / 0.04 : std::exp(-(t - 0.04) / 0.28);
        double hiss = 0.55 * (n - lp2) * hissEnv;
        double thump = 0.0;
        if (t >= 0.62) {
            double u = t - 0.62;
            phase += (55.0 + 90.0 * std::exp(-u / 0.02)) / kRate;
            thump =
                0.8 * Synth::Sine(phase) * std::exp(-u / 0.07) + 0.35 * lp * std::exp(-u / 0.015);
        }
        out[i] = static_cast<float>(hiss + thump);
    }
    return out;
}

// Half a second of beep and half a second of pause; the beep holds a whole number of cycles
// and both ends are silent, so the clip loops cleanly.
std::vector<float> MakeReverseBeep() {
    std::vector<float> out(kRate, 0.0f);
    const double f = 1000.0;
    const std::size_t beep = kRate / 2;
    const std::size_t fade = kRate / 200;
    for (std::size_t i = 0; i < beep; ++i) {
        double t = double(i) / kRate;
        double env = 1.0;
        if (i < fade) env = double(i) / fade;
        if (i > beep - fade) env = double(beep - i) / fade;
        double s = Synth::Sine(f * t) + 0.3 * Synth::Sine(3.0 * f * t);
        out[i] = static_cast<float>(0.5 * s * env);
    }
    return out;
}

// A horn: a chord of buzzy tones with a soft start and stop. `gaps` cuts it into toots.
std::vector<float> MakeHorn(std::initializer_list<double> tones, double seconds, double toot,
                            double gap, double bendCents) {
    std::vector<float> out(Frames(seconds));
    std::vector<double> phases(tones.size(), 0.0);
    float lp = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        // Air horns sag in pitch at the start before the reed settles.
        double bend = std::pow(2.0, -bendCents * std::exp(-t / 0.06) / 1200.0);
        double s = 0.0;
        std::size_t k = 0;
        for (double f : tones) {
            double step = f * bend / kRate;
            phases[k] += step;
            phases[k] -= std::floor(phases[k]);
            s += Synth::Saw(phases[k], step) + 0.5 * Synth::Pulse(phases[k], step, 0.5);
            ++k;
        }
        lp += 0.25f * (static_cast<float>(s) - lp);
        double cycle = toot + gap;
        double local = std::fmod(t, cycle);
        double env = local < toot
                         ? std::min(1.0, local / 0.015) * std::min(1.0, (toot - local) / 0.04)
                         : 0.0;
        out[i] = static_cast<float>(0.22 * lp * env);
    }
    return out;
}

// Runs `make` over the loop twice, the noise started afresh by `restart` each time, and keeps
// the second pass: every filter then enters it in the state it leaves it, so the loop has no
// click.
template <class Restart, class Sample>
std::vector<float> Looped(std::size_t length, Restart restart, Sample make) {
    std::vector<float> out(length);
    for (int pass = 0; pass < 2; ++pass) {
        restart();
        for (std::size_t i = 0; i < length; ++i) out[i] = make(i);
    }
    return out;
}

// A diesel at one speed: firing pulses at `hz` with their low harmonics and a rumble of
// filtered noise that throbs with the firing. `hz` is even, so whole cycles of it and of its
// half fit the second.
std::vector<float> MakeEngineLayer(double hz, std::uint32_t seed) {
    Synth::Noise noise(seed);
    float lp = 0.0f, rumble = 0.0f;
    double phase = 0.0, half = 0.0;
    const double step = hz / kRate;
    return Looped(
        kRate, [&] { noise = Synth::Noise(seed); },
        [&](std::size_t) {
            phase += step;
            phase -= std::floor(phase);
            // Half the firing rate: the uneven beat of the cylinders.
            half += step / 2;
            half -= std::floor(half);
            double firing = Synth::Pulse(phase, step, 0.3) + 0.6 * Synth::Saw(half, step / 2);
            double tone = 0.5 * Synth::Sine(phase) + 0.3 * Synth::Sine(2 * phase) + 0.35 * firing;
            rumble += 0.02f * (noise.Next() - rumble);
            double throb = 0.5 + 0.5 * Synth::Sine(phase);
            double s = tone + 6.0 * rumble * throb;
            lp += 0.18f * (static_cast<float>(s) - lp);
            return lp;
        });
}

// Rubber scrubbing the road: a band of noise with a wavering squeal over it.
std::vector<float> MakeTyreSlide() {
    Synth::Noise noise(23);
    float lo = 0.0f, hi = 0.0f;
    double phase = 0.0;
    return Looped(
        kRate, [&] { noise = Synth::Noise(23); },
        [&](std::size_t i) {
            double t = double(i) / kRate;
            float n = noise.Next();
            lo += 0.25f * (n - lo);
            hi += 0.02f * (lo - hi);
            // Four wavers a second, so the loop's end meets its start.
            double f = 820.0 + 60.0 * Synth::Sine(4.0 * t);
            phase += f / kRate;
            phase -= std::floor(phase);
            return static_cast<float>(0.6 * (lo - hi) +
                                      0.35 * Synth::Sine(phase) * (0.7 + 0.3 * n));
        });
}

// A collision: a deep knock falling in pitch with a crunch of noise at its start.
std::vector<float> MakeThud() {
    std::vector<float> out(Frames(kThudSeconds));
    Synth::Noise noise(31);
    float lp = 0.0f;
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        phase += (45.0 + 70.0 * std::exp(-t / 0.03)) / kRate;
        lp += 0.15f * (noise.Next() - lp);
        double knock = Synth::Sine(phase) * std::exp(-t / 0.12);
        double crunch = 1.5 * lp * std::exp(-t / 0.025);
        out[i] = static_cast<float>(knock + crunch);
    }
    return out;
}

// The playlist: three tunes in different keys, tempi and instruments.
MusicTrack::Score MorningRoute() {
    MusicTrack::Score s;
    s.name = "MorningRoute";
    s.bpm = 120.0;
    s.chords = "C G Am F  C G Am F  C G Am F  C G Am F";
    s.melody =
        "e5:4 g5:2 e5:2 d5:4 c5:4 | d5:4 b4:2 d5:2 g5:6 r:2 | c5:2 e5:2 a5:4 g5:2 e5:2 c5:4 |"
        "a4:4 c5:4 d5:2 c5:2 a4:4 |"
        "e5:4 g5:2 e5:2 d5:4 c5:4 | d5:4 b4:2 d5:2 g5:6 r:2 | c5:2 e5:2 a5:4 g5:2 e5:2 c5:4 |"
        "f5:4 e5:4 d5:4 c5:4 |"
        "g5:2 g5:2 a5:2 g5:2 e5:4 c5:4 | b5:2 a5:2 g5:2 d5:2 g5:8 | a5:2 g5:2 e5:2 c5:2 e5:4 a5:4 |"
        "f5:4 e5:2 d5:2 c5:4 d5:4 |"
        "e5:4 g5:2 e5:2 d5:4 c5:4 | d5:4 b4:2 d5:2 g5:6 r:2 | c5:2 e5:2 a5:4 g5:2 e5:2 c5:4 |"
        "a4:4 c5:4 f5:4 e5:4";
    s.lead = Synth::Instrument::PulseLead;
    s.leadEcho = 0.25f;
    s.bass = "0:R:2 2:R:2 4:F:2 6:R:2 8:O:2 10:R:2 12:F:2 14:T:2";
    s.bassInstrument = Synth::Instrument::SquareBass;
    s.chordHits = "2:1 6:1 10:1 14:1";
    s.chordInstrument = Synth::Instrument::Organ;
    s.kick = "x.......x.x.....";
    s.snare = "....x.......x...";
    s.closedHat = "x.x.x.x.x.x.x.x.";
    return s;
}

MusicTrack::Score RainyDepot() {
    MusicTrack::Score s;
    s.name = "RainyDepot";
    s.bpm = 84.0;
    s.swing = 0.35;
    s.chords = "Am F C G  Am F E E  Dm Am E Am";
    s.melody =
        "a4:6 c5:2 e5:8 | f5:4 e5:4 c5:8 | e5:6 d5:2 c5:4 g4:4 | g4:4 b4:4 d5:8 |"
        "a4:6 c5:2 e5:6 a5:2 | a5:4 g5:4 f5:4 e5:4 | g#4:4 b4:4 e5:8 | d5:4 c5:4 b4:8 |"
        "d5:6 f5:2 a5:8 | c6:4 b5:4 a5:8 | g#5:4 e5:4 b4:4 d5:4 | c5:4 b4:2 g#4:2 a4:8";
    s.lead = Synth::Instrument::EPiano;
    s.leadGain = 1.1f;
    s.leadEcho = 0.35f;
    s.bass = "0:R:6 6:R:2 10:F:6";
    s.bassInstrument = Synth::Instrument::SubBass;
    s.chordHits = "0:7 8:7";
    s.chordInstrument = Synth::Instrument::EPiano;
    s.chordGain = 0.7f;
    s.kick = "x.....x...x.....";
    s.rim = "........x.......";
    s.closedHat = "x.x.x.x.x.x.x.xx";
    return s;
}

MusicTrack::Score HighwayShuffle() {
    MusicTrack::Score s;
    s.name = "HighwayShuffle";
    s.bpm = 150.0;
    s.swing = 0.5;
    s.chords = "F Bb F C  F Bb C F  Dm Bb F C  Dm Bb C F";
    s.melody =
        "f5:2 a5:2 c6:2 a5:2 f5:2 a5:2 c6:4 | d6:2 c6:2 bb5:2 a5:2 bb5:4 f5:4 |"
        "a5:2 g5:2 f5:2 g5:2 a5:4 c6:4 | bb5:2 a5:2 g5:2 e5:2 g5:8 |"
        "f5:2 a5:2 c6:2 a5:2 f5:2 a5:2 c6:4 | d6:4 f6:4 d6:2 c6:2 bb5:4 |"
        "c6:2 bb5:2 a5:2 g5:2 e5:4 g5:4 | f5:8 r:8 |"
        "d5:2 f5:2 a5:2 f5:2 d5:2 f5:2 a5:4 | bb5:2 a5:2 f5:2 d5:2 f5:8 |"
        "c5:2 f5:2 a5:2 c6:2 a5:4 f5:4 | e5:2 g5:2 c6:2 g5:2 e5:4 c5:4 |"
        "d5:2 f5:2 a5:2 d6:2 c6:4 a5:4 | bb5:4 d6:4 c6:2 bb5:2 a5:4 |"
        "g5:2 a5:2 bb5:2 c6:2 e5:4 g5:4 | f5:4 c5:4 f5:8";
    s.lead = Synth::Instrument::Pluck;
    s.leadOctaveShift = -1;
    s.leadGain = 1.2f;
    s.bass = "0:R:4 4:T:4 8:F:4 12:S:4";
    s.bassInstrument = Synth::Instrument::SawBass;
    s.chordHits = "4:2 12:2";
    s.chordInstrument = Synth::Instrument::Organ;
    s.chordGain = 0.6f;
    s.kick = "x...x...x...x...";
    s.clap = "....x.......x...";
    s.openHat = "..x...x...x...x.";
    return s;
}

// A track is made when it is first heard: the playlist's three tracks together are tens of
// megabytes, a run plays one of them at a time, and a headless run that records nothing never
// needs their sound, only their lengths.
engine::AudioClipPtr Deferred(MusicTrack::Score (*score)()) {
    MusicTrack::Score made = score();
    std::string name = made.name;
    return std::make_shared<engine::AudioClip>(std::move(name), MusicTrack::Frames(made), [score] {
        return MusicTrack::RenderSamples(score());
    });
}

}  // namespace

GameSounds::GameSounds(Part part) {
    if (part == Part::All) {
        const GameSounds& menu = Menu();
        ButtonClick = menu.ButtonClick;
        Door = menu.Door;
        ReverseBeep = menu.ReverseBeep;
        Music = menu.Music;
    } else {
        MakeMenu();
    }
    if (part != Part::Menu) MakeDriving();
}

void GameSounds::MakeMenu() {
    ButtonClick = Clip("ButtonClick", Frames(kClickSeconds), 0.6f, MakeClick);
    Door = Clip("BusDoor", Frames(kDoorSeconds), 0.7f, MakeDoor);
    ReverseBeep = Clip("ReverseBeep", kRate, 0.45f, MakeReverseBeep);
    Music.push_back(Deferred(&MorningRoute));
    Music.push_back(Deferred(&RainyDepot));
    Music.push_back(Deferred(&HighwayShuffle));
}

void GameSounds::MakeDriving() {
    Horns.push_back(Clip("HornCity", Frames(0.7), 0.6f, [] {
        return MakeHorn({370.0, 466.2}, 0.7, 0.7, 0.0, 0.0);
    }));
    Horns.push_back(Clip("HornDouble", Frames(0.46), 0.6f, [] {
        return MakeHorn({415.3, 523.3}, 0.46, 0.18, 0.1, 0.0);
    }));
    Horns.push_back(Clip("HornAir", Frames(1.4), 0.65f, [] {
        return MakeHorn({174.6, 220.0, 261.6}, 1.4, 1.4, 0.0, 60.0);
    }));

    // Idle to the top of a gear over two octaves; whole hertz, so each second loops.
    for (double hz : {32.0, 46.0, 64.0, 90.0, 128.0}) {
        const auto n = EngineLayers.size();
        const auto seed = 41u + static_cast<std::uint32_t>(n);
        EngineLayers.push_back(Clip(("Engine" + std::to_string(n)).c_str(), kRate, 0.5f,
                                    [hz, seed] { return MakeEngineLayer(hz, seed); }));
        EngineLayerHz.push_back(hz);
    }
    TyreSlide = Clip("TyreSlide", kRate, 0.45f, MakeTyreSlide);
    Thud = Clip("Thud", Frames(kThudSeconds), 0.75f, MakeThud);
}

GameSounds GameSounds::Make() { return GameSounds(Part::Fresh); }

const GameSounds& GameSounds::Menu() {
    static const GameSounds sounds(Part::Menu);
    return sounds;
}

const GameSounds& GameSounds::Get() {
    static const GameSounds sounds(Part::All);
    return sounds;
}
