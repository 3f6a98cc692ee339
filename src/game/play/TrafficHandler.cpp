/*
 * Copies the bus's placement onto its own object each frame, and switches the body constraints of
 * tagged cars as their shapes enter and leave the trigger.
 */
#include "game/play/TrafficHandler.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/play/Gameplay.h"

namespace {

// The body of a "Car" shape: on its own object or the nearest parent that has one.
engine::Rigidbody* CarBody(engine::Collider& other) {
    engine::SceneObject* o = other.Owner();
    // The tag is read on the shape's own object only, while the search for a body climbs to the
    // root: an untagged child shape is ignored even under a tagged car.
    if (!o || !o->CompareTag("Car")) return nullptr;
    for (; o; o = o->Parent()) {
        if (auto* body = o->GetComponent<engine::Rigidbody>()) return body;
    }
    return nullptr;
}

}  // namespace

void TrafficHandler::Start() {
    if (Gameplay* bus = Gameplay::Instance()) Player = bus->Owner();
}

void TrafficHandler::Update() {
    if (engine::SceneObject* bus = Player.Get())
        Owner()->SetPositionAndRotation(bus->Position(), bus->Rotation());
}

void TrafficHandler::OnTriggerEnter(engine::Collider& other) {
    if (engine::Rigidbody* body = CarBody(other)) body->SetConstraints(engine::ConstraintNone);
}

void TrafficHandler::OnTriggerExit(engine::Collider& other) {
    if (engine::Rigidbody* body = CarBody(other)) body->SetConstraints(engine::FreezeAll);
}
