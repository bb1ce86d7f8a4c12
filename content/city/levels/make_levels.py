#!/usr/bin/env python3
"""Lays out the 15 city levels and writes city01.json ... city15.json next to this script, and
tests/gameplay/city_routes.cmake: for each level, the way a player takes to its targets past its
defenders, which the level scenarios walk.

A design tool, not part of the build: the game embeds the JSON files as they are. Run it again
after changing a theme below; the output is deterministic (seeded per level). Hand edits to the
JSON files are fine too, but are lost when this script is run again.

Conventions: metres, y up, +z north. A prefab at yaw 0 faces -z for houses and buildings (door
side) and drives along +z for vehicles. The start pose's yaw is that of the dinosaur controller,
whose +X is the way the dinosaur faces: yaw -90 faces north (+z), 0 east, 90 south, 180 west.

Defenders stand in "placements" like everything else; "spawners" lists spawn points
({"kind": Soldier | Tanker | RocketLauncher | Drone | Robot, "position", "yaw"}) and "meetingSpot"
the point the jeeps drive to (the level's "Dino_OLD").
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
    # The city's defenders and what lies about near them.
    "Soldier": (1.6, 1.6), "Jeep": (3.6, 6.4), "Tanker": (6.4, 10.0), "Jeep Launcher": (4.0, 9.0),
    "Drone": (4.0, 4.0), "TowerGun": (9.0, 9.0), "GunPost": (5.0, 5.0), "wallstatue": (6.0, 6.0),
    "MailBox": (1.4, 1.0), "Barrel": (1.6, 1.6), "RdxBox": (1.8, 1.8), "EnergyPickup": (1.6, 1.6),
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


# ---- The city's defenders. ----
# Units are metres, like the rest of the layout. Wake-up distances of the enemy kinds (how near the
# dinosaur comes before they move and shoot): soldiers and drones 150, tanks, rocket launchers and
# robots 180; gun posts open fire by themselves at what they see within 150; tower guns reach 80.
ARENA = (-90.0, 330.0, 90.0, 510.0)  # the battle area (x0, z0, x1, z1), north of the city
# Kinds that fire without needing to see the dinosaur and, once awake, never stop: they stand this
# far from every point of the route to the targets, from the start and from the arena, unless the
# route goes on to destroy them (the mission robots).
BLIND_CLEARANCE = {"Robot": 205.0, "Drone": 175.0, "Jeep Launcher": 205.0}
ROBOT_WAKE = 180.0
# Per level: soldier groups (two or three each), jeeps, tanks, gun posts, tower guns, drones, rocket
# launchers, robots that are not mission targets.
ENEMY_PLAN = {
    1: (2, 0, 0, 0, 0, 0, 0, 0), 2: (3, 0, 0, 0, 0, 0, 0, 0), 3: (3, 2, 1, 0, 0, 0, 0, 0),
    4: (4, 2, 2, 1, 0, 0, 0, 0), 5: (4, 2, 2, 1, 0, 2, 0, 0), 6: (5, 3, 2, 1, 0, 2, 0, 2),
    7: (5, 3, 3, 1, 2, 2, 0, 2), 8: (6, 3, 3, 2, 3, 3, 0, 2), 9: (6, 3, 3, 2, 3, 3, 2, 2),
    10: (6, 4, 4, 2, 4, 3, 2, 3), 11: (7, 4, 4, 2, 4, 4, 2, 3), 12: (7, 4, 4, 2, 5, 4, 3, 3),
    13: (8, 4, 5, 3, 5, 4, 3, 4), 14: (8, 5, 5, 3, 6, 4, 3, 4), 15: (9, 5, 6, 3, 6, 5, 4, 4),
}


def arena_distance(x, z):
    dx = max(ARENA[0] - x, 0.0, x - ARENA[2])
    dz = max(ARENA[1] - z, 0.0, z - ARENA[3])
    return math.hypot(dx, dz)


def mission_tag(L, kind):
    """The tag a player (and the route scenario) walks to for a mission kind."""
    if kind != "trees":
        return REQUIRED_PREFABS[kind][0]
    counts = {t: sum(1 for p in L.placements if p["prefab"] == t) for t in ("Tree_Big", "Tree_Palm")}
    return max(counts, key=lambda t: (counts[t], t))


RUN_IN = 120.0  # metres of road a player runs along to meet a group of robots
RUN_SPEED = 50.0  # metres per second: the dinosaur's run with the RUN button held


class RobotGroup:
    def __init__(self, x, z, yaw):
        self.x, self.z, self.yaw = x, z, yaw
        self.along = (0.0, 1.0) if yaw in (0.0, 180.0) else (1.0, 0.0)
        self.robots = []  # (x, z)


def simulate_route(L, n, start, groups, extra_robots):
    """The way a player takes: the mission robots first, a pair at a time, each pair met by
    running along its road from RUN_IN metres out (every robot woken is destroyed: awake, robots
    fire until they fall); then each other target kind, nearest first (a hop to it and a walk into
    it, the walk starting where no building is in the way). Returns the scenario's commands and the points the dinosaur passes (x, z)."""
    sx, sz = start
    pos = (sx, sz)
    points = [(sx, sz)]
    commands = []
    need = MISSIONS[n].get("robots", 0)
    left = list(groups)
    killed = 0
    early = False
    while left:
        awake = [g for g in left if route_distance(points, g.x, g.z) <= ROBOT_WAKE]
        if killed >= need and not awake:
            break
        g = min(awake or left, key=lambda g: math.hypot(g.x - pos[0], g.z - pos[1]))
        left.remove(g)
        # Woken before its run, a pair walks off its road towards the dinosaur and the run misses.
        early = early or route_distance(points, g.x, g.z) <= ROBOT_WAKE + 25.0
        # Run in from the side of the road nearer where the dinosaur is (inside the city).
        ends = []
        for sign in (-1.0, 1.0):
            ax, az = g.x + sign * g.along[0] * RUN_IN, g.z + sign * g.along[1] * RUN_IN
            if abs(ax) < HALF - 8 and abs(az) < HALF - 8:
                ends.append((math.hypot(ax - pos[0], az - pos[1]), ax, az))
        _, ax, az = min(ends)
        dx, dz = (g.x - ax) / RUN_IN, (g.z - az) / RUN_IN
        yaw = math.degrees(math.atan2(-dz, dx))
        for k in range(0, int(RUN_IN + 45.0), 10):
            points.append((ax + dx * k, az + dz * k))
        pos = points[-1]
        run = (RUN_IN + 20.0) / RUN_SPEED
        commands += ["setpos %.1f 8 %.1f %.0f" % (ax, az, yaw), "call DinoController.RunForwardFast 1", "axis Vertical 1",
                     "wait %.1f" % run, "axis Vertical 0", "call DinoController.RunForwardFast 0"]
        killed += len(g.robots)
    for kind in [k for k in MISSIONS[n] if k != "robots"]:
        tag = mission_tag(L, kind)
        cands = [tuple(p["position"]) for p in L.placements if p["prefab"] == tag and p["position"][1] == 0.0]
        here = (pos[0], 0.0, pos[1])
        # One more than asked: a player who misses one takes the next.
        for _ in range(MISSIONS[n][kind] + 1):
            if not cands:
                break
            nxt = min(cands, key=lambda c: math.dist(c, here))
            cands.remove(nxt)
            here = nxt
            ax, az = approach(L, nxt[0], nxt[2])
            yaw = math.degrees(math.atan2(-(nxt[2] - az), nxt[0] - ax))
            points += [(ax, az), (nxt[0], nxt[2])]
            commands += ["setpos %.1f 8 %.1f %.0f" % (ax, az, yaw), "axis Vertical 0.5", "wait 1.6",
                         "axis Vertical 0"]
        pos = points[-1]
    return commands, points, left, early


