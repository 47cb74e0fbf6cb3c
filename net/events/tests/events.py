#!/usr/bin/env python3
"""Encodes one event of every type from its field table, written from the
wire format alone: fields least significant bit first, the 7-bit type
number first, signed fields as a sign bit and magnitude, floats as their
raw 32 bits, counted texts as an 8-bit length and the characters, blocks
sent whole. Prints "name bits hex" per event."""
import struct


class Bits:
    def __init__(self):
        self.bits = []

    def u(self, value, n):
        for i in range(n):
            self.bits.append((value >> i) & 1)

    def flag(self, b):
        self.u(1 if b else 0, 1)

    def s(self, value, n):
        self.flag(value < 0)
        self.u(abs(value) & ((1 << (n - 1)) - 1), n - 1)

    def f(self, value):
        self.u(struct.unpack('<I', struct.pack('<f', value))[0], 32)

    def raw(self, data):
        for byte in data:
            self.u(byte, 8)

    def counted(self, text):
        data = text.encode('latin-1')
        self.u(len(data), 8)
        self.raw(data)

    def block(self, text, size):
        data = text.encode('latin-1')
        self.raw(data + b'\0' * (size - len(data)))

    def hex(self):
        out = bytearray((len(self.bits) + 7) // 8)
        for i, bit in enumerate(self.bits):
            out[i // 8] |= bit << (i % 8)
        return out.hex()


def ev(number, fields):
    b = Bits()
    b.u(number, 7)
    for kind, *args in fields:
        getattr(b, kind)(*args)
    return b


U, F, S, FL, C, B, R = 'u', 'flag', 's', 'f', 'counted', 'block', 'raw'


def stats(number):
    fields = [(U, 2, 8), (U, 7, 8)]
    for i in range(10):
        fields += [(U, 100 + i, 32), (U, 10 * i, 16)]
    return ev(number, fields)


EVENTS = {
    'Ack': ev(2, [(R, bytes(range(16)))]),
    'Debug': ev(3, [(S, -123456, 32)]),
    'Simulation': ev(4, [(F, 1), (FL, 12.5)]),
    'CreateMultipleObjects': ev(5, [(U, 0x01020304, 32), (U, 600, 16), (U, 3, 4)]),
    'DestroyObject': ev(6, [(U, 0xBEEF, 16)]),
    'CreateObject': ev(7, [(U, 77, 32), (U, 500, 16), (F, 1), (FL, 1.5), (FL, -2.0), (FL, 3.0),
                           (FL, 90.0), (FL, 0.0), (FL, -45.0)]),
    'CreatePlayer': ev(8, [(U, 2, 3), (U, 1, 3), (U, 100, 7), (F, 1), (U, 7, 8), (U, 300, 16), (U, 301, 16),
                           (U, 302, 16), (U, 303, 16), (F, 0), (B, 'Alice', 32), (F, 1)]),
    'SetDefaultVehicle': ev(9, [(U, 7, 8), (U, 301, 16)]),
    'SetVehicle': ev(10, [(U, 7, 8), (U, 999, 16)]),
    'ExitVehicle': ev(11, [(F, 1), (U, 7, 8)]),
    'DestroyPlayer': ev(12, [(U, 7, 8)]),
    'SetPlayerName': ev(13, [(C, 'Bob\0'), (U, 9, 8)]),
    'AutoReload': ev(14, [(F, 1), (U, 9, 8)]),
    'ConnectionType': ev(15, [(U, 5, 3)]),
    'UpdateRate': ev(16, [(U, 20, 8)]),
    'CreatePlayerAck': ev(17, [(U, 3, 8)]),
    'Vote': ev(18, [(U, 2, 8), (U, 3, 8), (U, 4, 8), (U, 5, 8), (U, 6, 8), (U, 30, 32), (U, 3, 3), (U, 1, 3)]),
    'Map': ev(19, [(F, 1), (C, 'Island'), (U, 3, 8), (C, 'mod')]),
    'Challenge': ev(20, [(B, 'abcdefghi', 10), (S, -1, 32), (C, 'game'), (U, 2, 8)]),
    'ChallengeResponse': ev(21, [(B, 'response', 73), (U, 0xDEADBEEF, 32), (U, 2, 32), (U, 3, 32), (S, -1, 32),
                                 (F, 0)]),
    'GameRules': ev(22, [(FL, 0.5), (F, 1), (F, 0), (FL, 1.25), (U, 1800, 32), (U, 42, 32), (F, 1), (F, 0),
                         (F, 1), (F, 0), (F, 1), (FL, 3.0)]),
    'WelcomeMsg': ev(23, [(C, 'Welcome\0'), (S, 2, 8)]),
    'ResetMap': ev(24, [(U, 0xFFFFFFFF, 32)]),
    'CheckSum': ev(25, [(C, 'abc'), (C, 'de'), (U, 99, 32)]),
    'ServerInfo': ev(26, [(C, 'game'), (C, 'custom'), (C, 'map01')]),
    'ServerInfo2': ev(27, [(C, 'My Server')]),
    'MusicList': ev(28, [(U, 0x12345, 32), (U, 4, 8)]),
    'CustomCombat': ev(29, [(C, 'Red'), (C, 'Blue'), (U, 1, 8), (U, 2, 8), (U, 3, 8), (U, 4, 8), (U, 5, 8),
                            (U, 6, 8)]),
    'FlagHolder': ev(30, [(F, 1), (U, 7, 8)]),
    'SetTempCamera': ev(31, [(U, 0x4242, 16)]),
    'HandlePickup': ev(35, [(U, 7, 8), (U, 600, 16)]),
    'GameStatus': ev(36, [(U, 5, 8), (B, 'abcd', 5)]),
    'ControlPointCaptured': ev(37, [(U, 1, 8), (U, 2, 8)]),
    'ReqScoutCamera': ev(38, [(U, 7, 8), (U, 700, 16)]),
    'SpecialGame': ev(39, [(U, 3, 2)]),
    'ChatFragment': ev(40, [(F, 1), (F, 1), (F, 0), (F, 0), (U, 7, 8), (U, 20, 8), (U, 5, 4), (R, b'hello')]),
    'TimerSync': ev(41, [(U, 1800, 32), (U, 42, 32)]),
    'ScoreMsg': ev(42, [(U, 3, 4), (U, 7, 8), (U, 8, 8), (U, 1234, 32), (S, -5, 9)]),
    'SpawnRequest': ev(47, [(U, 3, 8), (U, 2, 8)]),
    'StatsKills': stats(48),
    'StatsShots': stats(49),
    'StatsHits': stats(50),
    'Suicide': ev(51, []),
    'DataBaseComplete': ev(52, [(U, 10, 16), (U, 11, 16)]),
    'DatabaseCompleteAck': ev(53, []),
    'SetLevel': ev(54, [(B, 'levels/island', 64), (B, 'startup', 64), (U, 30, 8), (U, 150, 8), (U, 600, 16),
                        (U, 0xAB, 8), (U, 500, 16), (U, 400, 16), (U, 2, 8), (U, 1800, 32), (U, 3, 32)]),
    'SessionId': ev(55, [(B, 'sess_ClientID_3', 64)]),
    'SetSkin': ev(56, [(U, 2, 8), (U, 7, 8)]),
    'SetTeam': ev(57, [(U, 1, 8), (U, 7, 8)]),
    'RadioMessage': ev(58, [(U, 513, 16), (F, 1), (U, 7, 8)]),
    'TriggerObjectSpawner': ev(59, [(U, 12, 8)]),
    'HitFromPos': ev(60, [(U, 4, 3), (U, 191, 8)]),
    'RemoteCommand': ev(61, [(B, 'pass', 9), (B, 'game.sayAll hi', 64)]),
    'ChangeKit': ev(62, [(U, 3, 8)]),
}

if __name__ == '__main__':
    for name, bits in EVENTS.items():
        print(name, len(bits.bits), bits.hex())
