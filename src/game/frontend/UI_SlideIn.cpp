#include "game/frontend/UI_SlideIn.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

void UI_SlideIn::Awake() {
    rectObject = Owner()->GetComponent<engine::RectTransform>();
    if (rectObject) startingPosition = anchoredPosition = home_ = rectObject->anchoredPosition;
}

// Anchored positions are in the canvas's units, so a screen is its reference size.
engine::Vector2 UI_SlideIn::ScreenSize() const {
    for (const engine::SceneObject* o = Owner(); o; o = o->Parent())
        if (auto* canvas = o->GetComponent<engine::Canvas>())
            return {canvas->referenceWidth, canvas->referenceHeight};
    return {1280, 720};
}

void UI_SlideIn::OpenWindow() {
    // Back to its own place: after a CloseWindow the panel would otherwise slide in to the
    // closed place above the screen, where no click reaches its buttons.
    anchoredPosition = home_;
    const engine::Vector2 screen = ScreenSize();
    switch (slideType) {
        case SlideType::FromBottom:
            startingPosition.y -= screen.y;
            break;
        case SlideType::FromTop:
            startingPosition.y += screen.y;
            break;
        case SlideType::FromLeft:
            startingPosition.x -= screen.x;
            break;
        case SlideType::FromRight:
            startingPosition.x += screen.x;
            break;
    }
    if (rectObject) rectObject->anchoredPosition = startingPosition;
}

void UI_SlideIn::CloseWindow() { anchoredPosition.y = ScreenSize().y * 1.25f; }

void UI_SlideIn::Update() {
    const float c = std::clamp(smooth, 0.0f, 1.0f);
    const float s = 3 * c * c - 2 * c * c * c;
    switch (slideType) {
        case SlideType::FromBottom:
        case SlideType::FromTop:
            startingPosition.y = anchoredPosition.y * s + startingPosition.y * (1 - s);
            break;
        case SlideType::FromLeft:
        case SlideType::FromRight:
            startingPosition.x = anchoredPosition.x * s + startingPosition.x * (1 - s);
            break;
    }
    if (rectObject) rectObject->anchoredPosition = startingPosition;
}