APPROACH = 16.0  # metres from a target at which a player starts walking into it


def solid_boxes(L):
    """Footprints the dinosaur cannot walk through (the big buildings), cached per level."""
    if getattr(L, "solid", None) is None:
        L.solid = []
        for p in L.placements:
            if p["prefab"].startswith("Building_") or p["prefab"] in ("TowerGun", "Fan"):
                w, d = rot_foot(p["prefab"], p["yaw"])
                sc = p.get("scale", 1.0)
                x, z = p["position"][0], p["position"][2]
                L.solid.append((x - w * sc / 2 - 3.0, z - d * sc / 2 - 3.0, x + w * sc / 2 + 3.0, z + d * sc / 2 + 3.0))
    return L.solid


def approach(L, tx, tz):
    """Where a player starts the walk into a target: APPROACH metres out, on a line to it that no
    building stands on, preferably from the nearest road."""
    dirs = []
    for x in L.xs:
        dirs.append((abs(x - tx), (1.0 if x > tx else -1.0, 0.0)))
    for z in L.zs:
        dirs.append((abs(z - tz), (0.0, 1.0 if z > tz else -1.0)))
    dirs.sort()
    dirs += [(0.0, (math.cos(a), math.sin(a))) for a in [k * math.pi / 4 for k in range(8)]]
    for _, (dx, dz) in dirs:
        ax, az = tx + dx * APPROACH, tz + dz * APPROACH
        if abs(ax) > HALF - 4 or abs(az) > HALF - 4:
            continue
        blocked = False
        for k in range(3, int(APPROACH) + 1, 2):
            px, pz = tx + dx * k, tz + dz * k
            if any(a0 < px < a1 and b0 < pz < b1 for (a0, b0, a1, b1) in solid_boxes(L)):
                blocked = True
                break
        if not blocked:
            return ax, az
    return tx + APPROACH, tz


