// Mixer: the main thread queues commands and reads a published status; the output side owns the
// voices. The one lock guards only the queue and the status, never the mixing itself.
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

namespace {

enum class CommandKind { Start, Stop, StopAll, Volume, Loop, Seek };

// One change queued by the main thread. Fields beyond kind and id matter just to the kinds that
// read them in Apply().
struct Command {
    CommandKind kind;
    VoiceId id = 0;
    AudioClipPtr clip;
    float volume = 1.0f;
    bool loop = false;
    std::uint64_t frame = 0;

    Command(CommandKind k, VoiceId v) : kind(k), id(v) {}
};

// A playing clip as the output side sees it. Once ended is set, the voice stays in the list until
// Publish() hands its clip over and erases it, so Run() and the lookup in Apply() must skip it.
struct Voice {
    VoiceId id;
    AudioClipPtr clip;
    float volume;
    bool loop;
    std::uint64_t frame;
    bool ended = false;
};

// The main thread's view of a voice. Having an entry in the status map is what counts as playing;
// frame is the position last published, started from or sought.
struct Status {
    std::uint64_t frame;
};

std::uint64_t SecondsToFrame(double seconds) {
    // Written as a negated comparison so that NaN gives frame 0 too, like zero and negative times.
    if (!(seconds > 0.0)) return 0;
    return static_cast<std::uint64_t>(seconds * Mixer::kSampleRate);
}

}  // namespace

struct Mixer::State {
    mutable std::mutex lock;
    // Guarded by lock.
    std::vector<Command> pending;
    std::unordered_map<VoiceId, Status> status;
    // Clips the output side let go of; released on the main thread so no big buffer is freed
    // inside the device callback.
    std::vector<AudioClipPtr> retired;
    // Starts at 1 because Play() returns 0 for no voice.
    VoiceId nextId = 1;

    // Output side only.
    std::vector<Command> applying;
    std::vector<Voice> voices;

    std::atomic<float> master{1.0f};
    std::atomic<float> output{1.0f};
    std::atomic<bool> heard{true};

    void Apply();
    void Run(float* out, std::size_t frames);
    void Publish();

    void Queue(Command c) {
        // Declared outside the locked block so the swapped-out clips are released after the lock
        // is given up. Freeing them under the lock could hold up the output side.
        std::vector<AudioClipPtr> drop;
        {
            std::lock_guard<std::mutex> g(lock);
            pending.push_back(std::move(c));
            drop.swap(retired);
        }
    }
};

Mixer::Mixer() : state_(std::make_unique<State>()) {
    // Room set aside, not a limit: up to 64 voices are added on the output side without the list
    // having to grow.
    state_->voices.reserve(64);
    state_->applying.reserve(64);
}

Mixer::~Mixer() = default;

VoiceId Mixer::Play(AudioClipPtr clip, float volume, bool loop, double startSeconds) {
    if (!clip) return 0;
    // Done before taking the lock, so a clip that has to be made first neither holds up the output
    // side nor gets made during a mix. It is skipped when no output will read the samples.
    if (state_->heard.load(std::memory_order_relaxed)) clip->Prepare();
    // Must stand before the lock guard: locals are destroyed in reverse order, so the lock is
    // released first and the retired clips after it.
    std::vector<AudioClipPtr> drop;
    std::lock_guard<std::mutex> g(state_->lock);
    VoiceId id = state_->nextId++;
    std::uint64_t frame = SecondsToFrame(startSeconds);
    // The entry is made under the same lock as the queued Start, so IsPlaying() is true at once,
    // and a mix cannot publish between the two.
    state_->status[id] = Status{frame};
    Command c(CommandKind::Start, id);
    c.clip = std::move(clip);
    c.volume = volume;
    c.loop = loop;
    c.frame = frame;
    state_->pending.push_back(std::move(c));
    drop.swap(state_->retired);
    return id;
}

void Mixer::Stop(VoiceId id) {
    {
        std::lock_guard<std::mutex> g(state_->lock);
        // An id that has ended or was never given out queues nothing. Erasing here makes
        // IsPlaying() false at once, though the voice sounds until the output side applies the
        // command; Publish() does not bring an erased entry back.
        if (state_->status.erase(id) == 0) return;
    }
    state_->Queue(Command(CommandKind::Stop, id));
}

void Mixer::StopAll() {
    {
        std::lock_guard<std::mutex> g(state_->lock);
        state_->status.clear();
    }
    state_->Queue(Command(CommandKind::StopAll, 0));
}

// No check of the id is needed: Apply() drops a change whose voice is not found. The same goes for
// SetLoop().
void Mixer::SetVolume(VoiceId id, float volume) {
    Command c(CommandKind::Volume, id);
    c.volume = volume;
    state_->Queue(std::move(c));
}

void Mixer::SetLoop(VoiceId id, bool loop) {
    Command c(CommandKind::Loop, id);
    c.loop = loop;
    state_->Queue(std::move(c));
}

void Mixer::Seek(VoiceId id, double seconds) {
    Command c(CommandKind::Seek, id);
    c.frame = SecondsToFrame(seconds);
    {
        std::lock_guard<std::mutex> g(state_->lock);
        auto it = state_->status.find(id);
        if (it == state_->status.end()) return;
        // Lets Position() show the new place before the next mix has applied the command.
        it->second.frame = c.frame;
    }
    state_->Queue(std::move(c));
}

bool Mixer::IsPlaying(VoiceId id) const {
    std::lock_guard<std::mutex> g(state_->lock);
    return state_->status.count(id) != 0;
}

