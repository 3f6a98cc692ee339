// Gives its object one small motion for life: a pulse, a rock or a spin, a shake, a punch, a
// single flip, or one of two blink cycles, all run by the tween package on game time.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class SceneObject;
}

enum class TweenActionType {
    SCALE = 0,
    ROTATE = 1,
    BLINKEYE = 2,
    ROTATE3602D = 3,
    ROTATE360 = 4,
    ROTATE360FLIPY = 5,
    SHAKE = 6,
    PUNCH = 7,
    BLINK = 8,
};

class ActionManager : public engine::Component {
  public:
    TweenActionType actionType = TweenActionType::SCALE;

    void Start() override;

    static void PauseAllInScene(engine::SceneObject* object);
    static void ResumeAllInScene(engine::SceneObject* object);
    static void StopAllInScene(engine::SceneObject* object);

  private:
    void ScaleAction();
    void RotateAction();
    void ShakeAction();
    void PunchAction();
    void Rotate360Action();
    void Rotate3602DAction();
    void Rotate360FlipYAction();
    void BlinkEyeAction(float time);
    void BlinkAction(float time);
    void BlinkEye();
    void Blink();
};
