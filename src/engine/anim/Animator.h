// Animation state parameters of an object: named flags, numbers and whole numbers that its
// animation (or a component standing in for one) reads. A parameter never set reads as
// false or 0. It also holds named clips with a length: one plays at a time, looping on game
// time, and a crossfade blends from the last one over the seconds asked.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Animator : public Component {
  public:
    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    bool GetBool(const std::string& name) const { return Read(bools_, name, false); }
    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    float GetFloat(const std::string& name) const { return Read(floats_, name, 0.0f); }
    void SetInteger(const std::string& name, int value) { ints_[name] = value; }
    int GetInteger(const std::string& name) const { return Read(ints_, name, 0); }

    // A clip of that name is replaced.
    void AddClip(const std::string& name, float lengthSeconds);
    int ClipCount() const { return static_cast<int>(clips_.size()); }
    bool HasClip(const std::string& name) const;
    // False, and nothing changes, when no clip has that name.
    bool Play(const std::string& name);
    bool CrossFade(const std::string& name, float seconds);
    // Empty while none plays.
    const std::string& CurrentClip() const { return current_; }
    const std::string& FadingFrom() const { return previous_; }
    // Seconds into the current clip, within its length.
    float ClipTime() const { return time_; }
    float ClipLength() const { return length_; }
    // The current clip's share while a crossfade runs, 1 otherwise.
    float Weight() const { return fade_ > 0 ? std::min(faded_ / fade_, 1.0f) : 1.0f; }
    int PlayCount(const std::string& name) const { return Read(plays_, name, 0); }

    void Update() override;

  private:
    template <class T>
    static T Read(const std::map<std::string, T>& values, const std::string& name, T fallback) {
        auto it = values.find(name);
        return it == values.end() ? fallback : it->second;
    }

    std::map<std::string, bool> bools_;
    std::map<std::string, float> floats_;
    std::map<std::string, int> ints_;
    std::vector<std::pair<std::string, float>> clips_;
    std::map<std::string, int> plays_;
    std::string current_, previous_;
    float length_ = 0, time_ = 0, fade_ = 0, faded_ = 0;
};

}  // namespace engine
