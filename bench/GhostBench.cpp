// bench-links: connection events replication world transport bitstream io core
// Ghost replication for a full server: 64 clients each holding ghosts of the
// same 1,000 objects, 20 packets a second per client (the game server's
// 1/20 s rhythm over 30 Hz frames), 10 % of packets lost, notices coming
// back three packets after each send. Each frame 10 % of the objects change
// one or two of their four fields (40 bits each, after a 4-bit field mask).
// One iteration is one frame; the counters give per frame the time of the
// mask hand-over and `update`, of `transmit`, and of the delivery notices,
// each in milliseconds and together as a share of the 33 ms frame, and the
// bytes a ghost update takes against a simple object's 100-byte state.
// Losses and changes come from fixed-seed generators, so every run sends
// the same packets.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <vector>

#include "core/classes/RefCounted.h"
#include "net/bitstream/BitStream.h"
#include "net/connection/GhostManager.h"
#include "net/replication/NetworkManager.h"
#include "net/replication/Networkable.h"

using namespace vorn::mox2;
using namespace vorn::qz;

namespace {

constexpr int kClients = 64;
constexpr int kObjects = 1000;
constexpr double kFrame = 1.0 / 30.0;
constexpr double kSendInterval = 1.0 / 20.0;
constexpr double kLoss = 0.10;
constexpr int kNoticeDelay = 3;
constexpr unsigned kPacketBytes = 640;
constexpr int kFieldBits = 40;

// Four fields of 40 bits, written when their mask bit is set.
class FieldNetworkable : public RefCounted<world::NetworkableBase> {
public:
    IBase* queryInterface(unsigned iid) const override
    {
        return iid == IID_IBase || iid == io::IID_INetworkable ? const_cast<FieldNetworkable*>(this) : nullptr;
    }
    bool init(void*) override { return true; }
    void updateStateMask(unsigned* mask) override { *mask |= 1u; }
    bool getNetUpdate(io::BitStream& stream, io::BaseLineData*, unsigned mask, int) override
    {
        stream.writeUnsigned(mask & 0xFu, 4);
        for (int field = 0; field < 4; ++field)
            if (mask & (1u << field)) {
                stream.writeUnsigned(0x5A5A5A5Au, 32);
                stream.writeUnsigned(0x5A, kFieldBits - 32);
            }
        return !stream.hasError();
    }
    void setNetUpdate(io::BitStream&, float, bool, io::BaseLineData*) override {}
    bool getBaseLine(io::BaseLineData&) override { return true; }
};

struct Client {
    GhostManager ghosts;
    double sendTimer = 0;
    std::deque<bool> inFlight;
};

struct Server {
    Server() : previous(io::networkManager)
    {
        io::networkManager = &registry;
        for (int i = 0; i < kObjects; ++i) {
            networkables.push_back(std::make_unique<FieldNetworkable>());
            auto* descriptor = new io::NetworkableDescriptor();
            descriptor->m_properties.push_back(io::UniqueNetProperty{{networkables.back().get()}});
            registry.addDescriptor(descriptor, static_cast<std::uint16_t>(1000 + i));
            descriptors.push_back(registry.getDescriptor(static_cast<std::uint16_t>(1000 + i)));
        }
        for (int c = 0; c < kClients; ++c) {
            clients.push_back(std::make_unique<Client>());
            clients.back()->sendTimer = c * kSendInterval / kClients;
            for (int i = 0; i < kObjects; ++i)
                clients.back()->ghosts.ghostObject(descriptors[i], 1.0f + (i % 7), false);
        }
    }
    ~Server()
    {
        clients.clear();
        io::networkManager = previous;
    }

    io::NetworkManager* previous;
    io::NetworkManager registry;
    std::vector<std::unique_ptr<FieldNetworkable>> networkables;
    std::vector<io::NetworkableDescriptor*> descriptors;
    std::vector<std::unique_ptr<Client>> clients;
};

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_GhostFrame(benchmark::State& state)
{
    GhostManager::initMemoryPools();
    Server server;
    std::mt19937 changes(7), losses(11);
    std::vector<std::pair<const io::NetworkableDescriptor*, io::NetworkableStateMask>> changed;
    io::BitStream stream(1024);
    unsigned tick = 0;
    double updateMs = 0, transmitMs = 0, noticeMs = 0;
    std::uint64_t records = 0, recordBytes = 0;
    int frames = 0;

    for (auto _ : state) {
        ++tick;
        changed.clear();
        for (int i = 0; i < kObjects; ++i)
            if (changes() % 10 == 0) {
                io::NetworkableStateMask mask;
                mask.m_mask[0] = 1u << (changes() % 4);
                if (changes() % 2)
                    mask.m_mask[0] |= 1u << (changes() % 4);
                changed.emplace_back(server.descriptors[i], mask);
            }

        for (auto& client : server.clients) {
            auto start = Clock::now();
            client->ghosts.updateStateMasks(changed);
            updateMs += since(start);
            client->sendTimer -= kFrame;
            if (client->sendTimer > 0)
                continue;
            client->sendTimer += kSendInterval;

            start = Clock::now();
            client->ghosts.update(tick);
            updateMs += since(start);

            stream.reset();
            stream.setByteLimit(kPacketBytes);
            PacketStatus status;
            start = Clock::now();
            const int bytes = client->ghosts.transmit(&stream, status, 0);
            transmitMs += since(start);
            if (bytes > 0) {
                records += status.ghostRecordCount;
                recordBytes += static_cast<std::uint64_t>(bytes);
                client->inFlight.push_back(std::uniform_real_distribution<double>(0, 1)(losses) >= kLoss);
            }

            start = Clock::now();
            while (static_cast<int>(client->inFlight.size()) > kNoticeDelay) {
                bool delivered = client->inFlight.front();
                client->inFlight.pop_front();
                client->ghosts.handlePacketStatus(status, delivered);
            }
            noticeMs += since(start);
        }
        ++frames;
    }
    const double f = frames ? frames : 1;
    state.counters["update_ms"] = updateMs / f;
    state.counters["transmit_ms"] = transmitMs / f;
    state.counters["notices_ms"] = noticeMs / f;
    state.counters["frame_share_pct"] = (updateMs + transmitMs + noticeMs) / f / (kFrame * 1000.0) * 100.0;
    const double perUpdate = records ? static_cast<double>(recordBytes) / static_cast<double>(records) : 0;
    state.counters["bytes_per_update"] = perUpdate;
    state.counters["of_100_byte_state_pct"] = perUpdate;
}
BENCHMARK(BM_GhostFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
