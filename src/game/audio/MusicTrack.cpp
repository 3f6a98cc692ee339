// Renders a written track: each distinct note is synthesised once and mixed in wherever it plays.
#include "game/audio/MusicTrack.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

namespace {

// Turns a written score into one interleaved stereo buffer that loops. The helpers parse chords,
// notes and colon-separated steps, and Renderer works through the result. Melody notes are mixed
// straight into the track, while bass, chords and drums are first built as bar blocks and then
// copied in. Lengths of all notes are gathered before the first one is synthesised, because a
// pitch's tone is made once, at its longest, and cut down for shorter notes. Sounds that run past
// the end wrap to the start, and the finished mix is scaled to a fixed peak.
struct Chord {
    int root;  // pitch class 0..11, C = 0
    bool minor;
};

// The letter indexes the table directly, so callers check IsNoteLetter first; anything outside a
// to g would read beyond it.
int PitchClass(char letter) {
    static const int pcs[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    return pcs[std::tolower(static_cast<unsigned char>(letter)) - 'a'];
}

// The cast through unsigned char matters because tolower is undefined for negative char values.
bool IsNoteLetter(char c) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'g';
}

// "C", "Am", "Bb", "F#m".
Chord ParseChord(const std::string& text) {
    // Text that does not start with a note letter falls back to C major, so a bad chord still
    // takes up its bar.
    Chord c{0, false};
    if (text.empty() || !IsNoteLetter(text[0])) return c;
    c.root = PitchClass(text[0]);
    std::size_t i = 1;
    if (i < text.size() && (text[i] == '#' || text[i] == 'b')) {
        // A flat adds 11 instead of subtracting 1, which keeps the remainder from going negative:
        // "Cb" is (0 + 11) % 12 = 11, and "Bb" is (11 + 11) % 12 = 10.
        c.root = (c.root + (text[i] == '#' ? 1 : 11)) % 12;
        ++i;
    }
    // Just the character after the root and accidental is looked at, so "Am7" is read as plain A
    // minor.
    c.minor = i < text.size() && text[i] == 'm';
    return c;
}

// "e5", "g#4", "bb3" -> MIDI number, or -1 for a rest or a token that is not a note.
int ParseNote(const std::string& text) {
    if (text.size() < 2 || !IsNoteLetter(text[0])) return -1;
    int pc = PitchClass(text[0]);
    std::size_t i = 1;
    // An accidental needs a character after it, so the index stays inside the text for the digit
    // test below. In "bb3" the first b is the note and the second the flat.
    if ((text[i] == '#' || text[i] == 'b') && i + 1 < text.size()) {
        // Unlike a chord root, the pitch is not wrapped to 0..11: "cb4" must become 60 - 1 = 59,
        // the B of the octave below.
        pc += text[i] == '#' ? 1 : -1;
        ++i;
    }
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
    int octave = text[i] - '0';
    // Octave 4 starts at 60, so "a4" is 12 * 5 + 9 = 69 and "e5" is 12 * 6 + 4 = 76. The octave is
    // a single digit.
    return 12 * (octave + 1) + pc;
}

// A bar mark is dropped only when it stands alone between spaces. Returned words are never empty,
// so Fields gives at least one field for each of them.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        if (w != "|") out.push_back(w);
    return out;
}

// "a:b:c" -> {"a", "b", "c"}.
std::vector<std::string> Fields(const std::string& word) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(word);
    while (std::getline(in, part, ':')) out.push_back(part);
    return out;
}

// stoi throws when there is no leading number or it does not fit an int; both cases give the
// fallback. Trailing characters are ignored, so "4x" is 4.
int ToInt(const std::string& s, int fallback) {
    try {
        return std::stoi(s);
    } catch (...) {
        return fallback;
    }
}

// Semitones from the chord's root. The third is the one degree that depends on the chord's mode; R
// and unknown letters share the default of 0.
int DegreeOffset(char degree, const Chord& chord) {
    switch (degree) {
        case 'T':
            return chord.minor ? 3 : 4;
        case 'F':
            return 7;
        case 'S':
            return 9;
        case 'O':
            return 12;
        case 'L':
            return -5;
        default:
            return 0;
    }
}

