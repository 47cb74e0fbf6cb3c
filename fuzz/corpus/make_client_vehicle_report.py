#!/usr/bin/env python3
"""Writes the seed corpus of the client_vehicle_report fuzz target: a byte
choosing what the client controls (0 the vehicle, network id 601; 1 its
engine, 602; 2 a turret, 603; 3 the camera, 604; +4 the engine starts
disabled; +8, +16, +24, +32, +40 instead a part the server owns: its rifle,
605, a wheel's spring, 606, an item, 607, a kit, 608, its music player,
609; +48 a towing winch, 610), then runs of packets (a 16-bit little-endian length and the
bytes), each a ghost section whose control-object state carries that
object as a full record, from the ghost and networkable tests' independent
encoders."""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'net', 'connection', 'tests'))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'net', 'networkables', 'tests'))
import game_object_record  # noqa: E402
import ghost_sections  # noqa: E402
import kind_records  # noqa: E402
import soldier_records  # noqa: E402
import simple_object_record  # noqa: E402
from bit_writer import BitWriter  # noqa: E402

VEHICLE, ENGINE, TURRET, CAMERA = 601, 602, 603, 604
RIFLE, SPRING, ITEM, KIT, MUSIC, WINCH = 605, 606, 607, 608, 609, 610
PART = {RIFLE: 8, SPRING: 16, ITEM: 24, KIT: 32, MUSIC: 40, WINCH: 48}
START = (30.0, 2.0, 50.0)  # where the target's vehicle and camera stand
ENGINE_LIMITS = {'type': 2, 'gears': 5, 'min_rotation': [-30, 0, -2], 'max_rotation': [20, 0, 1], 'max_aoa': 0}


def bits_of(writer):
    b = ghost_sections.Bits()
    b.bits = list(writer.bits)
    return b


