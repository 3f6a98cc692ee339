// The showroom's orbit camera: it keeps the camera on a sphere round a target, turns with a
// primary-pointer drag, zooms with the scroll wheel (or a middle drag with left Alt and left
// Control), and starts circling the target by itself after a while without a drag.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

class CameraRotate : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> targetObject;
    engine::Vector3 targetOffset;
    float averageDistance = 5;
    float maxDistance = 20;
    float minDistance = 0.6f;
    float xSpeed = 200;
    float ySpeed = 200;
    int yMinLimit = -80;
    int yMaxLimit = 80;
    int zoomSpeed = 40;
    float zoomDampening = 5;
    float rotateOnOff = 1;

    void OnEnable() override { Init(); }
    void Start() override { Init(); }
    void LateUpdate() override;

    void Init();
    static float ClampAngle(float angle, float min, float max);

    // The yaw keeps its value below this: two full turns bring back the same rotation and the
    // same quaternion, and a float far from 0 would round the small idle steps away.
    static constexpr float kYawPeriod = 720;

    // Read by tests.
    float Yaw() const { return xDeg; }
    float Pitch() const { return yDeg; }
    float DesiredDistance() const { return desiredDistance; }
    float CurrentDistance() const { return currentDistance; }
    float IdleTimer() const { return idleTimer; }

  private:
    void Orient(float factor);

    float xDeg = 0;
    float yDeg = 0;
    float currentDistance = 0;
    float desiredDistance = 0;
    engine::Quaternion currentRotation;
    engine::Quaternion desiredRotation;
    engine::Quaternion rotation;
    engine::Vector3 position;
    float idleTimer = 0;
    float idleSmooth = 0;
};
