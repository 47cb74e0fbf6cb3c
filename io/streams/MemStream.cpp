/*
 * Keeps a reference-counted byte buffer on the C heap and serves sequential, seekable and
 * positioned access to it. The calls share three numbers kept in the order m_position <= m_size <=
 * m_capacity, so the unsigned subtractions here cannot wrap. Capacity changes go through
 * setMaxSize, called directly or by write and setSize when they need room. Such a change may move
 * the buffer, which makes a pointer taken earlier from getPtr stale.
 */
#include "io/streams/MemStream.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/classes/ClassFactory.h"

namespace vorn::mox2::io {

MemStream::~MemStream()
{
    std::free(m_storage);
}

IBase* MemStream::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<MemStream, IMemStream>::create(iid, outer);
}

int MemStream::release()
{
    // The count is copied to a local because m_refCount is gone once the object has deleted
    // itself.
    const int count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

IBase* MemStream::queryInterface(unsigned int iid) const
{
    auto* self = const_cast<MemStream*>(this);
    switch (iid) {
    case IID_IBase:
    case IID_IStream:
    case IID_INonlinearStream:
    case IID_IMemMapStream:
    case IID_IMemStream:
        // IBase is inherited along two branches, so the pointer must come from the branch that
        // holds the requested interface: queryAs casts it straight back down. No reference is
        // added.
        return static_cast<IMemStream*>(self);
    case IID_IAsyncStream:
        return static_cast<IAsyncStream*>(self);
    default:
        return nullptr;
    }
}

unsigned int MemStream::read(void* buffer, unsigned int size)
{
    const unsigned int n = std::min(size, m_size - m_position);
    if (n) {
        std::memcpy(buffer, m_storage + m_position, n);
        m_position += n;
    }
    return n;
}

unsigned int MemStream::write(const void* data, unsigned int size)
{
    if (size == 0)
        return 0;
    // Summed in 64 bits: position 4294967290 plus 10 would wrap to 4 and pass the checks below. A
    // write is stored whole or not at all.
    const uint64_t end = static_cast<uint64_t>(m_position) + size;
    if (end > UINT32_MAX)
        return 0;
    if (m_sizeLimit != 0 && end > m_sizeLimit)
        return 0;
    if (end > m_capacity) {
        // With capacity 16 and position 16, writing 40 bytes asks for 16 + 80 = 96, while writing
        // 10 bytes doubles to 32.
        uint64_t grown = m_capacity < size ? static_cast<uint64_t>(m_capacity) + 2ull * size
                                           : 2ull * m_capacity;
        grown = std::max<uint64_t>(std::min<uint64_t>(grown, UINT32_MAX), end);
        if (!setMaxSize(static_cast<unsigned int>(grown)))
            return 0;
    }
    std::memcpy(m_storage + m_position, data, size);
    m_position += size;
    m_size = std::max(m_size, m_position);
    return size;
}

bool MemStream::skip(unsigned int size)
{
    // A skip past the end is cut short yet succeeds: skip(5) from 8 of 10 lands on 10, and the
    // next call returns false.
    if (m_position >= m_size)
        return false;
    m_position += std::min(size, m_size - m_position);
    return true;
}

bool MemStream::seek(SeekOrigin origin, int offset)
{
    return calcSeek(origin, offset, m_size, m_position);
}

void MemStream::setSize(unsigned int size)
{
    if (size > m_capacity && !setMaxSize(size))
        return;
    m_size = size;
    m_position = std::min(m_position, size);
}

void MemStream::clear()
{
    m_size = 0;
    m_position = 0;
}

bool MemStream::setMaxSize(unsigned int capacity)
{
    // Zero is handled apart because realloc with size 0 may return null, which would look like a
    // failed allocation.
    if (capacity == 0) {
        std::free(m_storage);
        m_storage = nullptr;
    } else {
        void* grown = std::realloc(m_storage, capacity);
        if (!grown)
            return false;
        m_storage = static_cast<unsigned char*>(grown);
    }
    m_capacity = capacity;
    m_size = std::min(m_size, capacity);
    m_position = std::min(m_position, m_size);
    return true;
}

IAsyncResult* MemStream::beginRead(void* buffer, unsigned int position, unsigned int size)
{
    // A position equal to m_size is valid and yields a result holding 0, not null.
    if (position > m_size)
        return nullptr;
    const unsigned int n = std::min(size, m_size - position);
    if (n)
        std::memcpy(buffer, m_storage + position, n);
    return new DummySyncResult<unsigned int>(n);
}

IAsyncResult* MemStream::beginWrite(const void* data, unsigned int position, unsigned int size)
{
    // Bounded by the capacity, not by m_size; neither m_size nor m_position moves.
    if (position > m_capacity)
        return nullptr;
    const unsigned int n = std::min(size, m_capacity - position);
    if (n)
        std::memcpy(m_storage + position, data, n);
    return new DummySyncResult<unsigned int>(n);
}

unsigned int MemStream::endRead(IAsyncResult* result)
{
    return result ? static_cast<DummySyncResult<unsigned int>*>(result)->getValue() : 0;
}

unsigned int MemStream::endWrite(IAsyncResult* result)
{
    return endRead(result);
}

} // namespace vorn::mox2::io
