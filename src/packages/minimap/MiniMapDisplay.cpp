/*
 * Turns the camera's view and the route into lines and markers for a VectorPicture. Current places
 * the route and destination in picture coordinates; DrawPicture calls it, adds the roads, drops
 * segments that cannot show and converts the rest to element space. Both read the camera and route
 * afresh on each call, so no picture is kept between frames.
 */
#include "packages/minimap/MiniMapDisplay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace pkg {
namespace {

// Picture coordinates (-1..1, up positive) to the element's 0..1 space (y down).
engine::Vector2 ToElement(const engine::Vector2& p) { return {(p.x + 1) * 0.5f, (1 - p.y) * 0.5f}; }

// Whether a thick segment can touch the picture: both ends beyond one edge means it cannot.
bool MayShow(const engine::Vector2& a, const engine::Vector2& b, float margin) {
    const float lim = 1 + margin;
    // Ends beyond different edges pass: (-3, 0) to (0, 3) is kept though it misses the corner,
    // which costs only an unseen line.
    return !((a.x < -lim && b.x < -lim) || (a.x > lim && b.x > lim) || (a.y < -lim && b.y < -lim) ||
             (a.y > lim && b.y > lim));
}

// Brings a turn into the range above -180 up to 180: 350 becomes -10, and -180 becomes 180.
float Wrapped(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

}  // namespace

bool MiniMapDisplay::DrawPicture(engine::VectorPicture& out) const {
    MiniMapCamera* cam = camera.Get();
    // The negated test also turns away NaN; halfSize is a divisor in perMetre and in
    // View::ToPicture.
    if (!cam || !(cam->halfSize > 0)) return false;
    out.background = backgroundColor;
    // Lengths on the ground as fractions of the picture's width.
    const float perMetre = 0.5f / cam->halfSize;

    const MiniMapCamera::View view = cam->CurrentView();

    MiniMapRoute* r = route.Get();
    if (r && r->roads) {
        const RoadGraph& g = *r->roads;
        // Each junction once, not once per road that meets there.
        std::vector<engine::Vector2> nodes(static_cast<size_t>(g.NodeCount()));
        for (int i = 0; i < g.NodeCount(); ++i)
            nodes[static_cast<size_t>(i)] = view.ToPicture(g.Node(i));
        for (const RoadGraph::Road& road : g.Roads()) {
            const engine::Vector2 a = nodes[static_cast<size_t>(road.from)];
            const engine::Vector2 b = nodes[static_cast<size_t>(road.to)];
            const float width = road.width * perMetre;
            // The margin is half the line's thickness: picture coordinates span 2 where the
            // element spans 1, so a width of 0.1 is 0.2 there, 0.1 to each side.
            if (!MayShow(a, b, width)) continue;
            out.lines.push_back({ToElement(a), ToElement(b), width, roadColor});
        }
    }

    Picture p = Current();
    for (size_t i = 1; i < p.route.size(); ++i) {
        if (!MayShow(p.route[i - 1], p.route[i], routeWidth * perMetre)) continue;
        out.lines.push_back(
            {ToElement(p.route[i - 1]), ToElement(p.route[i]), routeWidth * perMetre, routeColor});
    }
    // Repeats the tests in Current, which leaves the destination unset when one fails. The roads
    // above are drawn even while the route's object is hidden.
    if (r && r->Owner()->Shown() && r->DestinationPoint()) {
        engine::Vector2 d = p.destination;
        const float reach = std::max(std::fabs(d.x), std::fabs(d.y));
        constexpr float kEdge = 0.86f;  // the marker and its rim stay whole
        // Scaling both axes keeps the direction: (2, 0.5) has reach 2 and becomes (0.86, 0.215).
        if (reach > kEdge) d = d * (kEdge / reach);
        out.markers.push_back(
            {ToElement(d), 0, 0.09f, engine::VectorPicture::Shape::Disc, destinationColor});
    }
    const engine::Vector2 at = ToElement(view.ToPicture(view.centre));
    // On a turning map the difference is 0 and the arrow points up; with north up it is the
    // carrier's own heading.
    out.markers.push_back({at, Wrapped(cam->CarrierHeading() - cam->Heading()), 0.1f,
                           engine::VectorPicture::Shape::Arrow, carrierColor});
    return true;
}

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
    const MiniMapCamera::View view = cam->CurrentView();
    p.route.reserve(r->Path().size());
    for (const engine::Vector3& point : r->Path()) p.route.push_back(view.ToPicture(point));
    if (engine::SceneObject* d = r->DestinationPoint()) {
        p.destination = view.ToPicture(d->Position());
        p.destinationOnPicture = std::fabs(p.destination.x) <= 1 && std::fabs(p.destination.y) <= 1;
    }
    return p;
}

}  // namespace pkg
