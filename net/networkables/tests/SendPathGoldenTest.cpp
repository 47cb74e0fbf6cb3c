// The bytes of the ghost sections a server sends: five clients, each with
// its own soldier to control, watch 12 soldiers and 6 crates over 60 ticks
// (soldiers walking, turning, switching states, taking hits; crates tumbling
// through the air), with their own priorities and packet sizes, every fifth
// packet of some clients lost, a relevance pass that rescopes every 15
// ticks and removals. Every section of every client and tick is hashed in
// order; the pinned hash fails on any change of the bits on the wire, in
// what is chosen, in what order, or in how it is written.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "GameObjectDoubles.h"
#include "NetworkablesFakes.h"
#include "net/connection/GhostManager.h"
#include "net/networkables/QZSoldierNetworkable.h"
#include "net/replication/NetworkManager.h"

using namespace nettest;
using vorn::qz::GhostManager;
using vorn::qz::PacketStatus;

namespace {

::testing::Environment* const pools = ::testing::AddGlobalTestEnvironment(new repltest::PoolEnvironment);

constexpr int kSoldiers = 12;
constexpr int kCrates = 6;
constexpr int kClients = 5;
constexpr int kTicks = 60;
constexpr std::uint16_t kFirstId = 300;

struct Soldier {
    Soldier()
    {
        networkable = static_cast<QZSoldierNetworkable*>(
            static_cast<NetworkableBase*>(QZSoldierNetworkable::create(io::IID_INetworkable, nullptr)));
        networkable->m_networkableInfo = &info;
        EXPECT_TRUE(networkable->init(&object));
        object.m_networkable = static_cast<NetworkableBase*>(networkable);
    }
    ~Soldier()
    {
        object.m_networkable = nullptr;
        static_cast<NetworkableBase*>(networkable)->release();
    }
    NetworkableInfo info;
    SoldierDouble object;
    QZSoldierNetworkable* networkable = nullptr;
};

class Player : public vorn::qz::INetClientPlayer {
public:
    vorn::qz::ActionBuffer* getActionBuffer() override { return &buffer; }
    IObject* getVehicle() override { return vehicle; }
    IObject* getDefaultCamera() override { return nullptr; }
    bool isAlive() const override { return true; }
    bool isRemote() const override { return true; }
    void setPing(int) override {}

    vorn::qz::ActionBuffer buffer;
    IObject* vehicle = nullptr;
};

struct Client {
    GhostManager ghosts;
    Player player;
    std::deque<bool> inFlight;
};

std::uint64_t fnv(std::uint64_t hash, const unsigned char* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001B3ull;
    return hash;
}

std::uint64_t fnvWord(std::uint64_t hash, std::uint32_t word)
{
    const unsigned char bytes[4] = {static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
                                    static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 24)};
    return fnv(hash, bytes, 4);
}

// A priority of the object for the client: fixed, different per pair.
float priorityOf(int object, int client)
{
    return 0.5f + static_cast<float>((object * 7 + client * 3) % 11) * 0.75f;
}

struct Scenario {
    Scenario()
    {
        GhostManager::initMemoryPools();
        for (int i = 0; i < kSoldiers; ++i) {
            soldiers.push_back(std::make_unique<Soldier>());
            Soldier& s = *soldiers.back();
            s.object.place(Vec3(100.0f + 9.0f * i, 2.0f, 150.0f - 4.5f * i));
            s.object.states[0] = i % 5;
            s.object.armor->hitPoints = 100.0f;
            s.networkable->updateStateMask(&scratch);
            descriptors.push_back(add(static_cast<NetworkableBase*>(s.networkable)));
        }
        for (int i = 0; i < kCrates; ++i) {
            crates.push_back(std::make_unique<Crate>());
            Crate& c = *crates.back();
            c.place(Quat(), Vec3(120.0f + 13.0f * i, 8.0f + i, 160.0f));
            c.sample();
            descriptors.push_back(add(static_cast<NetworkableBase*>(c.networkable)));
        }
        for (int c = 0; c < kClients; ++c) {
            clients.push_back(std::make_unique<Client>());
            Client& client = *clients.back();
            client.player.vehicle = &soldiers[static_cast<std::size_t>(c)]->object;
            client.ghosts.setPlayer(&client.player);
            client.ghosts.setClientReady(true);
            for (const io::NetworkableDescriptor* d : descriptors)
                client.ghosts.addGhostable(d->m_networkId);
            scope(c);
        }
    }
    ~Scenario() { clients.clear(); }

