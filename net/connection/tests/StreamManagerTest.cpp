// What every stream manager shares: the budget narrows the packet only
// while the section is written, and a manager with nothing to send leaves
// the stream as it found it.

#include <memory>

#include <gtest/gtest.h>

#include "ConnectionTestSupport.h"
#include "net/connection/DownloadManager.h"
#include "net/connection/GameEventManager.h"
#include "net/connection/PlayerAction.h"

using namespace vorn::qz;
using namespace conntest;

namespace {

struct Player : INetPlayer {
    ActionBuffer buffer;
    ActionBuffer* getActionBuffer() override { return &buffer; }
};

// A stream holding the 6 header bits of a packet, limited to `limit` bytes.
struct Packet {
    explicit Packet(unsigned limit) : stream(1024)
    {
        stream.setByteLimit(limit);
        stream.writeUnsigned(0x2A, 6);
    }
    BitStream stream;
};

} // namespace

TEST(StreamManagers, NothingToSendLeavesTheStreamAsItWas)
{
    Player player;
    auto actions = std::make_unique<PlayerActionManager>();
    actions->setPlayer(&player);
    GameEventManager events;
    DownloadManager downloads;
    for (IStreamManager* manager : std::initializer_list<IStreamManager*>{actions.get(), &events, &downloads}) {
        for (unsigned limit : {300u, 1u}) {
            Packet packet(limit);
            PacketStatus status;
            EXPECT_EQ(manager->transmit(&packet.stream, status, 250), 0);
            EXPECT_EQ(packet.stream.getWritePosition(), 6u);
            // No room for the header rolls back to the bit; a section that
            // was started goes back to whole bytes.
            EXPECT_EQ(packet.stream.getSizeBits(), limit == 1 ? 6u : 8u);
            EXPECT_EQ(packet.stream.getByteLimit(), limit);
            EXPECT_FALSE(packet.stream.hasError());
            EXPECT_EQ(packet.stream.getData()[0], 0x2A); // the rest of the byte stays zero
            EXPECT_EQ(manager->getError(), 0);
        }
    }
}

TEST(StreamManagers, BudgetNarrowsOnlyWhileWriting)
{
    GameEventManager events;
    for (int i = 0; i < 300; ++i)
        events.destroyObject(static_cast<unsigned short>(i));
    Packet packet(1000);
    PacketStatus status;
    const int bytes = events.transmit(&packet.stream, status, 250);
    EXPECT_GT(bytes, 240);
    EXPECT_LE(bytes, 250);
    EXPECT_EQ(packet.stream.getByteLimit(), 1000u);
    EXPECT_EQ(packet.stream.getBytesUsed(), 1u + static_cast<unsigned>(bytes));

    // Without a packet limit there is no budget either.
    GameEventManager unlimited;
    for (int i = 0; i < 300; ++i)
        unlimited.destroyObject(static_cast<unsigned short>(i));
    BitStream open(1024);
    EXPECT_GT(unlimited.transmit(&open, status, 250), 250);
    EXPECT_EQ(open.getByteLimit(), 0u);
}

TEST(StreamManagers, AbandonedSectionLeavesOnlyTheBitsBeforeIt)
{
    // From any bit, after a section of any length: every bit it wrote is
    // zero again, those before it stay, cursor and size are back.
    for (unsigned start = 0; start < 20; ++start)
        for (unsigned length : {1u, 2u, 7u, 8u, 9u, 15u, 16u, 17u, 40u, 63u, 130u}) {
            BitStream stream(64);
            for (unsigned bit = 0; bit < start; ++bit)
                stream.writeBool(true);
            const unsigned sizeBefore = stream.getSizeBits();
            {
                SectionWriter section(stream, 0);
                for (unsigned bit = 0; bit < length; ++bit)
                    stream.writeBool(true);
                EXPECT_EQ(section.abandon(), 0);
            }
            EXPECT_EQ(stream.getWritePosition(), start);
            EXPECT_EQ(stream.getBytesUsed(), (sizeBefore + 7) / 8);
            for (unsigned bit = 0; bit < 64 * 8; ++bit)
                ASSERT_EQ((stream.getData()[bit / 8] >> (bit % 8)) & 1u, bit < start ? 1u : 0u)
                    << "bit " << bit << " after " << length << " from " << start;
        }
}
