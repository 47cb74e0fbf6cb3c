// bench-links: connection events replication transport bitstream io core
// One client's event stream delivering 300 queued events (object removals,
// 23 bits each on the wire) at 0 % and 10 % loss:
// packets sent, bytes sent and how far that is from the least possible at
// 250 bytes of events per packet. Delivery notices come back three packets
// after each send; losses are drawn from fixed-seed generators, one per
// delivery, and the figures are the means over 100 deliveries, so every run
// sends the same packets. Time per iteration is 100 whole deliveries.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>

#include "net/bitstream/BitStream.h"
#include "net/connection/GameEventManager.h"
#include "net/events/PlayerEvents.h"

using namespace vorn::mox2::io;
using namespace vorn::qz;

namespace {

constexpr int kEvents = 300;
constexpr unsigned kBudget = 250;
constexpr int kNoticeDelay = 3;
constexpr unsigned kHeaderBits = 14;

struct Result {
    int packets = 0;
    uint64_t bytes = 0;
    int released = 0;
};

void queueEvents(GameEventManager& manager)
{
    for (int i = 0; i < kEvents; ++i)
        manager.destroyObject(static_cast<unsigned short>(i));
}

Result deliver(double loss, uint64_t seed)
{
    GameEventManager sender;
    GameEventManager receiver;
    queueEvents(sender);
    std::deque<bool> inFlight;
    BitStream stream(1024);
    Result result;
    uint64_t state = seed;
    auto lost = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) / 9007199254740992.0 < loss;
    };
    while (result.released < kEvents && result.packets < 100000) {
        stream.reset();
        stream.setByteLimit(1024);
        PacketStatus status;
        const int bytes = sender.transmit(&stream, status, kBudget);
        if (bytes > 0) {
            ++result.packets;
            result.bytes += static_cast<uint64_t>(bytes);
            const bool delivered = !lost();
            inFlight.push_back(delivered);
            if (delivered) {
                stream.setMode(BSModeRead);
                receiver.processReceivedPacket(&stream);
                while (GameEvent* event = receiver.getNextRcvdEvent()) {
                    ++result.released;
                    delete event;
                }
            }
        }
        if (inFlight.size() > kNoticeDelay || (bytes == 0 && !inFlight.empty())) {
            bool delivered = inFlight.front();
            inFlight.pop_front();
            sender.handlePacketStatus(status, delivered);
        }
    }
    return result;
}

void BM_EventStreamDelivery(benchmark::State& state)
{
    GameEvent::initEvents();
    const double loss = static_cast<double>(state.range(0)) / 100.0;
    constexpr int kRuns = 100;
    double packets = 0;
    double bytes = 0;
    int released = kEvents;
    for (auto _ : state) {
        packets = bytes = 0;
        for (int run = 0; run < kRuns; ++run) {
            const Result result = deliver(loss, 1000 + static_cast<uint64_t>(run));
            packets += result.packets;
            bytes += static_cast<double>(result.bytes);
            released = std::min(released, result.released);
        }
        benchmark::DoNotOptimize(bytes);
    }
    packets /= kRuns;
    bytes /= kRuns;
    // Least possible: every packet filled to the budget with whole events.
    const unsigned eventBits = 7 + 16;
    const int perPacket = static_cast<int>((kBudget * 8 - kHeaderBits) / eventBits);
    const int minPackets = (kEvents + perPacket - 1) / perPacket;
    const double minBytes = std::ceil((kEvents * eventBits + minPackets * kHeaderBits) / 8.0);
    state.counters["packets"] = packets;
    state.counters["bytes"] = bytes;
    state.counters["minPackets"] = minPackets;
    state.counters["minBytes"] = minBytes;
    state.counters["bytesOverMin"] = bytes / minBytes;
    // The fewest events any delivery released: all 300.
    state.counters["released"] = released;
}

} // namespace

BENCHMARK(BM_EventStreamDelivery)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);
