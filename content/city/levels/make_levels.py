#!/usr/bin/env python3
"""Lays out the 15 city levels and writes city01.json ... city15.json next to this script.

A design tool, not part of the build: the game embeds the JSON files as they are. Run it again
after changing a theme below; the output is deterministic (seeded per level). Hand edits to the
JSON files are fine too, but are lost when this script is run again.

Conventions: metres, y up, +z north. A prefab at yaw 0 faces -z for houses and buildings (door
side) and drives along +z for vehicles. The start pose's yaw is that of the dinosaur controller,
whose +X is the way the dinosaur faces: yaw -90 faces north (+z), 0 east, 90 south, 180 west.
"""
import json
import math
import os
import random

HALF = 292.0          # usable half size of the city
ROAD_W = 16.0         # asphalt width
SIDEWALK = 4.0        # pavement on each side
LOT_MARGIN = ROAD_W / 2 + SIDEWALK + 1.0  # from road centre to where lots begin
REACH = 240.0         # required targets stay this close to the start

# Footprints (x, z) at yaw 0, generous enough to keep looks apart.
FOOT = {
    "House": (17.5, 16.0), "Home_Container": (12.4, 5.4), "OilTanker": (3.6, 14.4), "wood": (3.8, 3.8),
    "StreetLight": (1.2, 1.2), "Fan": (9.6, 3.2), "Electric_Boxes": (3.4, 2.2), "People": (1.2, 1.2),
    "Vehicle": (2.4, 4.8), "Robot": (4.0, 3.0), "Tree_Palm": (7.0, 7.0), "Tree_Big": (9.0, 9.0),
    "breath": (4.6, 4.6), "Wall": (8.2, 1.2),
    "Building_Office": (24.6, 24.6), "Building_Apartment": (22.6, 20.0), "Building_Warehouse": (31.0, 21.0),
    "Building_Shop": (16.6, 15.0), "Building_Crane": (16.5, 14.5),
    "Bush": (3.6, 3.6), "Bench": (3.4, 1.2), "Flowerbed": (6.2, 3.2),
}
REQUIRED_PREFABS = {
    "trees": ["Tree_Big", "Tree_Palm"], "containers": ["Home_Container"], "oil": ["OilTanker"],
    "wood": ["wood"], "houses": ["House"], "robots": ["Robot"],
}
# Mission table (required counts of the city kinds) per level.
MISSIONS = {
    1: {"trees": 2}, 2: {"containers": 5}, 3: {"oil": 6}, 4: {"trees": 8},
    5: {"robots": 3, "containers": 4}, 6: {"houses": 5, "trees": 5}, 7: {"wood": 8}, 8: {"robots": 6},
    9: {"oil": 6, "containers": 4}, 10: {"trees": 8, "robots": 3}, 11: {"wood": 10, "oil": 3},
    12: {"houses": 10, "trees": 5, "robots": 2}, 13: {"containers": 10, "trees": 5},
    14: {"oil": 10, "wood": 8}, 15: {"robots": 6, "houses": 6, "trees": 5},
}
ANIMALS = {1: 2, 2: 5, 3: 6, 4: 8, 5: 10, 6: 10, 7: 13, 8: 11, 9: 10, 10: 10, 11: 12, 12: 13, 13: 12, 14: 12, 15: 12}

