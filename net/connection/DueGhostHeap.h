#pragma once
// The ghosts due in one cycle, highest accumulated priority on top. The
// entries are a key and a ghost id (eight bytes), and the heap moves exactly
// as the standard library's make_heap and pop_heap move theirs, so that
// ghosts of equal priority leave in the order they always left in; the
// choice between two children is made without a branch, as the keys are
// what the branch would guess wrong.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace vorn::qz {

class DueGhostHeap {
public:
    struct Entry {
        float key;
        uint32_t id;
    };

    void clear() { m_size = 0; }
    void reserve(std::size_t count)
    {
        if (count <= m_capacity)
            return;
        std::unique_ptr<Entry[]> entries(new Entry[count]);
        if (m_size)
            std::memcpy(entries.get(), m_entries.get(), m_size * sizeof(Entry));
        m_entries = std::move(entries);
        m_capacity = count;
    }
    bool empty() const { return m_size == 0; }
    std::size_t size() const { return m_size; }
    // Entries are pushed unordered, then made a heap once.
    void push(float key, uint32_t id)
    {
        if (m_size == m_capacity)
            reserve(m_capacity ? 2 * m_capacity : 16);
        m_entries[m_size++] = Entry{key, id};
    }
    // Room for up to `most` more entries at the end, to be written in order
    // before make(), then kept up to `end` by `grow`: a filling loop keeps
    // its cursor in a register.
    Entry* room(std::size_t most)
    {
        reserve(m_size + most);
        return m_entries.get() + m_size;
    }
    void grow(const Entry* end) { m_size = static_cast<std::size_t>(end - m_entries.get()); }
    Entry* data() { return m_entries.get(); }
    const Entry& operator[](std::size_t i) const { return m_entries[i]; }

    void make()
    {
        const std::ptrdiff_t length = static_cast<std::ptrdiff_t>(m_size);
        if (length < 2)
            return;
        char* const base = reinterpret_cast<char*>(m_entries.get());
        std::ptrdiff_t parent = (length - 2) / 2;
        // A parent whose children are leaves: the sift takes the larger
        // child up and climbs back at once, so the two change places when
        // that child is not less than the parent, ties too.
        for (; parent >= 0 && 4 * parent + 3 >= length; --parent) {
            const std::ptrdiff_t at = parent * kEntrySize;
            const std::ptrdiff_t child =
                2 * parent + 2 < length ? largerChild(base, 2 * at + 2 * kEntrySize) : 2 * at + kEntrySize;
            uint64_t up;
            uint64_t down;
            std::memcpy(&up, base + child, kEntrySize);
            std::memcpy(&down, base + at, kEntrySize);
            // Without a branch, which the keys would make guess wrong.
            const uint64_t swap = (up ^ down) & (uint64_t{0} - !(keyAt(base, child) < keyAt(base, at)));
            const uint64_t top = down ^ swap;
            const uint64_t bottom = up ^ swap;
            std::memcpy(base + at, &top, kEntrySize);
            std::memcpy(base + child, &bottom, kEntrySize);
        }
        Entry* first = m_entries.get();
        for (; parent >= 0; --parent)
            siftDown(first, parent, length, first[parent]);
    }

    // Takes the top entry off. (The standard pop moves it to the end, which
    // is then dropped: it is returned instead.)
    Entry pop()
    {
        Entry* first = m_entries.get();
        const std::ptrdiff_t length = static_cast<std::ptrdiff_t>(--m_size);
        const Entry top = first[0];
        if (length > 0)
            siftDown(first, 0, length, first[length]);
        return top;
    }

private:
    static constexpr std::ptrdiff_t kEntrySize = sizeof(Entry);

    // The hole goes down to a leaf along the larger children (the right one
    // unless the left is larger), then the value climbs back up. Positions
    // are byte offsets from the first entry: a child's is twice its
    // parent's and two entries, with no index scaled on the way down.
    static void siftDown(Entry* first, std::ptrdiff_t hole, std::ptrdiff_t length, Entry value)
    {
        char* const base = reinterpret_cast<char*>(first);
        const std::ptrdiff_t top = hole * kEntrySize;
        const std::ptrdiff_t inner = (length - 1) / 2 * kEntrySize;
        std::ptrdiff_t at = top;
        while (at < inner) {
            const std::ptrdiff_t child = largerChild(base, 2 * at + 2 * kEntrySize);
            std::memcpy(base + at, base + child, kEntrySize);
            at = child;
        }
        if ((length & 1) == 0 && at == (length - 2) / 2 * kEntrySize) {
            const std::ptrdiff_t child = 2 * at + kEntrySize;
            std::memcpy(base + at, base + child, kEntrySize);
            at = child;
        }
        while (at > top) {
            const std::ptrdiff_t parent = ((at - kEntrySize) >> 1) & -kEntrySize;
            if (!(keyAt(base, parent) < value.key))
                break;
            std::memcpy(base + at, base + parent, kEntrySize);
            at = parent;
        }
        std::memcpy(base + at, &value, kEntrySize);
    }

    // The left child (the entry before `right`) when the right one's key is
    // less, else the right one. The compiler makes that a branch, which
    // the keys make guess wrong half the time: on x86-64 a conditional move.
    static std::ptrdiff_t largerChild(const char* base, std::ptrdiff_t right)
    {
        const std::ptrdiff_t left = right - kEntrySize;
#if defined(__x86_64__)
        float leftKey;
        // Above: the left key is greater (unordered is not above, as `<`
        // is false for a NaN).
        asm("movss (%[base],%[left]), %[key]\n\t"
            "comiss (%[base],%[right]), %[key]\n\t"
            "cmova %[left], %[right]"
            : [right] "+r"(right), [key] "=&x"(leftKey)
            : [base] "r"(base), [left] "r"(left)
            : "cc", "memory");
        return right;
#else
        return right - static_cast<std::ptrdiff_t>(keyAt(base, right) < keyAt(base, left)) * kEntrySize;
#endif
    }
    static float keyAt(const char* base, std::ptrdiff_t at)
    {
        float key;
        std::memcpy(&key, base + at, sizeof key);
        return key;
    }

    std::unique_ptr<Entry[]> m_entries;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

} // namespace vorn::qz
