#!/usr/bin/env python3
"""Encodes projectile, item, kit and control point records as the wire format
gives them, with the bit stream's LSB-first writer. Reads one record per line
of JSON from standard input and prints "hex bits" per record.

projectile: {"kind": "projectile", "mask", "fields" (the enabled-fields mask),
             "only_mask" (a flame-ground cluster), "sticky", "base" (null: raw
             positions), "stuck_to", "stick_position", "stick_rotation",
             "stuck", "below", "position", "rotation": [x, y, z, w],
             "inactive", "detonated", "effect", "ground_position",
             "ground_material", "command", "visible", "launch", "counter",
             "shooter", "team"}
item:       {"kind": "item", "mask", "position", "owner", "type", "enabled",
             "team"}
kit:        {"kind": "kit", "mask", "position", "owner", "enabled", "team"}
control_point: {"kind": "control_point", "mask", "team", "held", "meter",
             "margin", "attacker"}
music:      {"kind": "music", "mask", "playing", "song"}
winch:      {"kind": "winch", "mask", "links" (the template's link count),
             "hook_up_time", "link_length", "dropping", "count", "ids",
             "delay", "timer", "rope", "towed", "offsets" (link 0 first)}
hook:       {"kind": "hook", "mask", "hooked", "release"}
wire_link:  {"kind": "wire_link", "mask", "position", "rotation", "root",
             "active"}
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'bitstream', 'tests'))
from bit_writer import BitWriter, compressed_vector, f32  # noqa: E402


def normalised(w, v, n):
    w.unsigned(int(math.trunc((v + 1) * 0.5 * (2 ** n - 1))), n)


def unit_quaternion(w, q, n):
    x, y, z, qw = q
    w.unsigned(1 if qw < 0 else 0, 1)
    for c in (x, y, z):
        normalised(w, c, n)


def position(w, r, v):
    if r.get('base') is None:
        w.unsigned(0, 2)
        for c in v:
            w.raw_float(c)
    else:
        compressed_vector(w, v, r['base'], f32(0.01))


def sign_magnitude(w, value, n):
    # Sign bit, then the low n - 1 bits of the magnitude.
    w.unsigned(1 if value < 0 else 0, 1)
    w.unsigned(abs(value) & ((1 << (n - 1)) - 1), n - 1)


def projectile(r, w):
    mask = r['mask'] & r['fields'] & 0x7FFF
    w.unsigned(mask, 15)
    if r.get('only_mask'):
        return
    if mask & 0x2000 and r.get('sticky'):
        w.unsigned(r['stuck_to'] & 0xFFFFFFFF, 32)
        position(w, r, r['stick_position'])
        unit_quaternion(w, r['stick_rotation'], 12)
        w.unsigned(r['stuck'], 1)
    if mask & 0x4000:
        w.unsigned(r['below'], 1)
    if mask & 0x0002:
        position(w, r, r['position'])
    if mask & 0x0001:
        unit_quaternion(w, r['rotation'], 12)
    if mask & 0x0004:
        w.unsigned(r['inactive'], 1)
    if mask & 0x0008:
        w.unsigned(r['detonated'], 1)
    if mask & 0x0010:
        sign_magnitude(w, r['effect'], 32)
    if mask & 0x0080:
        position(w, r, r['ground_position'])
    if mask & 0x0100:
        sign_magnitude(w, r['ground_material'], 32)
    if mask & 0x0020:
        w.unsigned(0, 1)
        w.unsigned(r['command'] & 0xFF, 31)
    if mask & 0x1000:
        w.unsigned(r['visible'], 1)
    if mask & 0x0040:
        position(w, r, r['launch'])
    if mask & 0x0200:
        w.unsigned(r['counter'] % 16, 4)
    if mask & 0x0400:
        sign_magnitude(w, r['shooter'], 9)
    if mask & 0x0800:
        w.unsigned(r['team'] & 3, 2)


def item(r, w):
    mask = r['mask'] & 0x1F
    w.unsigned(mask, 5)
    if mask & 0x01:
        for c in r['position']:
            w.raw_float(c)
    if mask & 0x02:
        w.unsigned(r['owner'] & 0xFFFFFFFF, 32)
    if mask & 0x04:
        w.unsigned(r['type'] & 0xFFFFFFFF, 32)
    if mask & 0x08:
        w.unsigned(r['enabled'], 1)
    if mask & 0x10:
        w.unsigned(r['team'] & 0xFFFFFFFF, 32)


def kit(r, w):
    mask = r['mask'] & 0x0F
    w.unsigned(mask, 4)
    if mask & 0x01:
        for c in r['position']:
            w.raw_float(c)
    if mask & 0x02:
        assert -1 <= r['owner'] <= 255
        w.unsigned(r['owner'] + 1, 9)
    if mask & 0x04:
        w.unsigned(r['enabled'], 1)
    if mask & 0x08:
        assert -1 <= r['team'] <= 7
        w.unsigned(r['team'] + 1, 4)


def small_signed(w, value):
    w.unsigned(1 if value < 0 else 0, 1)
    w.unsigned(abs(value) & 7, 3)


def control_point(r, w):
    mask = r['mask'] & 0x1F
    w.unsigned(mask, 5)
    if mask & 0x01:
        small_signed(w, r['team'])
    if mask & 0x02:
        w.unsigned(r['held'], 1)
    if mask & 0x04:
        meter = min(max(r['meter'], -1800.0), 1800.0)
        normalised(w, f32(f32(meter) / f32(1800.0)), 16)
    if mask & 0x08:
        small_signed(w, r['margin'])
    if mask & 0x10:
        small_signed(w, r['attacker'])


def music(r, w):
    mask = r['mask'] & 0x3
    w.unsigned(mask, 2)
    if mask & 0x1:
        w.unsigned(r['playing'], 1)
    if mask & 0x2:
        sign_magnitude(w, r['song'], 8)


HIGH_TABLE = (32, 12, 10, 8)


def count_bits(links):
    n = 1
    while 2 ** n - 1 < links + 1:
        n += 1
    return n


def fraction(value, span):
    # A value beyond the span goes out clamped; an empty span as 0.
    span = f32(span)
    if span == 0:
        return 0.0
    return min(max(f32(f32(value) / span), -1.0), 1.0)


def winch(r, w):
    mask = r['mask'] & 0xFF
    links = r['links']
    length = f32(r['link_length'])
    w.unsigned(mask, 8)
    if mask & 0x40:
        w.unsigned(r['dropping'], 1)
    if mask & 0x10:
        w.unsigned(r['count'], count_bits(links))
    if mask & 0x04:
        for i in range(links):
            w.unsigned(r['ids'][i], 16)
    if r['count'] != 0:
        if mask & 0x20:
            w.unsigned(1 if r['delay'] < 0 else 0, 1)
            w.unsigned(min(abs(r['delay']), 15), 4)
        if mask & 0x02:
            normalised(w, fraction(r['timer'], r['hook_up_time']), 7)
        if mask & 0x01:
            span = f32(f32(length * links) * f32(1.25))
            normalised(w, fraction(r['rope'], span), 7)
        if mask & 0x80:
            w.unsigned(r['towed'], 16)
    if mask & 0x08:
        for i in reversed(range(r['count'])):
            compressed_vector(w, r['offsets'][i], [0.0, -length, 0.0], f32(0.01), HIGH_TABLE)


def hook(r, w):
    mask = r['mask'] & 0x7F
    w.unsigned(mask, 7)
    if mask & 0x20:
        w.unsigned(r['hooked'], 1)
    if mask & 0x40:
        w.unsigned(r['release'], 1)


def wire_link(r, w):
    mask = r['mask'] & 0xF
    w.unsigned(mask, 4)
    if mask & 0x04:
        compressed_vector(w, r['position'], [0.0, 0.0, 0.0], f32(0.01), HIGH_TABLE)
    if mask & 0x08:
        compressed_vector(w, r['rotation'], [0.0, 0.0, 0.0], f32(0.01), HIGH_TABLE)
    if mask & 0x01:
        w.unsigned(r['root'], 16)
    if mask & 0x02:
        w.unsigned(r['active'], 1)


def encode(record, writer):
    {'projectile': projectile, 'item': item, 'kit': kit,
     'control_point': control_point, 'music': music, 'winch': winch, 'hook': hook,
     'wire_link': wire_link}[record['kind']](record, writer)


if __name__ == '__main__':
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        writer = BitWriter()
        encode(json.loads(line), writer)
        print(writer.data().hex(), len(writer.bits))
