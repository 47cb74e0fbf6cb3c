// fuzz-links: bitstream
// The bit stream's readers over arbitrary bytes: byte 0 says how many of the
// following bytes are operations (each: low three bits the reader, the rest
// its width), the remaining bytes are the stream. Every value read is
// written back through its writer into a small limited stream, so the
// writers see hostile floats too. Nothing may read or write outside the
// buffers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/bitstream/BitStream.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    const size_t opCount = data[0] % 64 < size - 1 ? data[0] % 64 : size - 1;
    const uint8_t* ops = data + 1;
    const uint8_t* body = data + 1 + opCount;
    const unsigned bodySize = static_cast<unsigned>(size - 1 - opCount);

    std::vector<unsigned char> buffer(bodySize + 1);
    BitStream in(buffer.data(), bodySize);
    in.setData(body, bodySize);
    in.setMode(BSModeRead);
    BitStream out(48);
    out.setByteLimit(40);
    const Vec3 base(1, -2, 3);

    for (size_t i = 0; i < opCount; ++i) {
        const int width = 1 + (ops[i] >> 3); // 1 to 32
        switch (ops[i] & 7) {
        case 0:
            out.writeUnsigned(in.readUnsigned(width), width);
            break;
        case 1:
            out.writeSigned(in.readSigned(width), width);
            break;
        case 2:
            out.writeSignedFloat(in.readSignedFloat(width), width);
            break;
        case 3:
            out.writeUnsignedFloat(in.readUnsignedFloat(width), width);
            break;
        case 4: {
            Quat q;
            in.readUnitQuaternion(q, width);
            out.writeUnitQuaternion(q, width);
            break;
        }
        case 5: {
            Vec3 v;
            // The width picks the precision, zero and negative ones included.
            const float precision = 0.01f * static_cast<float>(width - 16);
            in.readCompressedVector(v, base, precision);
            out.writeCompressedVector(v, base, precision);
            break;
        }
        case 6: {
            Vec3 v;
            in.readHighCompressedVector(v, base, 0.5f);
            out.writeHighCompressedVector(v, base, 0.5f);
            break;
        }
        default: {
            unsigned char raw[8] = {};
            const unsigned n = static_cast<unsigned>(width) * 2;
            if (in.readBits(raw, n))
                out.writeBits(raw, n);
            else
                in.skipBits(static_cast<unsigned>(width));
            BSPosition p{static_cast<uint32_t>(ops[i]) * 3, BSModeRead};
            in.setPosition(p);
            in.setMode(BSModeRead);
            if (out.hasError()) {
                out.setCheckpoint();
                out.rollbackToCheckpoint();
                out.clearError();
            }
        }
        }
    }
    return 0;
}
