#pragma once
// The ghosts due in one cycle, highest accumulated priority on top. The
// entries are a key and a ghost id (eight bytes), and the heap moves exactly
// as the standard library's make_heap and pop_heap move theirs, so that
// ghosts of equal priority leave in the order they always left in; the
// choice between two children is made without a branch, as the keys are
// what the branch would guess wrong.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorn::qz {

class DueGhostHeap {
public:
    struct Entry {
        float key;
        uint32_t id;
    };

    void clear() { m_entries.clear(); }
    void reserve(std::size_t count) { m_entries.reserve(count); }
    bool empty() const { return m_entries.empty(); }
    std::size_t size() const { return m_entries.size(); }
    // Entries are pushed unordered, then made a heap once.
    void push(float key, uint32_t id) { m_entries.push_back(Entry{key, id}); }
    Entry* data() { return m_entries.data(); }
    const Entry& operator[](std::size_t i) const { return m_entries[i]; }

    void make()
    {
        const std::ptrdiff_t length = static_cast<std::ptrdiff_t>(m_entries.size());
        if (length < 2)
            return;
        for (std::ptrdiff_t parent = (length - 2) / 2;; --parent) {
            siftDown(m_entries.data(), parent, length, m_entries[static_cast<std::size_t>(parent)]);
            if (parent == 0)
                return;
        }
    }

    // Takes the top entry off.
    Entry pop()
    {
        Entry* first = m_entries.data();
        const std::ptrdiff_t length = static_cast<std::ptrdiff_t>(m_entries.size());
        const Entry top = first[0];
        if (length > 1) {
            const Entry last = first[length - 1];
            first[length - 1] = top;
            siftDown(first, 0, length - 1, last);
        }
        m_entries.pop_back();
        return top;
    }

private:
    // The hole goes down to a leaf along the larger children (the right one
    // unless the left is larger), then the value climbs back up.
    static void siftDown(Entry* first, std::ptrdiff_t hole, std::ptrdiff_t length, Entry value)
    {
        const std::ptrdiff_t top = hole;
        std::ptrdiff_t child = hole;
        while (child < (length - 1) / 2) {
            child = 2 * (child + 1);
            child -= first[child].key < first[child - 1].key ? 1 : 0;
            first[hole] = first[child];
            hole = child;
        }
        if ((length & 1) == 0 && child == (length - 2) / 2) {
            child = 2 * (child + 1);
            first[hole] = first[child - 1];
            hole = child - 1;
        }
        std::ptrdiff_t parent = (hole - 1) / 2;
        while (hole > top && first[parent].key < value.key) {
            first[hole] = first[parent];
            hole = parent;
            parent = (hole - 1) / 2;
        }
        first[hole] = value;
    }

    std::vector<Entry> m_entries;
};

} // namespace vorn::qz
