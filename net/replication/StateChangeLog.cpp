/*
 * Records which state bits each pass changed and later adds up the bits a reader has missed.
 * record stamps the changed bits with the pass serial and keeps the id's latest bits apart; fold
 * compares those stamps with the serial the reader last saw.
 */
#include "net/replication/StateChangeLog.h"

#include <algorithm>

#include "net/replication/NetworkManager.h"

namespace vorn::mox2::io {

void StateChangeLog::record(const Changes& changes)
{
    ++m_serial;
    m_changedIds.clear();
    for (const auto& [descriptor, mask] : changes) {
        if (!descriptor)
            continue;
        // Highest word with a change; the stamps grow only that far, and fold treats words beyond
        // as unchanged.
        int last = -1;
        for (int word = 0; word < NetworkableStateMask::kWords; ++word)
            if (mask.m_mask[word])
                last = word;
        if (last < 0)
            continue;
        const std::uint16_t id = descriptor->m_networkId;
        Entry* entry = m_entries.find(id);
        if (!entry) {
            entry = m_owned.emplace_back(std::make_unique<Entry>()).get();
            m_entries.set(id, entry);
        }
        if (entry->m_bits.size() <= static_cast<std::size_t>(last))
            entry->m_bits.resize(static_cast<std::size_t>(last) + 1, std::array<std::uint32_t, 32>{});
        if (m_lasts.size() <= id)
            m_lasts.resize(static_cast<std::size_t>(id) + 1);
        Last& latest = m_lasts[id];
        if (latest.m_last == m_serial) {
            // The same id twice in a pass: its bits add up.
            for (int word = 0; word < NetworkableStateMask::kWords; ++word)
                latest.m_bits[static_cast<std::size_t>(word)] |= mask.m_mask[word];
        } else {
            // Done once per pass: on a repeat m_before would become the current serial and the
            // earlier pass would be lost.
            latest.m_before = latest.m_last;
            latest.m_last = m_serial;
            std::copy(std::begin(mask.m_mask), std::end(mask.m_mask), latest.m_bits.begin());
        }
        for (int word = 0; word <= last; ++word) {
            const std::uint32_t bits = mask.m_mask[word];
            if (!bits)
                continue;
            entry->m_words[static_cast<std::size_t>(word)] = m_serial;
            std::array<std::uint32_t, 32>& stamps = entry->m_bits[static_cast<std::size_t>(word)];
            // rest &= rest - 1 drops the lowest set bit: 0x6 stamps bit 1, then bit 2, and ends.
            for (std::uint32_t rest = bits; rest; rest &= rest - 1)
                stamps[static_cast<std::size_t>(__builtin_ctz(rest))] = m_serial;
        }
        m_changedIds.push_back(id);
    }
}

void StateChangeLog::fold(std::uint16_t id, std::uint32_t since, NetworkableStateMask& mask) const
{
    if (id >= m_lasts.size())
        return;
    const Last& latest = m_lasts[id];
    if (latest.m_last <= since)
        return;
    // With m_last 9 and m_before 5, a reader at 5 to 8 missed only pass 9 and takes its bits
    // whole; a reader at 4 needs the stamps below, and one at 9 has already returned.
    if (latest.m_before <= since) {
        for (int word = 0; word < NetworkableStateMask::kWords; ++word)
            mask.m_mask[word] |= latest.m_bits[static_cast<std::size_t>(word)];
        return;
    }
    const Entry* entry = m_entries.find(id);
    if (!entry)
        return;
    for (std::size_t word = 0; word < entry->m_bits.size(); ++word) {
        if (entry->m_words[word] <= since)
            continue;
        const std::array<std::uint32_t, 32>& stamps = entry->m_bits[word];
        std::uint32_t bits = 0;
        for (unsigned bit = 0; bit < 32; ++bit)
            bits |= static_cast<std::uint32_t>(stamps[bit] > since) << bit;
        mask.m_mask[word] |= bits;
    }
}

} // namespace vorn::mox2::io
