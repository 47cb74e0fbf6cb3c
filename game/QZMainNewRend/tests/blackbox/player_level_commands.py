"""Runs the server on a copy of the demo mod whose server start-up script
uses the player, level, driver and material commands, and checks their
answers: the script marks each answer that is as expected by copying a file
to a name of its own, the server's standard error shows the refused world
size, and the material table's dump lands below the working folder.

usage: player_level_commands.py <gamehost> <repository root>
"""
import os
import shutil
import sys
import tempfile

import startup_checks

# (check name, lines that leave the answer in v_r, expected answer)
CHECKS = [
    ("worldsize_at_start", ["console.worldsize -> v_r"], "4096"),
    ("worldsize_0_refused", ["console.worldsize 0", "console.worldsize -> v_r"], "4096"),
    ("worldsize_2048", ["console.worldsize 2048", "console.worldsize -> v_r"], "2048"),
    ("engine_speed", ["console.engineSpeed -> v_r"], "1"),
    ("max_players_capped", ["game.maxNrOfPlayers 100", "game.maxNrOfPlayers -> v_r"], "64"),
    ("second_start_refused", ["game.startServer -> v_r"], "0"),
    ("precache_written", ["game.writePrecache -> v_r"], "1"),
    ("bot_is_selected", ["game.createAIPlayer Robo 2 KTAT 5/6/7", "player.team -> v_r"], "2"),
    ("player_kit", ["player.kit 3", "player.kit -> v_r"], "3"),
    ("no_armour", ["player.vehicleHp 50", "player.vehicleHp -> v_r"], "-1"),
    ("team_change_clears_group", ["player.spawnGroup 4", "player.team 1", "player.spawnGroup -> v_r"], "0"),
    ("spawn_object_without_local_player", ["game.spawnObject Anything -> v_r"], "0"),
    ("spawn_unknown_template", ["game.spawnObjectAt NoSuch 1/2/3 0/0/0 -> v_r"], "0"),
    ("intensity_scale", ["game.intensityScale -> v_r"], "1"),
    ("mouse_look", ["game.mouseLook -> v_r"], "1"),
    ("no_local_player", ["game.createLocalPlayer Me 1 -> v_r"], "0"),
    ("no_client_connection", ["game.connectToServer a b -> v_r"], "0"),
    ("material_pair_modifier", ["MaterialManager.getDamageMod 20 10 -> v_r"], "0.8"),
    ("material_pair_other_way", ["MaterialManager.getDamageMod 10 20 -> v_r"], "0.25"),
    ("material_damage_whole", ["MaterialManager.material 30", "MaterialManager.materialDamage 7.9",
                               "MaterialManager.materialDamage -> v_r"], "7"),
    ("lod_selector_template", ["LodSelectorTemplate.create DistanceSelector TestLod -> v_r"], "TestLod"),
    ("lod_level_count", ["LodSelectorTemplate.addLodDistance 40", "LodSelectorTemplate.addLodDistance 120",
                         "LodSelectorTemplate.getLodLevelCount -> v_r"], "3"),
    ("lod_object_selector", ["ObjectTemplate.create LodObject TestLodObject", "ObjectTemplate.lodSelector TestLod",
                             "ObjectTemplate.lodSelector -> v_r"], "TestLod"),
    ("lod_selector_other_template", ["ObjectTemplate.create SimpleObject TestCrate",
                                     "ObjectTemplate.lodSelector -> v_r"], "none"),
    ("demo_level_lod", ["LodSelectorTemplate.active WatchtowerLod", "LodSelectorTemplate.getLodDistance 1 -> v_r"],
     "150"),
    ("edition_winch_template", ["ObjectTemplate.create Winch W1 -> v_r"], "W1"),
    # The demo's animation states, built by the level load; the last one
    # created is the active state.
    ("anim_sync_other_state", ["AnimationStateMachine.syncOtherState -> v_r"], "0"),
    ("anim_sync_other_state_set", ["AnimationStateMachine.syncOtherState 1",
                                   "AnimationStateMachine.syncOtherState -> v_r"], "1"),
    # Effect templates: values stored as their setters store them, and read
    # back in their text forms.
    ("emitter_start_probability", ["ObjectTemplate.create Emitter TestEmitter",
                                   "ObjectTemplate.startProbability 1.5",
                                   "ObjectTemplate.startProbability -> v_r"], "1"),
    ("emitter_force_host_play", ["ObjectTemplate.forceHostPlay 1", "ObjectTemplate.lodDistance 100",
                                 "ObjectTemplate.lodDistance -> v_r"], "20000"),
    ("emitter_time_to_live", ["ObjectTemplate.timeToLive CRD_UNIFORM/0.5/2/1",
                              "ObjectTemplate.timeToLive -> v_r"], "CRD_UNIFORM/0.5/2/1"),
    ("emitter_delay_kind_unknown", ["ObjectTemplate.delay crd_normal/0/1/0",
                                    "ObjectTemplate.delay -> v_r"], "CRD_NONE/0/1/0"),
    ("emitter_intensity_curve", ["ObjectTemplate.intensityOverTime 0/1|50/2",
                                 "ObjectTemplate.intensityOverTime -> v_r"], "0/1|50/2"),
    ("demo_emitter_template", ["ObjectTemplate.active DemoCampFireSmoke",
                               "ObjectTemplate.forceHostPlay -> v_r"], "1"),
    ("sprite_blend_mode", ["ObjectTemplate.create SpriteParticle TestSprite",
                           "ObjectTemplate.srcBlendMode -> v_r"], "BMSourceAlpha"),
    ("lens_flare_sprites", ["ObjectTemplate.create LensFlare TestFlare", "ObjectTemplate.setLensFlareCount 3",
                            "ObjectTemplate.setCoronaCount 2", "ObjectTemplate.setLensFlareCount 4",
                            "ObjectTemplate.initLensFlares", "ObjectTemplate.getTotSprites -> v_r"], "5"),
    ("effect_bundle_start_on_effects", ["ObjectTemplate.create EffectBundle TestBundle",
                                        "ObjectTemplate.addTemplate TestEmitter",
                                        "ObjectTemplate.startOnEffects -1",
                                        "ObjectTemplate.getStartOnEffects -> v_r"], "-1"),
    ("skid_mark_count", ["skidMark.numSkidMarks -> v_r"], "20"),
    # The driver switched particle work off when it started the hosted game.
    ("debug_particles_at_start", ["Debug.enableParticles -> v_r"], "0"),
    ("debug_particles_enabled", ["Debug.enableParticles 1", "Debug.enableParticles -> v_r"], "1"),
    ("debug_particles_off_again", ["Debug.enableParticles 0", "Debug.enableParticles -> v_r"], "0"),
]

