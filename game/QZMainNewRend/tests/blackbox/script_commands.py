"""Runs the server on a copy of the demo mod whose server start-up script
uses the game template module's script constants and commands, and checks
their answers: the script marks each answer that is as expected by copying
a file to a name of its own.

usage: script_commands.py <gamehost> <repository root>
"""
import os
import shutil
import sys
import tempfile

import startup_checks

# (check name, lines that leave the answer in v_r, expected answer)
CHECKS = [
    ("asm_to_lying", ["echo c_AsmToLying -> v_r"], "256"),
    ("only_ai", ["echo c_OnlyAI -> v_r"], "128"),
    ("sst_killed", ["echo c_SstKilled -> v_r"], "21"),
    ("false", ["echo c_False -> v_r"], "0"),
    # The world module's physics, player and object commands.
    ("physics_gravity", ["physics.gravity -> v_r"], "-14.73"),
    ("physics_air_density", ["physics.airDensityZeroAtHeight -> v_r"], "1000"),
    ("player_create", ["Player.create QZPlayer Alice -> v_r"], "Alice"),
    ("player_name", ["player.name -> v_r"], "Alice"),
    ("spawn_object", ["game.spawnObjectAt TrainingSpawnTeam1 5/0/7 0/0/0 -> v_r"], "1"),
    ("object_template", ["Object.template -> v_r"], "TrainingSpawnTeam1"),
    ("object_saveable", ["Object.isSaveable -> v_r"], "1"),
    ("object_hidden", ["Object.isVisible 0", "Object.isVisible -> v_r"], "0"),
    # A base template's armour and physics groups through the reflection paths.
    ("template_armor_hit_points", ["ObjectTemplate.create SimpleObject ReflectionProbe", "ObjectTemplate.hasArmor 1",
                                   "objectTemplate.armor.hitPoints 2.5", "objectTemplate.armor.hitPoints -> v_r"], "3"),
    ("template_physics_mass", ["ObjectTemplate.hasMobilePhysics 1", "objectTemplate.physics.mass 7",
                               "ObjectTemplate.mass -> v_r"], "7"),
    # The base template module: free-camera settings and template commands
    # on probes of the simple object and bundle classes.
    ("free_camera_speed", ["game.freeCameraBaseSpeed -> v_r"], "1"),
    ("free_camera_off", ["Game.EnableFreeCamera -> v_r"], "0"),
    ("probe_mass", ["ObjectTemplate.create SimpleObject ProbeCrate", "ObjectTemplate.mass 40",
                    "ObjectTemplate.mass -> v_r"], "40"),
    ("probe_hit_points", ["ObjectTemplate.hitPoints 7.2", "ObjectTemplate.hitPoints -> v_r"], "8"),
    ("probe_grip", ["ObjectTemplate.grip 300", "ObjectTemplate.grip -> v_r"], "44"),
    ("probe_bundle_child", ["ObjectTemplate.create Bundle ProbeBundle", "ObjectTemplate.addTemplate A",
                            "ObjectTemplate.addTemplate B", "ObjectTemplate.getTemplate -> v_r"], "B"),
    ("probe_bundle_position", ["ObjectTemplate.position 1/2/3", "ObjectTemplate.getPosition -> v_r"], "1/2/3"),
    ("demo_crate_defined", ["ObjectTemplate.create SimpleObject DemoCrate -> v_r"], "NoObjectTemplate"),
    # The object editing commands: placement distance, a crate made and
    # moved by the reflection path, a script outside the level folder.
    ("editor_distance", ["Object.createDistanceFromCamera -> v_r"], "5"),
    ("editor_create", ["Object.create DemoCrate", "ObjectTemplate.type -> v_r"], "SimpleObject"),
    ("editor_active_template", ["ObjectTemplate.active -> v_r"], "DemoCrate"),
    ("editor_moved", ["object.absolutePosition 3/0/4", "object.absolutePosition -> v_r"], "3/0/4"),
    ("editor_refused_load", ["Object.loadAll ../x.con -> v_r"], "0"),
    # The game template module's soldier, item and animated bundle probes.
    ("soldier_swim_boost", ["ObjectTemplate.create QZSoldier ProbeSoldier", "ObjectTemplate.swimBoost -> v_r"], "5"),
    ("soldier_slow_down", ["ObjectTemplate.slowDownMod -> v_r"], "0.4"),
    ("soldier_hands", ["ObjectTemplate.center1pHands -> v_r"], "0/0/0"),
    ("soldier_id", ["ObjectTemplate.id 12", "ObjectTemplate.id -> v_r"], "12"),
    ("item_type", ["ObjectTemplate.create Item ProbeItem", "ObjectTemplate.itemType -> v_r"], "-1"),
    ("item_yaw_speed", ["ObjectTemplate.yawSpeed -> v_r"], "1"),
    ("item_team_change", ["ObjectTemplate.teamChange -> v_r"], "0"),
    ("collision_latency", ["Admin.collisionLatency -> v_r"], "0.1"),
    ("collision_latency_set", ["Admin.collisionLatency 0.05", "Admin.collisionLatency -> v_r"], "0.05"),
    ("demo_soldier_defined", ["ObjectTemplate.create QZSoldier DemoSoldier -> v_r"], "NoObjectTemplate"),
    # The fire arms and hand fire arms probes.
    ("fire_arms_mag_size", ["ObjectTemplate.create FireArms ProbeRifle", "ObjectTemplate.magSize -> v_r"], "30"),
    ("fire_arms_mag_type", ["ObjectTemplate.magType 2", "ObjectTemplate.type -> v_r"], "2"),
    ("fire_arms_input_fire", ["ObjectTemplate.inputFire c_PIAltFire", "ObjectTemplate.inputFire -> v_r"], "23"),
    ("fire_arms_velocity", ["ObjectTemplate.velocity -> v_r"], "200"),
    ("fire_arms_zoom_fov", ["ObjectTemplate.zoomFov -> v_r"], "-1"),
    ("hand_fire_arms_item_index", ["ObjectTemplate.create HandFireArms ProbePistol",
                                   "ObjectTemplate.itemIndex -> v_r"], "-1"),
    ("hand_fire_arms_mag_size", ["ObjectTemplate.magSize -> v_r"], "30"),
    ("hand_fire_arms_heal_factor", ["ObjectTemplate.healFactor 25", "ObjectTemplate.healFactor -> v_r"], "25"),
    ("demo_rifle_defined", ["ObjectTemplate.create FireArms DemoRifle -> v_r"], "NoObjectTemplate"),
    ("fire_arms_cool_down", ["ObjectTemplate.create FireArms ProbeHotRifle", "ObjectTemplate.coolDownPerSec 3",
                             "ObjectTemplate.coolDownPerSec -> v_r"], "3"),
    ("fire_arms_cross_hair_icon", ["ObjectTemplate.crossHairIcon -> v_r"], "hk.tga"),
    ("demo_rifle_cool_down", ["ObjectTemplate.active DemoRifle", "ObjectTemplate.coolDownPerSec -> v_r"], "0.6"),
    ("demo_rifle_fires_in_turn", ["ObjectTemplate.asynchronyFire -> v_r"], "1"),
    # The projectile and cluster projectile probes, and the demo's bullet and grenade.
    ("projectile_time_to_live", ["ObjectTemplate.create Projectile ProbeBullet", "ObjectTemplate.timeToLive -> v_r"],
     "CRD_UNIFORM/3/0/0"),
    ("projectile_time_to_live_set", ["ObjectTemplate.timeToLive CRD_NORMAL/5/0.5/1",
                                     "ObjectTemplate.timeToLive -> v_r"], "CRD_NORMAL/5/0.5/1"),
    ("projectile_fuse_primer", ["ObjectTemplate.ProximityFusePrimer -> v_r"], "-1"),
    ("cluster_flame_ground", ["ObjectTemplate.create ClusterProjectile ProbeGrenade",
                              "ObjectTemplate.flameGround -> v_r"], "1"),
    ("cluster_is_sticky", ["ObjectTemplate.isSticky 1", "ObjectTemplate.isSticky -> v_r"], "1"),
    ("demo_bullet_defined", ["ObjectTemplate.create Projectile DemoBullet -> v_r"], "NoObjectTemplate"),
    ("demo_bullet_fall_off", ["ObjectTemplate.active DemoBullet", "ObjectTemplate.distToMinDamage -> v_r"], "200"),
    ("demo_grenade_fire", ["ObjectTemplate.active DemoGrenade", "ObjectTemplate.fireDuration -> v_r"], "5"),
    # Vehicle positions, seats and fire arms bundles; a full-access line
    # whose commands all sleep still reaches a reflected property.
    ("pco_id", ["ObjectTemplate.create PlayerControlObject ProbeDriver", "ObjectTemplate.pcoId -> v_r"], "-1"),
    ("pco_flags", ["ObjectTemplate.pcoFlags 4", "ObjectTemplate.pcoFlags 1", "ObjectTemplate.pcoFlags -> v_r"], "5"),
    ("pco_regulate_yaw_input", ["objectTemplate.regulateYawInput -> v_r"], "55"),
    ("seat_flags", ["ObjectTemplate.create SeatObject ProbeSeat", "ObjectTemplate.seatFlags 1",
                    "ObjectTemplate.seatFlags -> v_r"], "1"),
    ("seat_flags_merged", ["ObjectTemplate.seatFlags 64", "ObjectTemplate.seatFlags -> v_r"], "65"),
    ("bundle_num_of_mag", ["ObjectTemplate.create FireArmsBundle ProbeGuns", "ObjectTemplate.numOfMag -> v_r"], "3"),
    ("bundle_input_reload", ["ObjectTemplate.inputReload -> v_r"], "9"),
    ("camera_pco_id", ["ObjectTemplate.create Camera ProbeCamera", "ObjectTemplate.pcoId 1",
                       "ObjectTemplate.pcoId -> v_r"], "1"),
    ("projectile_radius", ["ObjectTemplate.create Projectile ProbeShell", "ObjectTemplate.radius 3",
                           "ObjectTemplate.radius -> v_r"], "3"),
    ("demo_vehicle_defined", ["ObjectTemplate.create PlayerControlObject DemoScoutCar -> v_r"], "NoObjectTemplate"),
    ("demo_vehicle_pco_id", ["ObjectTemplate.active DemoScoutCar", "ObjectTemplate.pcoId -> v_r"], "1"),
    ("demo_vehicle_seat", ["ObjectTemplate.active DemoScoutCarSeat", "ObjectTemplate.seatFlags -> v_r"], "1"),
    ("demo_vehicle_guns", ["ObjectTemplate.active DemoScoutCarGuns", "ObjectTemplate.getTemplate -> v_r"],
     "DemoRifle"),
    ("demo_vehicle_gun_rate", ["ObjectTemplate.roundOfFire -> v_r"], "8"),
    ("demo_vehicle_made", ["Object.create DemoScoutCar", "ObjectTemplate.type -> v_r"], "PlayerControlObject"),
    # Object spawners: a probe template and a placed demo spawner.
    ("spawner_delay", ["ObjectTemplate.create ObjectSpawner ProbeSpawner", "ObjectTemplate.spawnDelay 12",
                       "ObjectTemplate.minSpawnDelay -> v_r"], "12"),
    ("demo_spawner_id", ["game.spawnObjectAt DemoScoutCarSpawnerTeam1 10/0/10 0/0/0", "Object.getOSId -> v_r"], "-1"),
    ("demo_spawner_team", ["Object.team 2", "Object.team -> v_r"], "2"),
    ("demo_spawner_ground", ["Object.allowSpawningBelowGround -> v_r"], "0"),
    # Control points: a probe template and the demo's crossroads.
    ("control_point_conversion", ["ObjectTemplate.create ControlPoint ProbePoint",
                                  "ObjectTemplate.conversionTime -> v_r"], "4"),
    ("control_point_spawn_groups", ["ObjectTemplate.spawnGroupId 3", "ObjectTemplate.spawnGroupId 5",
                                    "ObjectTemplate.spawnGroupId -> v_r"], "3"),
    ("demo_control_point_defined", ["ObjectTemplate.create ControlPoint DemoControlPoint -> v_r"],
     "NoObjectTemplate"),
    ("demo_control_point_name", ["ObjectTemplate.active DemoControlPoint",
                                 "ObjectTemplate.controlPointName -> v_r"], "Crossroads"),
    ("demo_flag_radius", ["ObjectTemplate.active DemoFlagTeam1", "ObjectTemplate.radius -> v_r"], "2"),
    ("demo_flag_team", ["ObjectTemplate.team -> v_r"], "1"),
    ("demo_flag_base_team", ["ObjectTemplate.active DemoFlagBaseTeam2", "ObjectTemplate.team -> v_r"], "2"),
    ("render_lines", ["Object.renderLines 1", "Object.renderLines -> v_r"], "1"),
    # The kit, supply depot, obstacle, sonar and area probes; the item
    # commands act on kits too.
    ("kit_time_to_live", ["ObjectTemplate.create Kit ProbeKit", "ObjectTemplate.timeToLiveAftherDeath -> v_r"], "30"),
    ("kit_type", ["ObjectTemplate.type Engineer", "ObjectTemplate.type -> v_r"], "KTEngineer"),
    ("kit_item_type", ["ObjectTemplate.itemType -> v_r"], "-1"),
    ("depot_radius", ["ObjectTemplate.create SupplyDepot ProbeDepot", "ObjectTemplate.radius -> v_r"], "2"),
    ("depot_work_on_soldiers", ["ObjectTemplate.workOnSoldiers -> v_r"], "1"),
    ("obstacle_damage", ["ObjectTemplate.create Obstacle ProbeObstacle", "ObjectTemplate.damage -> v_r"], "5"),
    ("sonar_detection_radius", ["ObjectTemplate.create SonarObject ProbeSonar",
                                "ObjectTemplate.detectionRadius -> v_r"], "50"),
    ("area_trigger_radius", ["ObjectTemplate.create AreaObject ProbeArea", "ObjectTemplate.triggerRadius -3",
                             "ObjectTemplate.triggerRadius -> v_r"], "3"),
    ("demo_kit_team1_defined", ["ObjectTemplate.create Kit DemoKitTeam1 -> v_r"], "NoObjectTemplate"),
    ("demo_kit_team2_defined", ["ObjectTemplate.create Kit DemoKitTeam2 -> v_r"], "NoObjectTemplate"),
    ("build_skeleton", ["ObjectTemplate.create AnimatedBundle ProbeBones", "ObjectTemplate.addTemplate ProbeCrate",
                        "ObjectTemplate.position 1/2/3", "ObjectTemplate.useAsBone 0/0/0",
                        "ObjectTemplate.addTemplate ProbeCrate", "ObjectTemplate.position -4/0.5/6.25",
                        "ObjectTemplate.useAsBone 0/1/0", "ObjectTemplate.buildSkeleton probe_bones.skl",
                        "v_r = written"], "written"),
]

