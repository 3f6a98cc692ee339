// What a backend hands a screen overlay to paint with: rectangles, texts and pictures in window
// pixels (y down), drawn in call order over everything else.
#pragma once

#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiLayout.h"

namespace engine {

class OverlayPainter {
  public:
    using Rect = UiLayout::Rect;

    virtual ~OverlayPainter() = default;
    virtual void FillRect(const Rect& r, const Color& c) = 0;
    // The text centred inside `r`, wrapped at its width.
    virtual void DrawText(const Rect& r, const std::string& text, int pixelSize,
                          const Color& c) = 0;
    // The picture stretched over `r`, tinted by `c`.
    virtual void DrawTexture(const Rect& r, const std::shared_ptr<const Texture>& texture,
                             const Color& c) = 0;
};

}  // namespace engine
