#pragma once
// A table of object pointers reached by 32-bit handles: the 1-based slot in
// the low 16 bits, the slot's generation in the high 16. Freeing a handle
// bumps its slot's generation, so an old handle resolves to nothing even
// once the slot holds another object. Free slots are reused first in, first
// out, so a slot comes back as late as possible. The pool owns no object.
// Main thread only.

#include <cstdint>
#include <memory>

namespace vorn::mox2 {

template <typename T, int N>
class SpHandlePool {
    static_assert(N >= 1 && N <= 65535, "slot numbers are 16 bits, 0 excluded");

public:
    struct Slot {
        T* m_object = nullptr;         // null when free or emptied
        std::uint16_t m_next = 0;      // next free slot, 1-based; 0 for none
        std::uint16_t m_generation = 0; // frees so far, wrapping at 65535 to 0
    };

    SpHandlePool() : m_slots(std::make_unique<Slot[]>(N))
    {
        for (int k = 1; k < N; ++k)
            m_slots[k - 1].m_next = static_cast<std::uint16_t>(k + 1);
        m_firstFree = 1;
        m_lastFree = N;
    }
    SpHandlePool(const SpHandlePool&) = delete;
    SpHandlePool& operator=(const SpHandlePool&) = delete;

    static constexpr int kSlots = N;

    static constexpr std::uint32_t slotOf(std::uint32_t handle) { return handle & 0xFFFFu; }
    static constexpr std::uint32_t generationOf(std::uint32_t handle) { return handle >> 16; }

    // A handle for object, or 0 when every slot is taken.
    std::uint32_t allocateHandle(T* object)
    {
        if (m_firstFree < 1)
            return 0;
        const int s = m_firstFree;
        Slot& slot = m_slots[s - 1];
        slot.m_object = object;
        const std::uint32_t handle = static_cast<std::uint32_t>(s) | (std::uint32_t{slot.m_generation} << 16);
        if (s == m_lastFree) {
            m_firstFree = 0;
            m_lastFree = 0;
        } else {
            m_firstFree = slot.m_next;
        }
        return handle;
    }

    // Retires a live handle and appends its slot to the free list; 0, stale
    // and already freed handles change nothing. The object is not deleted.
    void freeHandle(std::uint32_t handle)
    {
        Slot* slot = liveSlot(handle);
        if (!slot)
            return;
        const auto s = static_cast<std::uint16_t>(slotOf(handle));
        slot->m_object = nullptr;
        ++slot->m_generation;
        // All bits set is the callers' "no handle": never issue it.
        if ((s | (std::uint32_t{slot->m_generation} << 16)) == 0xFFFFFFFFu)
            ++slot->m_generation;
        slot->m_next = 0;
        if (m_lastFree != 0)
            m_slots[m_lastFree - 1].m_next = s;
        else
            m_firstFree = s;
        m_lastFree = s;
    }

    // Stores object (null empties the handle without retiring it) under a
    // live handle; false, nothing stored, for 0 or a stale handle.
    bool setObject(std::uint32_t handle, T* object)
    {
        Slot* slot = liveSlot(handle);
        if (!slot)
            return false;
        slot->m_object = object;
        return true;
    }

    // The object of a live handle, or null: one index and one comparison.
    T* resolve(std::uint32_t handle) const
    {
        const std::uint32_t s = slotOf(handle);
        if (s == 0 || s > static_cast<std::uint32_t>(N))
            return nullptr;
        const Slot& slot = m_slots[s - 1];
        return slot.m_generation == generationOf(handle) ? slot.m_object : nullptr;
    }

    int getFirstFree() const { return m_firstFree; }
    int getLastFree() const { return m_lastFree; }
    // Slot by its 1-based number.
    const Slot& getSlot(int s) const { return m_slots[s - 1]; }

private:
    Slot* liveSlot(std::uint32_t handle)
    {
        const std::uint32_t s = slotOf(handle);
        if (s == 0 || s > static_cast<std::uint32_t>(N))
            return nullptr;
        Slot& slot = m_slots[s - 1];
        return slot.m_generation == generationOf(handle) ? &slot : nullptr;
    }

    std::unique_ptr<Slot[]> m_slots;
    std::int32_t m_firstFree = 0; // 0 when the pool is full
    std::int32_t m_lastFree = 0;  // 0 when the pool is full
};

} // namespace vorn::mox2
