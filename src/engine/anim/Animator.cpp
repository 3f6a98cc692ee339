/*
 * Keeps parameters and clips in short lists searched by name, and runs one clip at a time on the
 * frame step. Setting a parameter or adding or starting a clip draws a new number from a shared
 * counter. Update leaves the revision alone, so it does not tell a reader that time has moved on.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/time/Time.h"

namespace engine {

namespace {
// Room for the most clips a figure of the game has, so adding them never moves the list.
constexpr std::size_t kClipRoom = 6;
uint64_t gRevisions = 0;
}  // namespace

uint64_t Animator::NextRevision() { return ++gRevisions; }

// The kind is part of the key, so one name can be a flag and a number at once. The reference holds
// only until another parameter is added, which may move the list.
Animator::Value& Animator::Param(Kind kind, const std::string& name) {
    revision_ = NextRevision();  // the caller writes the value next
    for (Value& v : values_)
        if (v.kind == kind && v.name == name) return v;
    if (values_.empty()) values_.reserve(2);
    Value& v = values_.emplace_back();
    v.name = name;
    v.kind = kind;
    v.i = 0;
    return v;
}

const Animator::Clip* Animator::FindClip(const std::string& name) const {
    for (const Clip& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

void Animator::AddClip(const std::string& name, float lengthSeconds) {
    revision_ = NextRevision();
    if (Clip* c = FindClip(name)) {
        // A clip already playing keeps the length copied at its start until it is started again.
        c->length = lengthSeconds;
        return;
    }
    if (clips_.empty()) clips_.reserve(kClipRoom);
    clips_.push_back({name, lengthSeconds, 0});
}

bool Animator::HasClip(const std::string& name) const { return FindClip(name) != nullptr; }

int Animator::PlayCount(const std::string& name) const {
    const Clip* c = FindClip(name);
    return c ? c->plays : 0;
}

bool Animator::Play(const std::string& name) { return CrossFade(name, 0); }

bool Animator::CrossFade(const std::string& name, float seconds) {
    Clip* clip = FindClip(name);
    if (!clip) return false;
    previous_ = seconds > 0 ? current_ : std::string();
    current_ = name;
    length_ = clip->length;
    time_ = 0;
    fade_ = seconds > 0 ? seconds : 0;
    faded_ = 0;
    ++clip->plays;
    revision_ = NextRevision();
    return true;
}

void Animator::Update() {
    if (current_.empty()) return;
    const float dt = Time::DeltaTime();
    time_ += dt;
    // Loops the clip: at length 2, 1.9 plus a step of 0.3 gives 0.2. A zero length runs on
    // unwrapped.
    if (length_ > 0) time_ = std::fmod(time_, length_);
    if (fade_ > 0) {
        faded_ += dt;
        if (faded_ >= fade_) {
            fade_ = faded_ = 0;
            previous_.clear();
        }
    }
}

}  // namespace engine
