#include "net/transport/PacketBuffers.h"

#include <algorithm>
#include <cstring>

namespace vorn::mox2::io {

namespace {

// Everything but the result, and the datagram into the slot's own buffer.
bool copyData(Packet& slot, const Packet& from)
{
    slot.size = from.size;
    slot.payloadOffset = from.payloadOffset;
    slot.sequence = from.sequence;
    slot.time = from.time;
    if (from.size && from.data)
        std::memcpy(slot.data, from.data, from.size);
    return true;
}

// One 1472-byte buffer per slot, all in one block.
std::unique_ptr<unsigned char[]> attachBuffers(Packet* slots, unsigned count)
{
    std::unique_ptr<unsigned char[]> storage(new unsigned char[size_t(count) * kMaxPacketSize]());
    for (unsigned i = 0; i < count; ++i)
        slots[i].data = storage.get() + size_t(i) * kMaxPacketSize;
    return storage;
}

} // namespace

PacketRing::PacketRing(unsigned capacity)
    : m_capacity(capacity), m_slots(new Packet[capacity]),
      m_groups(new std::unique_ptr<unsigned char[]>[(capacity + kGroupSlots - 1) / kGroupSlots]), m_mask(capacity - 1)
{
}

Packet* PacketRing::nextSlot()
{
    if (m_count >= m_capacity)
        return nullptr;
    if (m_count == 0)
        m_newest = m_oldest = 0;
    else
        m_newest = (m_newest + 1) & m_mask;
    ++m_count;
    Packet* slot = &m_slots[m_newest];
    if (!slot->data) {
        const unsigned group = m_newest / kGroupSlots;
        const unsigned first = group * kGroupSlots;
        const unsigned count = std::min(kGroupSlots, m_capacity - first);
        m_groups[group] = attachBuffers(&m_slots[first], count);
    }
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
    m_count = 0;
    m_newest = 0;
    m_oldest = 0;
}

bool PacketBuffer::pushBack(const Packet& p)
{
    if (isFull() || p.size > kMaxPacketSize)
        return false;
    Packet* slot = nextSlot();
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
    slot->result = p.result;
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
