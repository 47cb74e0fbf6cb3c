/*
 * Serves small reads from a read-ahead buffer and gathers small writes into a second buffer,
 * passing large transfers straight to the wrapped stream. Reading, skipping, seeking and the
 * position and size queries first flush pending writes, so the wrapped stream has received them
 * before it is used. After a refill the wrapped stream stands ahead of the reader by the unread
 * bytes, and the position arithmetic corrects for that. The nonlinear and asynchronous pointers
 * are further interfaces of the same wrapped stream, null where it lacks them.
 */
#include "io/streams/BufferedStream.h"

#include <algorithm>
#include <cstring>

#include "core/classes/ClassFactory.h"

namespace vorn::mox2::io {

BufferedStream::BufferedStream() = default;

BufferedStream::~BufferedStream()
{
    // Must come before the releases, since the pending bytes still have to go to the wrapped
    // stream.
    flushWrite();
    if (m_async)
        m_async->release();
    if (m_nonlinear)
        m_nonlinear->release();
    if (m_stream)
        m_stream->release();
}

IBase* BufferedStream::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<BufferedStream, IBufferedStream>::create(iid, outer);
}

int BufferedStream::release()
{
    // The count is kept in a local because no member may be read after the delete.
    const int count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

// Each of the three base classes leads to IBase, so the casts select which one is returned.
// Requests for IBase and IStream both go through IBufferedStream and give the same pointer.
IBase* BufferedStream::queryInterface(unsigned int iid) const
{
    auto* self = const_cast<BufferedStream*>(this);
    switch (iid) {
    case IID_IBase:
    case IID_IStream:
    case IID_IBufferedStream:
        return static_cast<IBufferedStream*>(self);
    case IID_INonlinearStream:
        return static_cast<INonlinearStream*>(self);
    case IID_IAsyncStream:
        return static_cast<IAsyncStream*>(self);
    default:
        return nullptr;
    }
}

bool BufferedStream::flushWrite()
{
    if (m_write.fill == 0)
        return true;
    const unsigned char* data = m_write.storage.get();
    unsigned int left = m_write.fill;
    // Emptied before writing, so a failed flush is not repeated with the same bytes by the next
    // call.
    m_write.fill = 0;
    while (left && m_stream) {
        const unsigned int done = m_stream->write(data, left);
        // Zero progress would loop forever, and a count above the request would make the unsigned
        // remainder wrap around.
        if (done == 0 || done > left)
            return false;
        data += done;
        left -= done;
    }
    return left == 0;
}

unsigned int BufferedStream::read(void* buffer, unsigned int size)
{
    flushWrite();
    if (!m_stream)
        return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    unsigned int done = 0;
    // Buffered bytes go first. With 536 bytes held, a read of 1000 copies those, refills the
    // buffer and takes the other 464 from its start.
    if (m_read.cursor < m_read.fill) {
        const unsigned int held = m_read.fill - m_read.cursor;
        if (held >= size) {
            std::memcpy(out, m_read.storage.get() + m_read.cursor, size);
            m_read.cursor += size;
            return size;
        }
        std::memcpy(out, m_read.storage.get() + m_read.cursor, held);
        m_read.cursor = m_read.fill;
        done = held;
        size -= held;
        out += held;
    }
    // At most one refill is made per call, so the caller gets a short count when the wrapped
    // stream delivers less than needed.
    if (size < m_read.size) {
        m_read.fill = m_stream->read(m_read.get(), m_read.size);
        // Keeps a reported count larger than the request from moving the cursor beyond the
        // storage.
        m_read.fill = std::min(m_read.fill, m_read.size);
        m_read.cursor = std::min(size, m_read.fill);
        std::memcpy(out, m_read.storage.get(), m_read.cursor);
        return done + m_read.cursor;
    }
    dropReadBuffer();
    return done + m_stream->read(out, size);
}

unsigned int BufferedStream::write(const void* data, unsigned int size)
{
    // Bytes held for a stream that cannot take them would be lost at flush.
    if (!m_stream || !m_stream->canWrite())
        return 0;
    if (size < m_write.size) {
        // Filling the buffer exactly is allowed. With 65000 bytes held, 1000 more would exceed
        // 65536, so the held bytes are flushed and the new ones start at offset 0.
        if (m_write.fill + size > m_write.size && !flushWrite())
            return 0;
        std::memcpy(m_write.get() + m_write.fill, data, size);
        m_write.fill += size;
        // Reports the bytes as written although they are only held; whether the wrapped stream
        // accepts them shows at a later flush.
        return size;
    }
    // Earlier small writes must reach the stream before this large one to keep the byte order.
    if (!flushWrite())
        return 0;
    return m_stream->write(data, size);
}

bool BufferedStream::skip(unsigned int size)
{
    flushWrite();
    if (!m_stream)
        return false;
    const unsigned int held = m_read.fill - m_read.cursor;
    if (held > size) {
        m_read.cursor += size;
        return true;
    }
    dropReadBuffer();
    // The wrapped stream has already passed the held bytes, so only the rest is skipped there:
    // with 100 held, a skip of 250 moves it by 150.
    return m_stream->skip(size - held);
}

unsigned int BufferedStream::getAvailableBytes()
{
    flushWrite();
    if (!m_stream)
        return 0;
    return m_stream->getAvailableBytes() + (m_read.fill - m_read.cursor);
}

unsigned int BufferedStream::getPosition()
{
    flushWrite();
    if (!m_nonlinear)
        return 0;
    // For example, with the wrapped stream at 65536 after a full refill and 100 bytes consumed,
    // the reader's position is 100.
    return m_nonlinear->getPosition() - m_read.fill + m_read.cursor;
}

unsigned int BufferedStream::getSize()
{
    flushWrite();
    return m_nonlinear ? m_nonlinear->getSize() : 0;
}

bool BufferedStream::seek(SeekOrigin origin, int offset)
{
    flushWrite();
    if (!m_nonlinear)
        return false;
    // A relative seek counts from the reader's position, not from that of the wrapped stream, so
    // it is converted to an absolute one. With the reader at 100 and the wrapped stream at 65536,
    // an offset of 50 has to lead to 150. A refused target leaves the read buffer untouched.
    if (origin == SOCurrent) {
        unsigned int position = getPosition();
        if (!calcSeek(origin, offset, getSize(), position))
            return false;
        dropReadBuffer();
        return m_nonlinear->seek(SOBegin, static_cast<int>(position));
    }
    dropReadBuffer();
    return m_nonlinear->seek(origin, offset);
}

void BufferedStream::setStream(IStream* stream)
{
    // Pending bytes belong to the old stream and have to be written before it is replaced.
    flushWrite();
    if (stream)
        stream->addRef(); // before releasing, in case it is the same stream
    if (m_async)
        m_async->release();
    if (m_nonlinear)
        m_nonlinear->release();
    if (m_stream)
        m_stream->release();
    m_stream = stream;
    m_nonlinear = queryAs<INonlinearStream>(stream, IID_INonlinearStream);
    m_async = queryAs<IAsyncStream>(stream, IID_IAsyncStream);
    // Each interface pointer holds its own reference, matched by the separate releases above and
    // in the destructor.
    if (m_nonlinear)
        m_nonlinear->addRef();
    if (m_async)
        m_async->addRef();
}

// Changes reading only; the write buffer keeps its full size. With 0, reads go directly to the
// wrapped stream once the held bytes are used up.
void BufferedStream::setBufferSize(unsigned int size)
{
    // Bytes already buffered stay valid: the storage never shrinks.
    m_read.size = std::min(size, kDefaultBufferSize);
}

// Positioned transfers bypass both buffers and do not flush, so call flushWrite first when they
// must see earlier buffered writes. Null means that the transfer did not begin, which includes a
// wrapped stream without asynchronous support.
IAsyncResult* BufferedStream::beginRead(void* buffer, unsigned int position, unsigned int size)
{
    return m_async ? m_async->beginRead(buffer, position, size) : nullptr;
}

unsigned int BufferedStream::endRead(IAsyncResult* result)
{
    // The result came from the wrapped stream's begin call, so the stream must not be exchanged
    // before the matching end call.
    return m_async ? m_async->endRead(result) : 0;
}

IAsyncResult* BufferedStream::beginWrite(const void* data, unsigned int position, unsigned int size)
{
    return m_async ? m_async->beginWrite(data, position, size) : nullptr;
}

unsigned int BufferedStream::endWrite(IAsyncResult* result)
{
    return m_async ? m_async->endWrite(result) : 0;
}

} // namespace vorn::mox2::io
