#!/usr/bin/env python3
"""Writes data/city.json and data/levels.json: the city grid and the fifteen levels.

The city is a 6 x 6 grid of two-way roads, 120 m apart, with a river across its south part
and two bridges. Traffic keeps to the left. Every pick point and drop point sits in the
kerb-side lane of the direction the bus arrives from, and this script checks that the
shortest road route reaches each stop heading the way the stop faces, so the minimap route,
the arrow and the bus all agree. Level times are set from the route length so that a
careful driver (or the autopilot) finishes with a margin.

Run from the repository root: python3 tools/make_city.py
"""
import heapq
import json
import math
import random
import re

SPACING = 120.0
ORIGIN = -300.0
ROAD_WIDTH = 12.0
LANE_WIDTH = 4.0
STOP_LATERAL = 3.0  # zone centre, left of the travel direction
WORKER_LATERAL = 4.5  # first worker row, left of the zone centre (on the pavement)
CITY_HALF = 340.0
RIVER = (-150.0, -90.0)  # z range of the water
BRIDGE_COLUMNS = (1, 4)

random.seed(20240611)


def gx(i):
    return ORIGIN + SPACING * i


def node_id(i, j):
    return f"N{i}{j}"


nodes = {}  # id -> (x, z)
roads = []  # (from, to, traffic)


def add_node(nid, x, z):
    nodes[nid] = (x, z)


for i in range(6):
    for j in range(6):
        add_node(node_id(i, j), gx(i), gx(j))

# Spurs into the two gated compounds split the road in front of them.
add_node("NationalAssemblyRoad", 120.0, 180.0)
add_node("NationalAssemblyForecourt", 120.0, 236.0)
add_node("SupremeCourtRoad", -240.0, 180.0)
add_node("SupremeCourtForecourt", -240.0, 236.0)
split = {
    (node_id(3, 4), node_id(4, 4)): "NationalAssemblyRoad",
    (node_id(0, 4), node_id(1, 4)): "SupremeCourtRoad",
}

for j in range(6):
    for i in range(5):
        a, b = node_id(i, j), node_id(i + 1, j)
        if (a, b) in split:
            m = split[(a, b)]
            roads.append((a, m, True))
            roads.append((m, b, True))
        else:
            roads.append((a, b, True))
for i in range(6):
    for j in range(5):
        if j == 1 and i not in BRIDGE_COLUMNS:
            continue  # the river
        roads.append((node_id(i, j), node_id(i, j + 1), True))
roads.append(("NationalAssemblyRoad", "NationalAssemblyForecourt", False))
roads.append(("SupremeCourtRoad", "SupremeCourtForecourt", False))


def box(name, cx, cy, cz, sx, sy, sz, yaw=0.0):
    b = {"name": name, "center": [cx, cy, cz], "size": [sx, sy, sz]}
    if yaw:
        b["yaw"] = yaw
    return b


buildings = []
special = {(2, 4), (3, 4), (0, 4), (4, 2), (1, 3)}
for i in range(5):
    for j in range(5):
        if j == 1 or (i, j) in special:
            continue
        x0, z0 = gx(i), gx(j)
        k = 0
        for (ox, oz) in ((12, 12), (68, 12), (12, 68), (68, 68)):
            if random.random() < 0.15:
                continue  # a gap: a car park or a garden
            w = random.choice((32.0, 36.0, 40.0))
            d = random.choice((32.0, 36.0, 40.0))
            h = float(random.randrange(9, 45))
            cx = x0 + ox + 20.0
            cz = z0 + oz + 20.0
            k += 1
            buildings.append(box(f"Block{i}{j}_{k}", cx, h / 2, cz, w, h, d))

# Landmarks: the stops of the levels' descriptions.
buildings += [
    box("NationalAssembly", 120, 11, 268, 80, 22, 40),
    box("NationalAssemblyEast", 152, 7, 212, 30, 14, 36),
    box("NationalAssemblyWest", 88, 7, 212, 30, 14, 36),
    box("SupremeCourt", -240, 10, 268, 80, 20, 40),
    box("SupremeCourtEast", -208, 6, 212, 30, 12, 36),
    box("SupremeCourtWest", -272, 6, 212, 30, 12, 36),
    box("PmHouse", 240, 6, 0, 50, 12, 36),
    box("MinarEPakistan", -120, 31, 120, 8, 62, 8),
    box("JalsaStage", 0, 2, 272, 36, 4, 12),
]

