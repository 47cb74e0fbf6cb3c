#pragma once
// The state changes of one sampling pass, as every client's mask hand-over
// reads them. A change is eight bytes: its network id, whether it has bits
// past the first word, and that first word (nearly every change is that one
// word). The whole masks of the others lie apart, in the changes' order, so
// the list a client walks is a seventh of the lines of whole masks. The
// changes are also kept as runs of one page of 256 network ids, in the
// changes' order: a client's table is in such pages, and finds each run's
// page once instead of once a change.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/replication/Networkable.h"

namespace vorn::qz {

class ChangedStates {
public:
    struct Change {
        uint16_t networkId = 0;
        uint16_t hasLater = 0;
        uint32_t first = 0;
    };
    // Changes from the end of the one before up to `end` are of the ids
    // page * 256 to page * 256 + 255.
    struct Run {
        uint32_t page = 0;
        uint32_t end = 0;
    };
    static constexpr unsigned kPageShift = 8;
    static_assert(mox2::io::NetworkableStateMask::kWords > 1);

    void clear()
    {
        m_changes.clear();
        m_later.clear();
        m_runs.clear();
    }
    bool empty() const { return m_changes.empty(); }
    std::size_t size() const { return m_changes.size(); }
    void add(uint16_t networkId, const mox2::io::NetworkableStateMask& mask)
    {
        const bool later = mask.anyAfterFirst();
        m_changes.push_back(Change{networkId, static_cast<uint16_t>(later ? 1 : 0), mask.m_mask[0]});
        if (later)
            m_later.push_back(mask);
        const uint32_t page = networkId >> kPageShift;
        if (m_runs.empty() || m_runs.back().page != page)
            m_runs.push_back(Run{page, 0});
        m_runs.back().end = static_cast<uint32_t>(m_changes.size());
    }
    const std::vector<Change>& changes() const { return m_changes; }
    // The whole masks of the changes with later words, in the changes' order.
    const std::vector<mox2::io::NetworkableStateMask>& later() const { return m_later; }
    // The changes as runs of one page, together all of them in order.
    const std::vector<Run>& runs() const { return m_runs; }

private:
    std::vector<Change> m_changes;
    std::vector<mox2::io::NetworkableStateMask> m_later;
    std::vector<Run> m_runs;
};

} // namespace vorn::qz