// A sound dropped onto a bus at a frame, with a stereo gain.
struct Stamp {
    std::size_t frame;
    float left, right;
};

// Constant-power panning, with pan from -1 (left) to 1 (right). At 0 the angle is a quarter of pi,
// where sine and cosine are both 0.7071, and the factor 1.4142 brings each side back to the plain
// gain. Negative times are clamped because the frame is unsigned.
Stamp MakeStamp(double seconds, float gain, float pan) {
    double angle = (pan + 1.0) * 0.25 * 3.141592653589793;
    return Stamp{static_cast<std::size_t>(std::llround(std::max(0.0, seconds) * Synth::kRate)),
                 gain * static_cast<float>(std::cos(angle)) * 1.4142f,
                 gain * static_cast<float>(std::sin(angle)) * 1.4142f};
}

// Unrolled by hand so the compiler packs it into vector instructions at -O2.
void AddMono(float* __restrict out, const float* __restrict in, std::size_t n, float left,
             float right) {
    // Here n counts mono samples, so the output must hold 2 * n floats. The buffers must not
    // overlap, as __restrict promises. The second loop takes the up to three samples left over.
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        float* o = out + 2 * i;
        const float* s = in + i;
        o[0] += s[0] * left;
        o[1] += s[0] * right;
        o[2] += s[1] * left;
        o[3] += s[1] * right;
        o[4] += s[2] * left;
        o[5] += s[2] * right;
        o[6] += s[3] * left;
        o[7] += s[3] * right;
    }
    for (; i < n; ++i) {
        out[2 * i] += in[i] * left;
        out[2 * i + 1] += in[i] * right;
    }
}

// Here n counts floats, not frames, so a caller passes twice its frame count.
void AddStereo(float* __restrict out, const float* __restrict in, std::size_t n) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        out[i] += in[i];
        out[i + 1] += in[i + 1];
        out[i + 2] += in[i + 2];
        out[i + 3] += in[i + 3];
    }
    for (; i < n; ++i) out[i] += in[i];
}

// Largest absolute sample, over both channels, that Normalise leaves in a track that is not
// silent.
constexpr float kPeak = 0.55f;

struct NoteEvent {
    Synth::Instrument instrument;
    int midi;
    int length;   // sixteenths held
    double time;  // seconds, from the track's start or the bar's start
    float gain, pan;
};

// Good for one Run, which moves the mix out at the end. The score is held by reference and has to
// outlive the renderer.
class Renderer {
  public:
    explicit Renderer(const MusicTrack::Score& score) : score_(score) {
        for (const std::string& w : Words(score.chords)) chords_.push_back(ParseChord(w));
        // At least one bar must exist: bar blocks are looked up by chord, and the track's length
        // comes from the number of chords.
        if (chords_.empty()) chords_.push_back(Chord{0, false});
        // A beat is four sixteenths: at 120 bpm a sixteenth lasts 60 / 120 / 4 = 0.125 s, so a bar
        // is 2 s. The tempo is a divisor and must be above zero.
        sixteenth_ = 60.0 / score.bpm / 4.0;
        frames_ = static_cast<std::size_t>(
            std::llround(double(chords_.size()) * 16.0 * sixteenth_ * Synth::kRate));
    }

    std::size_t Frames() const { return frames_; }

    std::vector<float> Run() {
        // Placement takes positions modulo frames_, so a track of no length has to leave before
        // any of it.
        if (frames_ == 0) return {};
        std::vector<NoteEvent> melody = MelodyEvents();
        // Bass and chord notes depend on nothing but the chord, so a chord that returns in several
        // bars is worked out once.
        std::map<std::pair<int, bool>, std::vector<NoteEvent>> barNotes;
        for (const Chord& c : chords_) {
            auto key = std::make_pair(c.root, c.minor);
            if (!barNotes.count(key)) barNotes[key] = BarEvents(c);
        }
        // Each pitch of an instrument is synthesised once, as long as its longest note.
        for (const NoteEvent& e : melody) Need(e);
        for (const auto& [key, events] : barNotes)
            for (const NoteEvent& e : events) Need(e);

        // Two floats a frame, left then right. The buffer must have its full size before anything
        // is placed, since PlaceWrapped never grows it.
        mix_.assign(frames_ * 2, 0.0f);
        for (const NoteEvent& e : melody)
            PlaceWrapped(NoteBuffer(e), MakeStamp(e.time, e.gain, e.pan));
        Accompaniment(barNotes);
        Normalise();
        // The explicit move is needed because mix_ is a member; returning it plainly would copy
        // the whole track.
        return std::move(mix_);
    }

