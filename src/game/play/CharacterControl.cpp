/*
 * Each frame turns the walker first and moves it second, so the walk already follows the new
 * heading. Start locks the cursor and looks up the camera and the controller; if either is
 * missing, its part is skipped.
 */
#include "game/play/CharacterControl.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/time/Time.h"

using engine::Input;
using engine::Quaternion;
using engine::Vector3;

void CharacterControl::Start() {
    Input::SetCursorLocked(true);
    charController = Owner()->GetComponent<engine::CharacterController>();
    cam = Owner()->FindChild("Camera");
}

void CharacterControl::Look() {
    const float dt = engine::Time::DeltaTime();
    const float mx = Input::GetAxisRaw("Mouse X");
    const float my = Input::GetAxisRaw("Mouse Y");
    // Moving the mouse up lowers the angle. At sensitivity 100, an axis value of 1 over 0.02 s
    // makes 2 degrees.
    xRotation -= my * sensitivity * dt;
    if (engine::SceneObject* eye = cam.Get()) {
        const float pitch = std::clamp(xRotation, -kPitchLimit, kPitchLimit);
        eye->SetLocalRotation(Quaternion::Euler(pitch, 0, 0));
    }
    engine::SceneObject* me = Owner();
    me->SetLocalRotation(me->LocalRotation() *
                         Quaternion::AngleAxis(mx * sensitivity * dt, Vector3::Up()));
}

void CharacterControl::Update() {
    Look();
    engine::SceneObject* me = Owner();
    const float h = Input::GetAxis("Horizontal");
    const float v = Input::GetAxis("Vertical");
    Vector3 move = me->Right() * h + me->Forward() * v;
    // 10 units per second become 16 while running.
    const float s = Input::GetKey("Left Shift") ? speed * kRunFactor : speed;
    // Diagonals walk no faster than straight lines; a half-pressed stick stays slow.
    if (move.Magnitude() > 1) move = move.Normalized();
    // This is a velocity, so no frame time is multiplied in.
    if (engine::CharacterController* body = charController.Get()) body->SimpleMove(move * s);
}
