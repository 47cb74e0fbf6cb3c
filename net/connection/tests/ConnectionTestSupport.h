/*
 * Runs a Python script once, keeps its output as named byte sequences and moves bytes between
 * vectors and BitStreams. A test looks up the expected bytes with section(), then either reads
 * them through a ReadStream or lets a manager write with sendSection and compares the result.
 * notice() reports the fate of what was sent, and HookGuard installs a FakeGame for the length of
 * a scope.
 */
#pragma once
// Sections from the independent Python encoder, streams to read them from,
// and a game that records what the connection tells it.

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/classes/RefCounted.h"
#include "net/bitstream/BitStream.h"
#include "net/connection/StreamManager.h"
#include "net/connection/StringManager.h"
#include "net/events/GameEvent.h"
#include "net/replication/GameNetworked.h"

namespace conntest {

using vorn::mox2::io::BitStream;

// bits is the exact length. The last byte may be only partly used, so read positions are compared
// with bits and not with eight times the byte count.
struct Section {
    unsigned bits = 0;
    std::vector<unsigned char> bytes;
};

// Two digits make a byte: "0aff" gives 0x0a, 0xff. An odd last digit is dropped, and a pair that
// does not begin with a hex digit makes std::stoul throw.
inline std::vector<unsigned char> bytesOf(const std::string& hex)
{
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Every section of sections.py by name; empty without the source folder.
inline const std::map<std::string, Section>& sections()
{
    // Filled on the first call and kept for the whole process, so the script runs once. A failed
    // start is kept too, as an empty map.
    static const std::map<std::string, Section> all = [] {
        std::map<std::string, Section> out;
        const char* source = std::getenv("GAMEHOST_SOURCE_DIR");
        if (!source)
            return out;
        const std::string command = std::string("python3 '") + source + "/net/connection/tests/sections.py'";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe)
            return out;
        // A line must fit in here with its newline, or fgets returns it in pieces and the section
        // is cut short.
        char line[8192];
        while (std::fgets(line, sizeof line, pipe)) {
            std::istringstream in(line);
            std::string name, hex;
            Section s;
            // A line is a name, a bit count and hex digits. One that lacks any of the three is
            // skipped; a repeated name replaces the earlier section.
            if (in >> name >> s.bits >> hex) {
                s.bytes = bytesOf(hex);
                out[name] = s;
            }
        }
        ::pclose(pipe);
        return out;
    }();
    return all;
}

inline const Section& section(const std::string& name)
{
    // Static, so that the reference returned for an unknown name stays valid. Callers recognise it
    // by its empty bytes.
    static const Section none;
    auto it = sections().find(name);
    return it == sections().end() ? none : it->second;
}

// A read stream over bytes (its own copy).
struct ReadStream {
    // One byte more than the data, so that an empty section still gives a buffer of non-zero size.
    explicit ReadStream(const std::vector<unsigned char>& bytes)
        : stream(static_cast<unsigned>(bytes.size() + 1))
    {
        stream.setData(bytes.data(), static_cast<unsigned>(bytes.size()));
        stream.setMode(vorn::mox2::io::BSModeRead);
    }
    BitStream stream;
};

// The first `bits` bits of a written stream, as bytes with the rest zero.
inline std::vector<unsigned char> writtenBytes(const BitStream& stream, unsigned fromBit = 0)
{
    // Bits count from the lowest of each byte. From bit 6 to 20 there are 14 bits, so 2 bytes;
    // source bit 9 (byte 1, bit 1) becomes bit 3 of byte 0. fromBit must not exceed the stream's
    // size, as the subtraction is unsigned.
    const unsigned end = stream.getSizeBits();
    std::vector<unsigned char> out((end - fromBit + 7) / 8);
    const unsigned char* data = stream.getData();
    for (unsigned i = fromBit; i < end; ++i)
        if ((data[i / 8] >> (i % 8)) & 1)
            out[(i - fromBit) / 8] |= static_cast<unsigned char>(1u << ((i - fromBit) % 8));
    return out;
}

struct Sent {
    int bytes = 0;
    vorn::qz::PacketStatus status;
    std::vector<unsigned char> section;
};

// One packet holding only the manager's section, in a fresh stream.
inline Sent sendSection(vorn::qz::IStreamManager& manager, unsigned packetBytes, unsigned budget)
{
    BitStream stream(1024);
    stream.setByteLimit(packetBytes);
    Sent out;
    out.bytes = manager.transmit(&stream, out.status, budget);
    out.section = writtenBytes(stream);
    EXPECT_FALSE(stream.hasError());
    return out;
}

inline void notice(vorn::qz::IStreamManager& manager, bool delivered)
{
    // The status is blank, so the manager has to go by its own record of what it sent. Call this
    // once per packet, in sending order.
    vorn::qz::PacketStatus status;
    manager.handlePacketStatus(status, delivered);
}

class FakeGame : public vorn::mox2::RefCounted<vorn::qz::IGameNetworked>, public vorn::qz::INetGameHook {
public:
    std::vector<std::pair<int, unsigned>> ghosts;
    std::vector<vorn::qz::ChatMessage> chat;

    vorn::mox2::IBase* queryInterface(unsigned iid) const override
    {
        // The same object answers for both ids, and its reference count is not raised here.
        if (iid == vorn::qz::IID_IGameNetworked || iid == vorn::mox2::IID_IBase)
            return const_cast<FakeGame*>(this);
        return nullptr;
    }
    vorn::mox2::IBase* getGameObject() override { return this; }
    void handleChatMessage(vorn::qz::ChatMessage& message) override { chat.push_back(message); }
    void confirmGhost(int connectionId, unsigned networkId) override { ghosts.emplace_back(connectionId, networkId); }
    void confirmReset(int) override {}
    void addStaticGhost(vorn::mox2::io::NetworkableDescriptor*) override {}
    void addScopableGhost(vorn::mox2::io::NetworkableDescriptor*) override {}
    void removeGhost(vorn::mox2::io::NetworkableDescriptor*) override {}
};

struct HookGuard {
    explicit HookGuard(vorn::qz::INetGameHook* hook) { vorn::qz::setNetGameHook(hook); }
    // Clears the hook instead of putting an earlier one back, so guards must not be nested.
    // Declare the guard after the game object, so that the hook is gone before the game is.
    ~HookGuard() { vorn::qz::setNetGameHook(nullptr); }
};

// The event makers and pool, set up once before the first test.
struct EventsEnvironment : ::testing::Environment {
    void SetUp() override { vorn::qz::GameEvent::initEvents(); }
};

} // namespace conntest