    io::NetworkableDescriptor* add(NetworkableBase* networkable)
    {
        auto* descriptor = new io::NetworkableDescriptor();
        descriptor->m_properties.push_back(io::UniqueNetProperty{{networkable}});
        const auto id = static_cast<std::uint16_t>(kFirstId + descriptors.size());
        EXPECT_TRUE(registry.addDescriptor(descriptor, id));
        return registry.getDescriptor(id);
    }

    // The relevance pass: everything but the client's own soldier, the
    // farther crates only every other pass.
    void scope(int c)
    {
        GhostManager& ghosts = clients[static_cast<std::size_t>(c)]->ghosts;
        for (std::size_t i = 0; i < descriptors.size(); ++i) {
            if (static_cast<int>(i) == c)
                continue;
            if (i >= kSoldiers && (i + static_cast<std::size_t>(c) + passes) % 3 == 0)
                continue;
            ghosts.ghostObject(descriptors[i], priorityOf(static_cast<int>(i), c), false);
        }
    }

    void move(int tick)
    {
        const float t = static_cast<float>(tick);
        for (int i = 0; i < kSoldiers; ++i) {
            SoldierDouble& s = soldiers[static_cast<std::size_t>(i)]->object;
            // Half of them walk and turn; the others stand, now and then
            // switching state or losing hit points.
            if (i % 2 == 0) {
                const float heading = 0.05f * t + static_cast<float>(i);
                Vec3 at = s.position();
                at.x += 0.2f * std::cos(heading);
                at.z += 0.2f * std::sin(heading);
                const float half = 0.5f * heading;
                s.place(at, Quat(BaseQuaternion<float>(0.0f, std::sin(half), 0.0f, std::cos(half))));
                s.node->positionalSpeed = Vec3(6.0f * std::cos(heading), 0.0f, 6.0f * std::sin(heading));
                s.aimYaw = std::fmod(20.0f * t + 10.0f * static_cast<float>(i), 360.0f) - 180.0f;
                s.aimPitch = 30.0f * std::sin(0.1f * t);
                s.throttleRamp = 127;
                s.strafeRamp = static_cast<std::int8_t>((tick * 13 + i) % 255 - 127);
            }
            if ((tick + i) % 9 == 0)
                s.states[1] = (s.states[1] + 1) % 5;
            if ((tick + 2 * i) % 13 == 0)
                s.armor->hitPoints = std::max(1.0f, s.armor->hitPoints - 7.5f);
            if ((tick + i) % 17 == 0)
                s.activeItem = (s.activeItem + 2) % 4;
        }
        for (int i = 0; i < kCrates; ++i) {
            Crate& c = *crates[static_cast<std::size_t>(i)];
            if ((tick / 10 + i) % 2)
                continue;
            const float a = 0.1f * t + static_cast<float>(i);
            Vec3 at = c.position();
            at.y += 0.05f * std::sin(a);
            at.x += 0.03f;
            const float n = std::sqrt(0.5f);
            c.place(Quat(BaseQuaternion<float>(n * std::sin(a), 0.0f, n * std::sin(a), std::cos(a))), at);
            c.node->positionalSpeed = Vec3(0.9f, 1.5f * std::cos(a), 0.0f);
            c.node->rotationalSpeed = Vec3(0.1f * a, 0.0f, -0.2f);
        }
    }