# A lower-body state's third-person speed, tuned and written to the tweak
# script in the working folder.
TWEAK_STATE = "Lb_StrafeLeft"
TWEAK_LINES = ["AnimationStateMachine.set3pAnimationSpeed %s 2.5" % TWEAK_STATE,
               "AnimationStateMachine.writeAnimationSpeedChanges"]
TWEAK_FILE = os.path.join("Animations", "3pAnimationsTweaking.con")


def main():
    exe, root = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="player-level-commands-")
    try:
        # The writer makes no folder.
        os.makedirs(os.path.join(work, "Animations"))
        startup_checks.prepare(root, work, CHECKS, ["MaterialManager.dumpMaterialList"] + TWEAK_LINES)
        status, errors = startup_checks.run(exe, work)
        failed = startup_checks.failed_checks(work, CHECKS)
        if status != 0:
            failed.append("exit status %s" % status)
        if b"Refused the world size 0" not in errors:
            failed.append("world size warning")
        if not os.path.exists(os.path.join(work, "qztarvish", "levels", "training_grounds", "precache.con")):
            failed.append("pre-cache script in the level path")
        dump = os.path.join(work, "logs", "materiallist.con")
        lines = open(dump).read().splitlines() if os.path.exists(dump) else []
        if "MaterialManager.setCell 1 0.800000" not in lines or "MaterialManager.material 30" not in lines:
            failed.append("material list dumped")
        tweak = os.path.join(work, TWEAK_FILE)
        tweaked = open(tweak).read().splitlines() if os.path.exists(tweak) else []
        if not any(l.split()[1:2] == [TWEAK_STATE] and l.endswith("2.50") for l in tweaked):
            failed.append("animation tweak script")
        passed = len(CHECKS) + 5 - len(failed)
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
