/*
 * Packets are copied into preallocated slots, and a slot's data pointer stays with it for good.
 * Both ring classes take slots through nextSlot, which creates slots and buffers on demand and
 * moves the indexes only once nothing can fail. They check the size beforehand, because copyData
 * does not. The save buffer is no ring: it allocates at construction and marks a free slot by size
 * 0.
 */
#include "net/transport/PacketBuffers.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vorn::mox2::io {

namespace {

// Everything but the result, and the datagram into the slot's own buffer.
bool copyData(Packet& slot, const Packet& from)
{
    slot.size = from.size;
    slot.payloadOffset = from.payloadOffset;
    slot.sequence = from.sequence;
    slot.time = from.time;
    // An event may have null data. The slot's own pointer is never overwritten, only the bytes
    // behind it.
    if (from.size && from.data)
        std::memcpy(slot.data, from.data, from.size);
    return true;
}

// One 1472-byte buffer per slot, all in one block; null (and the slots left
// without) when it cannot be had.
std::unique_ptr<unsigned char[]> attachBuffers(Packet* slots, unsigned count)
{
    std::unique_ptr<unsigned char[]> storage(new (std::nothrow) unsigned char[size_t(count) * kMaxPacketSize]());
    if (!storage)
        return storage;
    for (unsigned i = 0; i < count; ++i)
        slots[i].data = storage.get() + size_t(i) * kMaxPacketSize;
    return storage;
}

} // namespace

// The mask wraps indexes: with capacity 8 it is 7, so after slot 7 comes (7 + 1) & 7 = 0.
PacketRing::PacketRing(unsigned capacity) : m_capacity(capacity), m_mask(capacity - 1) {}

bool PacketRing::allocateSlots()
{
    m_slots.reset(new (std::nothrow) Packet[m_capacity]);
    // Rounds up, so a ring of 4 slots still gets (4 + 7) / 8 = 1 group.
    m_groups.reset(new (std::nothrow) std::unique_ptr<unsigned char[]>[(m_capacity + kGroupSlots - 1) / kGroupSlots]);
    if (m_slots && m_groups)
        return true;
    m_slots.reset();
    m_groups.reset();
    return false;
}

Packet* PacketRing::nextSlot()
{
    if (m_count >= m_capacity)
        return nullptr;
    if (!m_slots && !allocateSlots())
        return nullptr;
    // An empty ring restarts at slot 0, so light traffic keeps reusing the first group's buffers.
    const unsigned index = m_count == 0 ? 0 : (m_newest + 1) & m_mask;
    Packet* slot = &m_slots[index];
    if (!slot->data) {
        const unsigned group = index / kGroupSlots;
        const unsigned first = group * kGroupSlots;
        const unsigned count = std::min(kGroupSlots, m_capacity - first);
        m_groups[group] = attachBuffers(&m_slots[first], count);
        if (!m_groups[group])
            return nullptr;
    }
    if (m_count == 0)
        m_oldest = 0;
    // The indexes move last: a failed allocation above leaves the ring unchanged and a later call
    // can try again.
    m_newest = index;
    ++m_count;
    return slot;
}

bool PacketRing::popFront()
{
    if (m_count == 0)
        return false;
    m_slots[m_oldest].size = 0;
    if (m_clearSequenceOnPop)
        m_slots[m_oldest].sequence = 0;
    --m_count;
    m_oldest = (m_oldest + 1) & m_mask;
    return true;
}

void PacketRing::clear()
{
    // Slots and buffers stay for reuse, old contents included; the count alone tells which slots
    // are live.
    m_count = 0;
    m_newest = 0;
    m_oldest = 0;
}

bool PacketBuffer::pushBack(const Packet& p)
{
    if (isFull() || p.size > kMaxPacketSize)
        return false;
    Packet* slot = nextSlot();
    if (!slot)
        return false;
    slot->result = PROk;
    return copyData(*slot, p);
}

Packet* PacketBuffer::claimBack()
{
    Packet* slot = nextSlot();
    if (slot)
        slot->result = PROk;
    return slot;
}

bool PacketQueue::insert(const Packet& p)
{
    if (isFull() || p.size > kMaxPacketSize)
        return false;
    Packet* slot = nextSlot();
    if (!slot)
        return false;
    slot->result = p.result;
    // An event still takes a place in the ring although its size is 0.
    if (p.result != PROk) {
        slot->size = 0;
        return true;
    }
    return copyData(*slot, p);
}

PacketSaveBuffer::PacketSaveBuffer(unsigned slots)
    : m_slotCount(slots), m_slots(new Packet[slots]), m_storage(attachBuffers(m_slots.get(), slots))
{
}

bool PacketSaveBuffer::insert(const Packet& p)
{
    if (p.size > kMaxPacketSize || m_slotCount == 0)
        return false;
    bool empty = true;
    for (unsigned i = 0; i < m_slotCount && empty; ++i)
        empty = m_slots[i].size == 0;
    // The first packet goes to slot 0, later ones to the highest free slot: four slots fill as 0,
    // 3, 2, 1.
    unsigned target = 0;
    if (!empty) {
        // The highest-numbered free slot.
        unsigned i = m_slotCount;
        while (i > 0 && m_slots[i - 1].size != 0)
            --i;
        if (i == 0)
            return false; // full
        target = i - 1;
    }
    return copyData(m_slots[target], p);
}

bool PacketSaveBuffer::remove(uint32_t sequence)
{
    // The size test keeps sequence 0 from matching a free slot. Of duplicates, the lowest slot
    // goes.
    for (unsigned i = 0; i < m_slotCount; ++i)
        if (m_slots[i].size != 0 && m_slots[i].sequence == sequence) {
            m_slots[i].size = 0;
            m_slots[i].sequence = 0;
            return true;
        }
    return false;
}

void PacketSaveBuffer::clear()
{
    for (unsigned i = 0; i < m_slotCount; ++i) {
        m_slots[i].size = 0;
        m_slots[i].sequence = 0;
    }
}

} // namespace vorn::mox2::io
