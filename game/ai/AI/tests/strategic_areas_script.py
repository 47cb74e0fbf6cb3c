#!/usr/bin/env python3
"""Writes the strategic-area console script of a level from a plain
description of its set-up, block by block as the script format lays them out
(vehicle groups, vehicles to groups, categories, areas, landing zones, area
configuration). Used for the golden scripts of the tests and for the test
mod's and the demo's "AI/StrategicAreas.con".

  strategic_areas_script.py --check DIR   compare DIR/strategic_areas_*.con
  strategic_areas_script.py --write DIR   (re)write them
  strategic_areas_script.py --setup NAME  print one set-up's script
"""
import struct
import sys
from pathlib import Path

TYPES = ["Flank", "Centre", "Base", "Close", "Remote", "AirSpawner", "LandSpawner", "NavalSpawner",
         "SoldierSpawner", "StrongPoint", "ChokePoint", "Bridge", "AirField", "SupplyPoint", "Route",
         "ControlPoint", "North", "West", "South", "East"]


def num(value):
    """A 32-bit float in an output stream's default form (six significant
    digits, %g)."""
    as_float = struct.unpack("<f", struct.pack("<f", float(value)))[0]
    return "%g" % as_float


def pos(p):
    return num(p[0]) + "/" + num(p[1])


def area(name, corner, position, temperature, **more):
    """An area as create gives it, with the settings the configuration block
    writes (all optional)."""
    a = {"name": name, "corner": corner, "position": position, "temperature": temperature,
         "category": None, "groups": [], "expelled": [], "landing_users": [], "zones": [],
         "neighbours": [], "flags": [], "orders": [], "side": 0, "search_radius": None,
         "untakeable": []}
    a.update(more)
    return a


def script(groups=(), vehicles=(), categories=(), areas=()):
    """groups: names; vehicles: (name, group index) per vehicle type;
    areas: dicts from area(); zones in areas as (name, min, max, beach)."""
    out_groups, out_vehicles, out_categories = [], [], []
    if groups:
        out_groups = ["rem *** Create vehicle groups ***", ""]
        out_groups += ["aiSettings.createVehicleGroup " + g for g in groups] + [""]
        out_vehicles = ["rem * add vehicles to the groups *", ""]
        out_vehicles += ["aiSettings.addVehicleToVehicleGroup %d %s" % (t, groups[v[1]])
                         for t, v in enumerate(vehicles)] + ["", ""]
    if categories:
        out_categories = ["rem *** Create categories ***", ""]
        out_categories += ["aiStrategicArea.createNewCategory " + c for c in categories] + [""]
    out_areas = ["rem *** Create strategic areas ***"]
    out_zones, out_config = [], []
    vehicle_names = [v[0] for v in vehicles]
    for a in sorted(areas, key=lambda a: a["name"].encode()):
        line = "aiStrategicArea.create %s %s %s %s" % (a["name"], pos(a["corner"]), pos(a["position"]),
                                                        num(a["temperature"]))
        if categories and a["category"] is not None:
            line += " " + a["category"]
        out_areas += [line, ""]
        for z in a["zones"]:
            out_zones += ["AILandingZone.createLandingZone %s %s %s %s" % (z[0], pos(z[1]), pos(z[2]), z[3]), ""]
        c = ["aiStrategicArea.setActive " + a["name"]]
        c += ["AIStrategicArea.addAllowedVehicleGroup " + g for g in groups if g in a["groups"]]
        c += ["AIStrategicArea.addExpelledUnit " + v for v in vehicle_names if v in a["expelled"]]
        c += ["AIStrategicArea.addLandingZoneUnit " + v for v in vehicle_names if v in a["landing_users"]]
        c += ["AIStrategicArea.attachLandingZone " + z[0] for z in a["zones"]]
        if a["zones"] and not vehicles:
            c.append("AIStrategicArea.addLandingZoneUnit LandingCraft")
        c += ["AIStrategicArea.addNeighbour " + n for n in a["neighbours"]]
        c += ["aiStrategicArea.addObjectTypeFlag " + t for t in TYPES if t in a["flags"]]
        c += ["AIStrategicArea.setOrderPosition %s %s" % (v, pos(p)) for v, p in a["orders"]]
        c.append("aiStrategicArea.setSide %d" % a["side"])
        if a["search_radius"] is not None:
            c.append("aiStrategicArea.vehicleSearchRadius " + num(a["search_radius"]))
        c += ["aiStrategicArea.setTakeable %d 0" % s for s in (1, 2) if s in a["untakeable"]]
        out_config += c + [""]
    lines = out_groups + out_vehicles + out_categories + out_areas + out_zones + out_config
    return "".join(l + "\n" for l in lines)