  private:
    using ToneKey = std::pair<int, int>;  // instrument, MIDI note

    // Offset of a step from the start of its bar (every bar has the same grid).
    double StepTime(int step) const {
        // Steps 2, 6, 10 and 14 are the off-beat eighths that swing delays. At 120 bpm with a
        // swing of 0.5, step 2 moves from 0.25 s to 0.3125 s.
        double t = step * sixteenth_;
        if (step % 4 == 2) t += score_.swing * sixteenth_;
        return t;
    }

    // Notes are let go slightly early so that repeated ones stay distinct: four sixteenths at 120
    // bpm hold for 0.5 * 0.92 = 0.46 s.
    double Held(int length) const { return std::max(1, length) * sixteenth_ * 0.92; }

    void Need(const NoteEvent& e) {
        // A new entry starts at zero. The release is counted in, so that even the longest note has
        // tone left to fade when Released cuts it.
        double& longest = longest_[ToneKey(static_cast<int>(e.instrument), e.midi)];
        longest = std::max(longest, Held(e.length) + Synth::Release(e.instrument));
    }

    // Two lengths of a pitch share a tone but get separate cut copies, hence the length in this
    // key. The reference stays valid while more notes are added, because std::map does not move
    // its elements.
    const std::vector<float>& NoteBuffer(const NoteEvent& e) {
        auto key = std::make_tuple(static_cast<int>(e.instrument), e.midi, e.length);
        auto it = notes_.find(key);
        if (it != notes_.end()) return it->second;
        ToneKey toneKey(static_cast<int>(e.instrument), e.midi);
        auto tone = tones_.find(toneKey);
        if (tone == tones_.end())
            tone = tones_
                       .emplace(toneKey, Synth::Tone(e.instrument, Synth::MidiToFrequency(e.midi),
                                                     longest_[toneKey]))
                       .first;
        return notes_[key] =
                   Synth::Released(tone->second, Held(e.length), Synth::Release(e.instrument));
    }

    const std::vector<float>& DrumBuffer(Synth::Drum drum) {
        auto it = drums_.find(drum);
        if (it != drums_.end()) return it->second;
        return drums_[drum] = Synth::Hit(drum);
    }

    // Adds a mono sound onto the track's loop, wrapping past its end.
    void PlaceWrapped(const std::vector<float>& sound, Stamp at) {
        // With a loop of 100 frames and a sound of 30 starting at 90, the first pass writes 10
        // frames at the end and the second writes 20 from frame 0. A sound longer than the loop
        // goes round again.
        std::size_t start = at.frame % frames_;
        for (std::size_t done = 0; done < sound.size();) {
            std::size_t pos = (start + done) % frames_;
            std::size_t n = std::min(sound.size() - done, frames_ - pos);
            AddMono(mix_.data() + pos * 2, sound.data() + done, n, at.left, at.right);
            done += n;
        }
    }

    // Adds a mono sound onto a block that grows to hold it.
    static void PlaceGrowing(std::vector<float>& block, const std::vector<float>& sound, Stamp at) {
        // Nothing wraps here: a tail may run beyond the bar, and Accompaniment lets it overlap the
        // next one.
        std::size_t need = (at.frame + sound.size()) * 2;
        if (block.size() < need) block.resize(need, 0.0f);
        AddMono(block.data() + at.frame * 2, sound.data(), sound.size(), at.left, at.right);
    }

