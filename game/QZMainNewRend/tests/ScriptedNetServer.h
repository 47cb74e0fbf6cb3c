/*
 * Feeds the game incoming traffic from queues and keeps its outgoing traffic in memory, with no
 * socket behind it. A test loads `script` and `notices`, lets the game poll, and each entry is
 * used up as it is handed out, in the order it was added. Outgoing packets are copied under their
 * connection id as soon as they are buffered, whether or not a send follows. The maps are
 * independent of one another: an id may have packets without having an address.
 */
#pragma once
// A transport for the game server's tests: `receive` hands out a script of
// results and datagrams, sent packets, closes and delivery notices are
// recorded, addresses and pings are set by the test.

#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "net/bitstream/BitStream.h"
#include "net/transport/INetServer.h"

namespace gametest {

class ScriptedNetServer : public vorn::mox2::io::INetServer {
public:
    // One answer of `receive`. The bytes are delivered whatever the result says, so a result other
    // than success can carry data too.
    struct Received {
        vorn::mox2::io::PResult result;
        int id;
        std::vector<unsigned char> bytes;
    };
    struct Closed {
        int id;
        unsigned reason;
    };

    std::deque<Received> script;
    std::vector<Closed> closed;
    std::map<int, std::vector<std::vector<unsigned char>>> sent;
    std::map<int, std::string> addresses;
    // Per connection, the outcomes still to be reported, the next one in front; false tells of a
    // lost packet.
    std::map<int, std::deque<bool>> notices;
    int sends = 0;
    bool shut = false;
    int references = 1;

    // Leaving out the bytes makes an entry of length 0, for results that carry no data.
    void push(vorn::mox2::io::PResult result, int id, std::vector<unsigned char> bytes = {})
    {
        script.push_back({result, id, std::move(bytes)});
    }

    int addRef() override { return ++references; }
    // Only counts and never deletes, so a test may hold the object as a plain member or local and
    // check the balance afterwards.
    int release() override { return --references; }
    vorn::mox2::IBase* queryInterface(unsigned int) const override { return nullptr; }

    // Ids lent to connections, which holdId refuses, and those the game holds.
    std::set<int> lent;
    std::set<int> held;
    // Takes ids from 0 to 255 that are not lent. Holding an id twice succeeds both times, yet a
    // single releaseId frees it, because `held` is a set.
    bool holdId(int id) override
    {
        if (id < 0 || id > 255 || lent.count(id))
            return false;
        held.insert(id);
        return true;
    }
    void releaseId(int id) override { held.erase(id); }

    vorn::mox2::io::PResult init(const std::string&, unsigned, bool) override { return vorn::mox2::io::PROk; }
    void shutDown() override { shut = true; }
    vorn::mox2::io::PResult bufferPacket(int id, unsigned char* data, unsigned length, unsigned) override
    {
        // Copied at once, since the caller is free to reuse its buffer after the call.
        sent[id].emplace_back(data, data + length);
        return vorn::mox2::io::PROk;
    }
    vorn::mox2::io::PResult bufferPacket(int id, vorn::mox2::io::BitStream* stream, unsigned) override
    {
        const unsigned char* data = stream->getData();
        // Takes just the bytes written so far, not the stream's whole capacity.
        sent[id].emplace_back(data, data + stream->getBytesUsed());
        return vorn::mox2::io::PROk;
    }
    vorn::mox2::io::PResult send() override
    {
        ++sends;
        return vorn::mox2::io::PROk;
    }
    // Counted together with the general send, so `sends` does not tell which connection was meant.
    vorn::mox2::io::PResult send(int) override { return send(); }
    // `length` goes in as the room in `buffer` and comes out as the size of the datagram. With an
    // empty script neither it nor `id` is touched.
    vorn::mox2::io::PResult receive(int* id, unsigned char* buffer, unsigned* length) override
    {
        if (script.empty())
            return vorn::mox2::io::PRNoPacket;
        // Moved out before the pop, which destroys the front entry.
        Received next = std::move(script.front());
        script.pop_front();
        *id = next.id;
        const unsigned count = static_cast<unsigned>(next.bytes.size());
        // The entry has already left the script, so an oversized datagram is lost and the next
        // call gets the one after it. `id` is set by then, `length` is not.
        if (count > *length)
            return vorn::mox2::io::PRPacketTooBig;
        // An empty vector may have a null data pointer, which memcpy must not be given even for a
        // count of 0.
        if (count)
            std::memcpy(buffer, next.bytes.data(), count);
        *length = count;
        return next.result;
    }
    vorn::mox2::io::PResult update(int*) override { return vorn::mox2::io::PRNoPacket; }
    void setConnectionTimeOut(unsigned) override {}
    unsigned getConnectionTimeOut() override { return 0; }
    void setVersion(unsigned) override {}
    unsigned getVersion() override { return 0; }
    bool setPassword(const std::string&) override { return true; }
    bool setReconnectPassword(const std::string&, int) override { return true; }
    bool setReservedPassword(const std::string&, int) override { return true; }
    std::string getPassword() override { return {}; }
    void setMaxNumberOfConnections(unsigned) override {}
    unsigned getMaxNumberOfConnections() override { return 64; }
    bool addAddressToBanList(const std::string&, const std::string&) override { return true; }
    bool removeAddressFromBanList(const std::string&) override { return true; }
    void clearBanList() override {}
    bool getBanList(std::list<std::string>&, bool) override { return false; }
    bool getPacketDeliveryStatus(int id, bool& delivered) override
    {
        // Creates an empty queue for an id that has none, so an unknown connection has no notice
        // to report.
        auto& queue = notices[id];
        if (queue.empty())
            return false;
        delivered = queue.front();
        queue.pop_front();
        return true;
    }
    vorn::mox2::io::PResult closeConnection(int id, unsigned reason, const std::string&) override
    {
        closed.push_back({id, reason});
        return vorn::mox2::io::PROk;
    }
    unsigned getNumberOfConnections() override { return 0; }
    uint32_t getTime() override { return 0; }
    unsigned getMaxPacketSize() override { return 1400; }
    float getPacketDropRatio() override { return 0.0f; }
    void setPacketDropRatio(float) override {}
    void setStatsGatheringEnabled(int, bool) override {}
    bool getStatsGatheringEnabled(int) override { return false; }
    bool getConnectionStatus(int, vorn::mox2::io::ConnectionStatus&) override { return false; }
    bool getPing(int, int*) override { return false; }
    bool getConnectionIp(int id, std::string& text) override
    {
        const auto found = addresses.find(id);
        // A connection has no address until the test enters one; `text` is then left as it was.
        if (found == addresses.end())
            return false;
        text = found->second;
        return true;
    }
    std::string getServerAddress() override { return "127.0.0.1:15567"; }
    // The join steps the game asks of each client, and those it reported.
    unsigned joinStepsAsked = 0;
    // Number of steps reported per connection; an id that reported none has no entry.
    std::map<int, int> joinSteps;
    void setJoinSteps(unsigned steps) override { joinStepsAsked = steps; }
    void noteJoinStep(int id) override { ++joinSteps[id]; }
};

} // namespace gametest