def camps():
    """Two camps 20 m apart: a base on each, and the control points at the
    Crossroads, the Quarry and the Beacon, linked camp to Beacon."""
    return script(areas=[
        area("Base1", (26, 50), (30, 53), 1, flags=["Base"], side=1, neighbours=["Crossroads"]),
        area("Base2", (46, 50), (50, 53), 1, flags=["Base"], side=2, neighbours=["Crossroads"]),
        area("Crossroads", (34, 60), (40, 66), 2, flags=["ControlPoint"], neighbours=["Base1", "Base2", "Quarry"]),
        area("Quarry", (110, 190), (120, 200), 2, flags=["ControlPoint"], neighbours=["Crossroads", "Beacon"]),
        area("Beacon", (250, 290), (260, 300), 2, flags=["ControlPoint"], neighbours=["Quarry"]),
    ])


def training_grounds():
    """The demo's training grounds ("AI/StrategicAreas.con"): a base before
    each camp on the way to the Crossroads; the Crossroads half-way between
    the camps, the Quarry nearer team 1's camp and the Beacon nearer team
    2's, each near point and the Crossroads linked to the base, both near
    points to the Crossroads. The other side cannot take a base by presence
    alone, and a base lists no neighbours, so it borders nothing that side
    holds and draws no attackers: there they killed soldiers at their spawn
    points."""
    return script(areas=[
        area("Base1", (95, 150), (105, 160), 1, flags=["Base"], side=1, untakeable=[2]),
        area("Base2", (205, 150), (215, 160), 1, flags=["Base"], side=2, untakeable=[1]),
        area("Crossroads", (152, 152), (160, 160), 2, flags=["ControlPoint"],
             neighbours=["Base1", "Base2", "Quarry", "Beacon"]),
        area("Quarry", (107, 174), (115, 182), 2, flags=["ControlPoint"], neighbours=["Base1", "Crossroads"]),
        area("Beacon", (197, 130), (205, 138), 2, flags=["ControlPoint"], neighbours=["Base2", "Crossroads"]),
    ])


SETUPS = {
    "empty": lambda: script(),
    "groups": lambda: script(groups=["Ground", "Sea"], vehicles=[("Tank", 0), ("Boat", 1)],
                             areas=[area("Hill", (0, 0), (50, 50), 2, groups=["Sea"], side=2)]),
    "categories": lambda: script(categories=["Front", "Rear"],
                                 areas=[area("Hill", (0, 0), (50, 50), 2, category="Rear", untakeable=[1]),
                                        area("Dale", (-10, -10), (5.5, 7.25), 1e-05, category="Front",
                                             neighbours=["Hill"], zones=[("Shore", (1, 2), (3, 4), "LZZMin")])]),
    "full": lambda: script(groups=["Ground", "Sea"], vehicles=[("Tank", 0), ("Boat", 1)], categories=["Front"],
                           areas=[area("Camp", (0, 0), (120.5, -48), 1.5e6, category="Front", side=1,
                                       flags=["North", "ControlPoint"], groups=["Sea"], expelled=["Tank"],
                                       landing_users=["Boat"], untakeable=[2]),
                                  area("Bay", (10, 10), (20, 20), 0.25, neighbours=["Camp"], search_radius=40,
                                       zones=[("Shore", (1, 2), (3, 4), "LZZMin")])]),
    "camps": camps,
    "training_grounds": training_grounds,
}


def main(argv):
    if len(argv) == 3 and argv[1] in ("--check", "--write"):
        folder, failed = Path(argv[2]), False
        for name, make in SETUPS.items():
            path = folder / ("strategic_areas_%s.con" % name)
            if argv[1] == "--write":
                path.write_bytes(make().encode())
            elif not path.exists() or path.read_bytes() != make().encode():
                print("%s differs from the script written for it" % path)
                failed = True
        return 1 if failed else 0
    if len(argv) == 3 and argv[1] == "--setup" and argv[2] in SETUPS:
        sys.stdout.write(SETUPS[argv[2]]())
        return 0
    sys.stderr.write("usage: strategic_areas_script.py --check DIR | --write DIR | --setup NAME\n"
                     "set-ups: %s\n" % ", ".join(SETUPS))
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