    // One tick of the server: the changed bits, then each client's packet.
    std::uint64_t tick(int tick, std::uint64_t hash, int& records, bool inPass)
    {
        move(tick);
        std::vector<std::pair<const io::NetworkableDescriptor*, io::NetworkableStateMask>> changes;
        for (io::NetworkableDescriptor* d : descriptors) {
            io::NetworkableStateMask mask;
            mask.clear(static_cast<int>(d->m_properties.size()), 0);
            registry.updateStateMask(d, &mask);
            if (mask.m_mask[0])
                changes.emplace_back(d, mask);
        }
        if (tick % 15 == 0)
            ++passes;
        // The clients' packets of a tick are written in one pass, as the server writes them.
        if (inPass)
            registry.beginSendPass();
        for (int c = 0; c < kClients; ++c) {
            Client& client = *clients[static_cast<std::size_t>(c)];
            client.ghosts.updateStateMasks(changes);
            if (tick % 15 == 0) {
                client.ghosts.resetGhostStates();
                scope(c);
            }
            if (tick == 33 && c < 2)
                client.ghosts.removeGhostObject(descriptors[kSoldiers + 1]);
            client.player.buffer.clear(1000 + tick);
            client.ghosts.updatePlayerControlObject(&client.player, tick);
            client.ghosts.update(static_cast<unsigned>(tick));

            // Behind a packet header of 6 bits, in packets of 150 to 640 bytes.
            io::BitStream stream(2048);
            stream.setByteLimit(150 + 122 * static_cast<unsigned>(c));
            stream.writeUnsigned(0x2A, 6);
            PacketStatus status;
            const int bytes = client.ghosts.transmit(&stream, status, 0);
            EXPECT_GE(bytes, 0);
            EXPECT_FALSE(client.ghosts.getError());
            records += static_cast<int>(status.ghostRecordCount);
            hash = fnvWord(hash, static_cast<std::uint32_t>(c));
            hash = fnvWord(hash, stream.getSizeBits());
            hash = fnv(hash, stream.getData(), stream.getBytesUsed());
            if (bytes > 0)
                client.inFlight.push_back(!(c % 2 == 1 && (tick + c) % 5 == 0));
            // Notices come back two packets later.
            while (client.inFlight.size() > 2) {
                bool delivered = client.inFlight.front();
                client.inFlight.pop_front();
                client.ghosts.handlePacketStatus(status, delivered);
            }
        }
        registry.endSendPass();
        return hash;
    }

    ClientReportLevel level;
    io::NetworkManager& registry = level.registry;
    unsigned scratch = 0;
    int passes = 0;
    std::vector<std::unique_ptr<Soldier>> soldiers;
    std::vector<std::unique_ptr<Crate>> crates;
    std::vector<io::NetworkableDescriptor*> descriptors;
    std::vector<std::unique_ptr<Client>> clients;
};

TEST(SendPathGolden, EverySectionOfEveryClientKeepsItsBytes)
{
    // The same bytes whether the packets are written in the server's send
    // passes (where writers may trust what they found the same) or outside.
    for (const bool inPass : {true, false}) {
        SCOPED_TRACE(inPass ? "in send passes" : "outside a pass");
        Scenario scenario;
        scenario.registry.m_readingClientReport = false;
        std::uint64_t hash = 0xCBF29CE484222325ull;
        int records = 0;
        for (int tick = 1; tick <= kTicks; ++tick)
            hash = scenario.tick(tick, hash, records, inPass);
        // The scenario sends what it is meant to: many records, control states
        // and baselines acknowledged.
        EXPECT_GT(records, 1000);
        for (const auto& client : scenario.clients)
            EXPECT_GE(client->ghosts.ackedBaseline(), 0);
        EXPECT_EQ(hash, 0x5cb663b29eee0b87ull) << std::hex << hash;
    }
}

} // namespace