# The skeleton that build_skeleton writes: version 1, two bones "bone0" and
# "bone1" without parents, each with its child part's place (no turn).
PROBE_SKELETON = ("probe_bones.skl", [(1.0, 2.0, 3.0), (-4.0, 0.5, 6.25)])


def skeleton_file_ok(path, positions):
    """Reads a version 1 skeleton file field by field (little-endian) and
    compares it with bones at the given places."""
    import struct
    try:
        data = open(path, "rb").read()
    except OSError:
        return False
    at = 0

    def take(fmt):
        nonlocal at
        values = struct.unpack_from(fmt, data, at)
        at += struct.calcsize(fmt)
        return values

    try:
        if take("<I") != (1,) or take("<I") != (len(positions),):
            return False
        for i, position in enumerate(positions):
            name = ("bone%d" % i).encode() + b"\0"
            if take("<H") != (len(name),) or data[at:at + len(name)] != name:
                return False
            at += len(name)
            if take("<H") != (0xFFFF,):
                return False
            rows = [(1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (0.0, 0.0, 1.0), position]
            for column in range(3):
                for row in range(4):
                    if take("<f") != (rows[row][column],):
                        return False
    except struct.error:
        return False
    return at == len(data)


def main():
    exe, root = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="script-commands-")
    try:
        startup_checks.prepare(root, work, CHECKS)
        status, errors = startup_checks.run(exe, work)
        failed = startup_checks.failed_checks(work, CHECKS)
        if not skeleton_file_ok(os.path.join(work, PROBE_SKELETON[0]), PROBE_SKELETON[1]):
            failed.append("skeleton file " + PROBE_SKELETON[0])
        if status != 0:
            failed.append("exit status %s" % status)
        passed = len(CHECKS) + 2 - len(failed)
        for name in failed:
            print("failed:", name)
        if failed:
            print(errors.decode(errors="replace")[-3000:])
        print("%d passed, %d failed" % (passed, len(failed)))
        return 1 if failed else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
