#pragma once
// The stream cipher (RC4) with which settings tree files are enciphered and
// deciphered in place. It only keeps the existing file format readable and
// writable: it is obfuscation, not protection. Keys come from the caller,
// never from the source.

namespace vorn::mox2 {

class Encrypter {
public:
    // Transforms length bytes at data in place, keyed with the text of key
    // (only its first 256 characters count); the same call enciphers and
    // deciphers. False, with the data untouched, for length 0 or an empty key.
    static bool crypt(char*& data, unsigned long length, const char* key);
};

} // namespace vorn::mox2
