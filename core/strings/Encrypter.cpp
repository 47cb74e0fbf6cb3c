/*
 * Lets the key shuffle a 256-entry state table, then XORs each data byte with one drawn from it.
 * The state is local, so each call restarts the stream: data must be deciphered in the same pieces
 * it was enciphered in.
 */
#include "core/strings/Encrypter.h"

#include <cstring>
#include <utility>

namespace vorn::mox2 {

bool Encrypter::crypt(char*& data, unsigned long length, const char* key)
{
    if (length == 0 || !data || !key || key[0] == '\0')
        return false;
    const size_t keyLength = std::strlen(key);

    unsigned char state[256];
    for (int i = 0; i < 256; ++i)
        state[i] = static_cast<unsigned char>(i);
    unsigned char j = 0;
    for (size_t i = 0; i < 256; ++i) {
        // The cast wraps j modulo 256; a three-character key repeats, so i = 3 reads key[0] again.
        j = static_cast<unsigned char>(j + state[i] + static_cast<unsigned char>(key[i % keyLength]));
        std::swap(state[i], state[j]);
    }

    unsigned char a = 0;
    unsigned char b = 0;
    for (unsigned long n = 0; n < length; ++n) {
        a = static_cast<unsigned char>(a + 1);
        b = static_cast<unsigned char>(b + state[a]);
        std::swap(state[a], state[b]);
        const unsigned char streamByte = state[static_cast<unsigned char>(state[a] + state[b])];
        data[n] = static_cast<char>(static_cast<unsigned char>(data[n]) ^ streamByte);
    }
    return true;
}

} // namespace vorn::mox2
