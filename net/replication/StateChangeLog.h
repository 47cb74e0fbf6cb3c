#pragma once
// The changed state bits of every state-mask pass, kept once for all
// clients: for each network id and bit, the pass that last changed it. A
// client's ghost takes the bits changed since it last looked when it is
// written, instead of every client's ghost taking every pass's bits as the
// pass runs (objects times clients, each a ghost far out of the cache).

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "net/replication/NetworkIdPages.h"
#include "net/replication/Networkable.h"

namespace vorn::mox2::io {

struct NetworkableDescriptor;

class StateChangeLog {
public:
    using Changes = std::vector<std::pair<const NetworkableDescriptor*, NetworkableStateMask>>;

    // One pass: its serial goes up by one and every changed bit is stamped
    // with it. The ids of the pass with any bit set are kept for the clients.
    void record(const Changes& changes);
    // The serial of the last pass; 0 before the first.
    std::uint32_t serial() const { return m_serial; }
    const std::vector<std::uint16_t>& changedIds() const { return m_changedIds; }
    // Ors into `mask` the bits of `id` changed by passes after `since`.
    void fold(std::uint16_t id, std::uint32_t since, NetworkableStateMask& mask) const;
    // Where fold looks first for `id`, to be asked for ahead; null if never changed.
    const void* lineOf(std::uint16_t id) const { return id < m_lasts.size() ? &m_lasts[id] : nullptr; }

private:
    struct Entry {
        // The last pass that changed any bit of a word, then each bit's.
        std::array<std::uint32_t, NetworkableStateMask::kWords> m_words{};
        std::vector<std::array<std::uint32_t, 32>> m_bits;
    };
    // By id, one line each: the last pass that changed the id, its bits,
    // and the pass before. A ghost that took the bits since that one takes
    // these alone, which is what nearly every ghost written does.
    struct alignas(64) Last {
        std::uint32_t m_last = 0;
        std::uint32_t m_before = 0;
        std::array<std::uint32_t, NetworkableStateMask::kWords> m_bits{};
    };
    std::vector<Last> m_lasts;
    std::uint32_t m_serial = 0;
    std::vector<std::uint16_t> m_changedIds;
    NetworkIdPages<Entry> m_entries;
    std::vector<std::unique_ptr<Entry>> m_owned;
};

} // namespace vorn::mox2::io
