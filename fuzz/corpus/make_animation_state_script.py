#!/usr/bin/env python3
"""Writes the seed corpus of the animation_state_script fuzz target: an
animation state script, a line "#steps", then step bytes (an operation
byte and its operands) that drive one instance over the machine."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "animation_state_script")
A = "AnimationStateMachine."

SCRIPT = "\n".join(A + line for line in [
    "init",
    "createState Stand",
    "addAnimation a.baf 1.0 c_AsmPlayLooping",
    "addTransitionOne 3 0.5 1 Walk",
    "addToLatestTransition 4 -1 0.5",
    "addIdle Fire",
    "setFlag 5",
    "setCameraShakePitch 1 2.0 3.0",
    "setCameraShakeFadeIn 1 4.0",
    "setOtherState 1 Fire",
    "createState Walk",
    "addAnimation a.baf 2.0 c_AsmPlayOnce",
    "addAnimation walk1p.baf 3.0 c_AsmPlayOnce",
    "addTransitionWhenDone _POSE_",
    "setSyncOtherState 1",
    "createState Fire",
    "addAnimation fire1p.baf 4.0 c_AsmPlayOnce",
    "addTransitionWhenDone Later",
    "addRandomTransition Walk",
    "addTransitionItem",
    "createState Later",
    "resetSkeleton",
    "addAnimation a.baf 1 1",
    "returnToState Stand",
    "copyState2 Later2 Later",
    "setActiveState Walk",
    "set3pAnimationSpeed walk 2.5",
]) + "\n"


def steps(*ops):
    return b"".join(ops)


def transition(number, value):
    return bytes([0, number]) + struct.pack("<f", value)


def update(dt_byte, slot_selector, slot, item):
    return bytes([2, dt_byte, slot_selector, slot, item])


SEEDS = {
    "walk_and_back": SCRIPT.encode() + b"#steps\n" + steps(
        transition(3, 0.7), transition(4, 0.2), update(16, 0, 0, 0), update(64, 0, 0, 0), update(64, 2, 0, 0),
        bytes([5, 8, 6, 1, 7, 1, 1])),
    "forced_states": SCRIPT.encode() + b"#steps\n" + steps(
        bytes([3, 4, 2, 32, 1, 0, 1, 3, 0, 4, 255, 0, 6, 0]), update(200, 1, 1, 1), bytes([5, 255])),
    "odd_values": SCRIPT.encode() + b"#steps\n" + steps(
        transition(3, float("nan")), transition(63, float("inf")), update(255, 2, 2, 0), bytes([4, 1, 1, 6, 2])),
    "before_init": (A + "createState Walk\n" + A + "setFlag 1\n").encode() + b"#steps\n" + bytes([2, 1, 0, 0, 0]),
    "init_twice": (SCRIPT + A + "init\n" + A + "createState Only\n").encode() + b"#steps\n" + update(30, 0, 0, 0),
}

if __name__ == "__main__":
    os.makedirs(HERE, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)
