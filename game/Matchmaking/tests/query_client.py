#!/usr/bin/env python3
"""A server browser's side of the two query formats: asks the key-value port
and the status port of a server that serves the standard test fixture, and
compares both answers byte by byte with answers built here from the formats.

Usage: query_client.py <key-value port> <status port>"""
import os
import socket
import sys

SERVER_KEYS = [
    ("hostname", "Test server"), ("hostport", "14567"), ("mapname", "island"), ("gametype", "conquest"),
    ("numplayers", "3"), ("maxplayers", "16"), ("gamemode", "openplaying"), ("password", "0"),
    ("gamever", "1.0"), ("dedicated", "2"), ("status", "4"), ("game_id", "demo"), ("map_id", "7"),
    ("timelimit", "unlimited"), ("ticket_ratio", "100%"), ("cpu", "2000"), ("reservedslots", "2"),
    ("spectatorsallowed", "1"), ("all_active_mods", "demo"), ("game_id_name", "demo"),
]
PLAYER_KEYS = ["player_", "score_", "deaths_", "ping_", "team_", "kills_"]
PLAYERS = [["Alice", "0", "0", "30", "1", "1"], ["Bob", "10", "1", "31", "2", "2"], ["Carol", "20", "2", "32", "1", "3"]]
TEAM_KEYS = ["team_t", "tickets_t"]
TEAMS = [["red", "150"], ["blue", "149"]]

RULES = sorted([("gamever", "1.0"), ("game_id_name", "demo"), ("timelimit", "unlimited"), ("password", "0"),
                ("dedicated", "linux"), ("ticket_ratio", "100%"), ("cpu", "2000"), ("all_active_mods", "demo")],
               key=lambda kv: kv[0].encode())
EXTRA_RULES = [("averageFPS", ""), ("dedicated", "2"), ("reservedslots", "2"), ("roundTime", ""),
               ("roundTimeRemain", ""), ("status", "4"), ("tickets1", ""), ("tickets2", ""), ("mapId", ""),
               ("gameId", "")]


def z(text):
    return text.encode() + b"\0"


def section(keys, rows):
    out = len(rows).to_bytes(2, "big") + b"".join(z(k) for k in keys) + b"\0"
    for row in rows:
        out += b"".join(z(v) for v in row)
    return out


def key_value_answer(ident, s, p, t):
    out = b"\0" + ident
    if s:
        out += b"".join(z(k) + z(v) for k, v in SERVER_KEYS) + b"\0"
    if p:
        out += section(PLAYER_KEYS, PLAYERS)
    if t:
        out += section(TEAM_KEYS, TEAMS)
    return out


def field(text):
    data = text.encode()[:254]
    return bytes([len(data) + 1]) + data


def status_answer():
    out = b"EYE1" + b"".join(field(f) for f in
                             ["qztarvish", "14567", "Test server", "conquest", "island", "1.0", "0", "3", "16"])
    for name, value in RULES + EXTRA_RULES:
        out += field(name) + field(value)
    out += b"\x01"
    for name, score, deaths, ping, team, kills in PLAYERS:
        # name, team, score and ping
        out += bytes([1 | 2 | 8 | 16]) + field(name) + field(team) + field(f"{score} ({kills}/{deaths})") + field(ping)
    return out


def ask(port, request):
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.settimeout(5)
        s.sendto(request, ("127.0.0.1", port))
        return s.recv(65535)


def compare(what, got, expected):
    if got == expected:
        return True
    at = next((i for i in range(min(len(got), len(expected))) if got[i] != expected[i]), min(len(got), len(expected)))
    print(f"{what}: differs at byte {at} (got {len(got)} bytes, expected {len(expected)})")
    print(f"  got      {got[max(0, at - 16):at + 16]!r}")
    print(f"  expected {expected[max(0, at - 16):at + 16]!r}")
    return False


def main():
    kv_port, status_port = int(sys.argv[1]), int(sys.argv[2])
    ok = True
    ident = os.urandom(4)
    ok &= compare("key-value, all sections", ask(kv_port, b"\xfe\xfd\x00" + ident + b"\xff\xff\xff"),
                  key_value_answer(ident, True, True, True))
    ok &= compare("key-value, no section", ask(kv_port, b"\xfe\xfd\x00" + ident + b"\x00\x00\x00"),
                  key_value_answer(ident, False, False, False))
    ok &= compare("key-value, players", ask(kv_port, b"\xfe\xfd\x00" + ident + b"\x00\xff\x00"),
                  key_value_answer(ident, False, True, False))
    ok &= compare("status", ask(status_port, b"s"), status_answer())
    if ok:
        print("both answers match")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
