// A first-person walker: the mouse looks around (pitch on the child camera, turn on the walker)
// and the walk axes move it through its character controller; Left Shift runs.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CharacterController.h"

class CharacterControl : public engine::Component {
  public:
    static constexpr float kRunFactor = 1.6f;
    static constexpr float kPitchLimit = 70.0f;  // degrees up or down the camera may look

    float speed = 10;         // units per second
    float sensitivity = 100;  // degrees per unit of mouse movement per second
    // The look pitch as the mouse made it: the camera shows it clamped, so after looking past
    // the limit the mouse must come back as far before the view moves again.
    float xRotation = 0;
    engine::Ref<engine::SceneObject> cam;
    engine::Ref<engine::CharacterController> charController;

    void Start() override;
    void Update() override;

  private:
    void Look();
};