def route_distance(points, x, z):
    return min(math.hypot(x - a, z - b) for a, b in points)


class Street:
    """Spots along the roads, kept apart from each other and from the crossings."""

    def __init__(self, L, xs, zs):
        self.L, self.xs, self.zs = L, xs, zs
        self.taken = []  # (x, z, radius)
        self.road_boxes = len(xs) + len(zs) + 1  # the first boxes of the level: roads and the start
        # The street furniture already stands on the pavements and in the parking lanes.
        for p in L.placements:
            if p["prefab"] in ("Vehicle", "StreetLight", "People", "Electric_Boxes"):
                w, d = FOOT[p["prefab"]]
                self.taken.append((p["position"][0], p["position"][2], 0.5 * math.hypot(w, d)))

    def spot(self, lane, radius, keep_off_crossings=18.0):
        """A point `lane` metres off a road's centre line, and the yaw of driving along it."""
        rng = self.L.rng
        for _ in range(200):
            side = rng.choice([-1.0, 1.0])
            if rng.random() < 0.5:
                x0 = rng.choice(self.xs)
                z = rng.uniform(-HALF + 15, HALF - 15)
                if any(abs(z - zz) < keep_off_crossings for zz in self.zs):
                    continue
                x, yaw = x0 + side * lane, (0.0 if side > 0 else 180.0)
            else:
                z0 = rng.choice(self.zs)
                x = rng.uniform(-HALF + 15, HALF - 15)
                if any(abs(x - xx) < keep_off_crossings for xx in self.xs):
                    continue
                z, yaw = z0 + side * lane, (270.0 if side > 0 else 90.0)
            if self.clear(x, z, radius):
                return x, z, yaw
        return None

    def clear(self, x, z, radius):
        if abs(x) > HALF - 4 or abs(z) > HALF - 4:
            return False
        if any(math.hypot(x - a, z - b) < radius + r for a, b, r in self.taken):
            return False
        # Off the lots' buildings (the road strips themselves are where these stand).
        for (a0, b0, a1, b1) in self.L.boxes[self.road_boxes:]:
            if a0 - radius < x < a1 + radius and b0 - radius < z < b1 + radius:
                return False
        return True

    def take(self, x, z, radius):
        self.taken.append((x, z, radius))