walls = []
for c in BRIDGE_COLUMNS:
    x = gx(c)
    for side, sx in (("W", x - 6.25), ("E", x + 6.25)):
        walls.append(box(f"Bridge{c}Rail{side}", sx, 0.6, (RIVER[0] + RIVER[1]) / 2, 0.5, 1.2,
                         RIVER[1] - RIVER[0]))
walls += [
    box("EdgeNorth", 0, 1.5, CITY_HALF, 2 * CITY_HALF, 3, 1),
    box("EdgeSouth", 0, 1.5, -CITY_HALF, 2 * CITY_HALF, 3, 1),
    box("EdgeEast", CITY_HALF, 1.5, 0, 1, 3, 2 * CITY_HALF),
    box("EdgeWest", -CITY_HALF, 1.5, 0, 1, 3, 2 * CITY_HALF),
]

north_len = CITY_HALF - RIVER[1]
south_len = RIVER[0] + CITY_HALF
ground = [
    box("GroundNorth", 0, -1, RIVER[1] + north_len / 2, 2 * CITY_HALF, 2, north_len),
    box("GroundSouth", 0, -1, -CITY_HALF + south_len / 2, 2 * CITY_HALF, 2, south_len),
    box("RiverBed", 0, -6, (RIVER[0] + RIVER[1]) / 2, 2 * CITY_HALF, 2, RIVER[1] - RIVER[0]),
]
for c in BRIDGE_COLUMNS:
    ground.append(box(f"Bridge{c}", gx(c), -0.5, (RIVER[0] + RIVER[1]) / 2, ROAD_WIDTH, 1,
                      RIVER[1] - RIVER[0]))

# The water volume starts 2 m below the quay: a bus on a bridge never touches it.
water = [box("River", 0, -3.5, (RIVER[0] + RIVER[1]) / 2, 2 * CITY_HALF, 3, RIVER[1] - RIVER[0])]

gates = [
    {"name": "NationalAssemblyGate", "position": [120, 0, 200], "yaw": 0, "width": ROAD_WIDTH,
     "length": 26},
    {"name": "SupremeCourtGate", "position": [-240, 0, 200], "yaw": 0, "width": ROAD_WIDTH,
     "length": 26},
]

city = {
    "about": "Generated by tools/make_city.py; edit the script, not this file.",
    "drivingSide": "left",
    "laneWidth": LANE_WIDTH,
    "nodes": [{"id": k, "position": [v[0], 0, v[1]]} for k, v in nodes.items()],
    "roads": [{"from": a, "to": b, "width": ROAD_WIDTH, **({} if t else {"traffic": False})}
              for a, b, t in roads],
    "buildings": buildings,
    "walls": walls,
    "ground": ground,
    "water": water,
    "gates": gates,
}

# ---------------------------------------------------------------- levels

YAW = {"N": 0.0, "E": 90.0, "S": 180.0, "W": 270.0}


def fwd(yaw):
    r = math.radians(yaw)
    return (math.sin(r), math.cos(r))


def left(yaw):
    r = math.radians(yaw)
    return (-math.cos(r), math.sin(r))


def on_road(a, b, s, lateral):
    """Point s metres from node a towards node b, `lateral` metres left of that direction."""
    ax, az = nodes[a]
    bx, bz = nodes[b]
    L = math.hypot(bx - ax, bz - az)
    dx, dz = (bx - ax) / L, (bz - az) / L
    yaw = math.degrees(math.atan2(dx, dz)) % 360.0
    lx, lz = left(yaw)
    return (ax + dx * s + lx * lateral, az + dz * s + lz * lateral, yaw)


def n(ij):
    return node_id(ij[0], ij[1]) if isinstance(ij, tuple) else ij


def start(a, b, s):
    x, z, yaw = on_road(n(a), n(b), s, LANE_WIDTH / 2)
    return {"position": [round(x, 2), 0, round(z, 2)], "yaw": yaw}


def stop(a, b, s, size=(5.0, 14.0), lateral=STOP_LATERAL):
    x, z, yaw = on_road(n(a), n(b), s, lateral)
    return {"position": [round(x, 2), 0, round(z, 2)], "yaw": yaw, "size": list(size)}


def workers(zone, count):
    x, _, z = zone["position"]
    yaw = zone["yaw"]
    fx, fz = fwd(yaw)
    lx, lz = left(yaw)
    out = []
    per_row = (count + 1) // 2
    for k in range(count):
        row, col = divmod(k, per_row)
        along = (col - (per_row - 1) / 2) * 1.6
        side = WORKER_LATERAL + row * 1.2
        out.append([round(x + fx * along + lx * side, 2), 0, round(z + fz * along + lz * side, 2)])
    return out


