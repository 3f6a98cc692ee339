// A picture with a colour and a fill fraction (used for gauges and bars).
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/Texture.h"

namespace engine {

class Image : public Component {
  public:
    float FillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void SetFillAmount(float fill) { fillAmount_ = fill < 0 ? 0 : (fill > 1 ? 1 : fill); }

    std::string sprite;  // picture name, or a downloaded texture's key
    // A downloaded picture; drawn tinted by the colour instead of a plain fill.
    std::shared_ptr<const Sprite> picture;
    Color color;
    bool raycastTarget = true;

  private:
    float fillAmount_ = 1;
};

}  // namespace engine
