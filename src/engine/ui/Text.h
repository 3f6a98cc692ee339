// A line (or lines) of UI text.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

class Text : public Component {
  public:
    std::string text;
    int fontSize = 24;
    Color color;
    enum class Align { Left, Center, Right } align = Align::Center;
};

}  // namespace engine