DROP = (6.0, 16.0)
SPUR_DROP = (8.0, 16.0)
drops = {
    "jalsa_x60": lambda: stop((3, 4), (3, 5), 60, DROP),
    "jalsa_z180": lambda: stop((2, 4), (3, 4), 60, DROP),
    "jalsa_z300": lambda: stop((3, 5), (2, 5), 60, DROP),
    "na": lambda: stop("NationalAssemblyRoad", "NationalAssemblyForecourt", 42, SPUR_DROP, 0),
    "sc": lambda: stop("SupremeCourtRoad", "SupremeCourtForecourt", 42, SPUR_DROP, 0),
    "pm_z-60": lambda: stop((4, 2), (5, 2), 60, DROP),
    "pm_x300": lambda: stop((5, 2), (5, 3), 60, DROP),
    "minar_z60": lambda: stop((1, 3), (2, 3), 60, DROP),
    "minar_x-180": lambda: stop((1, 4), (1, 3), 60, DROP),
    "minar_x-60": lambda: stop((2, 3), (2, 4), 60, DROP),
}

# (start, [pick points], drop, workers per group, reward)
designs = [
    (((3, 2), (3, 3), 20), [((3, 3), (3, 4), 40)], "jalsa_x60", [4], 300),
    (((4, 2), (4, 3), 30), [((4, 3), (4, 4), 60)], "na", [5], 400),
    (((4, 5), (4, 4), 30), [((4, 4), (4, 3), 50)], "pm_z-60", [5], 500),
    (((3, 4), (2, 4), 100), [((2, 4), (1, 4), 40), ((1, 4), (1, 3), 50)], "minar_z60", [4, 5],
     600),
    (((0, 0), (0, 1), 20), [((0, 0), (0, 1), 90), ((1, 2), (1, 3), 60)], "jalsa_z180", [5, 4],
     700),
    (((2, 3), (1, 3), 20), [((1, 3), (0, 3), 60), ((0, 3), (0, 4), 60)], "sc", [5, 5], 800),
    (((3, 0), (4, 0), 20), [((4, 0), (4, 1), 60), ((4, 2), (4, 3), 60)], "na", [6, 5], 900),
    (((5, 3), (5, 4), 20),
     [((5, 4), (5, 5), 60), ((4, 5), (3, 5), 60), ((2, 5), (1, 5), 60)], "minar_x-180",
     [4, 5, 6], 1000),
    (((0, 3), (0, 2), 20),
     [((0, 2), (1, 2), 60), ((2, 2), (3, 2), 60), ((3, 2), (4, 2), 60)], "pm_z-60", [5, 5, 6],
     1100),
    (((5, 0), (5, 1), 40),
     [((5, 0), (5, 1), 100), ((4, 2), (4, 3), 60), ((4, 3), (3, 3), 60)], "jalsa_z300",
     [6, 5, 6], 1200),
    (((0, 5), (1, 5), 20),
     [((1, 5), (2, 5), 60), ((2, 5), (2, 4), 60), ((2, 4), (3, 4), 60)], "na", [5, 6, 6], 1250),
    (((2, 1), (2, 0), 15),
     [((2, 1), (2, 0), 90), ((3, 0), (4, 0), 60), ((4, 0), (4, 1), 60)], "pm_x300", [6, 6, 5],
     1300),
    (((4, 1), (3, 1), 20),
     [((3, 1), (2, 1), 60), ((1, 2), (1, 3), 60), ((1, 3), (1, 4), 60),
      ((1, 4), "SupremeCourtRoad", 30)], "sc", [5, 6, 5, 6], 1400),
    (((5, 5), (4, 5), 20),
     [((5, 5), (4, 5), 80), ((4, 5), (4, 4), 60), ((4, 4), (4, 3), 60), ((4, 3), (3, 3), 60)],
     "minar_x-60", [6, 5, 6, 6], 1450),
    (((1, 0), (0, 0), 20),
     [((0, 0), (0, 1), 60), ((1, 2), (2, 2), 60), ((3, 2), (4, 2), 60), ((4, 2), (4, 3), 60)],
     "na", [6, 6, 6, 6], 1500),
]

# Shortest road route, the same rule the game's road graph uses.
adj = {k: [] for k in nodes}
for a, b, _ in roads:
    ax, az = nodes[a]
    bx, bz = nodes[b]
    L = math.hypot(bx - ax, bz - az)
    adj[a].append((b, L))
    adj[b].append((a, L))


