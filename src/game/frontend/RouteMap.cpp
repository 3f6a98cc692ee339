/*
 * Builds the route card's picture as a list of lines and markers in element units, so it needs no
 * further scaling to the card's size. Picture() gathers the bounds of roads and stops, derives one
 * scale from them, then adds roads, route and stops in that order. DrawPicture copies the kept
 * result.
 */
#include "game/frontend/RouteMap.h"

#include <algorithm>
#include <limits>

#include "packages/minimap/RoadGraph.h"

namespace {

// Weighted brightness, darkened to 70 percent with alpha kept: the route blue (0.2, 0.65, 1) has
// brightness 0.55 and becomes about 0.39 in each channel.
engine::Color Greyed(engine::Color c) {
    const float g = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    return {g * 0.7f, g * 0.7f, g * 0.7f, c.a};
}

}  // namespace

bool RouteMap::DrawPicture(engine::VectorPicture& out) const {
    out = Picture();
    return true;
}

const engine::VectorPicture& RouteMap::Picture() const {
    // Only a change of `dimmed` rebuilds the picture. Roads, stops and aspect must be set before
    // the first draw, as later changes go unnoticed.
    if (made_ && madeDimmed_ == dimmed) return picture_;
    made_ = true;
    madeDimmed_ = dimmed;
    picture_ = {};
    engine::Color back{0.13f, 0.17f, 0.15f, 0.95f}, road{0.52f, 0.55f, 0.58f, 1},
        route{0.2f, 0.65f, 1, 1}, pick{1, 0.82f, 0.1f, 1}, drop{0.95f, 0.25f, 0.2f, 1},
        start{0.35f, 0.95f, 0.45f, 1};
    if (dimmed) {
        for (engine::Color* c : {&back, &road, &route, &pick, &drop, &start}) *c = Greyed(*c);
    }
    picture_.background = back;

    // The bounds of everything drawn, square in metres so the city keeps its shape.
    float x0 = std::numeric_limits<float>::max(), z0 = x0, x1 = -x0, z1 = -x0;
    auto grow = [&](const engine::Vector3& p) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        z0 = std::min(z0, p.z);
        z1 = std::max(z1, p.z);
    };
    if (roads)
        for (int i = 0; i < roads->NodeCount(); ++i) grow(roads->Node(i));
    for (const auto& s : stops) grow(s);
    // The bounds start inverted, so they are still inverted when there was nothing to draw; the
    // picture is then background only.
    if (x0 > x1) return picture_;
    // With aspect 0.5 and a city 1000 m each way, the span is the larger of 1100 and 2200, so 2200
    // m; the height then covers 1100 m.
    const float a = aspect > 0 ? aspect : 1;
    // Metres per element width, with a margin, fitting both directions.
    const float span = std::max({(x1 - x0) * 1.1f, (z1 - z0) * 1.1f / a, 1.0f});
    const float cx = (x0 + x1) / 2, cz = (z0 + z1) / 2;
    // North (+z) up; y in element heights.
    auto at = [&](const engine::Vector3& p) {
        return engine::Vector2{0.5f + (p.x - cx) / span, 0.5f - (p.z - cz) / (span * a)};
    };

    if (roads) {
        for (const pkg::RoadGraph::Road& r : roads->Roads())
            picture_.lines.push_back({at(roads->Node(r.from)), at(roads->Node(r.to)),
                                      std::max(r.width / span, 0.008f), road});
    }
    for (size_t i = 1; i < stops.size(); ++i) {
        std::vector<engine::Vector3> way;
        if (roads) way = roads->Route(stops[i - 1], stops[i]);
        // With no roads or no usable route, a straight line joins the two stops.
        if (way.size() < 2) way = {stops[i - 1], stops[i]};
        for (size_t k = 1; k < way.size(); ++k)
            picture_.lines.push_back({at(way[k - 1]), at(way[k]), 0.018f, route});
    }
    for (size_t i = 0; i < stops.size(); ++i) {
        // A single stop counts as the start.
        const engine::Color c = i == 0 ? start : (i + 1 == stops.size() ? drop : pick);
        picture_.markers.push_back({at(stops[i]), 0,
                                    i == 0 || i + 1 == stops.size() ? 0.07f : 0.055f,
                                    engine::VectorPicture::Shape::Disc, c});
    }
    return picture_;
}
