/*
 * Stands in for the engine side of ghost replication, so that tests can choose what is written and
 * inspect what was asked for. FixedNetworkable writes a value, optionally XORed with a baseline,
 * and its read side undoes the XOR with the same baseline layout. NetObject ties such a
 * networkable to a world object through pointers in both directions, while PlainTemplate supplies
 * the template that object needs. FakeClientPlayer answers from public fields that a test sets
 * directly.
 */
#pragma once
// Doubles of the ghost tests and fuzz targets: a networkable that writes a
// value of a fixed bit count, a world object carrying one, and a client's
// player record.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/classes/RefCounted.h"
#include "engine/world/objects/Object.h"
#include "engine/world/templates/ObjectTemplate.h"
#include "net/connection/GhostManager.h"
#include "net/replication/Networkable.h"

namespace ghosttest {

using namespace vorn::mox2;
using vorn::mox2::io::BaseLineData;
using vorn::mox2::io::BitStream;

// Writes `value` in `bits` bits; against a baseline, value XOR the
// baseline's (one 16-bit unit). Bound to an object when `owner` is given.
class FixedNetworkable : public RefCounted<world::NetworkableBase>, public world::NetworkableObjectBase {
public:
    // Without an owner the networkable is a lone one, and queryInterface then answers null for
    // INetworkableObject.
    explicit FixedNetworkable(int bits, world::IObject* owner = nullptr) : bits(bits)
    {
        if (owner) {
            m_owner = owner;
            m_networkableObject = this;
        }
    }

    int addRef() override { return RefCounted<world::NetworkableBase>::addRef(); }
    int release() override { return RefCounted<world::NetworkableBase>::release(); }
    IBase* queryInterface(unsigned iid) const override
    {
        auto* self = const_cast<FixedNetworkable*>(this);
        if (iid == io::IID_INetworkableObject)
            return m_owner ? static_cast<io::INetworkableObject*>(self) : nullptr;
        return world::queryNetworkableFaces(self, self, iid);
    }
    bool init(void*) override { return true; }
    unsigned getGhostStateMask() const override { return ghostMask; }
    void updateStateMask(unsigned* mask) override { *mask |= 1u; }
    bool getNetUpdate(BitStream& stream, BaseLineData* baseline, unsigned mask, int precision) override
    {
        // Recorded before any failure, so writtenMasks counts attempts, not successes. An empty
        // list proves the writer was never asked.
        writtenMasks.push_back(mask);
        lastPrecision = precision;
        if (failWrites)
            return false;
        unsigned out = value;
        if (baseline) {
            const unsigned char* block = baseline->takeBlock(1);
            if (!block)
                return false;
            // With value 0x1234 and a baseline of 0x1230, 0x0004 is written, and the reader's XOR
            // restores 0x1234. The low byte comes first in the block, here and in the other two
            // methods.
            out ^= unsigned(block[0]) | unsigned(block[1]) << 8;
        }
        // The value is cut to its low `bits` bits. `bits` must stay below 32, because shifting a
        // 32-bit one by 32 is undefined.
        if (!stream.writeUnsigned(out & ((1u << bits) - 1), bits))
            return false;
        // Written in pieces of at most 32 bits: a padding of 70 goes out as 32, 32 and 6.
        for (int left = padding; left > 0; left -= 32)
            if (!stream.writeUnsigned(0, left < 32 ? left : 32))
                return false;
        return true;
    }
    void setNetUpdate(BitStream& stream, float time, bool reset, BaseLineData* baseline) override
    {
        // Takes only the value's bits; padding is left unread in the stream.
        unsigned in = stream.readUnsigned(bits);
        if (baseline) {
            const unsigned char* block = baseline->takeBlock(1);
            if (block)
                in ^= unsigned(block[0]) | unsigned(block[1]) << 8;
        }
        received = in;
        lastTime = time;
        lastReset = reset;
        ++reads;
    }
    bool getBaseLine(BaseLineData& baseline) override
    {
        unsigned char* block = baseline.takeBlock(1);
        if (!block)
            return false;
        // Only the low 16 bits are kept: 0x1234 is stored as 0x34, 0x12.
        const unsigned held = readSide ? received : value;
        block[0] = static_cast<unsigned char>(held & 0xFF);
        block[1] = static_cast<unsigned char>(held >> 8);
        return true;
    }
    void predict(float) override {}

    int bits;
    // Zero bits written after the value.
    int padding = 0;
    unsigned value = 0;
    unsigned ghostMask = 0xFFFFFFFFu;
    bool failWrites = false;
    // A receiver's baseline holds what it read.
    bool readSide = false;
    std::vector<unsigned> writtenMasks;
    int lastPrecision = -1;
    unsigned received = 0;
    float lastTime = -1.0f;
    bool lastReset = false;
    int reads = 0;
};

// Exists only so that a world object can be constructed; it creates none itself.
class PlainTemplate : public world::ObjectTemplate {
public:
    std::uint32_t getClassID() const override { return 38000; }
    world::IObject* createObject() const override { return nullptr; }
};

// A world object that carries a fixed networkable.
struct NetObject {
    // Relies on the member order below: the template is built before the object that points to it,
    // and the object before the networkable that takes its address.
    explicit NetObject(int bits) : object(&objectTemplate), networkable(new FixedNetworkable(bits, &object))
    {
        object.m_networkable = networkable.get();
    }
    // Members are destroyed in reverse order, networkable first. Clearing the pointer keeps the
    // object from holding a dangling one during its own destruction.
    ~NetObject() { object.m_networkable = nullptr; }
    PlainTemplate objectTemplate;
    world::Object object;
    std::unique_ptr<FixedNetworkable> networkable;
};

class FakeClientPlayer : public vorn::qz::INetClientPlayer {
public:
    vorn::qz::ActionBuffer* getActionBuffer() override { return &buffer; }
    world::IObject* getVehicle() override { return vehicle; }
    world::IObject* getDefaultCamera() override { return camera; }
    bool isAlive() const override { return alive; }
    bool isRemote() const override { return remote; }
    void setPing(int milliseconds) override { ping = milliseconds; }

    // Makes `number` the last action taken out of the buffer.
    void applyAction(int number) { buffer.clear(number); }

    vorn::qz::ActionBuffer buffer;
    world::IObject* vehicle = nullptr;
    world::IObject* camera = nullptr;
    bool alive = true;
    bool remote = true;
    // Stays -1 until setPing is called, so a test can tell whether a ping was ever reported.
    int ping = -1;
};

} // namespace ghosttest
