// Status query kit: a datagram as a browser query, answered by the status
// query host from a store filled with values from the same input.
// Input: the datagram, a newline, then newline-separated values: player
// count, server name, player limit, password, then player names.
// fuzz-links: Matchmaking

#include "QueryInput.h"
#include "game/Matchmaking/ASEHost.h"
#include "game/Matchmaking/AseKit.h"
#include "game/Matchmaking/Matchmaking.h"
#include "game/Matchmaking/QueryLimiter.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace vorn::matchmaking;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A fresh store for every input; the host is not started, so no socket.
    auto mm = std::make_unique<HostMatchmaking>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "g", "g");
    mm->addBackendService("ase", "127.0.0.1", 0);
    const QueryInput input(data, size, 200);
    const std::vector<std::string>& values = input.values;
    if (!kit::readStatusQuery(input.bytes(), input.datagram.size()))
        return 0;
    ServerData& store = mm->data();
    const char* infoKeys[] = {"numplayers", "hostname", "maxplayers", "password"};
    for (size_t i = 0; i < values.size(); ++i) {
        if (i < 4)
            store.addData(info, infoKeys[i], values[i].c_str());
        else
            store.addData(players, static_cast<unsigned>(i - 4), "player_", values[i].c_str());
        store.addData(rules, values[i].c_str(), values[i].c_str());
    }
    std::string reply;
    if (kit::buildStatusReply(0, &reply) && reply.size() > kit::kMaxDatagram)
        std::abort();
    return 0;
}
