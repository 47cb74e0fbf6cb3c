#pragma once
// A fuzz input as a memory stream read from its start, for the targets of
// stream readers. Inputs above 1 MiB are left empty: no reader here needs
// more to reach every branch.
#include <cstddef>
#include <cstdint>

#include "io/streams/MemStream.h"

namespace fuzzing {

class InputStream {
public:
    static constexpr std::size_t kLargestInput = 1u << 20;

    InputStream(const std::uint8_t* data, std::size_t size)
    {
        if (size <= kLargestInput)
            m_stream->write(data, static_cast<unsigned int>(size));
        m_stream->seek(vorn::mox2::io::SOBegin, 0);
    }
    ~InputStream() { m_stream->release(); }
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;

    vorn::mox2::io::IStream* get() const { return static_cast<vorn::mox2::io::IMemStream*>(m_stream); }
    vorn::mox2::io::MemStream& memory() const { return *m_stream; }

private:
    vorn::mox2::io::MemStream* m_stream = new vorn::mox2::io::MemStream();
};

} // namespace fuzzing
