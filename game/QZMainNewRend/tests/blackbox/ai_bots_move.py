#!/usr/bin/env python3
"""Bots move in the running server, seen from outside: the test host
(bot_join_host, the server program with its console on standard input)
serves a test mod written here from the demo mod's objects (DemoSoldier,
DemoScoutCar and their AI templates): one level, a flat patch terrain 1 m
above its water, one spawn group per team, a strategic area on each and
the strategic AI made (a bot spawns only at a group near an area of its
side), the vehicle types "Soldier" and "Car" with their plan entries, the
idle and move behaviours, and a search map per vehicle built at load. Once
the game runs, the host's console makes two bots of team 1
("game.createAIPlayer", then "AI.addBot"): the first spawns at a point that
seats a bot in the scout car parked beside it, the second stays on foot;
each is sent 150 m ("AI.botMoveTo"). (A vehicle's doors take riders only
once the game has run a frame, so the start-up script is too early.)

  ai_bots_move.py <bot_join_host>

A client of team 1 that never spawns checks, waiting on what it is told
with generous bounds: both bots are its team's players; the driver's
vehicle is the car, which it sees within 15 m of its point within 180 s; it
sees the walker's soldier within 15 m of its point within 180 s (each
takes under a minute when the machine is idle).
"""

import math
import os
import shutil
import struct
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamehost_run import REPO, Server, event_log, serve  # noqa: E402
from ai_strategy_play import answer, answers_in_time  # noqa: E402
from gamehost_play import join  # noqa: E402
from join_client import check, name_of, print_traces  # noqa: E402
from play_client import pump_all, simple_object_position  # noqa: E402

LEVEL = os.path.join('content', 'QzTarvish', 'Levels', 'training_grounds')
SAMPLES = 128
SETTINGS = {'serverName': 'BotsMove', 'serverMaxPlayers': 8, 'serverGameTime': 20, 'serverSpawnTime': 2,
            'serverSpawnDelay': 1, 'serverGameStartDelay': 1, 'serverGameRoundStartDelay': 1,
            'serverEventLogging': 1, 'serverEventLogCompression': 0, 'serverInternet': 0}
WAIT = 60.0
# Team 1's spawn points (one soldier each at a time), the car parked beside
# them (facing +z), and where each bot is sent: 150 m on, the car across its
# heading, to its right, so that it has to steer.
SPAWN = (30.0, 50.0)
SPAWN2 = (30.0, 56.0)
CAR = (36.0, 50.0)
CAR_GOAL = (186.0, 50.0)
WALKER_GOAL = (30.0 + 150.0 / math.sqrt(2.0), 50.0 + 150.0 / math.sqrt(2.0))
NEAR = 15.0
CAR_BOUND = 180.0
WALKER_BOUND = 180.0

STATIC_OBJECTS = """rem The bots' test level: flat ground, one spawn point a team, a scout car.
Object.initGrid 0/0 512/512 5 0/0/0
GeometryTemplate.create PatchTerrain TrainingTerrain
GeometryTemplate.file QzTarvish/Levels/training_grounds/Heightmap
GeometryTemplate.materialMap QzTarvish/Levels/training_grounds/Materialmap
GeometryTemplate.materialSize 64
GeometryTemplate.worldSize 512
GeometryTemplate.yScale 0.2
GeometryTemplate.waterLevel 1
ObjectTemplate.create SimpleObject TrainingGround
ObjectTemplate.geometry TrainingTerrain
Object.create TrainingGround
ObjectTemplate.create SpawnPoint BotSpawnTeam1
ObjectTemplate.setSpawnId 1
ObjectTemplate.setGroup 1
ObjectTemplate.create SpawnPoint BotSpawnTeam2
ObjectTemplate.setSpawnId 2
ObjectTemplate.setGroup 2
SpawnPointManager.group 1
SpawnPointManager.groupTeam 1
SpawnPointManager.group 2
SpawnPointManager.groupTeam 2
game.setTeamSkin 1 1 DemoSoldier
game.setTeamSkin 1 2 DemoSoldier
game.setTeamSkin 1 3 DemoSoldier
game.setTeamSkin 1 4 DemoSoldier
game.setTeamSkin 2 1 DemoSoldier
game.setTeamSkin 2 2 DemoSoldier
game.setTeamSkin 2 3 DemoSoldier
game.setTeamSkin 2 4 DemoSoldier
game.setKit 1 KTAssault DemoKitTeam1
game.setKit 2 KTAssault DemoKitTeam2
game.spawnObjectAt BotSpawnTeam1 %g/2/%g 90/0/0
game.spawnObjectAt BotSpawnTeam1 %g/2/%g 90/0/0
game.spawnObjectAt BotSpawnTeam2 400/2/400 -90/0/0
Object.create DemoScoutCar
object.absolutePosition %g/2/%g
game.setMapId demo
""" % (SPAWN + SPAWN2 + CAR)

