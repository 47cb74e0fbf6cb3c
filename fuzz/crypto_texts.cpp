// fuzz-links: transport
// Base64 texts and RSA key texts from outside. The first byte picks what
// the rest is: a Base64 text decoded into a buffer whose size the second
// byte gives (nothing may be written past it), or a public or private key
// text which, once read, is used on a block taken from the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "net/transport/Crypto.h"
#include "net/transport/Rsa.h"

using namespace vorn::network::crypto;

namespace {

RsaRandom& seeded()
{
    static RsaRandom random = [] {
        RsaRandom r;
        unsigned char seed[256] = {};
        r.setRandom(seed, sizeof seed);
        return r;
    }();
    return random;
}

// A block for the key's operations: the input's first bytes, up to 128.
std::vector<unsigned char> blockOf(const std::string& text)
{
    const size_t at = text.rfind('#');
    if (at == std::string::npos)
        return {};
    const std::string tail = text.substr(at + 1, 128);
    return std::vector<unsigned char>(tail.begin(), tail.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int mode = data[0] % 3;
    const int outSize = data[1];
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::string keyText = text.substr(0, text.find('#'));
    unsigned char out[130];
    unsigned length = 0;
    Rsa rsa;
    if (mode == 0) {
        std::vector<unsigned char> buffer(static_cast<size_t>(outSize) + 16, 0xA5);
        int written = 0;
        const bool ok = Base64::decode(text, buffer.data(), outSize, &written);
        if (written > outSize || (ok && written == 0))
            std::abort();
        for (size_t i = static_cast<size_t>(outSize); i < buffer.size(); ++i)
            if (buffer[i] != 0xA5)
                std::abort();
        if (ok) {
            const std::string again = Base64::encode(buffer.data(), written);
            unsigned char back[256];
            if (!Base64::decode(again, back, written) || std::memcmp(back, buffer.data(), static_cast<size_t>(written)) != 0)
                std::abort();
        }
    } else if (mode == 1) {
        Rsa::PublicKey key;
        if (key.fromString(keyText)) {
            const std::vector<unsigned char> block = blockOf(text);
            rsa.publicDecrypt(out, &length, block.data(), static_cast<unsigned>(block.size()), &key);
            rsa.publicEncrypt(out, &length, block.data(), static_cast<unsigned>(block.size()), &key, seeded());
            if (length > Rsa::kMaxLength)
                std::abort();
            key.toString();
        }
    } else {
        Rsa::PrivateKey key;
        if (key.fromString(keyText)) {
            const std::vector<unsigned char> block = blockOf(text);
            rsa.privateDecrypt(out, &length, block.data(), static_cast<unsigned>(block.size()), &key);
            rsa.privateEncrypt(out, &length, block.data(), static_cast<unsigned>(block.size()), &key);
            if (length > Rsa::kMaxLength)
                std::abort();
            key.toString();
        }
    }
    return 0;
}
