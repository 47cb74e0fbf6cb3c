#pragma once
// The world a client's ghost section is read against in the fuzz targets:
// a registry with the client's own controlled object (network id 600, an
// 8-bit state) and another object (601), and the client's player.

#include <memory>

#include "ConnectionSections.h"
#include "net/connection/tests/GhostDoubles.h"
#include "net/replication/NetworkManager.h"

namespace ghostfuzz {

using namespace vorn::mox2;

// Built once and kept: the registry holds raw pointers to the objects.
struct World {
    World()
    {
        io::networkManager = &registry;
        for (int i = 0; i < 2; ++i) {
            objects[i] = std::make_unique<ghosttest::NetObject>(8);
            objects[i]->networkable->readSide = true;
            auto* descriptor = new io::NetworkableDescriptor();
            descriptor->m_properties.push_back(io::UniqueNetProperty{{objects[i]->networkable.get()}});
            registry.addDescriptor(descriptor, static_cast<std::uint16_t>(600 + i));
        }
        player.vehicle = &objects[0]->object;
    }
    io::NetworkManager registry;
    std::unique_ptr<ghosttest::NetObject> objects[2];
    ghosttest::FakeClientPlayer player;
};

inline World& world()
{
    static World* w = new World();
    return *w;
}

} // namespace ghostfuzz
