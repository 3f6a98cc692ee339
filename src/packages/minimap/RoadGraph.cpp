/*
 * Stores the road network and finds ways through it. AddNode and AddRoad grow the arrays, and
 * since nothing removes entries, an index stays valid once given. Route snaps both places to the
 * network with Nearest, searches between junctions and joins the pieces with Append. Lengths leave
 * out height, so a slope counts as its ground distance.
 */
#include "packages/minimap/RoadGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace pkg {
namespace {

using engine::Vector3;

float Flat(const Vector3& a, const Vector3& b) { return std::hypot(b.x - a.x, b.z - a.z); }

// Skips a point within a millimetre of the last one on the ground, as when the start already lies
// on a road, so the path gets no zero-length steps.
void Append(std::vector<Vector3>& path, const Vector3& p) {
    if (path.empty() || Flat(path.back(), p) > 1e-3f) path.push_back(p);
}

}  // namespace

int RoadGraph::AddNode(const Vector3& position) {
    nodes_.push_back(position);
    roadsAt_.emplace_back();
    return NodeCount() - 1;
}

int RoadGraph::AddRoad(int from, int to, float width, bool traffic) {
    if (from < 0 || to < 0 || from >= NodeCount() || to >= NodeCount() || from == to ||
        !(width > 0))
        return -1;
    roads_.push_back({from, to, width, traffic, Flat(nodes_[from], nodes_[to])});
    int index = static_cast<int>(roads_.size()) - 1;
    roadsAt_[from].push_back(index);
    // Listing the road at both ends is what makes it two-way for the search.
    roadsAt_[to].push_back(index);
    return index;
}

Vector3 RoadGraph::Direction(int road) const {
    const Road& r = roads_[road];
    Vector3 d = nodes_[r.to] - nodes_[r.from];
    d.y = 0;
    return d.Normalized();
}

std::optional<RoadGraph::Spot> RoadGraph::Nearest(const Vector3& place) const {
    std::optional<Spot> best;
    for (int i = 0; i < static_cast<int>(roads_.size()); ++i) {
        const Road& r = roads_[i];
        const Vector3& a = nodes_[r.from];
        const Vector3& b = nodes_[r.to];
        float dx = b.x - a.x, dz = b.z - a.z;
        float len2 = dx * dx + dz * dz;
        // For a road from (0, 0) to (10, 0) and a place at (4, 3), t is 0.4: the spot is 4 along
        // and 3 away. Past an end t is clamped to that end, and a road with no ground length uses
        // its first node.
        float t = len2 > 0
                      ? std::clamp(((place.x - a.x) * dx + (place.z - a.z) * dz) / len2, 0.0f, 1.0f)
                      : 0.0f;
        Vector3 p = Vector3::Lerp(a, b, t);
        float d = Flat(place, p);
        if (!best || d < best->distance) best = Spot{i, t * r.length, p, d};
    }
    return best;
}

std::vector<Vector3> RoadGraph::Route(const Vector3& from, const Vector3& to) const {
    auto start = Nearest(from);
    auto end = Nearest(to);
    if (!start || !end) return {};

    std::vector<Vector3> path;
    Append(path, from);
    Append(path, start->point);
    // Two spots on one road need no junction: the straight piece between them is the whole way.
    if (start->road != end->road) {
        // Dijkstra from both ends of the start road, each seeded with the way along the road.
        constexpr float kInf = std::numeric_limits<float>::infinity();
        std::vector<float> dist(nodes_.size(), kInf);
        std::vector<int> prev(nodes_.size(), -1);
        using Item = std::pair<float, int>;
        std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
        const Road& s = roads_[start->road];
        dist[s.from] = start->along;
        dist[s.to] = s.length - start->along;
        open.push({dist[s.from], s.from});
        open.push({dist[s.to], s.to});
        while (!open.empty()) {
            auto [d, u] = open.top();
            open.pop();
            // A node is pushed again whenever its distance drops, so older, longer entries are
            // skipped here.
            if (d > dist[u]) continue;
            for (int ri : roadsAt_[u]) {
                const Road& r = roads_[ri];
                int v = r.from == u ? r.to : r.from;
                if (d + r.length < dist[v]) {
                    dist[v] = d + r.length;
                    prev[v] = u;
                    open.push({dist[v], v});
                }
            }
        }
        const Road& e = roads_[end->road];
        float viaFrom = dist[e.from] + end->along;
        float viaTo = dist[e.to] + (e.length - end->along);
        // The last stretch can decide: with the ends reached at 50 and 85 and the exit 50 along a
        // 60 m road, the totals are 100 and 95, so the way comes in by the to node.
        int last = viaFrom <= viaTo ? e.from : e.to;
        // The road joins its own two ends, so they are either both reachable or both not; testing
        // the chosen one is enough.
        if (dist[last] == kInf) return {};
        std::vector<int> nodes;
        // The walk back stops at -1, which marks the end of the start road where the way began.
        for (int n = last; n != -1; n = prev[n]) nodes.push_back(n);
        std::reverse(nodes.begin(), nodes.end());
        for (int n : nodes) Append(path, nodes_[n]);
    }
    Append(path, end->point);
    Append(path, to);
    return path;
}

float RoadGraph::Length(const std::vector<Vector3>& path) {
    float total = 0;
    for (size_t i = 1; i < path.size(); ++i) total += Flat(path[i - 1], path[i]);
    return total;
}

}  // namespace pkg