double Mixer::Position(VoiceId id) const {
    std::lock_guard<std::mutex> g(state_->lock);
    auto it = state_->status.find(id);
    if (it == state_->status.end()) return 0.0;
    return static_cast<double>(it->second.frame) / kSampleRate;
}

std::size_t Mixer::PlayingCount() const {
    std::lock_guard<std::mutex> g(state_->lock);
    return state_->status.size();
}

void Mixer::SetMasterVolume(float volume) {
    state_->master.store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
}

float Mixer::MasterVolume() const { return state_->master.load(std::memory_order_relaxed); }

void Mixer::SetOutputVolume(float volume) {
    state_->output.store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
}

float Mixer::OutputVolume() const { return state_->output.load(std::memory_order_relaxed); }

void Mixer::SetHeard(bool heard) { state_->heard.store(heard, std::memory_order_relaxed); }

void Mixer::State::Apply() {
    {
        std::lock_guard<std::mutex> g(lock);
        // Takes the whole queue in one swap, so the lock is held briefly and commands are applied
        // without it. applying has to be empty here, or its old commands would go back into
        // pending and run again; Publish() clears it.
        applying.swap(pending);
    }

    // Commands run in queue order. A Start followed by its Stop in one batch adds the voice and
    // ends it before Run(), so it is never heard, while a Start queued after StopAll survives it.
    for (Command& c : applying) {
        auto find = [&](VoiceId id) -> Voice* {
            for (Voice& v : voices)
                if (v.id == id && !v.ended) return &v;
            return nullptr;
        };
        switch (c.kind) {
            case CommandKind::Start:
                voices.push_back(Voice{c.id, std::move(c.clip), c.volume, c.loop, c.frame});
                break;
            case CommandKind::Stop:
                if (Voice* v = find(c.id)) v->ended = true;
                break;
            case CommandKind::StopAll:
                for (Voice& v : voices) v.ended = true;
                break;
            case CommandKind::Volume:
                if (Voice* v = find(c.id)) v->volume = c.volume;
                break;
            case CommandKind::Loop:
                if (Voice* v = find(c.id)) v->loop = c.loop;
                break;
            case CommandKind::Seek:
                if (Voice* v = find(c.id)) v->frame = c.frame;
                break;
        }
    }
}

// Moves each voice on by `frames`, adding its sound into out when out is given.
void Mixer::State::Run(float* out, std::size_t frames) {
    for (Voice& v : voices) {
        if (v.ended) continue;
        const std::uint64_t length = v.clip->Frames();
        // Without an output the clip's samples are never touched, so a deferred one stays unmade.
        const std::int16_t* pcm = out ? v.clip->Pcm() : nullptr;
        // Combined once per voice, so the inner loop needs one multiplication per sample.
        const float vol16 = v.volume * v.clip->Scale();
        std::size_t done = 0;
        // Each pass goes as far as the clip's end or the end of the request. For a looping clip of
        // 1000 frames at frame 900, a request for 256 takes 100 frames, wraps to 0 and takes 156
        // more, leaving the voice at frame 156.
        while (done < frames) {
            if (v.frame >= length) {
                // The length check keeps an empty looping clip from dividing by zero; it ends
                // instead. The remainder also handles a start or seek beyond the end: frame 2300
                // of a 1000-frame loop becomes 300, while a voice that does not loop ends.
                if (v.loop && length > 0) {
                    v.frame %= length;
                } else {
                    v.ended = true;
                    break;
                }
            }
            std::size_t n =
                static_cast<std::size_t>(std::min<std::uint64_t>(frames - done, length - v.frame));
            float* dst = out ? out + done * 2 : nullptr;
            if (dst && pcm) {
                const std::int16_t* src = pcm + v.frame * 2;
                for (std::size_t i = 0; i < n * 2; ++i) dst[i] += src[i] * vol16;
            }
            done += n;
            v.frame += n;
        }
        // A non-looping clip that just reached its end is over now, not one mix later.
        if (!v.loop && v.frame >= length) v.ended = true;
    }
}

void Mixer::State::Publish() {
    {
        std::lock_guard<std::mutex> g(lock);
        for (Voice& v : voices) {
            auto it = status.find(v.id);
            if (v.ended) {
                // The entry may be gone already, when Stop() or StopAll() erased it on the main
                // thread.
                if (it != status.end()) status.erase(it);
                retired.push_back(std::move(v.clip));
            } else if (it != status.end()) {
                it->second.frame = v.frame;
            }
        }
        // Catches a clip still held by an applied command, so that the clear() below does not
        // release it on the output side.
        for (Command& c : applying)
            if (c.clip) retired.push_back(std::move(c.clip));
    }
    applying.clear();
    // The clips of ended voices were moved out above, so erasing them frees no sample data here.
    voices.erase(
        std::remove_if(voices.begin(), voices.end(), [](const Voice& v) { return v.ended; }),
        voices.end());
}

void Mixer::Mix(float* out, std::size_t frames) {
    // The order matters: Apply() brings in new voices and changes, Run() adds into a buffer that
    // must already be zeroed, and Publish() reports the ends and positions that Run() reached.
    State& s = *state_;
    s.Apply();
    std::fill(out, out + frames * 2, 0.0f);
    s.Run(out, frames);
    const float master =
        s.master.load(std::memory_order_relaxed) * s.output.load(std::memory_order_relaxed);
    // Clamped after all voices are summed and scaled, so loud voices may pass 1 in between and
    // still be brought back by a low master volume.
    for (std::size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i] * master, -1.0f, 1.0f);
    s.Publish();
}

void Mixer::Advance(std::size_t frames) {
    State& s = *state_;
    s.Apply();
    s.Run(nullptr, frames);
    s.Publish();
}

}  // namespace engine
