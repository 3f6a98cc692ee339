// Animation state parameters of an object: named flags, numbers and whole numbers that its
// animation (or a component standing in for one) reads. A parameter never set reads as
// false or 0.
#pragma once

#include <map>
#include <string>

#include "engine/Component.h"

namespace engine {

class Animator : public Component {
  public:
    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    bool GetBool(const std::string& name) const { return Read(bools_, name, false); }
    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    float GetFloat(const std::string& name) const { return Read(floats_, name, 0.0f); }
    void SetInteger(const std::string& name, int value) { ints_[name] = value; }
    int GetInteger(const std::string& name) const { return Read(ints_, name, 0); }

  private:
    template <class T>
    static T Read(const std::map<std::string, T>& values, const std::string& name, T fallback) {
        auto it = values.find(name);
        return it == values.end() ? fallback : it->second;
    }

    std::map<std::string, bool> bools_;
    std::map<std::string, float> floats_;
    std::map<std::string, int> ints_;
};

}  // namespace engine
