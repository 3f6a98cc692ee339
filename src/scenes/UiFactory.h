// Small helpers the scene set-ups use to build screens: canvases, panels, texts and buttons.
#pragma once

#include <functional>
#include <string>

#include "engine/math/Vector3.h"

namespace engine {
class Button;
class Image;
class SceneObject;
class Slider;
class Text;
}  // namespace engine

namespace scenes {

struct Rect {
    engine::Vector2 anchorMin{0.5f, 0.5f};
    engine::Vector2 anchorMax{0.5f, 0.5f};
    engine::Vector2 position;  // anchored position
    engine::Vector2 size{200, 60};
};

// Fills its parent.
inline Rect FullScreen() { return {{0, 0}, {1, 1}, {0, 0}, {0, 0}}; }
inline Rect At(float ax, float ay, float w, float h, float dx = 0, float dy = 0) {
    return {{ax, ay}, {ax, ay}, {dx, dy}, {w, h}};
}

// A bare UI element: an object with its layout rectangle.
engine::SceneObject* MakeElement(engine::SceneObject* parent, const std::string& name, Rect rect);
engine::SceneObject* MakeCanvas(const std::string& name, engine::SceneObject* parent = nullptr);
engine::SceneObject* MakePanel(engine::SceneObject* parent, const std::string& name, bool active,
                               Rect rect = FullScreen());
engine::Text* MakeText(engine::SceneObject* parent, const std::string& name,
                       const std::string& text, Rect rect = At(0.5f, 0.5f, 400, 60),
                       int fontSize = 28);
engine::Image* MakeImage(engine::SceneObject* parent, const std::string& name, Rect rect,
                         const std::string& sprite = "");
// A button with a label child "Text"; `onClick` may be empty (bound later by the game).
engine::Button* MakeButton(engine::SceneObject* parent, const std::string& name,
                           const std::string& label, std::function<void()> onClick,
                           Rect rect = At(0.5f, 0.5f, 220, 64));
engine::Slider* MakeSlider(engine::SceneObject* parent, const std::string& name, float min,
                           float max, float value, Rect rect = At(0.5f, 0.5f, 300, 40));

}  // namespace scenes
