// Animation state parameters of an object: named flags, numbers and whole numbers that its
// animation (or a component standing in for one) reads. A parameter never set reads as
// false or 0. It also holds named clips with a length: one plays at a time, looping on game
// time, and a crossfade blends from the last one over the seconds asked.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Pool.h"

namespace engine {

class Animator : public Component {
  public:
    void SetBool(const std::string& name, bool value) { Param(kBool, name).b = value; }
    bool GetBool(const std::string& name) const {
        const Value* v = Find(kBool, name);
        return v ? v->b : false;
    }
    void SetFloat(const std::string& name, float value) { Param(kFloat, name).f = value; }
    float GetFloat(const std::string& name) const {
        const Value* v = Find(kFloat, name);
        return v ? v->f : 0.0f;
    }
    void SetInteger(const std::string& name, int value) { Param(kInt, name).i = value; }
    int GetInteger(const std::string& name) const {
        const Value* v = Find(kInt, name);
        return v ? v->i : 0;
    }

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
    int PlayCount(const std::string& name) const;
    // Another number after every parameter set and every clip added or started, never the same
    // for two animators: what a reader found by name holds while it stays the same.
    uint64_t Revision() const { return revision_; }

    void Update() override;

  private:
    // An object has a handful of parameters and clips, made by the hundred when a level loads:
    // they sit in short lists from the slab pool, searched in order, rather than in tree nodes.
    enum Kind : unsigned char { kBool, kFloat, kInt };
    struct Value {
        std::string name;
        Kind kind;
        union {
            bool b;
            float f;
            int i;
        };
    };
    struct Clip {
        std::string name;
        float length;
        int plays;  // kept when the clip is replaced
    };
    const Value* Find(Kind kind, const std::string& name) const {
        for (const Value& v : values_)
            if (v.kind == kind && v.name == name) return &v;
        return nullptr;
    }
    Value& Param(Kind kind, const std::string& name);
    const Clip* FindClip(const std::string& name) const;
    Clip* FindClip(const std::string& name) {
        return const_cast<Clip*>(std::as_const(*this).FindClip(name));
    }

    PoolVector<Value> values_;
    PoolVector<Clip> clips_;
    std::string current_, previous_;
    float length_ = 0, time_ = 0, fade_ = 0, faded_ = 0;
    uint64_t revision_ = NextRevision();
    static uint64_t NextRevision();
};

}  // namespace engine
