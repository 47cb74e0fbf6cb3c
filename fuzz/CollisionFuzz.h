#pragma once
// What the collision block targets share: the bytes as a memory stream, and
// the segments every loaded shape is swept with.

#include <cstddef>
#include <cstdint>

#include "core/math/Vec.h"
#include "io/streams/MemStream.h"

namespace collision_fuzz {

// A stream over the input, or null for inputs too large to be a block.
inline vorn::mox2::io::IMemStream* streamOf(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return nullptr;
    auto* stream = static_cast<vorn::mox2::io::IMemStream*>(new vorn::mox2::io::MemStream());
    if (size)
        stream->write(data, static_cast<unsigned int>(size));
    stream->seek(vorn::mox2::io::SOBegin, 0);
    return stream;
}

// A fall, a long shallow sweep and a short step.
inline constexpr vorn::mox2::Vec3 kSegments[][2] = {
    {{0.2f, 2.0f, 0.3f}, {0.2f, -1.0f, 0.3f}},
    {{-1.0f, 0.5f, 1.0f}, {5.0f, -0.5f, 3.0f}},
    {{0.3f, 0.4f, -1.0f}, {0.3f, 0.4f, 3.0f}},
};

// Loads a fresh Object from the input and, when that succeeds, hands it
// to test; the shared body of every collision target.
template <class Object, class Test>
int loadAndTest(const uint8_t* data, size_t size, Test&& test)
{
    vorn::mox2::io::IMemStream* stream = streamOf(data, size);
    if (!stream)
        return 0;
    Object* object = new Object();
    if (object->load(stream))
        test(*object);
    delete object;
    stream->release();
    return 0;
}

} // namespace collision_fuzz
