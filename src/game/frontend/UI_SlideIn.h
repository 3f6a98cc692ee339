// Slides a UI panel in from off-screen each time it is shown, easing it to its place a fixed
// fraction of the remaining way each frame; CloseWindow sends it up off the top instead.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/ui/RectTransform.h"

enum class SlideType { FromBottom = 0, FromTop = 1, FromLeft = 2, FromRight = 3 };

class UI_SlideIn : public engine::Component {
  public:
    SlideType slideType = SlideType::FromBottom;
    engine::Ref<engine::RectTransform> rectObject;
    engine::Vector2 anchoredPosition;  // where the panel eases to
    engine::Vector2 startingPosition;  // where it is now
    float smooth = 0;                  // fraction of the way per frame, through a smooth step
    engine::Vector2 tempPosition;

    void Awake() override;
    void OnEnable() override { OpenWindow(); }
    void Update() override;

    void OpenWindow();
    void CloseWindow();

  private:
    engine::Vector2 ScreenSize() const;

    engine::Vector2 home_;  // the place the scene gave the panel
};