def project(x, z):
    best = None
    for a, b, _ in roads:
        ax, az = nodes[a]
        bx, bz = nodes[b]
        dx, dz = bx - ax, bz - az
        L2 = dx * dx + dz * dz
        t = max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / L2))
        px, pz = ax + dx * t, az + dz * t
        d = math.hypot(x - px, z - pz)
        if best is None or d < best[0]:
            best = (d, a, b, t, px, pz)
    return best


def route(p, q):
    """Returns (length, heading at arrival, heading at departure) along roads from p to q."""
    _, a1, b1, t1, px, pz = project(*p)
    _, a2, b2, t2, qx, qz = project(*q)
    if {a1, b1} == {a2, b2}:
        d = math.hypot(qx - px, qz - pz)
        h = math.degrees(math.atan2(qx - px, qz - pz)) % 360.0
        return d, h, h
    dist = {}
    prev = {}
    heap = []
    for nd, (sx, sz) in ((a1, nodes[a1]), (b1, nodes[b1])):
        d0 = math.hypot(sx - px, sz - pz)
        dist[nd] = d0
        prev[nd] = None
        heapq.heappush(heap, (d0, nd))
    while heap:
        d, u = heapq.heappop(heap)
        if d > dist[u]:
            continue
        for v, w in adj[u]:
            if d + w < dist.get(v, math.inf):
                dist[v] = d + w
                prev[v] = u
                heapq.heappush(heap, (d + w, v))
    best = None
    for nd in (a2, b2):
        nx, nz = nodes[nd]
        tot = dist[nd] + math.hypot(qx - nx, qz - nz)
        if best is None or tot < best[0]:
            best = (tot, nd)
    tot, last = best
    path = [last]
    while prev[path[-1]] is not None:
        path.append(prev[path[-1]])
    path.reverse()
    lx, lz = nodes[last]
    arrive = math.degrees(math.atan2(qx - lx, qz - lz)) % 360.0
    fx, fz = nodes[path[0]]
    depart = math.degrees(math.atan2(fx - px, fz - pz)) % 360.0
    return tot, arrive, depart


def same_heading(a, b):
    return abs((a - b + 180.0) % 360.0 - 180.0) < 1.0


levels = []
summary = []
for idx, (st, picks, drop_name, groups, reward) in enumerate(designs, start=1):
    s = start(*st)
    pps = [stop(*p) for p in picks]
    dp = drops[drop_name]()
    stops = pps + [dp]
    total = 0.0
    here = (s["position"][0], s["position"][2])
    heading = s["yaw"]
    for k, z in enumerate(stops):
        there = (z["position"][0], z["position"][2])
        length, arrive, depart = route(here, there)
        if not same_heading(depart, heading):
            raise SystemExit(f"level {idx}: leg {k} starts against the bus's heading")
        spur = drop_name in ("na", "sc") and z is dp
        if not spur and not same_heading(arrive, z["yaw"]):
            raise SystemExit(f"level {idx}: leg {k} arrives heading {arrive}, stop faces {z['yaw']}")
        total += length
        here, heading = there, z["yaw"]
    # 5 m/s average, 20 s for each stop (slow down, gauge, boarding), 30 s to spare.
    level_time = int(math.ceil((total / 5.0 + 20 * len(stops) + 30) / 10.0) * 10)
    level_time = max(level_time, 120)
    names = [f"PickPoints[{k}]" for k in range(len(pps))] + ["DropPoint"]
    levels.append({
        "Id": idx,
        "LevelStartPosition": s,
        "PickPoints": pps,
        "ProtestorsObjects": [workers(z, c) for z, c in zip(pps, groups)],
        "DropPoint": dp,
        "NumberOfProtestorsPickPoints": len(pps),
        "LevelTime": level_time,
        "LevelReward": reward,
        "MapDestinations": names,
    })
    summary.append(f"level {idx:2}: {len(pps)} pick points, route {total:6.0f} m, "
                   f"time {level_time} s, reward {reward}")

def dump(path, doc):
    """Indented JSON with every list of numbers (and list of such lists) kept on one line."""
    text = json.dumps(doc, indent=1)
    number_list = r"\[[\s\d.,eE+-]*\]"
    text = re.sub(number_list, lambda m: re.sub(r"\s+", " ", m.group(0)).replace("[ ", "[")
                  .replace(" ]", "]"), text)
    text = re.sub(r"\[\s*(\[[^\[\]]*\](?:,\s*\[[^\[\]]*\])*)\s*\]",
                  lambda m: "[" + re.sub(r"\],\s*\[", "], [", m.group(1)) + "]", text)
    with open(path, "w") as f:
        f.write(text + "\n")


dump("data/city.json", city)
dump("data/levels.json", {"about": city["about"], "levels": levels})
print("\n".join(summary))
