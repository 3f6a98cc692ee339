#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/time/Time.h"

namespace engine {

void Animator::AddClip(const std::string& name, float lengthSeconds) {
    for (auto& [n, length] : clips_) {
        if (n == name) {
            length = lengthSeconds;
            return;
        }
    }
    clips_.emplace_back(name, lengthSeconds);
}

bool Animator::HasClip(const std::string& name) const {
    return std::any_of(clips_.begin(), clips_.end(),
                       [&](const auto& c) { return c.first == name; });
}

bool Animator::Play(const std::string& name) { return CrossFade(name, 0); }

bool Animator::CrossFade(const std::string& name, float seconds) {
    auto it =
        std::find_if(clips_.begin(), clips_.end(), [&](const auto& c) { return c.first == name; });
    if (it == clips_.end()) return false;
    previous_ = seconds > 0 ? current_ : std::string();
    current_ = name;
    length_ = it->second;
    time_ = 0;
    fade_ = seconds > 0 ? seconds : 0;
    faded_ = 0;
    ++plays_[name];
    return true;
}

void Animator::Update() {
    if (current_.empty()) return;
    const float dt = Time::DeltaTime();
    time_ += dt;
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
