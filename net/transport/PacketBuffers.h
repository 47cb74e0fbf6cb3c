#pragma once
// Fixed rings of datagrams: the send ring of a connection, its receive queue
// (which also carries connection events in place of data) and a table of
// saved packets. Every slot owns a 1472-byte buffer allocated once, so
// queueing and fetching only copy bytes. A ring's slots come into being when
// the first is taken and their buffers a group of slots at a time: a
// connection that a flood opens and closes again allocates nothing here.
// Where that allocation fails, taking a slot fails as it does when full.

#include <cstdint>
#include <memory>

#include "net/transport/Datagrams.h"

namespace vorn::mox2::io {

// One datagram with its bookkeeping; `data` points at a buffer of at least
// 1472 bytes (or is null for an event without data).
struct Packet {
    uint32_t size = 0; // 0: the slot is empty
    uint32_t payloadOffset = 0;
    uint32_t sequence = 0;
    int32_t result = PROk; // not 0: a connection event instead of data
    uint32_t time = 0;
    unsigned char* data = nullptr;
};

class PacketRing {
public:
    // capacity: a power of two.
    explicit PacketRing(unsigned capacity);
    unsigned getCount() const { return m_count; }
    unsigned getCapacity() const { return m_capacity; }
    bool isFull() const { return m_count >= m_capacity; }
    bool popFront();
    Packet* getFront() { return m_count ? &m_slots[m_oldest] : nullptr; }
    // The i-th oldest packet; null past the count.
    Packet* at(unsigned i) { return i < m_count ? &m_slots[(m_oldest + i) & m_mask] : nullptr; }
    void clear();

protected:
    // Takes the next slot; null when full or out of memory.
    Packet* nextSlot();
    bool m_clearSequenceOnPop = false;

private:
    static constexpr unsigned kGroupSlots = 8;
    bool allocateSlots();
    unsigned m_capacity;
    std::unique_ptr<Packet[]> m_slots;
    std::unique_ptr<std::unique_ptr<unsigned char[]>[]> m_groups;
    unsigned m_count = 0;
    unsigned m_newest = 0;
    unsigned m_oldest = 0;
    unsigned m_mask;
};

// The send ring.
class PacketBuffer : public PacketRing {
public:
    using PacketRing::PacketRing;
    bool pushBack(const Packet& p);
    // The next slot, its buffer to be written in place; null when full.
    Packet* claimBack();
};

// The receive queue: data packets and connection events.
class PacketQueue : public PacketRing {
public:
    explicit PacketQueue(unsigned capacity) : PacketRing(capacity) { m_clearSequenceOnPop = true; }
    bool insert(const Packet& p);
};

// Saved packets indexed by slot.
class PacketSaveBuffer {
public:
    explicit PacketSaveBuffer(unsigned slots);
    bool insert(const Packet& p);
    const Packet* get(unsigned i) const { return i < m_slotCount && m_slots[i].size ? &m_slots[i] : nullptr; }
    bool remove(uint32_t sequence);
    void clear();

private:
    unsigned m_slotCount;
    std::unique_ptr<Packet[]> m_slots;
    std::unique_ptr<unsigned char[]> m_storage;
};

} // namespace vorn::mox2::io
