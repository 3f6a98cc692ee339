// The bus behaviour, the level's referee while the bus is driven: the parking gauge in pick-up
// and drop-off zones, the boarding of the workers, water and worker fails, gates, and the
// bus's cameras.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Instances.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"

class Gameplay : public engine::Component {
  public:
    // The active bus's behaviour, registered when the bus object is activated.
    static Gameplay* Instance() { return engine::FindInstance<Gameplay>(); }

    engine::Ref<engine::SceneObject> WayPointsObject;
    engine::Ref<engine::Image> ParkingImage;
    engine::Ref<engine::SceneObject> ProtestorsOnBus;
    engine::Ref<engine::SceneObject> ProtestorsObject;
    std::vector<engine::Ref<engine::SceneObject>> CurrentProtestors;
    int32_t ProtestorsObjectCount = 0;
    engine::Ref<engine::Camera> VehicleRigCamera;
    engine::Ref<engine::SceneObject> VehicleCamera;
    engine::Ref<engine::SceneObject> OtherCamera;
    engine::Ref<engine::SceneObject> ParkingCamera;
    std::vector<engine::Ref<engine::SceneObject>> PlayerCameraViews;
    engine::Ref<engine::SceneObject> Headlights;
    engine::Ref<engine::SceneObject> EngineSound;

    // Starts boarding at the current pick point. Only the pick-up itself opens the door: a press
    // of the door button at any other moment is ignored.
    void OpenDoor();
    void ChangeCamera();
    void ActiveBusControls();

    // Read-only views of the private state, for the play screen's scripts and the tests.
    bool GameOver() const { return IsGameOver; }
    int32_t PickUps() const { return PickPointCount; }
    int32_t PlayerCamera() const { return CurrentPlayerCamera; }
    bool Boarding() const { return boarding_; }

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

  private:
    void SetPlayerCamerasFarView();
    void SetEngineSoundVolume();
    void GetAllPassengers();
    void PickProtestors();
    void PickUp(engine::SceneObject& zone);
    // True the first time a zone is reported in this physics step: a bus whose several
    // colliders sit in one zone still fills the gauge once a step.
    bool FirstStayThisStep(engine::Collider& zone);

    bool IsGameOver = false;
    int32_t PickPointCount = 0;
    int32_t ParkingCameraNumber = 0;
    int32_t CurrentPlayerCamera = 0;
    bool doorByPickUp_ = false;
    bool boarding_ = false;
    uint64_t stayStep_ = 0;
    std::vector<const engine::Collider*> staysThisStep_;
};