    std::vector<NoteEvent> MelodyEvents() const {
        std::vector<NoteEvent> out;
        // Counts sixteenths from the track's start. Bar marks have no effect on it; only the
        // written lengths move it on.
        int step = 0;
        for (const std::string& w : Words(score_.melody)) {
            auto f = Fields(w);
            int length = f.size() > 1 ? std::max(1, ToInt(f[1], 1)) : 1;
            int midi = ParseNote(f[0]);
            if (midi >= 0) {
                midi += 12 * score_.leadOctaveShift;
                // The whole bars come first, then the swung place within the bar: step 34 at 120
                // bpm is 32 * 0.125 + 0.25 = 4.25 s without swing.
                double t = (step / 16) * 16 * sixteenth_ + StepTime(step % 16);
                float gain = 0.9f * score_.leadGain;
                out.push_back(NoteEvent{score_.lead, midi, length, t, gain, 0.1f});
                // Echo: repeats a dotted eighth apart, bouncing between the sides, each
                // quieter by the loss. Placed as copies, it costs no pass over the track.
                float echo = 0.3f * gain;
                // The first repeat is on the left at 0.3 of the note's gain, the second on the
                // right, multiplied by leadEcho: with a gain of 0.9 and an echo of 0.5 they are
                // 0.27 and 0.135. Repeats past the end wrap like other notes.
                for (int k = 1; k <= 2 && score_.leadEcho > 0.0f; ++k, echo *= score_.leadEcho)
                    out.push_back(NoteEvent{score_.lead, midi, length, t + 3.0 * k * sixteenth_,
                                            echo, k % 2 ? -0.7f : 0.7f});
            }
            // Rests and unreadable tokens advance the count too, so the notes after them keep
            // their places.
            step += length;
        }
        return out;
    }

    // Bass and chord notes of a bar, timed from the bar's start.
    std::vector<NoteEvent> BarEvents(const Chord& chord) const {
        std::vector<NoteEvent> out;
        for (const std::string& w : Words(score_.bass)) {
            auto f = Fields(w);
            // The degree's first character is read below, so an entry with a missing or empty
            // degree is skipped.
            if (f.size() < 3 || f[1].empty()) continue;
            int step = ToInt(f[0], 0);
            int length = std::max(1, ToInt(f[2], 1));
            // 36 is the C two octaves below middle C. For A minor, T gives 36 + 9 + 3 = 48 and L
            // gives 36 + 9 - 5 = 40.
            int midi = 36 + chord.root + DegreeOffset(f[1][0], chord);
            out.push_back(
                NoteEvent{score_.bassInstrument, midi, length, StepTime(step), 0.8f, 0.0f});
        }
        int root = 60 + chord.root;
        // Keeps chord roots between 55 and 66, so neighbouring chords stay in one register: F#
        // stays at 66, while G drops from 67 to 55.
        if (root > 66) root -= 12;
        const int voices[] = {root, root + (chord.minor ? 3 : 4), root + 7};
        for (const std::string& w : Words(score_.chordHits)) {
            auto f = Fields(w);
            if (f.size() < 2) continue;
            int step = ToInt(f[0], 0);
            int length = std::max(1, ToInt(f[1], 1));
            // Root, third and fifth are spread from left through centre to right, at -0.35, 0 and
            // 0.35.
            float pan = -0.35f;
            for (int midi : voices) {
                out.push_back(NoteEvent{score_.chordInstrument, midi, length, StepTime(step),
                                        0.35f * score_.chordGain, pan});
                pan += 0.35f;
            }
        }
        return out;
    }