# name, theme, road lines (x list, z list), block fill weights, start (x, z, yaw), extras
LEVELS = {
    1: ("Green Valley", "suburbs", [-150, -40, 70, 180], [-170, -60, 50, 160], {"houses": 5, "park": 3, "plaza": 1},
        (-40, -60, -90)),
    2: ("Harbour Gate", "docks", [-200, -90, 20, 130, 240], [-200, -80, 40, 160], {"docks": 6, "industrial": 1, "towers": 1},
        (20, -80, -90)),
    3: ("Refinery Row", "industrial", [-180, -60, 60, 180], [-190, -90, 10, 110, 210], {"industrial": 6, "plaza": 1},
        (0, -90, -90)),
    4: ("Central Park", "park", [-210, -110, 110, 210], [-200, -100, 100, 200], {"park": 6, "houses": 2, "towers": 1},
        (-110, -100, 0)),
    5: ("Robot Square", "downtown", [-170, -70, 30, 130, 230], [-180, -70, 40, 150], {"towers": 4, "plaza": 3, "docks": 2},
        (30, -70, -90)),
    6: ("Maple Suburbs", "suburbs", [-190, -95, 0, 95, 190], [-200, -100, 0, 100, 200], {"houses": 7, "park": 2},
        (0, -100, -90)),
    7: ("Lumber Yard", "market", [-160, -50, 60, 170], [-150, -40, 70, 180], {"market": 5, "industrial": 2, "houses": 2},
        (-50, -40, 0)),
    8: ("Downtown", "downtown", [-200, -110, -20, 70, 160, 250], [-190, -100, -10, 80, 170], {"towers": 6, "plaza": 3},
        (-20, -100, -90)),
    9: ("Fuel Docks", "docks", [-230, -120, -10, 100, 210], [-180, -60, 60, 180], {"docks": 4, "industrial": 4},
        (-10, -60, -90)),
    10: ("Garden District", "park", [-170, -60, 50, 160], [-210, -100, 10, 120, 230], {"park": 5, "plaza": 2, "houses": 2},
         (-60, -100, -90)),
    11: ("Market Wharf", "market", [-220, -110, 0, 110, 220], [-190, -70, 50, 170], {"market": 4, "docks": 3, "industrial": 2},
         (0, -70, -90)),
    12: ("Old Town", "suburbs", [-200, -120, -40, 40, 120, 200], [-210, -130, -50, 30, 110, 190],
         {"houses": 8, "park": 2, "plaza": 2}, (-40, -50, 0)),
    13: ("Container Terminal", "docks", [-240, -150, -60, 30, 120, 210], [-200, -90, 20, 130],
         {"docks": 7, "park": 2}, (-60, -90, -90)),
    14: ("Industrial Belt", "industrial", [-220, -100, 20, 140], [-220, -110, 0, 110, 220],
         {"industrial": 5, "market": 3, "towers": 1}, (20, -110, -90)),
    15: ("Metropolis", "mixed", [-230, -140, -50, 40, 130, 220], [-220, -130, -40, 50, 140, 230],
         {"towers": 3, "houses": 3, "park": 2, "plaza": 2, "docks": 1, "industrial": 1}, (-50, -40, -90)),
}


def rot_foot(prefab, yaw):
    w, d = FOOT[prefab]
    return (d, w) if int(round(yaw)) % 180 != 0 else (w, d)


class Level:
    def __init__(self, number):
        self.n = number
        self.rng = random.Random(1000 + number * 7919)
        self.placements = []
        self.ground = []
        self.routes = []
        self.boxes = []  # occupied (x0, z0, x1, z1)

    def free(self, x, z, w, d, pad=0.6):
        x0, x1, z0, z1 = x - w / 2 - pad, x + w / 2 + pad, z - d / 2 - pad, z + d / 2 + pad
        if x0 < -HALF or x1 > HALF or z0 < -HALF or z1 > HALF:
            return False
        for (a0, b0, a1, b1) in self.boxes:
            if x0 < a1 and x1 > a0 and z0 < b1 and z1 > b0:
                return False
        return True

    def occupy(self, x, z, w, d):
        self.boxes.append((x - w / 2, z - d / 2, x + w / 2, z + d / 2))

    def put(self, prefab, x, z, yaw=0.0, y=0.0, variant=None, scale=None, check=True):
        w, d = rot_foot(prefab, yaw)
        if scale:
            w, d = w * scale, d * scale
        if check and y == 0.0 and not self.free(x, z, w, d):
            return False
        if y == 0.0:
            self.occupy(x, z, w, d)
        p = {"prefab": prefab, "position": [round(x, 2), round(y, 2), round(z, 2)], "yaw": round(yaw, 1)}
        if scale:
            p["scale"] = round(scale, 3)
        if variant is not None:
            p["variant"] = variant
        self.placements.append(p)
        return True

    def patch(self, kind, x, z, w, d):
        self.ground.append({"kind": kind, "center": [round(x, 2), round(z, 2)], "size": [round(w, 2), round(d, 2)]})

    def scatter(self, prefab, rect, count, tries=40, yaws=(0, 90, 180, 270), variant_range=None):
        x0, z0, x1, z1 = rect
        placed = 0
        for _ in range(count):
            for _ in range(tries):
                x = self.rng.uniform(x0, x1)
                z = self.rng.uniform(z0, z1)
                yaw = self.rng.choice(yaws)
                v = self.rng.randrange(variant_range) if variant_range else None
                if self.put(prefab, x, z, yaw, variant=v):
                    placed += 1
                    break
        return placed


