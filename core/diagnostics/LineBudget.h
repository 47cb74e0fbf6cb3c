#pragma once
// A line that outside peers can cause again and again (once a datagram or
// once a connection): the first goes out at once, the later ones are only
// counted, and their sum goes out once the interval since the last line is
// over. Kinds count separately, for a line that sums several causes.
//
//     if (budget.count(now))      // a cause: true when the line is due now
//         writeLine(budget.counts()), budget.written(now);
//     if (budget.due(now))        // from a periodic pass: the sum
//         ...the same...
//
// Times are milliseconds of a clock that may wrap.

#include <array>
#include <cstddef>
#include <cstdint>

namespace vorn::mox2 {

template <std::size_t Kinds = 1>
class LineBudget {
public:
    explicit LineBudget(uint32_t interval) : m_interval(interval) {}

    // Counts one of the kind; true when the line is due now.
    bool count(uint32_t now, std::size_t kind = 0)
    {
        if (kind < Kinds)
            ++m_counts[kind];
        return due(now);
    }
    // Something is counted, and no line went out within the interval.
    bool due(uint32_t now) const
    {
        bool any = false;
        for (const unsigned n : m_counts)
            any = any || n > 0;
        return any && (!m_written || now - m_last >= m_interval);
    }
    const std::array<unsigned, Kinds>& counts() const { return m_counts; }
    uint32_t interval() const { return m_interval; }
    // The line went out: counting starts again.
    void written(uint32_t now)
    {
        m_counts.fill(0);
        m_written = true;
        m_last = now;
    }

private:
    uint32_t m_interval;
    std::array<unsigned, Kinds> m_counts{};
    bool m_written = false;
    uint32_t m_last = 0;
};

} // namespace vorn::mox2