def vehicle(position=None, speed=None):
    record = {'mask': 0, 'base': None, 'mobile': {}}
    if position is not None:
        record['mask'] |= 0x002
        record['position'] = list(position)
    if speed is not None:
        record['mask'] |= 0x004
        record['mobile']['speed'] = list(speed)
    data, count = simple_object_record.encode(record)
    w = BitWriter()
    for p in range(count):
        w.unsigned((bytes.fromhex(data)[p // 8] >> (p % 8)) & 1, 1)
    return VEHICLE, bits_of(w)


def engine(**fields):
    record = dict(ENGINE_LIMITS, kind='engine', running=0, disabled=0, against=0, gear=0, roll=0, yaw=0, aoa=0,
                  roll_speed=0, rpm=0, differential=0, feedback=0)
    record.update(fields)
    w = BitWriter()
    kind_records.encode(record, w)
    return ENGINE, bits_of(w)


def turret(mask, angles, speeds=(0, 0, 0), excess=0):
    record = {'kind': 'bundle', 'mask': mask, 'angles': list(angles), 'speeds': list(speeds),
              'max_speed': [2, 1, 1], 'excess': excess}
    w = BitWriter()
    kind_records.encode(record, w)
    return TURRET, bits_of(w)


def winch(**fields):
    # The target's winch has three links of length 1; 611..613 are another
    # rope's links.
    record = {'kind': 'winch', 'mask': 0xFF, 'links': 3, 'hook_up_time': 2.0, 'link_length': 1.0, 'dropping': 1,
              'count': 3, 'ids': [611, 612, 613], 'delay': -4, 'timer': 0.5, 'rope': 3.0, 'towed': 0xFFFF,
              'offsets': [[10.0, -30.0, 0.0]] * 3}
    record.update(fields)
    w = BitWriter()
    game_object_record.encode(record, w)
    return WINCH, bits_of(w)


def rifle(mask, first=30, last=30, count=3):
    w = BitWriter()
    soldier_records.firearms({'mask': mask, 'size': 30, 'count_limit': 3, 'first': first, 'last': last,
                              'count': count}, w)
    return RIFLE, bits_of(w)


def spring(position, displacement=(0.0, 0.0, 0.0)):
    w = BitWriter()
    kind_records.encode({'kind': 'spring', 'state': 1, 'position': list(position),
                         'displacement': list(displacement)}, w)
    return SPRING, bits_of(w)


def held(network_id, mask, **fields):
    record = dict({'kind': 'item' if network_id == ITEM else 'kit', 'mask': mask, 'position': [3.0, 40.0, -2.0],
                   'owner': 7, 'type': 2, 'enabled': 0, 'team': 2}, **fields)
    w = BitWriter()
    game_object_record.encode(record, w)
    return network_id, bits_of(w)


def music(mask, playing=1, song=3):
    w = BitWriter()
    game_object_record.encode({'kind': 'music', 'mask': mask, 'playing': playing, 'song': song}, w)
    return MUSIC, bits_of(w)


def camera(position):
    w = BitWriter()
    w.unsigned(0x02, 6)  # the position only
    w.unsigned(0, 2)  # raw form
    for c in position:
        w.raw_float(c)
    return CAMERA, bits_of(w)


def packet(tick, action, state, reference=START):
    network_id, bits = state
    b = ghost_sections.header(tick, 0, True)
    ghost_sections.control_state(b, action, network_id, False, 1, bits, position=reference)
    data = bytes.fromhex(b.hex())
    return struct.pack('<H', len(data)) + data


def run(choice, *states):
    return bytes([choice]) + b''.join(packet(60 + i, 100 + i, s) for i, s in enumerate(states))


SEEDS = {
    'vehicle_drive_300': run(0, *(vehicle((30.0 + 10.0 * i, 2.0, 50.0)) for i in range(1, 31))),
    'vehicle_jump_450': run(0, vehicle((480.0, 2.0, 50.0)), vehicle((35.0, 2.0, 50.0))),
    'vehicle_over_the_edge': run(0, vehicle((20.0, 2.0, 50.0)), vehicle((-5.0, 2.0, 50.0))),
    'vehicle_climb_and_dive': run(0, vehicle((30.0, 400.0, 50.0)), vehicle((30.0, 3.0, 50.0)),
                                  vehicle((30.0, 2500.0, 50.0))),
    'vehicle_speed_500': run(0, vehicle(speed=(500.0, 0.0, 0.0)), vehicle((31.0, 2.0, 50.0), (20.0, 0.0, 0.0))),
    'vehicle_back_and_forth': run(0, *(vehicle((35.0, 2.0, 450.0 if i % 2 else 50.0)) for i in range(30))),
    'engine_past_limits': run(1, engine(mask=179, running=1, roll=2, yaw=25, rpm=0.5)),
    'engine_turns': run(1, *(engine(mask=0x30, roll=-2 + 0.25 * i, yaw=-30 + 4 * i) for i in range(13))),
    'engine_disabled_started': run(5, engine(mask=0x83, running=1, disabled=0, rpm=1.0)),
    'turret_past_limits': run(2, turret(127, (170, 60, 90), (1, 0.5, 3), 41)),
    'turret_turns': run(2, *(turret(0x07, (-180 + 30 * i, -15 + 3 * i, 5 * i)) for i in range(13))),
    'turret_other_object': run(0, turret(0x01, (90, 0, 0)), vehicle((31.0, 2.0, 50.0))),
    'rifle_full_magazines': run(PART[RIFLE], rifle(0x23), rifle(0x7F, count=1), rifle(0x04)),
    'spring_40_up': run(PART[SPRING], spring((1.0, 40.0, 0.0), (0.0, -40.0, 0.0)), spring((1.0, -0.3, 0.0))),
    'spring_step_by_step': run(PART[SPRING], *(spring((1.0, -0.5 + 0.1 * i, 0.0), (0.0, 0.1 * i, 0.0))
                                                for i in range(25))),
    'item_taken': run(PART[ITEM], held(ITEM, 0x1F), held(ITEM, 0x02, owner=-1)),
    'kit_taken': run(PART[KIT], held(KIT, 0x0F), held(KIT, 0x08, team=-1)),
    'music_played': run(PART[MUSIC], music(0x3), music(0x1, playing=0)),
    'winch_other_rope': run(PART[WINCH], winch(), winch(mask=0x8C, ids=[613, 612, 611], towed=601), winch(mask=0x04)),
    'camera_jumps': run(3, camera((500.0, 1500.0, 3.0)), camera((100.0, 20.0, 100.0))),
    'camera_outside': run(3, camera((-10.0, 20.0, 100.0)), camera((100.0, 20.0, 600.0)),
                          camera((100.0, 2500.0, 100.0)), camera((100.0, -60.0, 100.0)), camera((40.0, 5.0, 40.0))),
}

folder = os.path.join(HERE, 'client_vehicle_report')
os.makedirs(folder, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)
