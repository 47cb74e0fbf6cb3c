#pragma once
// The world a client's ghost section is read against in the fuzz targets:
// a registry with the client's own controlled object (network id 600, an
// 8-bit state) and another object (601), and the client's player.

#include <memory>

#include "ConnectionSections.h"
#include "core/RefCounted.h"
#include "engine/world/Object.h"
#include "engine/world/ObjectTemplate.h"
#include "net/connection/GhostManager.h"
#include "net/replication/NetworkManager.h"
#include "net/replication/Networkable.h"

namespace ghostfuzz {

using namespace vorn::mox2;

class ByteNetworkable : public RefCounted<world::NetworkableBase>, public world::NetworkableObjectBase {
public:
    explicit ByteNetworkable(world::IObject* owner)
    {
        m_owner = owner;
        m_networkableObject = this;
    }
    int addRef() override { return RefCounted<world::NetworkableBase>::addRef(); }
    int release() override { return RefCounted<world::NetworkableBase>::release(); }
    IBase* queryInterface(unsigned iid) const override
    {
        auto* self = const_cast<ByteNetworkable*>(this);
        return world::queryNetworkableFaces(self, self, iid);
    }
    bool init(void*) override { return true; }
    void updateStateMask(unsigned* mask) override { *mask |= 1u; }
    bool getNetUpdate(io::BitStream& stream, io::BaseLineData*, unsigned, int) override
    {
        return stream.writeUnsigned(value, 8);
    }
    void setNetUpdate(io::BitStream& stream, float, bool, io::BaseLineData* baseline) override
    {
        value = stream.readUnsigned(8);
        if (baseline)
            baseline->takeBlock(1);
    }
    bool getBaseLine(io::BaseLineData& baseline) override { return baseline.takeBlock(1) != nullptr; }
    void predict(float) override {}
    unsigned value = 0;
};

class PlainTemplate : public world::ObjectTemplate {
public:
    std::uint32_t getClassID() const override { return 38000; }
    world::IObject* createObject() const override { return nullptr; }
};

class Player : public vorn::qz::INetClientPlayer {
public:
    vorn::qz::ActionBuffer* getActionBuffer() override { return &buffer; }
    world::IObject* getVehicle() override { return vehicle; }
    world::IObject* getDefaultCamera() override { return vehicle; }
    bool isAlive() const override { return false; }
    bool isRemote() const override { return true; }
    void setPing(int) override {}
    vorn::qz::ActionBuffer buffer;
    world::IObject* vehicle = nullptr;
};

// Built once: the registry keeps raw pointers to the objects.
struct World {
    World()
    {
        io::networkManager = &registry;
        for (int i = 0; i < 2; ++i) {
            objects[i] = std::make_unique<world::Object>(&objectTemplate);
            networkables[i] = std::make_unique<ByteNetworkable>(objects[i].get());
            objects[i]->m_networkable = networkables[i].get();
            auto* descriptor = new io::NetworkableDescriptor();
            descriptor->m_properties.push_back(io::UniqueNetProperty{{networkables[i].get()}});
            registry.addDescriptor(descriptor, static_cast<std::uint16_t>(600 + i));
        }
        player.vehicle = objects[0].get();
    }
    PlainTemplate objectTemplate;
    io::NetworkManager registry;
    std::unique_ptr<world::Object> objects[2];
    std::unique_ptr<ByteNetworkable> networkables[2];
    Player player;
};

inline World& world()
{
    static World* w = new World();
    return *w;
}

} // namespace ghostfuzz
