// bench-links: bitstream io
// Each value kind of the bit stream encoded and decoded, 256 values per
// iteration, against writing and reading the same values byte-aligned
// through a memory stream with the typed stream writers. Compare the
// time per iteration of BitStream_<kind> with ByteAligned_<kind>.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "io/streams/MemStream.h"
#include "io/streams/StreamIO.h"
#include "net/bitstream/BitStream.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;

namespace {

constexpr int kValues = 256;

// The numeric values are the benchmark argument, and kinds() runs from Unsigned to Bool. A new
// kind must lie between those two and needs a case in all four encode and decode switches.
enum Kind { Unsigned, Signed, SignedFloat, Quaternion, Vector, HighVector, Bool };

struct Values {
    std::vector<unsigned> u;
    std::vector<int> s;
    std::vector<float> f;
    std::vector<Quat> q;
    std::vector<Vec3> v;
    Values()
    {
        for (int i = 0; i < kValues; ++i) {
            // The largest value is 255 * 7 = 1785, which fits the 11 bits used for writing.
            u.push_back(static_cast<unsigned>(i * 7) & 2047);
            // Runs from -2000 to 255 * 13 - 2000 = 1315, within the 12 bits used for writing.
            s.push_back((i * 13 % 4000) - 2000);
            f.push_back(std::sin(static_cast<float>(i)));
            const float a = static_cast<float>(i) * 0.1f;
            // Unit length by construction: the squares of x and y add up to 0.36 and that of w is
            // 0.64, so w stays at 0.8.
            q.push_back(Quat(std::sin(a) * 0.6f, std::cos(a) * 0.6f, 0, std::sqrt(1 - 0.36f)));
            // Stays close to kBase: within 10 in x and y, and at most 0.255 in z. The compressed
            // forms are therefore measured on small offsets.
            v.push_back(Vec3(100 + std::sin(a) * 10, 20 + std::cos(a) * 10, -5 + a * 0.01f));
        }
    }
};

// One shared set, so both stream types encode the same values.
const Values& values()
{
    static const Values data;
    return data;
}

// Reference point for the compressed vectors; writer and reader must be given the same one.
const Vec3 kBase(100, 20, -5);

// The switch sits inside the loop in all four encode and decode functions, so both sides of a
// comparison carry the same dispatch cost.
void encodeBits(BitStream& s, Kind kind)
{
    const Values& d = values();
    for (int i = 0; i < kValues; ++i) {
        switch (kind) {
        case Unsigned: s.writeUnsigned(d.u[i], 11); break;
        case Signed: s.writeSigned(d.s[i], 12); break;
        case SignedFloat: s.writeSignedFloat(d.f[i], 12); break;
        case Quaternion: s.writeUnitQuaternion(d.q[i], 16); break;
        case Vector: s.writeCompressedVector(d.v[i], kBase, 0.01f); break;
        case HighVector: s.writeHighCompressedVector(d.v[i], kBase, 0.1f); break;
        case Bool: s.writeBool(i & 1); break;
        }
    }
}

// Widths, base and scale must match encodeBits case by case, since they are passed in again here.
// The returned sum depends on each value, which keeps the reads from being optimised away.
float decodeBits(BitStream& s, Kind kind)
{
    float sum = 0;
    for (int i = 0; i < kValues; ++i) {
        switch (kind) {
        case Unsigned: sum += static_cast<float>(s.readUnsigned(11)); break;
        case Signed: sum += static_cast<float>(s.readSigned(12)); break;
        case SignedFloat: sum += s.readSignedFloat(12); break;
        case Quaternion: {
            Quat q;
            s.readUnitQuaternion(q, 16);
            sum += q.w;
            break;
        }
        case Vector: {
            Vec3 v;
            s.readCompressedVector(v, kBase, 0.01f);
            sum += v.x;
            break;
        }
        case HighVector: {
            Vec3 v;
            s.readHighCompressedVector(v, kBase, 0.1f);
            sum += v.x;
            break;
        }
        case Bool: sum += s.readBool() ? 1.0f : 0.0f; break;
        }
    }
    return sum;
}

// Uses the nearest plain type: 16-bit integers in place of 11 and 12 bits, and full floats for the
// rest.
void encodeBytes(IStream* s, Kind kind)
{
    const Values& d = values();
    for (int i = 0; i < kValues; ++i) {
        switch (kind) {
        case Unsigned: write(s, static_cast<unsigned short>(d.u[i])); break;
        case Signed: write(s, static_cast<short>(d.s[i])); break;
        case SignedFloat: write(s, d.f[i]); break;
        case Quaternion:
            write(s, d.q[i].x);
            write(s, d.q[i].y);
            write(s, d.q[i].z);
            write(s, d.q[i].w);
            break;
        // Both vector kinds write the same three floats, so they share one baseline.
        case Vector:
        case HighVector:
            write(s, d.v[i].x);
            write(s, d.v[i].y);
            write(s, d.v[i].z);
            break;
        case Bool: write(s, static_cast<bool>(i & 1)); break;
        }
    }
}

float decodeBytes(IStream* s, Kind kind)
{
    float sum = 0;
    for (int i = 0; i < kValues; ++i) {
        switch (kind) {
        case Unsigned: {
            unsigned short u = 0;
            read(s, u);
            sum += u;
            break;
        }
        case Signed: {
            short v = 0;
            read(s, v);
            sum += v;
            break;
        }
        case SignedFloat: {
            float f = 0;
            read(s, f);
            sum += f;
            break;
        }
        case Quaternion: {
            // Read in the order written, x y z w, so c[3] is w, the component that decodeBits adds
            // up too.
            float c[4] = {};
            for (float& f : c)
                read(s, f);
            sum += c[3];
            break;
        }
        case Vector:
        case HighVector: {
            float c[3] = {};
            for (float& f : c)
                read(s, f);
            sum += c[0];
            break;
        }
        case Bool: {
            bool b = false;
            read(s, b);
            sum += b ? 1.0f : 0.0f;
            break;
        }
        }
    }
    return sum;
}

void BitStream_Encode(benchmark::State& state)
{
    const Kind kind = static_cast<Kind>(state.range(0));
    BitStream s(8192);
    for (auto _ : state) {
        // Starts over in each iteration, so the stream does not grow and its size after the loop
        // is that of a single pass.
        s.reset();
        encodeBits(s, kind);
        benchmark::DoNotOptimize(s.getSizeBits());
    }
    state.SetItemsProcessed(state.iterations() * kValues);
    // Size of one pass over 256 values: 2816 bits, for example, would give 11 per value.
    state.counters["bits_per_value"] = static_cast<double>(s.getSizeBits()) / kValues;
}

void BitStream_Decode(benchmark::State& state)
{
    const Kind kind = static_cast<Kind>(state.range(0));
    BitStream s(8192);
    encodeBits(s, kind);
    // The data is written once, before the timing; from here on the stream is only read.
    s.setMode(BSModeRead);
    for (auto _ : state) {
        // Back to bit 0, since the previous pass left the position at the end of the data.
        s.setPosition(BSPosition{0, BSModeRead});
        benchmark::DoNotOptimize(decodeBits(s, kind));
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}

void ByteAligned_Encode(benchmark::State& state)
{
    const Kind kind = static_cast<Kind>(state.range(0));
    IMemStream* s = new MemStream();
    // A first pass outside the timing brings the stream to its full size, so the timed passes
    // overwrite existing bytes.
    encodeBytes(s, kind);
    for (auto _ : state) {
        s->seek(SOBegin, 0);
        encodeBytes(s, kind);
        benchmark::DoNotOptimize(s->getPosition());
    }
    state.SetItemsProcessed(state.iterations() * kValues);
    // Rewinding in each iteration keeps the size at one pass, so this compares directly with the
    // bit stream's counter.
    state.counters["bits_per_value"] = s->getSize() * 8.0 / kValues;
    s->release();
}

void ByteAligned_Decode(benchmark::State& state)
{
    const Kind kind = static_cast<Kind>(state.range(0));
    IMemStream* s = new MemStream();
    encodeBytes(s, kind);
    for (auto _ : state) {
        // Needed on the first iteration as well, because encoding left the position at the end.
        s->seek(SOBegin, 0);
        benchmark::DoNotOptimize(decodeBytes(s, kind));
    }
    state.SetItemsProcessed(state.iterations() * kValues);
    s->release();
}

// Adds one run per kind, 0 to 6, so each benchmark appears seven times in the results.
void kinds(benchmark::internal::Benchmark* b)
{
    b->ArgName("kind");
    for (int k = Unsigned; k <= Bool; ++k)
        b->Arg(k);
}

} // namespace

// kind: 0 unsigned (11 bits), 1 signed (12), 2 signed float (12),
// 3 unit quaternion (16), 4 compressed vector, 5 high compressed vector, 6 bool.
BENCHMARK(BitStream_Encode)->Apply(kinds);
// Runs pair up by argument: BitStream_Encode/kind:1 belongs with ByteAligned_Encode/kind:1.
BENCHMARK(ByteAligned_Encode)->Apply(kinds);
BENCHMARK(BitStream_Decode)->Apply(kinds);
BENCHMARK(ByteAligned_Decode)->Apply(kinds);
