#!/usr/bin/env python3
"""Writes the seed corpus of the server_player_frame fuzz target: runs of
16-byte client actions (six little-endian 16-bit axis words, 12 bits each,
whose top bits pace the frame, then a 32-bit button word) that enter and
leave the vehicle, switch seats, fire, reload and change cameras."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "server_player_frame")

# Button bit k is input k + 8.
FIRE, USE, MENU1, MENU2, MENU7, ALT_FIRE, RELOAD, TOGGLE, PREVIOUS, CAM1, CAM2, SCORE = (
    0, 2, 6, 7, 12, 15, 16, 18, 19, 22, 23, 41 - 8)


def action(buttons=(), axes=(2047,) * 6, step=1, queue=False):
    first = (axes[0] & 0x0FFF) | (step << 13) | (0x1000 if queue else 0)
    words = [first] + [a & 0x0FFF for a in axes[1:]]
    word = 0
    for bit in buttons:
        word |= 1 << bit
    return struct.pack("<6HI", *words, word & 0xFFFFFFFF)


def main():
    os.makedirs(HERE, exist_ok=True)
    seeds = {
        "still": action() * 4,
        "enter_and_leave": action([USE], step=4) + action([USE], step=1) + action([USE], step=4),
        "seat_switch": action([USE], step=4) + action([MENU2]) + action([MENU1]) + action([MENU2, MENU7]),
        "fire_reload": action([FIRE, ALT_FIRE]) + action([RELOAD]) + action([FIRE], axes=(4095, 0, 1, 2, 3, 4)),
        "cameras": action([TOGGLE]) * 3 + action([PREVIOUS]) * 3 + action([CAM1]) + action([CAM2]),
        "queued_burst": action([FIRE], queue=True) * 6 + action() * 2,
        "all_buttons": action(range(32), step=7) * 3,
        "short_tail": action([USE]) + b"\x01\x02\x03",
    }
    for name, data in seeds.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
