#include "game/QZMainNewRend/driver/QueuedOutput.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "core/system/Thread.h"
#include "game/QZMainNewRend/driver/DriverFiles.h"

namespace vorn::qz {

QueuedOutput::QueuedOutput(int descriptor, std::size_t capacity, DropNote note)
    : m_descriptor(descriptor), m_capacity(capacity), m_note(std::move(note)), m_owner(::getpid())
{
    // Without a thread, text is written at once, as a plain write would.
    m_thread = mox2::startQuietThread([this] { run(); });
}

QueuedOutput::~QueuedOutput()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void QueuedOutput::write(std::string text)
{
    // A forked child has the queue but not its thread (nor a sound lock).
    if (!m_thread.joinable() || ::getpid() != m_owner) {
        if (!readerGone() && !writeAll(m_descriptor, text) && errno == EPIPE)
            m_readerGone.store(true);
        return;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_readerGone.load())
        return;
    if (m_queuedBytes > 0 && m_queuedBytes + text.size() > m_capacity) {
        if (!m_queue.empty() && m_queue.back().dropped > 0)
            ++m_queue.back().dropped;
        else
            m_queue.push_back(Piece{std::string(), 1});
        return;
    }
    // The writer waits only on an empty queue.
    const bool wasEmpty = m_queue.empty();
    m_queuedBytes += text.size();
    m_queue.push_back(Piece{std::move(text), 0});
    lock.unlock();
    if (wasEmpty)
        m_wake.notify_one();
}

bool QueuedOutput::flush(double patience)
{
    if (::getpid() != m_owner)
        return true;
    const auto wait = std::chrono::duration<double>(patience);
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_queue.empty() || m_writing) {
        const std::uint64_t before = m_writesEnded;
        if (!m_written.wait_for(lock, wait, [&] { return m_writesEnded != before; }))
            return false;
    }
    return true;
}

bool QueuedOutput::readerGone() const
{
    return m_readerGone.load();
}

std::uint64_t QueuedOutput::weight(const std::deque<Piece>& pieces)
{
    std::uint64_t count = 0;
    for (const auto& piece : pieces)
        count += piece.dropped == 0 ? 1 : piece.dropped;
    return count;
}

std::uint64_t QueuedOutput::abandon()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_abandoned = true;
    const std::uint64_t count = m_readerGone.load() ? 0 : m_underWay + weight(m_taken) + weight(m_queue);
    m_taken.clear();
    m_queue.clear();
    m_queuedBytes = 0;
    return count;
}

void QueuedOutput::resume(std::uint64_t count)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_abandoned = false;
        if (count > 0 && !m_readerGone.load()) {
            if (!m_queue.empty() && m_queue.front().dropped > 0)
                m_queue.front().dropped += count;
            else
                m_queue.push_front(Piece{std::string(), count});
        }
    }
    m_wake.notify_one();
}

void QueuedOutput::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || (!m_queue.empty() && !m_abandoned); });
        if (m_queue.empty() || m_abandoned)
            return;
        m_taken.swap(m_queue);
        m_queuedBytes = 0;
        m_writing = true;
        // Piece by piece, so that at any moment only the one under way is
        // in doubt; a gap's count stands where its pieces would have.
        while (!m_taken.empty() && !m_abandoned) {
            Piece piece = std::move(m_taken.front());
            m_taken.pop_front();
            m_underWay = piece.dropped == 0 ? 1 : piece.dropped;
            const bool gone = m_readerGone.load();
            lock.unlock();
            if (piece.dropped > 0)
                piece.text = m_note ? m_note(piece.dropped) : std::string();
            const bool reachedReader = gone || writeAll(m_descriptor, piece.text) || errno != EPIPE;
            lock.lock();
            m_underWay = 0;
            if (!reachedReader) {
                m_readerGone.store(true);
                m_taken.clear();
                m_queue.clear();
                m_queuedBytes = 0;
            }
            ++m_writesEnded;
            m_written.notify_all();
        }
        m_writing = false;
        ++m_writesEnded;
        m_written.notify_all();
    }
}

} // namespace vorn::qz
