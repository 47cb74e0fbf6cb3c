// Key-value query kit: a datagram as a browser query, answered from values
// that come from the same input (control bytes, long texts, odd counts).
// Input: the datagram, a newline, then newline-separated values; the first
// value is the player count.
// fuzz-links: Matchmaking

#include "QueryInput.h"
#include "game/Matchmaking/Qr2Kit.h"
#include "game/Matchmaking/QueryLimiter.h"
#include "game/Matchmaking/ServerData.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace vorn::matchmaking::kit;

namespace {

std::vector<std::string> g_values;

const std::string& valueOf(size_t i)
{
    static const std::string empty;
    return g_values.empty() ? empty : g_values[i % g_values.size()];
}

void serverKey(int key, qr2_buffer_t out, void*)
{
    if (key % 3)
        qr2_buffer_addA(out, valueOf(static_cast<size_t>(key)).c_str());
}

void rowKey(int key, int index, qr2_buffer_t out, void*)
{
    qr2_buffer_addA(out, valueOf(static_cast<size_t>(key + index)).c_str());
}

void keyList(int type, qr2_keybuffer_t keys, void*)
{
    for (int key = type == 0 ? 1 : 21; key < (type == 0 ? 90 : 30); ++key)
        qr2_keybuffer_add(keys, key);
}

int count(int type, void*)
{
    return type == 2 ? 2 : static_cast<int>(std::strtol(valueOf(0).c_str(), nullptr, 10) % 100000);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool keys = (vorn::matchmaking::registerCustomKeys(), true);
    (void)keys;
    QueryInput input(data, size, 100000);
    g_values = std::move(input.values);
    KeyValueQuery query;
    if (!readKeyValueQuery(input.bytes(), input.datagram.size(), &query))
        return 0;
    KeyValueCallbacks callbacks{serverKey, rowKey, rowKey, keyList, count, nullptr};
    std::string reply;
    if (buildKeyValueReply(query, callbacks, &reply) && reply.size() > kMaxDatagram)
        std::abort();
    return 0;
}
