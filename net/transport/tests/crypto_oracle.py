#!/usr/bin/env python3
"""Independent answers for the crypto tests, from the published algorithms:
python3-cryptography for Blowfish and PKCS #1 v1.5, hashlib for the
MD5-based generator. Numbers and bytes travel as hexadecimal text."""
import hashlib
import sys

from cryptography.hazmat.primitives.asymmetric import padding, rsa
from cryptography.hazmat.primitives.ciphers import Cipher, modes

try:
    from cryptography.hazmat.decrepit.ciphers.algorithms import Blowfish
except ImportError:  # older releases keep it with the others
    from cryptography.hazmat.primitives.ciphers.algorithms import Blowfish


def num(text):
    return int(text, 16)


def private_key(n, e, d, p, q, dp, dq, qinv):
    public = rsa.RSAPublicNumbers(num(e), num(n))
    # private_key() checks that the numbers belong together.
    return rsa.RSAPrivateNumbers(num(p), num(q), num(d), num(dp), num(dq), num(qinv), public).private_key()


def generator(seed, count):
    """The MD5 generator: state = MD5(seed) added to zero; each block is
    MD5(state), then the state's last byte steps up, carrying on only past a
    byte that was 0."""
    state = bytearray(hashlib.md5(seed).digest())
    out = b""
    while len(out) < count:
        out += hashlib.md5(bytes(state)).digest()
        for i in range(15, -1, -1):
            old = state[i]
            state[i] = (old + 1) & 0xFF
            if old:
                break
    return out[:count]


def main(args):
    command = args[0]
    if command == "blowfish":
        key, data = bytes.fromhex(args[1]), bytes.fromhex(args[2])
        enc = Cipher(Blowfish(key), modes.ECB()).encryptor()
        print((enc.update(data) + enc.finalize()).hex())
    elif command == "rsa-check":
        private_key(*args[1:9])
        print("ok")
    elif command == "rsa-encrypt":
        key = rsa.RSAPublicNumbers(num(args[2]), num(args[1])).public_key()
        print(key.encrypt(bytes.fromhex(args[3]), padding.PKCS1v15()).hex())
    elif command == "rsa-decrypt":
        key = private_key(*args[1:9])
        print(key.decrypt(bytes.fromhex(args[9]), padding.PKCS1v15()).hex())
    elif command == "random":
        print(generator(bytes.fromhex(args[1]), int(args[2])).hex())
    else:
        sys.exit("unknown command " + command)


main(sys.argv[1:])
