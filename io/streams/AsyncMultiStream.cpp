/*
 * Runs queued reads and writes on one asynchronous stream strictly in sequence. Operations are
 * added first; starting the batch closes the list and begins the first one, and each later one
 * begins when an update finds its predecessor complete. m_current is the index of the operation in
 * flight, or -1 when none is. The streamer holds a reference to each listed batch and drives it
 * through its own update, so an operation that does not finish at once needs those calls to move
 * the batch on.
 */
#include "io/streams/AsyncMultiStream.h"

#include <algorithm>

#include "core/classes/ClassFactory.h"

namespace vorn::mox2::io {

AsyncMultiStream::AsyncMultiStream(IAsyncStream* stream) : m_stream(stream)
{
    if (m_stream)
        m_stream->addRef();
}

AsyncMultiStream::~AsyncMultiStream()
{
    if (m_stream)
        m_stream->release();
    for (Entry& entry : m_ops)
        if (entry.result)
            entry.result->release();
}

IBase* AsyncMultiStream::queryInterface(unsigned int iid) const
{
    // The pointer is returned without an added reference.
    if (iid == IID_IBase || iid == IID_IAsyncResult || iid == IID_IAsyncMultiStream)
        return const_cast<AsyncMultiStream*>(this);
    return nullptr;
}

// Only the pointer is stored, so the buffer must stay alive until its operation has finished.
// Entries are never removed, so the returned index stays valid for the life of the batch.
int AsyncMultiStream::add(void* buffer, unsigned int position, unsigned int size, bool isRead)
{
    if (m_started)
        return -1;
    Entry entry;
    entry.buffer = buffer;
    entry.position = position;
    entry.size = size;
    entry.isRead = isRead;
    m_ops.push_back(entry);
    return static_cast<int>(m_ops.size()) - 1;
}

int AsyncMultiStream::addRead(void* buffer, unsigned int position, unsigned int size)
{
    return add(buffer, position, size, true);
}

int AsyncMultiStream::addWrite(const void* data, unsigned int position, unsigned int size)
{
    // The buffer is only ever handed back to beginWrite as const.
    return add(const_cast<void*>(data), position, size, false);
}

// True means only that there were operations to run. If the first one cannot begin, the batch
// counts as completed with 0 bytes transferred, so callers learn the outcome from
// getBytesTransferred.
bool AsyncMultiStream::start()
{
    if (m_ops.empty())
        return false;
    m_started = true;
    start(0);
    return true;
}

bool AsyncMultiStream::start(int index)
{
    if (index < 0 || index >= static_cast<int>(m_ops.size()) || !m_stream) {
        m_current = -1;
        return false;
    }
    Entry& entry = m_ops[index];
    IAsyncResult* result = entry.isRead ? m_stream->beginRead(entry.buffer, entry.position, entry.size)
                                        : m_stream->beginWrite(entry.buffer, entry.position, entry.size);
    // Releases the result of an earlier run of the same operation before its pointer is
    // overwritten.
    if (entry.result)
        entry.result->release();
    entry.result = result;
    if (!result) {
        m_current = -1;
        return false;
    }
    m_current = index;
    // Collects an operation that finished inside its begin call; on a synchronous stream the whole
    // batch can be done before this returns.
    update();
    return true;
}

void AsyncMultiStream::update()
{
    // Synchronous operations complete at once, so one call may run the
    // whole chain; iterate rather than recurse.
    while (m_current != -1) {
        Entry& entry = m_ops[m_current];
        // m_current is left as it is, so the next update polls the same operation again.
        if (!entry.result || !entry.result->isCompleted())
            return;
        // The count is recorded but not compared with the requested size, so a short transfer does
        // not stop the chain. The result object is kept for isOpCompleted.
        entry.bytesTransferred = entry.isRead ? m_stream->endRead(entry.result) : m_stream->endWrite(entry.result);
        const int next = m_current + 1;
        // Set to idle before the next begin, so that reaching the end or failing to begin leaves
        // the batch completed.
        m_current = -1;
        if (next >= static_cast<int>(m_ops.size()))
            return;
        Entry& following = m_ops[next];
        IAsyncResult* result = following.isRead
            ? m_stream->beginRead(following.buffer, following.position, following.size)
            : m_stream->beginWrite(following.buffer, following.position, following.size);
        if (following.result)
            following.result->release();
        following.result = result;
        if (!result)
            return;
        m_current = next;
    }
}

// Asks the result object directly, so it can answer true before update has collected the byte
// count; getBytesTransferred still returns 0 then.
bool AsyncMultiStream::isOpCompleted(int index)
{
    if (index < 0 || index >= static_cast<int>(m_ops.size()) || !m_ops[index].result)
        return false;
    return m_ops[index].result->isCompleted();
}

unsigned int AsyncMultiStream::getBytesTransferred(int index)
{
    if (index < 0 || index >= static_cast<int>(m_ops.size()))
        return 0;
    return m_ops[index].bytesTransferred;
}

AsyncMultiStreamer::~AsyncMultiStreamer()
{
    for (AsyncMultiStream* batch : m_batches)
        batch->release();
}

IBase* AsyncMultiStreamer::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<AsyncMultiStreamer, IAsyncMultiStreamer>::create(iid, outer);
}

IBase* AsyncMultiStreamer::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IAsyncMultiStreamer)
        return const_cast<AsyncMultiStreamer*>(this);
    return nullptr;
}

IAsyncMultiStream* AsyncMultiStreamer::beginMultiStream(IAsyncStream* stream)
{
    auto* batch = new AsyncMultiStream(stream);
    batch->addRef();
    m_batches.push_back(batch);
    return batch;
}

bool AsyncMultiStreamer::endMultiStream(IAsyncMultiStream* batch)
{
    // The argument is only compared with the listed pointers, so one that is not listed is never
    // dereferenced.
    auto it = std::find(m_batches.begin(), m_batches.end(), batch);
    if (it != m_batches.end()) {
        AsyncMultiStream* listed = *it;
        // Unlisted before the release, which may destroy the batch, so the list never holds a dead
        // pointer.
        m_batches.erase(it);
        listed->release();
    }
    return false;
}

void AsyncMultiStreamer::update()
{
    // Finished batches stay listed until endMultiStream; updating one does nothing because its
    // m_current is -1.
    for (AsyncMultiStream* batch : m_batches)
        batch->update();
}

} // namespace vorn::mox2::io