INIT = """rem The bots' test level as an AI level.
game.isAiLevel 1
console.worldsize 512
aiSettings.setWorldMapSize 512 512
aiSettings.setNSides 2
aiSettings.setMaxNBots 4
aiSettings.setNVehiclesTypes 2
aiSettings.setVehicle 0 Soldier
aiSettings.setVehicle 1 Car
aiSettings.setNBehaviours 2
aiSettings.setBehaviour 0 Idle
aiSettings.setBehaviour 1 Move
aiSettings.createBehaviourModifiers Weights
aiSettings.setBehaviourModifier Idle 0.5
aiSettings.setBehaviourModifier Move 1
aiSettings.setBasicBotWeights Weights
aiSettings.setVehicleBehaviour Soldier Idle BBIdle BBPIdleInfantery 0 0 none Weights
aiSettings.setVehicleDefaultBehaviour Soldier Idle
aiSettings.setVehicleBehaviour Soldier Move BBMoveTo BBPGotoWaypointInfantery 0 0 none Weights
aiSettings.setVehicleBehaviour Car Idle BBIdle BBPIdle2d 0 0 none Weights
aiSettings.setVehicleDefaultBehaviour Car Idle
aiSettings.setVehicleBehaviour Car Move BBMoveTo BBPGotoWaypoint2d 0 0 none Weights
aiSettings.addInterpreterEntry Soldier InfanteryMoveTo
aiSettings.addInterpreterEntry Soldier InfanteryMoveToObject
aiSettings.addInterpreterEntry Soldier InfanteryMoveToDirection
aiSettings.addInterpreterEntry Soldier InfanteryResetControls
aiSettings.addInterpreterEntry Soldier SoldierPose
aiSettings.addInterpreterEntry Car CarMoveTo
aiSettings.addInterpreterEntry Car CarMoveToObject
aiSettings.addInterpreterEntry Car CarMoveToDirection
aiSettings.addInterpreterEntry Car CarResetControls
run /QzTarvish/Levels/training_grounds/AI/Interpreter.con Soldier
run /QzTarvish/Levels/training_grounds/AI/Interpreter.con Car
AI.init 0
run /QzTarvish/Levels/training_grounds/AI/Templates.con
AI.addSearchMap Infantry 0 0 30 0.5 0.5 1.5 0 0 0/0/0
AI.addSearchMap Car 0 0 20 1.5 0.5 1.5 0 0 0/0/0
AI.addSearchType Soldier 0 0
AI.addSearchType Car 1 0
"""

# Run at the server's start, once the level is loaded: the maps, the
# areas and the strategic AI.
SKIRMISH = """AI.createAllMaps
aiStrategicArea.create Camp1 20/40 40/60 1
aiStrategicArea.setActive Camp1
aiStrategicArea.addObjectTypeFlag Base
aiStrategicArea.setSide 1
aiStrategicArea.create Camp2 390/390 410/410 1
aiStrategicArea.setActive Camp2
aiStrategicArea.addObjectTypeFlag Base
aiStrategicArea.setSide 2
AI.createSAI
"""

# The driver spawns where a bot gets into the vehicle beside it, the walker
# where it stays on foot.
BOTS = [("Driver", 1), ("Walker", 0)]
ORDERS = ["AI.botMoveTo 5 %g/2/%g 0" % CAR_GOAL, "AI.botMoveTo 5 %g/2/%g 1" % WALKER_GOAL]


