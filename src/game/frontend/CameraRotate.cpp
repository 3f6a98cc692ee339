/*
 * Places the camera from two angles and a distance that live between frames. Init takes them from
 * the current pose, then LateUpdate changes them by drag, zoom or idle drift. Orient must run
 * before the position is worked out, because the position lies back along the blended rotation.
 * Init runs on enable and again on start, and makes a target only when there is none.
 */
#include "game/frontend/CameraRotate.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"

using engine::Input;
using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

namespace {

constexpr float kStep = 0.02f;  // every rate here is per frame, not per second

float UnsignedAngle(const Vector3& a, const Vector3& b) {
    const float d = Vector3::Dot(a.Normalized(), b.Normalized());
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    return std::acos(std::clamp(d, -1.0f, 1.0f)) * Quaternion::kRadToDeg;
}

// Component by component, then normalised; a zero sum keeps the start.
Quaternion Nlerp(const Quaternion& a, const Quaternion& b, float t) {
    Quaternion q(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                 a.z + (b.z - a.z) * t);
    const float n = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    if (n < 1e-6f) return a;
    return {q.w / n, q.x / n, q.y / n, q.z / n};
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

float CameraRotate::ClampAngle(float angle, float min, float max) {
    // At most one turn is taken off: 370 becomes 10, while 100 is left for the clamp to cut to a
    // limit of 80.
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, min, max);
}

void CameraRotate::Init() {
    SceneObject* self = Owner();
    if (!targetObject) {
        SceneObject* target = SceneObject::Create("Cam Target");
        target->SetPosition(self->Position() + self->Forward() * averageDistance);
        targetObject = target;
    }
    currentDistance = desiredDistance = averageDistance;
    position = self->Position();
    rotation = currentRotation = desiredRotation = self->Rotation();
    xDeg = UnsignedAngle(Vector3::Right(), self->Right());
    yDeg = UnsignedAngle(Vector3::Up(), self->Up());
    position =
        targetObject->Position() - (rotation * Vector3::Forward() * currentDistance + targetOffset);
}

void CameraRotate::Orient(float factor) {
    desiredRotation = Quaternion::Euler(yDeg, xDeg, 0);
    currentRotation = Owner()->Rotation();
    // The factor is the share of the remaining turn made this frame: with a damping of 5, 0.1 in a
    // drag and 0.2 otherwise.
    rotation = Nlerp(currentRotation, desiredRotation, Clamp01(factor));
    Owner()->SetRotation(rotation);
}

void CameraRotate::LateUpdate() {
    if (!targetObject) return;
    const float mouseY = Input::GetAxis("Mouse Y");
    if (Input::GetMouseButton(2) && Input::GetKey("Left Alt") && Input::GetKey("Left Ctrl")) {
        desiredDistance -= mouseY * kStep * zoomSpeed * 0.125f * std::fabs(desiredDistance);
    } else if (Input::GetMouseButton(0)) {
        xDeg += Input::GetAxis("Mouse X") * xSpeed * kStep;
        yDeg -= mouseY * ySpeed * kStep;
        yDeg = ClampAngle(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
        xDeg = std::fmod(xDeg, kYawPeriod);
        Orient(zoomDampening * kStep);
        idleTimer = idleSmooth = 0;
    } else {
        idleTimer += kStep;
        // At 0.02 a frame, the default limit of 1 takes about 50 frames. A limit of 0 or less
        // turns the drift off.
        if (idleTimer > rotateOnOff && rotateOnOff > 0) {
            // The gain grows with the value itself, so the drift starts very gently, from a first
            // step of 0.0001. At full strength and a speed of 200 it turns 0.2 degrees a frame.
            idleSmooth = Clamp01(idleSmooth + (idleSmooth + kStep) * 0.005f);
            xDeg = std::fmod(xDeg + xSpeed * 0.001f * idleSmooth, kYawPeriod);
        }
        yDeg = ClampAngle(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
        Orient(zoomDampening * kStep * 2);
    }

    // Scaling by the distance makes a zoom step shorter near the target: an axis value of 0.1
    // moves 0.4 at distance 5, but 0.08 at distance 1.
    desiredDistance -=
        Input::GetAxis("Mouse ScrollWheel") * kStep * zoomSpeed * std::fabs(desiredDistance);
    desiredDistance = std::clamp(desiredDistance, minDistance, maxDistance);
    currentDistance += (desiredDistance - currentDistance) * Clamp01(zoomDampening * kStep);
    position =
        targetObject->Position() - (rotation * Vector3::Forward() * currentDistance + targetOffset);
    Owner()->SetPosition(position);
}
