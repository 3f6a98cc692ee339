// Pictures made by code, kept under the names that an Image's `sprite` names: the desktop draws
// the picture in the image's rectangle (tinted by its colour) when one is kept under that name,
// and the plain fill otherwise. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

class SpriteLibrary {
  public:
    // A later picture under the same name replaces the earlier one; null removes the name.
    static void Register(const std::string& name, std::shared_ptr<const Texture> texture);
    // Null when no picture is kept under `name`.
    static std::shared_ptr<const Texture> Find(const std::string& name);
    static void Clear();
};

}  // namespace engine
