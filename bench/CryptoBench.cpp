// bench-links: transport
// The secured layer's cipher and key work: Blowfish in codebook mode
// against nettle's Blowfish on the same bytes, and the RSA private
// operation with and without the Chinese remainder step.
#include <cstring>
#include <map>
#include <vector>

#include <benchmark/benchmark.h>
#include <nettle/blowfish.h>

#include "net/transport/Crypto.h"
#include "net/transport/Rsa.h"

using namespace vorn::network::crypto;

namespace {

// Times bulk encryption, key set-up and RSA private operations on deterministic input, so that
// paired cases do comparable work. The two bulk cipher cases build the same key and starting
// buffer from pattern and set the key before their timed loops; a separate case times key set-up
// alone. Both RSA cases share a key cached by keyOf and the input block that cipherBlock derives
// from its size.
constexpr int kKeyLength = 52; // the session layer's key size

// The multiplier is odd, so all 256 byte values appear before the sequence repeats: 7, 138, then
// 269 mod 256 = 13.
std::vector<unsigned char> pattern(size_t n)
{
    std::vector<unsigned char> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<unsigned char>(i * 131 + 7);
    return out;
}

void BlowfishCodebook(benchmark::State& state)
{
    const std::vector<unsigned char> key = pattern(kKeyLength);
    Blowfish cipher;
    cipher.init(key.data(), kKeyLength);
    std::vector<unsigned char> buffer = pattern(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        cipher.encrypt(buffer.data(), static_cast<int>(buffer.size()));
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
// Both sizes are multiples of Blowfish's 8-byte block; codebook mode has no padding for a partial
// one.
BENCHMARK(BlowfishCodebook)->Arg(1536)->Arg(64 << 10);

void BlowfishNettle(benchmark::State& state)
{
    const std::vector<unsigned char> key = pattern(kKeyLength);
    blowfish_ctx ctx;
    blowfish_set_key(&ctx, kKeyLength, key.data());
    std::vector<unsigned char> buffer = pattern(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // Source and destination are the same buffer, so this works in place like the case above,
        // each pass encrypting the last one's output.
        blowfish_encrypt(&ctx, buffer.size(), buffer.data(), buffer.data());
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BlowfishNettle)->Arg(1536)->Arg(64 << 10);

void BlowfishKeySchedule(benchmark::State& state)
{
    const std::vector<unsigned char> key = pattern(kKeyLength);
    Blowfish cipher;
    for (auto _ : state)
        cipher.init(key.data(), kKeyLength);
}
BENCHMARK(BlowfishKeySchedule);

// Generates a key on the first request for a size. Callers do this before their loops, so
// generation is never timed. The returned reference survives later insertions because std::map
// doesn't move its elements.
const Rsa::PrivateKey& keyOf(unsigned bits)
{
    static std::map<unsigned, Rsa::PrivateKey> keys;
    auto it = keys.find(bits);
    if (it == keys.end()) {
        RsaRandom random;
        const std::vector<unsigned char> seed = pattern(256);
        random.setRandom(seed.data(), 256);
        Rsa::PublicKey pub;
        Rsa::PrivateKey priv;
        Rsa().generateKeys(&pub, &priv, {bits, true}, random);
        it = keys.emplace(bits, priv).first;
    }
    return it->second;
}

std::vector<unsigned char> cipherBlock(const Rsa::PrivateKey& key)
{
    const unsigned k = (key.bits + 7) / 8;
    std::vector<unsigned char> block = pattern(k);
    // A 512-bit key gives 64 bytes; with the top one zero the number is under 2^504, while a
    // 512-bit modulus is at least 2^511.
    block[0] = 0; // below the modulus
    return block;
}

void RsaPrivateWithCrt(benchmark::State& state)
{
    const Rsa::PrivateKey& key = keyOf(static_cast<unsigned>(state.range(0)));
    const std::vector<unsigned char> block = cipherBlock(key);
    Rsa rsa;
    // Room for the 128 bytes of a 1024-bit result; a larger Arg needs a larger buffer.
    unsigned char out[128];
    unsigned length = 0;
    for (auto _ : state) {
        if (!rsa.privateBlock(out, &length, block.data(), static_cast<unsigned>(block.size()), &key))
            state.SkipWithError("private block refused");
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(RsaPrivateWithCrt)->Arg(512)->Arg(1024)->Unit(benchmark::kMicrosecond);

// m = c^d mod n directly, for comparison.
void RsaPrivateWithoutCrt(benchmark::State& state)
{
    const Rsa::PrivateKey& key = keyOf(static_cast<unsigned>(state.range(0)));
    const std::vector<unsigned char> block = cipherBlock(key);
    constexpr unsigned kMax = RsaNumber::kMaxDigits;
    uint32_t c[kMax], d[kMax], n[kMax], m[kMax];
    // Decoding stays outside the loop, so only the exponentiation is timed, whereas privateBlock
    // takes and returns bytes within its timed call.
    RsaNumber::Decode(c, kMax, block.data(), static_cast<unsigned>(block.size()));
    RsaNumber::Decode(d, kMax, key.privateExponent, Rsa::kMaxLength);
    RsaNumber::Decode(n, kMax, key.modulus, Rsa::kMaxLength);
    // The key fields are decoded at full length whatever the key size, so the digits really used
    // are counted here.
    const unsigned nDigits = RsaNumber::Digits(n, kMax), dDigits = RsaNumber::Digits(d, kMax);
    for (auto _ : state) {
        RsaNumber::ModExp(m, c, d, dDigits, n, nDigits);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(RsaPrivateWithoutCrt)->Arg(512)->Arg(1024)->Unit(benchmark::kMicrosecond);

} // namespace