# ---- Block fillers. rect = (x0, z0, x1, z1) of the lot area inside the sidewalks. ----

def fill_houses(L, rect):
    x0, z0, x1, z1 = rect
    L.patch("lawn", (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0)
    lot_w, lot_d = 26.0, 24.0
    nx = max(1, int((x1 - x0) // lot_w))
    nz = max(1, int((z1 - z0) // lot_d))
    for i in range(nx):
        for j in range(nz):
            cx = x0 + (i + 0.5) * (x1 - x0) / nx
            cz = z0 + (j + 0.5) * (z1 - z0) / nz
            if nz > 2 and 0 < j < nz - 1 and nx > 2 and 0 < i < nx - 1:
                # Back gardens in the middle of big blocks.
                L.scatter(L.rng.choice(["Tree_Big", "Tree_Palm"]), (cx - 8, cz - 8, cx + 8, cz + 8), 1, variant_range=4)
                L.scatter("Bush", (cx - 10, cz - 10, cx + 10, cz + 10), 1)
                continue
            yaw = 0.0 if j < nz / 2 else 180.0  # doors face the nearer street
            scale = L.rng.choice([0.95, 1.0, 1.05, 1.12])
            if L.put("House", cx, cz, yaw, variant=L.rng.randrange(5), scale=scale):
                front = -1.0 if yaw == 0.0 else 1.0
                side = L.rng.choice([-1.0, 1.0])
                L.put(L.rng.choice(["Tree_Big", "Tree_Palm", "Bush"]), cx + side * 11.5, cz + front * 4.0, 0.0,
                      variant=L.rng.randrange(4))
                if L.rng.random() < 0.5:
                    L.put("Wall", cx, cz + front * 11.0, 0.0)
                if L.rng.random() < 0.35:
                    L.put("People", cx - side * 6.0, cz + front * 10.0, 90.0 + 90.0 * front, variant=L.rng.randrange(5))
                if L.rng.random() < 0.3:
                    L.put("Vehicle", cx - side * 11.5, cz + front * 3.0, 0.0, variant=L.rng.randrange(6))


def fill_towers(L, rect):
    x0, z0, x1, z1 = rect
    L.patch("plaza", (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0)
    kinds = ["Building_Office", "Building_Apartment", "Building_Shop", "Building_Apartment"]
    # Ring of buildings along the block edges, a courtyard in the middle.
    x = x0 + 1
    while x < x1 - 14:
        for zz, yaw in ((z0, 0.0), (z1, 180.0)):
            k = L.rng.choice(kinds)
            w, d = rot_foot(k, yaw)
            if x + w > x1:
                k = "Building_Shop"
                w, d = rot_foot(k, yaw)
            cz = zz + d / 2 if yaw == 0.0 else zz - d / 2
            L.put(k, x + w / 2, cz, yaw, variant=L.rng.randrange(4))
        x += 26.0
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    L.put("Fan", cx, cz, L.rng.choice([0, 90]))
    L.scatter("Electric_Boxes", rect, 2, variant_range=2)
    L.scatter("People", rect, 3, variant_range=5)
    L.scatter("Flowerbed", rect, 2)
    L.scatter("Tree_Palm", rect, 2)


def fill_park(L, rect):
    x0, z0, x1, z1 = rect
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    L.patch("park", cx, cz, x1 - x0, z1 - z0)
    L.patch("path", cx, cz, x1 - x0, 5)
    L.patch("path", cx, cz, 5, z1 - z0)
    L.occupy(cx, cz, x1 - x0, 5)
    L.occupy(cx, cz, 5, z1 - z0)
    if L.rng.random() < 0.5 and (x1 - x0) > 60 and (z1 - z0) > 60:
        px, pz = cx + (x1 - x0) / 4, cz + (z1 - z0) / 4
        L.patch("pond", px, pz, 24, 18)
        L.occupy(px, pz, 26, 20)
        L.put("Bench", px, pz - 12.5, 0.0)
    area = (x1 - x0) * (z1 - z0)
    trees = int(area / 480)
    for _ in range(trees):
        L.scatter(L.rng.choice(["Tree_Big", "Tree_Big", "Tree_Palm"]), rect, 1, variant_range=4)
    L.scatter("Bush", rect, int(area / 1800))
    L.scatter("Bench", (cx - 20, cz - 6, cx + 20, cz + 6), 2, yaws=(0, 180))
    L.scatter("Flowerbed", rect, 2)
    L.scatter("Fan", rect, 1, yaws=(0, 90))
    L.scatter("People", rect, 4, variant_range=5)
    if L.rng.random() < 0.4:
        L.scatter("breath", rect, 1)


def fill_plaza(L, rect):
    x0, z0, x1, z1 = rect
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    L.patch("plaza", cx, cz, x1 - x0, z1 - z0)
    L.patch("fountain", cx, cz, 14, 14)
    L.occupy(cx, cz, 15, 15)
    for dx, dz in ((-18, -18), (18, -18), (-18, 18), (18, 18)):
        L.put("Flowerbed", cx + dx, cz + dz, 0.0)
    L.scatter("Fan", rect, 2, yaws=(0, 90))
    L.scatter("People", rect, 8, variant_range=5)
    L.scatter("Bench", rect, 3)
    L.scatter("Tree_Palm", rect, 3)
    L.scatter("Electric_Boxes", rect, 1, variant_range=2)
    L.scatter("StreetLight", rect, 2)
    if L.rng.random() < 0.5:
        L.scatter("breath", rect, 1)


def fill_docks(L, rect):
    x0, z0, x1, z1 = rect
    L.patch("dock", (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0)
    if (x1 - x0) > 50 and L.rng.random() < 0.6:
        L.put("Building_Crane", x0 + 10, (z0 + z1) / 2, 0.0)
    # Rows of containers, some stacked two high.
    z = z0 + 5
    while z < z1 - 4:
        x = x0 + 8
        while x < x1 - 7:
            if L.rng.random() < 0.55 and L.put("Home_Container", x, z, 0.0, variant=L.rng.randrange(6)):
                if L.rng.random() < 0.25:
                    L.put("Home_Container", x, z, 0.0, y=5.0, variant=L.rng.randrange(6), check=False)
            x += 15.0
        z += 12.0
    L.scatter("wood", rect, 4)
    L.scatter("People", rect, 2, variant_range=5)
    L.scatter("Electric_Boxes", rect, 1, variant_range=2)


def fill_industrial(L, rect):
    x0, z0, x1, z1 = rect
    L.patch("lot", (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0)
    # A warehouse at the back, tankers parked in a row in front of it.
    L.put("Building_Warehouse", (x0 + x1) / 2, z1 - 11.5, 0.0, variant=L.rng.randrange(3))
    x = x0 + 5
    while x < x1 - 4:
        if L.rng.random() < 0.75:
            L.put("OilTanker", x, z0 + 10, 0.0, variant=L.rng.randrange(3))
        x += 7.0
    L.scatter("wood", rect, 4)
    L.scatter("Electric_Boxes", rect, 2, variant_range=2)
    L.scatter("Fan", rect, 1, yaws=(0, 90))
    L.scatter("People", rect, 2, variant_range=5)


def fill_market(L, rect):
    x0, z0, x1, z1 = rect
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    L.patch("plaza", cx, cz, x1 - x0, z1 - z0)
    L.put("Building_Shop", x0 + 9, z1 - 8, 180.0, variant=L.rng.randrange(3))
    L.put("Building_Shop", x1 - 9, z1 - 8, 180.0, variant=L.rng.randrange(3))
    # Piles of crates in little rows, like market stalls.
    for row in range(3):
        zz = z0 + 8 + row * 12
        if zz > z1 - 18:
            break
        x = x0 + 6
        while x < x1 - 5:
            if L.rng.random() < 0.4:
                if L.put("wood", x, zz, 0.0) and L.rng.random() < 0.3:
                    L.put("wood", x, zz, 0.0, y=3.5, check=False)
            x += 5.0
    L.scatter("People", rect, 6, variant_range=5)
    L.scatter("Vehicle", rect, 1, variant_range=6)
    L.scatter("Fan", rect, 1, yaws=(0, 90))


FILLERS = {"houses": fill_houses, "towers": fill_towers, "park": fill_park, "plaza": fill_plaza,
           "docks": fill_docks, "industrial": fill_industrial, "market": fill_market}


def build_level(n):
    name, theme, xs, zs, weights, start = LEVELS[n]
    L = Level(n)
    rng = L.rng
    sx, sz, syaw = start
    # Streets: asphalt along every road line, across the whole city.
    for x in xs:
        L.patch("road_ns", x, 0, ROAD_W, 2 * HALF)
    for z in zs:
        L.patch("road_ew", 0, z, 2 * HALF, ROAD_W)
    # Nothing else goes on the asphalt (parked cars and lamps are placed with check=False below).
    for x in xs:
        L.occupy(x, 0, ROAD_W + 2 * SIDEWALK, 2 * HALF)
    for z in zs:
        L.occupy(0, z, 2 * HALF, ROAD_W + 2 * SIDEWALK)
    # The start crossing stays clear for the dinosaur.
    L.occupy(sx, sz, 34, 34)

    # Blocks between the roads (and between the outer roads and the city edge).
    edges_x = [-HALF] + xs + [HALF]
    edges_z = [-HALF] + zs + [HALF]
    kinds = [k for k, w in weights.items() for _ in range(w)]
    blocks = []
    for i in range(len(edges_x) - 1):
        for j in range(len(edges_z) - 1):
            bx0 = edges_x[i] + (LOT_MARGIN if i > 0 else 4)
            bx1 = edges_x[i + 1] - (LOT_MARGIN if i + 1 < len(edges_x) - 1 else 4)
            bz0 = edges_z[j] + (LOT_MARGIN if j > 0 else 4)
            bz1 = edges_z[j + 1] - (LOT_MARGIN if j + 1 < len(edges_z) - 1 else 4)
            if bx1 - bx0 < 20 or bz1 - bz0 < 20:
                continue
            blocks.append((bx0, bz0, bx1, bz1))
    # Blocks nearer the start get the kinds the mission asks for first.
    need_kind = {"trees": "park", "containers": "docks", "oil": "industrial", "wood": "market",
                 "houses": "houses", "robots": "plaza"}
    blocks.sort(key=lambda r: math.hypot((r[0] + r[2]) / 2 - sx, (r[1] + r[3]) / 2 - sz))
    wanted = [need_kind[k] for k in MISSIONS[n]]
    for idx, rect in enumerate(blocks):
        if idx < len(wanted) * 2:
            kind = wanted[idx % len(wanted)]
        else:
            kind = rng.choice(kinds)
        FILLERS[kind](L, rect)

    # Street furniture along every road: lamps, electric boxes, parked cars, walkers.
    for x in xs:
        z = -HALF + 20
        while z < HALF - 10:
            near_cross = any(abs(z - zz) < 16 for zz in zs)
            if not near_cross:
                for side in (-1, 1):
                    if rng.random() < 0.6:
                        L.put("StreetLight", x + side * (ROAD_W / 2 + 1.2), z, -90.0 * side, check=False)
                    r = rng.random()
                    if r < 0.25:
                        L.put("Vehicle", x + side * 5.6, z + 8, 0.0 if side > 0 else 180.0, variant=rng.randrange(6),
                              check=False)
                    elif r < 0.4:
                        L.put("People", x + side * (ROAD_W / 2 + 2.8), z + 6, rng.choice([0, 180]),
                              variant=rng.randrange(5), check=False)
                    elif r < 0.47:
                        L.put("Electric_Boxes", x + side * (ROAD_W / 2 + 2.8), z + 12, 90.0, variant=rng.randrange(2),
                              check=False)
            z += 54
    for z in zs:
        x = -HALF + 20
        while x < HALF - 10:
            near_cross = any(abs(x - xx) < 16 for xx in xs)
            if not near_cross:
                for side in (-1, 1):
                    if rng.random() < 0.6:
                        L.put("StreetLight", x, z + side * (ROAD_W / 2 + 1.2), 90.0 + 90.0 * side, check=False)
                    r = rng.random()
                    if r < 0.25:
                        L.put("Vehicle", x + 8, z + side * 5.6, 90.0 if side < 0 else 270.0, variant=rng.randrange(6),
                              check=False)
                    elif r < 0.4:
                        L.put("People", x + 6, z + side * (ROAD_W / 2 + 2.8), rng.choice([90, 270]),
                              variant=rng.randrange(5), check=False)
            x += 54

    # Traffic: cars looping around the blocks nearest the start, in the inner lanes.
    loops = 0
    for i in range(len(xs) - 1):
        for j in range(len(zs) - 1):
            if loops >= 4 + n % 3:
                break
            if rng.random() < 0.5:
                continue
            ax, bx = xs[i] + 3.0, xs[i + 1] - 3.0
            az, bz = zs[j] + 3.0, zs[j + 1] - 3.0
            pts = [[ax, 0, az], [ax, 0, bz], [bx, 0, bz], [bx, 0, az]]
            if rng.random() < 0.5:
                pts.reverse()
            L.routes.append({"points": pts, "speed": round(rng.uniform(6.0, 10.0), 1), "variant": rng.randrange(6)})
            loops += 1

    # Make sure every required kind is there 1.5x over (rounded up), within reach of the start.
    for kind, need in MISSIONS[n].items():
        target = math.ceil(need * 1.5) + 2
        prefabs = REQUIRED_PREFABS[kind]

        def near_count():
            return sum(1 for p in L.placements if p["prefab"] in prefabs and
                       math.hypot(p["position"][0] - sx, p["position"][2] - sz) < 230)
        attempts = 0
        while near_count() < target and attempts < 4000:
            attempts += 1
            ang = rng.uniform(0, 2 * math.pi)
            rad = rng.uniform(30, 200)
            x, z = sx + rad * math.cos(ang), sz + rad * math.sin(ang)
            pf = rng.choice(prefabs)
            L.put(pf, x, z, rng.choice([0, 90, 180, 270]), variant=rng.randrange(6))
    # Objects of the required kinds stay within reach of the start: far trees become bushes, far
    # houses firm shops, the other far targets are left out.
    required = [pf for kind in MISSIONS[n] for pf in REQUIRED_PREFABS[kind]]
    kept = []
    for p in L.placements:
        far = math.hypot(p["position"][0] - sx, p["position"][2] - sz) > REACH
        if far and p["prefab"] in required:
            if p["prefab"] in ("Tree_Big", "Tree_Palm"):
                p = {"prefab": "Bush", "position": p["position"], "yaw": p["yaw"], "scale": 1.5}
            elif p["prefab"] == "House":
                p = {"prefab": "Building_Shop", "position": p["position"], "yaw": p["yaw"], "variant": 0}
            else:
                continue
        kept.append(p)
    L.placements = kept
    # Robots patrol the streets near the start in the later levels.
    if "robots" not in MISSIONS[n] and n >= 8:
        L.scatter("Robot", (sx - 150, sz - 100, sx + 150, sz + 200), 2)

    # Hostile dinosaurs wait in the northern part of the arena.
    spawns = []
    count = ANIMALS[n]
    for k in range(count):
        col = k % 5
        row = k // 5
        spawns.append([round(-60 + 30 * col + (15 if row % 2 else 0), 1), 0.0, round(470 - 28 * row, 1)])

    return {
        "name": name,
        "theme": theme,
        "start": {"position": [sx, 0.0, sz], "yaw": syaw},
        "ground": L.ground,
        "placements": L.placements,
        "routes": L.routes,
        "enemySpawns": spawns,
    }


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for n in range(1, 16):
        level = build_level(n)
        path = os.path.join(here, "city%02d.json" % n)
        with open(path, "w") as f:
            f.write("{\n")
            keys = list(level.keys())
            for ki, key in enumerate(keys):
                value = level[key]
                comma = "," if ki + 1 < len(keys) else ""
                if isinstance(value, list) and value and isinstance(value[0], dict):
                    f.write('  "%s": [\n' % key)
                    for i, item in enumerate(value):
                        f.write("    " + json.dumps(item) + ("," if i + 1 < len(value) else "") + "\n")
                    f.write("  ]%s\n" % comma)
                else:
                    f.write('  "%s": %s%s\n' % (key, json.dumps(value), comma))
            f.write("}\n")
        counts = {}
        for p in level["placements"]:
            counts[p["prefab"]] = counts.get(p["prefab"], 0) + 1
        print("city%02d %-20s %4d placements %s" % (n, level["name"], len(level["placements"]),
                                                   ", ".join("%s %d" % kv for kv in sorted(counts.items()))))


if __name__ == "__main__":
    main()