def place_mission_robots(L, n, street, start):
    """Mission robots stand in threes on the roads, each group out of the others' and the start's
    wake-up reach, so a player meets them a group at a time."""
    need = MISSIONS[n].get("robots", 0)
    if not need:
        return []
    total = math.ceil(need * 1.5)
    sizes = [3] * (total // 3) + ([total % 3] if total % 3 else [])
    sx, sz = start
    groups = []
    for size in sizes:
        for attempt in range(4000):
            s = street.spot(4.0, 6.0)
            if not s:
                continue
            x, z, yaw = s
            r = math.hypot(x - sx, z - sz)
            if not (200.0 <= r <= (280.0 if attempt < 2500 else 340.0)) or arena_distance(x, z) < 205.0:
                continue
            if any(math.hypot(x - g.x, z - g.z) < 225.0 for g in groups):
                continue
            g = RobotGroup(x, z, yaw)
            groups.append(g)
            for k in range(size):
                off = (k - (size - 1) / 2) * 7.0
                px, pz = x + g.along[0] * off, z + g.along[1] * off
                L.put("Robot", px, pz, yaw + 180.0, variant=L.rng.randrange(6), check=False)
                street.take(px, pz, 3.0)
                g.robots.append((px, pz))
            break
    return groups


def place_enemies(L, n, xs, zs, start):
    sx, sz = start
    L.xs, L.zs = xs, zs
    L.solid = None
    rng = L.rng
    street = Street(L, xs, zs)
    street.take(sx, sz, 30.0)
    # Mission robots: laid out again until every pair the route leaves stays asleep.
    need = MISSIONS[n].get("robots", 0)
    for attempt in range(300):
        placed, taken = len(L.placements), len(street.taken)
        robot_groups = place_mission_robots(L, n, street, start)
        commands, points, unvisited, early = simulate_route(L, n, start, robot_groups, [])
        count = sum(len(g.robots) for g in robot_groups)
        asleep = all(route_distance(points, g.x, g.z) > BLIND_CLEARANCE["Robot"] for g in unvisited)
        if not need or (asleep and not early and count >= math.ceil(need * 1.5)):
            break
        del L.placements[placed:]
        del street.taken[taken:]
    else:
        raise SystemExit("city%02d: no layout of the mission robots keeps the unvisited ones asleep" % n)
    groups, jeeps, tanks, posts, towers, drones, rockets, robots = ENEMY_PLAN[n]
    spawners = []

    def spawner(kind, x, z, yaw):
        spawners.append({"kind": kind, "position": [round(x, 2), 0.0, round(z, 2)], "yaw": round(yaw, 1)})

    def barrels_near(x, z, yaw):
        """A cluster of barrels on the pavement beside an enemy group, for the player to set off."""
        for _ in range(400):
            s = street.spot(ROAD_W / 2 + 2.5, 5.5, keep_off_crossings=12.0)
            if not s:
                continue
            bx, bz, _ = s
            if not (8.0 < math.hypot(bx - x, bz - z) < 40.0) or route_distance(points, bx, bz) < 25.0:
                continue
            street.take(bx, bz, 5.5)
            for dx, dz in ((0.0, 0.0), (3.6, 0.6), (1.4, 3.4)):
                L.put("Barrel", bx + dx, bz + dz, rng.choice([0, 90]), check=False)
            if n >= 3 and rng.random() < 0.4:
                L.put("RdxBox", bx - 3.8, bz - 1.4, 0.0, check=False)
            return
        # No room on the pavement near the group: the barrels stand in the road beside it.
        bx, bz = x + 5.0, z + 5.0
        if route_distance(points, bx, bz) >= 30.0 and street.clear(bx, bz, 5.5):
            street.take(bx, bz, 5.5)
            for dx, dz in ((0.0, 0.0), (3.6, 0.6), (1.4, 3.4)):
                L.put("Barrel", bx + dx, bz + dz, 0.0, check=False)

    def spot_where(lane, radius, ok, tries=600):
        for _ in range(tries):
            s = street.spot(lane, radius)
            if s and ok(*s):
                street.take(s[0], s[1], radius)
                return s
        return None

    def spot_farthest(lane, radius, ok, tries=300):
        """The spot farthest from the route among those `ok` allows (where the city leaves none
        out of every wake-up reach, the guards stand as far off as it allows)."""
        best = None
        for _ in range(tries):
            s = street.spot(lane, radius)
            if s and ok(*s) and (not best or route_distance(points, s[0], s[1]) > route_distance(points, best[0], best[1])):
                best = s
        if best:
            street.take(best[0], best[1], radius)
        return best

    # Awake, soldiers and tanks follow the dinosaur and shoot at what they see until they fall, so
    # the ones a player meets wait near the last targets (an ambush on the way out); the others
    # guard the districts around.
    tail = min(3, len(points) - 1)
    early, late = points[:len(points) - tail], points[len(points) - tail:]

    def ambush(x, z, lo, hi, clearance):
        return route_distance(early, x, z) > clearance and lo < route_distance(late, x, z) < hi

    # Soldiers: groups on the pavements. Every other group in the later levels comes from spawn
    # points.
    near_cap = 1 + n // 5
    near = 0
    for g in range(groups):
        want_near = near < near_cap

        def ok(x, z, yaw, want_near=want_near):
            if math.hypot(x - sx, z - sz) < 90.0 or arena_distance(x, z) < 150.0:
                return False
            return ambush(x, z, 40.0, 140.0, 165.0) if want_near else True
        s = spot_where(ROAD_W / 2 + 2.0, 6.0, ok) if want_near else spot_farthest(ROAD_W / 2 + 2.0, 6.0, ok)
        if not s and want_near:
            want_near = False
            s = spot_farthest(ROAD_W / 2 + 2.0, 6.0, lambda x, z, yaw: ok(x, z, yaw, False))
        if not s:
            continue
        near += 1 if want_near else 0
        x, z, yaw = s
        size = 2 + (g + n) % 2
        along = (0.0, 1.0) if yaw in (0.0, 180.0) else (1.0, 0.0)
        for k in range(size):
            off = (k - (size - 1) / 2) * 3.0
            px, pz = x + along[0] * off, z + along[1] * off
            if n >= 4 and g % 2 == 1:
                spawner("Soldier", px, pz, yaw)
            else:
                L.put("Soldier", px, pz, yaw, check=False)
        barrels_near(x, z, yaw)

    # Jeeps race to the meeting spot, a crossing near the start, and harass from there (they never
    # hurt). The spot is the crossing nearest the start other than its own.
    crossings = sorted(((x, z) for x in xs for z in zs if math.hypot(x - sx, z - sz) > 20.0),
                       key=lambda c: math.hypot(c[0] - sx, c[1] - sz))
    meeting = [float(crossings[0][0]), 0.0, float(crossings[0][1])] if crossings else [sx, 0.0, sz + 60.0]
    for _ in range(jeeps):
        spot_where(4.0, 5.0, lambda x, z, yaw: 70.0 < math.hypot(x - sx, z - sz) < 220.0 and
                   arena_distance(x, z) > 60.0)
    for x, z, r in street.taken[-jeeps:] if jeeps else []:
        L.put("Jeep", x, z, rng.choice([0.0, 90.0, 180.0, 270.0]), check=False)

    # Tanks patrol the roads; one in a few may meet the player on the way.
    near = 0
    for t in range(tanks):
        want_near = near < n // 5

        def ok(x, z, yaw, want_near=want_near):
            if math.hypot(x - sx, z - sz) < 120.0 or arena_distance(x, z) < 190.0:
                return False
            return ambush(x, z, 60.0, 160.0, 195.0) if want_near else True
        s = spot_where(4.0, 8.0, ok) if want_near else spot_farthest(4.0, 8.0, ok)
        if not s and want_near:
            want_near = False
            s = spot_farthest(4.0, 8.0, lambda x, z, yaw: ok(x, z, yaw, False))
        if not s:
            continue
        near += 1 if want_near else 0
        x, z, yaw = s
        if n >= 6 and t % 3 == 2:
            spawner("Tanker", x, z, yaw)
        else:
            L.put("Tanker", x, z, yaw, check=False)
        barrels_near(x, z, yaw)

    # Gun posts hold the crossings away from the route (they open fire by themselves).
    for _ in range(posts):
        s = spot_where(ROAD_W / 2 + 2.5, 5.5, lambda x, z, yaw: route_distance(points, x, z) > 165.0 and
                       arena_distance(x, z) > 165.0, tries=400)
        if s:
            L.put("GunPost", s[0], s[1], s[2] + 90.0, check=False)

    # Tower guns stand at street corners; one in a few covers a corner on the way.
    for t in range(towers):
        want_near = t < n // 7
        for _ in range(400):
            x0, z0 = rng.choice(xs), rng.choice(zs)
            x = x0 + rng.choice([-1.0, 1.0]) * (ROAD_W / 2 + SIDEWALK + 5.0)
            z = z0 + rng.choice([-1.0, 1.0]) * (ROAD_W / 2 + SIDEWALK + 5.0)
            near_ok = ambush(x, z, 50.0, 90.0, 95.0) if want_near else route_distance(points, x, z) > 95.0
            if not near_ok or arena_distance(x, z) < 95.0:
                continue
            if not street.clear(x, z, 5.0) or not L.free(x, z, 9.0, 9.0, pad=0.2) and not street.clear(x, z, 5.0):
                continue
            street.take(x, z, 6.0)
            L.put("TowerGun", x, z, 0.0, check=False)
            break

    # Blind shooters guard the far districts: drones, rocket launchers, robots from spawn points.
    def far_ok(kind):
        clearance = BLIND_CLEARANCE[kind]
        return lambda x, z, yaw: (route_distance(points, x, z) > clearance and arena_distance(x, z) > clearance)

    for _ in range(drones):
        s = spot_where(ROAD_W / 2 + 2.0, 5.0, far_ok("Drone"))
        if s:
            spawner("Drone", *s)
    for _ in range(rockets):
        s = spot_where(4.0, 7.0, far_ok("Jeep Launcher"))
        if s:
            spawner("RocketLauncher", *s)
            barrels_near(s[0], s[1], s[2])
    extra = []
    for _ in range(robots):
        s = spot_where(4.0, 5.0, far_ok("Robot"))
        if not s:
            continue
        extra.append((s[0], s[1]))
        spawner("Robot", *s)

    # Statues at the corners of the crossings, mail boxes on the pavements.
    for _ in range(2 + n // 3):
        for _ in range(100):
            x0, z0 = rng.choice(xs), rng.choice(zs)
            x = x0 + rng.choice([-1.0, 1.0]) * (ROAD_W / 2 + 3.2)
            z = z0 + rng.choice([-1.0, 1.0]) * (ROAD_W / 2 + 3.2)
            if street.clear(x, z, 4.0) and math.hypot(x - sx, z - sz) > 25.0:
                street.take(x, z, 4.0)
                L.put("wallstatue", x, z, rng.choice([0.0, 90.0, 180.0, 270.0]), check=False)
                break
    for _ in range(3 + n // 2):
        s = spot_where(ROAD_W / 2 + 2.6, 1.5, lambda x, z, yaw: True, tries=100)
        if s:
            L.put("MailBox", s[0], s[1], s[2] + 90.0, check=False)

    # Health on the way in the later levels: an energy pick-up beside the route.
    for _ in range(n // 5):
        s = spot_where(ROAD_W / 2 + 2.0, 2.0, lambda x, z, yaw: 15.0 < route_distance(points, x, z) < 50.0,
                       tries=300)
        if s:
            L.put("EnergyPickup", s[0], s[1], 0.0, check=False)

    # What the level holds must not have changed the way to the targets, and nothing that fires
    # blind may wake on it unless the route destroys it.
    final_commands, final_points, _, _ = simulate_route(L, n, start, robot_groups, extra)
    assert final_commands == commands, "city%02d: the route changed" % n
    visited = {(round(x, 2), round(z, 2)) for g in robot_groups if g not in unvisited for x, z in g.robots}
    for p in L.placements:
        clearance = BLIND_CLEARANCE.get(p["prefab"])
        if (p["position"][0], p["position"][2]) in visited or not clearance:
            continue
        if route_distance(final_points, p["position"][0], p["position"][2]) <= clearance - 20.0:
            raise SystemExit("city%02d: a %s at %s wakes on the route and is not on it" %
                             (n, p["prefab"], p["position"]))
    return spawners, meeting, commands


def write_routes(path, routes):
    """The routes as CMake variables for the level scenarios: DINO_CITY_ROUTE_<level> holds one
    console command a line."""
    with open(path, "w") as f:
        f.write("# Generated by content/city/levels/make_levels.py: for each city level, the way a player takes\n")
        f.write("# to its targets (robots a pair at a time, then the nearest of each kind). Do not edit.\n")
        for n in sorted(routes):
            f.write("set(DINO_CITY_ROUTE_%d [=[\n%s]=])\n" % (n, "\n".join(routes[n])))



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
        if kind == "robots":
            continue  # laid out in groups by place_mission_robots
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
    # The city's defenders, and the route a player takes to the targets past them.
    spawners, meeting, route = place_enemies(L, n, xs, zs, (sx, sz))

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
        "spawners": spawners,
        "meetingSpot": meeting,
    }, route


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    routes = {}
    for n in range(1, 16):
        level, route = build_level(n)
        routes[n] = route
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
        for sp in level["spawners"]:
            counts["spawn " + sp["kind"]] = counts.get("spawn " + sp["kind"], 0) + 1
        print("city%02d %-20s %4d placements %s" % (n, level["name"], len(level["placements"]),
                                                   ", ".join("%s %d" % kv for kv in sorted(counts.items()))))
    write_routes(os.path.join(here, "..", "..", "..", "tests", "gameplay", "city_routes.cmake"), routes)


if __name__ == "__main__":
    main()
