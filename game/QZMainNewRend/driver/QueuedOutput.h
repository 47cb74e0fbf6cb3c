#pragma once
// Output to a descriptor whose reader may stall: a pipe to a suspended pager
// or tee, a terminal stopped with Ctrl-S. A thread of its own does the
// writing, so whoever hands text over never waits on the reader. Text that
// does not fit into the bounded queue is dropped and counted; the count is
// written where the text would have been, as soon as the reader takes text
// again. The descriptor's flags are left as they are: it may be shared with
// the shell, a terminal or other programs.

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace vorn::qz {

class QueuedOutput {
public:
    // The text written in place of `count` dropped pieces.
    using DropNote = std::function<std::string(std::uint64_t count)>;

    // Queues up to `capacity` bytes for `descriptor`, which stays the
    // caller's. Without a thread to be had, write() writes at once.
    QueuedOutput(int descriptor, std::size_t capacity, DropNote note);
    // Writes what is queued first; returns once the last write has ended.
    ~QueuedOutput();
    QueuedOutput(const QueuedOutput&) = delete;
    QueuedOutput& operator=(const QueuedOutput&) = delete;

    // Hands one piece of text over; never waits on the reader. A piece is
    // taken whole when the queue has room for it (or is empty), else dropped.
    void write(std::string text);
    // Waits until everything handed over is written or dropped; false once
    // `patience` seconds went by without a write ending.
    bool flush(double patience);
    // Gives up on what the reader has not taken, as before the process is
    // replaced: nothing more is written, and the answer is how many pieces
    // are not written whole (the one under way, the queued, the dropped).
    std::uint64_t abandon();
    // Writes again after abandon(), `count` pieces first said as dropped;
    // also how the count of the program before is taken over.
    void resume(std::uint64_t count);
    // Whether the reader went away (the pipe's last reader closed it): from
    // then on, everything is dropped without a count.
    bool readerGone() const;

private:
    struct Piece {
        std::string text;
        std::uint64_t dropped = 0; // a gap of that many pieces, instead of text
    };
    void run();
    // Pieces of text, each dropped piece of a gap counted.
    static std::uint64_t weight(const std::deque<Piece>& pieces);

    const int m_descriptor;
    const std::size_t m_capacity;
    const DropNote m_note;
    const pid_t m_owner; // the process whose thread writes
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_written;
    std::deque<Piece> m_queue;
    std::size_t m_queuedBytes = 0;
    std::deque<Piece> m_taken;      // taken from the queue, not yet written
    std::uint64_t m_underWay = 0;   // the pieces of the write under way
    bool m_abandoned = false;
    bool m_writing = false;
    std::uint64_t m_writesEnded = 0;
    std::atomic<bool> m_readerGone{false};
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace vorn::qz