    // Bass, chords and drums of one bar depend only on its chord and its place in the drum
    // pattern, so each distinct bar is made once and copied wherever it recurs.
    void Accompaniment(const std::map<std::pair<int, bool>, std::vector<NoteEvent>>& barNotes) {
        // The longest lane, in whole bars, sets the drum cycle; lanes with fewer bars repeat
        // inside it.
        std::size_t drumBars = 1;
        for (const std::string* lane : {&score_.kick, &score_.snare, &score_.closedHat,
                                        &score_.openHat, &score_.clap, &score_.rim})
            drumBars = std::max(drumBars, lane->size() / 16);
        std::map<std::tuple<int, bool, std::size_t>, std::vector<float>> blocks;
        const double barSeconds = 16.0 * sixteenth_;
        for (std::size_t bar = 0; bar < chords_.size(); ++bar) {
            const Chord& chord = chords_[bar];
            auto key = std::make_tuple(chord.root, chord.minor, bar % drumBars);
            auto it = blocks.find(key);
            if (it == blocks.end()) {
                std::vector<float> block;
                // Room for the bar and the usual tails, so the block rarely has to move.
                block.reserve(static_cast<std::size_t>((barSeconds + 2.0) * Synth::kRate) * 2);
                // Run has already filled barNotes for every chord, so at() finds its entry.
                for (const NoteEvent& e : barNotes.at({chord.root, chord.minor}))
                    PlaceGrowing(block, NoteBuffer(e), MakeStamp(e.time, e.gain, e.pan));
                Drums(block, bar % drumBars);
                it = blocks.emplace(key, std::move(block)).first;
            }
            const std::vector<float>& block = it->second;
            // Worked out from the bar's number instead of by adding up rounded bar lengths, so
            // rounding errors do not accumulate.
            std::size_t start =
                static_cast<std::size_t>(std::llround(bar * barSeconds * Synth::kRate)) % frames_;
            std::size_t blockFrames = block.size() / 2;
            // The block includes tails longer than the bar: they add onto the following bar, and
            // those of the last bar land on the first.
            for (std::size_t done = 0; done < blockFrames;) {
                std::size_t pos = (start + done) % frames_;
                std::size_t n = std::min(blockFrames - done, frames_ - pos);
                AddStereo(mix_.data() + pos * 2, block.data() + done * 2, n * 2);
                done += n;
            }
        }
    }

    void Drums(std::vector<float>& block, std::size_t drumBar) {
        Lane(block, drumBar, score_.kick, Synth::Drum::Kick, 0.9f, 0.0f);
        Lane(block, drumBar, score_.snare, Synth::Drum::Snare, 0.6f, 0.05f);
        Lane(block, drumBar, score_.closedHat, Synth::Drum::ClosedHat, 0.7f, 0.3f);
        Lane(block, drumBar, score_.openHat, Synth::Drum::OpenHat, 0.5f, 0.3f);
        Lane(block, drumBar, score_.clap, Synth::Drum::Clap, 0.6f, -0.1f);
        Lane(block, drumBar, score_.rim, Synth::Drum::Rim, 0.5f, -0.3f);
    }

    void Lane(std::vector<float>& block, std::size_t drumBar, const std::string& pattern,
              Synth::Drum drum, float gain, float pan) {
        // An empty or too short lane stays silent. The test also keeps the modulo below from
        // dividing by zero.
        if (pattern.size() < 16) return;
        // Picks the lane's own bar: with 32 characters and drum bar 3, 3 % 2 = 1, so the row
        // starts at character 16.
        const char* row = pattern.data() + (drumBar % (pattern.size() / 16)) * 16;
        for (int s = 0; s < 16; ++s)
            if (row[s] == 'x')
                PlaceGrowing(block, DrumBuffer(drum), MakeStamp(StepTime(s), gain, pan));
    }

    void Normalise() {
        float peak = 0.0f;
        for (float v : mix_) peak = std::max(peak, std::fabs(v));
        // A silent track has no peak to divide by and is left as it is.
        if (peak <= 0.0f) return;
        // Head-room for the effects mixed over the music at full volume.
        float scale = kPeak / peak;
        // One factor for both channels keeps the stereo balance. A peak of 1.1 is halved, and one
        // of 0.275 is doubled.
        for (float& v : mix_) v *= scale;
    }

    const MusicTrack::Score& score_;
    std::vector<Chord> chords_;
    double sixteenth_ = 0.125;
    std::size_t frames_ = 0;
    std::vector<float> mix_;
    // Seconds needed for each pitch, complete before the first NoteBuffer call; a longer note
    // added afterwards would find its tone too short.
    std::map<ToneKey, double> longest_;
    std::map<ToneKey, std::vector<float>> tones_;
    std::map<std::tuple<int, int, int>, std::vector<float>> notes_;
    std::map<Synth::Drum, std::vector<float>> drums_;
};

}  // namespace

engine::AudioClipPtr MusicTrack::Render(const Score& score) {
    return std::make_shared<engine::AudioClip>(score.name, RenderSamples(score));
}

std::vector<float> MusicTrack::RenderSamples(const Score& score) { return Renderer(score).Run(); }

// Runs just the constructor, which parses the chords and works out the length without synthesising
// a note.
std::size_t MusicTrack::Frames(const Score& score) { return Renderer(score).Frames(); }
