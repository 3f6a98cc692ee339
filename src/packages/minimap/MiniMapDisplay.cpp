#include "packages/minimap/MiniMapDisplay.h"

#include <cmath>

#include "engine/World.h"

namespace pkg {

void MiniMapDisplay::Awake() {
    if (!route) route = engine::FindObjectOfType<MiniMapRoute>(true);
    setUp_ = true;
}

MiniMapDisplay::Picture MiniMapDisplay::Current() const {
    Picture p;
    MiniMapCamera* cam = camera.Get();
    if (!cam) return p;
    p.hasCamera = true;
    p.heading = cam->Heading();
    MiniMapRoute* r = route.Get();
    if (!r || !r->Owner()->Shown()) return p;
    for (const engine::Vector3& point : r->Path()) p.route.push_back(cam->ToPicture(point));
    if (engine::SceneObject* d = r->DestinationPoint()) {
        p.destination = cam->ToPicture(d->Position());
        p.destinationOnPicture = std::fabs(p.destination.x) <= 1 && std::fabs(p.destination.y) <= 1;
    }
    return p;
}

}  // namespace pkg
