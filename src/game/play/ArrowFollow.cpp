/*
 * Start picks the bus to follow and the height, and Update then aims and places the arrow each
 * frame once it is switched on. Either target may be missing; the other half still works.
 */
#include "game/play/ArrowFollow.h"

#include "engine/math/Quaternion.h"
#include "game/play/Gameplay.h"
#include "game/state/GameManager.h"

void ArrowFollow::Start() {
    if (Gameplay* bus = Gameplay::Instance()) PlayerTarget = bus->Owner();
    GameManager* gm = GameManager::Instance();
    if (gm && gm->SelectedVehicle && gm->SelectedVehicle->Id == 1)
        ArrowHeightFromPlayer = kFirstBusHeight;
}

void ArrowFollow::Update() {
    if (!ArrowLookAtTarget) return;
    engine::SceneObject* arrow = Owner();
    // Turned from where it stood last frame, then moved: the order keeps its one-frame lag.
    if (engine::SceneObject* target = ArrowTarget.Get()) {
        engine::Vector3 to = target->Position() - arrow->Position();
        // Closer than about 0.00001 units there is no usable direction, so the old rotation stays.
        if (to.SqrMagnitude() > 1e-10f) arrow->SetRotation(engine::Quaternion::LookRotation(to));
    }
    if (engine::SceneObject* bus = PlayerTarget.Get())
        arrow->SetPosition(bus->Position() + engine::Vector3::Up() * ArrowHeightFromPlayer);
}