def write_test_mod(folder):
    """The test mod in folder/demo (it keeps the demo's name and objects)."""
    mod = os.path.join(folder, 'demo')
    shutil.copytree(os.path.join(REPO, 'mods', 'demo'), mod)
    level = os.path.join(mod, LEVEL)
    unit = 0.2 / 256
    with open(os.path.join(level, 'Heightmap.raw'), 'wb') as f:
        f.write(struct.pack('<H', int(round(2.0 / unit))) * (SAMPLES * SAMPLES))
    for name, text in (('StaticObjects.con', STATIC_OBJECTS), ('Init.con', INIT),
                       (os.path.join('SinglePlayer', 'Skirmish.con'), SKIRMISH)):
        with open(os.path.join(level, name), 'w') as f:
            f.write(text)
    with open(os.path.join(mod, 'settings', 'serverautoexec.con'), 'w') as f:
        f.write('game.autoSpawnBots 0\n')
    return mod


def near(position, goal):
    return position is not None and math.hypot(position[0] - goal[0], position[2] - goal[1]) <= NEAR


def run(server):
    check(server.wait_for_output('AI level ready', WAIT) >= 0, 'the host serves the AI level')
    c, own = join(server.port, 'Watcher', 1)
    clients = [c]
    for count, (name, seated) in enumerate(BOTS, 1):
        for line in ["ObjectTemplate.active BotSpawnTeam1", "ObjectTemplate.setAIEnterOnSpawn %d" % seated,
                     "game.createAIPlayer %s 1 KTAssault" % name, "player.active %s" % name]:
            check(answer(server, line) is not None, 'the host runs ' + line)
        check(answers_in_time(server, "player.isAlive", "1"), '%s spawns' % name)
        check(answer(server, "AI.addBot %s 1 default Weights NoEquipment" % name) == str(count - 1),
              '%s becomes bot %d' % (name, count - 1))
    for line in ORDERS:
        check(answer(server, line) is not None, 'the host runs ' + line)

    def bots():
        return {name_of(v): v[4] for e, v in c.history if e == 'CreatePlayer' and v[4] != own}

    check(pump_all(clients, lambda: {'Driver', 'Walker'} <= set(bots()), WAIT),
          'the client is told of both bots: %s' % bots())
    teams = {name_of(v): v[0] for e, v in c.history if e == 'CreatePlayer'}
    check(teams['Driver'] == 1 and teams['Walker'] == 1, 'both bots play for team 1: %s' % teams)
    driver, walker = bots()['Driver'], bots()['Walker']

    def car():
        vehicle = c.vehicles.get(driver)
        return vehicle if vehicle is not None and vehicle != c.soldiers.get(driver) else None

    check(pump_all(clients, lambda: car() is not None, WAIT),
          'the driver sits in a vehicle: %s; spawns %s, entries %s' % (c.vehicles, event_log(server, 'spawnEvent'),
                                                                     event_log(server, 'enterVehicle')))
    vehicle = car()
    c.track(vehicle, simple_object_position)
    start = time.monotonic()
    reached = {}

    def walker_position():
        return c.positions.get(c.soldiers.get(walker))

    def both():
        for name, position, goal in (('car', c.positions.get(vehicle), CAR_GOAL),
                                     ('walker', walker_position(), WALKER_GOAL)):
            if name not in reached and near(position, goal):
                reached[name] = time.monotonic() - start
        return len(reached) == 2

    pump_all(clients, both, max(CAR_BOUND, WALKER_BOUND))
    print('reached after (s):', reached)
    check(reached.get('car', CAR_BOUND + 1) <= CAR_BOUND,
          'the car reaches its point within %g s: at %s' % (CAR_BOUND, c.positions.get(vehicle)))
    check(reached.get('walker', WALKER_BOUND + 1) <= WALKER_BOUND,
          'the walker reaches its point within %g s: at %s' % (WALKER_BOUND, walker_position()))


def main():
    folder = tempfile.mkdtemp(prefix='ai-bots-move-')
    try:
        mod = write_test_mod(folder)
        server = Server(sys.argv[1], mod, 'demo', SETTINGS, console=True, ai_level=True)
        clean = serve(server, run, 'the server starts on the test mod', print_traces)
        check(clean, 'the server stops cleanly on SIGINT')
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print('1 passed, 0 failed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
