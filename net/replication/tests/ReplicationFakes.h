#pragma once
// Doubles for the replication tests: networkables that sample a settable
// value and write it in a fixed number of bits, one without an owner object
// (as the player record's), a player, a game that records its notices, and
// objects with templates, flags and trees. The pools come from the core
// module's class.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/tests/CameraFakes.h"
#include "engine/world/tests/PlayerFakes.h"
#include "net/bitstream/BitStream.h"
#include "net/replication/GameNetworked.h"
#include "net/replication/NetworkManager.h"
#include "net/replication/Networkable.h"

namespace repltest {

using namespace vorn::mox2;
using namespace vorn::mox2::io;
using vorn::mox2::world::IObject;
using vorn::mox2::world::NetworkableBase;
using vorn::mox2::world::asNetworkableBase;

struct FakeUpdate {
    float time = 0;
    double exactTime = 0;
    std::uint32_t value = 0;
};

// Writes its mask in 4 bits and the newest value in `bits` bits.
class FakeNetworkable : public world::HistoryNetworkable<FakeUpdate> {
public:
    explicit FakeNetworkable(int bits = 8) : bits(bits) {}

    int getMinimumBitSize() const override { return 4 + bits; }
    unsigned getGhostStateMask() const override { return ghostMask; }
    bool getBaseLine(BaseLineData& baseline) override { return baseline.takeBlock(blockUnits) != nullptr; }
    void predict(float) override {}

    const FakeUpdate& newest() const { return record(m_newestIndex); }

    int bits;
    std::uint32_t current = 0;
    unsigned ghostMask = 0xFFFFFFFFu;
    int blockUnits = 0;
    // What the registry handed the last writer and reader.
    unsigned writtenMask = 0;
    int writtenPrecision = -1;
    int readCursor = -1;
    int reads = 0;

protected:
    void sample(FakeUpdate& now) override { now.value = current; }
    void compare(const FakeUpdate& previous, const FakeUpdate& now, unsigned& mask) override
    {
        if (previous.value != now.value)
            mask |= 0x1u;
    }
    bool writeRecord(BitStream& stream, const FakeUpdate& newest, BaseLineData* baseline, unsigned mask,
                     int precision) override
    {
        writtenMask = mask;
        writtenPrecision = precision;
        if (baseline && !baseline->takeBlock(blockUnits))
            return false;
        stream.writeUnsigned(mask & 0xFu, 4);
        return stream.writeUnsigned(newest.value, bits);
    }
    void readRecord(BitStream& stream, FakeUpdate& record, BaseLineData* baseline) override
    {
        ++reads;
        readCursor = baseline ? baseline->m_cursor : -1;
        if (baseline)
            baseline->takeBlock(blockUnits);
        stream.readUnsigned(4);
        record.value = stream.readUnsigned(bits);
    }
};

// A networkable without owner object, answering INetworkable only.
class LoneNetworkable : public FakeNetworkable {
public:
    using FakeNetworkable::FakeNetworkable;
    IBase* queryInterface(unsigned iid) const override
    {
        return iid == IID_INetworkableObject ? nullptr : FakeNetworkable::queryInterface(iid);
    }
    bool init(void*) override
    {
        const bool ok = FakeNetworkable::init(nullptr);
        m_networkableObject = nullptr;
        return ok;
    }
};

// The world's player double, answering a networkable of its own.
class FakePlayer : public worldtest::FakePlayer {
public:
    FakePlayer(int id, io::INetworkable* networkable) : worldtest::FakePlayer("player", id), m_networkable(networkable)
    {
    }
    IBase* queryInterface(unsigned iid) const override
    {
        if (iid == io::IID_INetworkable)
            return m_networkable;
        return worldtest::FakePlayer::queryInterface(iid);
    }

private:
    io::INetworkable* m_networkable;
};

// Records the ghost notices as ("static"|"scopable"|"remove", network id).
class FakeGame : public RefCounted<vorn::qz::IGameNetworked>, public vorn::qz::INetGameHook {
public:
    FakeGame() { vorn::qz::setNetGameHook(this); }
    ~FakeGame() override { vorn::qz::setNetGameHook(nullptr); }
    IBase* queryInterface(unsigned iid) const override
    {
        if (iid == vorn::qz::IID_IGameServer || iid == vorn::qz::IID_IGameNetworked || iid == IID_IBase)
            return const_cast<FakeGame*>(this);
        return nullptr;
    }
    IBase* getGameObject() override { return this; }
    void confirmGhost(int, unsigned) override {}
    void confirmReset(int) override {}
    void addStaticGhost(NetworkableDescriptor* d) override { notices.emplace_back("static", d->m_networkId); }
    void addScopableGhost(NetworkableDescriptor* d) override { notices.emplace_back("scopable", d->m_networkId); }
    void removeGhost(NetworkableDescriptor* d) override { notices.emplace_back("remove", d->m_networkId); }

    std::vector<std::pair<std::string, unsigned>> notices;
};

class NamedTemplate : public worldtest::ClassTemplate {
public:
    NamedTemplate(const std::string& name, std::uint32_t id) : ClassTemplate(38000)
    {
        setName(name);
        setId(id);
    }
};

// Makes the pools the networkables and state masks take blocks from.
class PoolEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        classManager->registerServer(new vorn::mox2::Module());
        world::NetworkableBase::initMemory();
        NetworkableStateMask::initMemory();
    }
};

// Gives the object a networkable bound to it; the object holds it.
template <typename N = FakeNetworkable>
N* attach(IObject* object, float priority = 1.0f, int bits = 8)
{
    auto* networkable = new N(bits);
    EXPECT_TRUE(networkable->init(object));
    networkable->m_priority = priority;
    object->m_networkable = networkable;
    return networkable;
}

// Links children under a parent in sibling order.
inline void link(IObject* parent, std::initializer_list<IObject*> children)
{
    IObject** slot = &parent->m_firstChild;
    for (IObject* child : children) {
        child->m_parent = parent;
        *slot = child;
        slot = &child->m_nextSibling;
    }
}

inline void unlink(std::initializer_list<IObject*> objects)
{
    for (IObject* o : objects)
        o->m_parent = o->m_firstChild = o->m_nextSibling = nullptr;
}

} // namespace repltest
