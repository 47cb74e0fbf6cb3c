// The reliable event stream: blocks, the 14-block window, whole resends
// under the old index, release in index order, reassembly on the reader.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConnectionTestSupport.h"
#include "net/connection/GameEventManager.h"
#include "net/events/AdmissionEvents.h"
#include "net/events/PlayerEvents.h"
#include "net/events/ScoreEvents.h"

using namespace vorn::qz;
using namespace conntest;
using vorn::mox2::Vec3;
using vorn::mox2::io::BitStream;

namespace {

// Registered during static initialisation, since googletest wants global environments added before
// the tests run. The framework owns the object, so nothing here may delete it.
[[maybe_unused]] ::testing::Environment* const kEvents =
    ::testing::AddGlobalTestEnvironment(new EventsEnvironment);

// The packet size and the event budget are separate limits, both in bytes. Tests shrink the budget
// to choose how many events make a block, and shrink the packet to make a resend fail.
constexpr unsigned kPacketBytes = 1024;
constexpr unsigned kBudget = 250;

Sent send(GameEventManager& manager, unsigned packetBytes = kPacketBytes, unsigned budget = kBudget)
{
    return sendSection(manager, packetBytes, budget);
}

// Queues an event whose confirmed delivery shows up in FakeGame::ghosts, which is how the stream
// test sees the moment of release.
void queueCreate(GameEventManager& manager, unsigned short networkId)
{
    manager.createObject(1, networkId, false, Vec3(), Vec3());
}

// Drains the receiver in release order. The events handed out belong to the caller, so each is
// deleted here, including those of other types, whose ids are not reported.
std::vector<unsigned> destroyedIds(GameEventManager& receiver)
{
    std::vector<unsigned> ids;
    while (GameEvent* event = receiver.getNextRcvdEvent()) {
        if (auto* destroy = dynamic_cast<DestroyObjectEvent*>(event))
            ids.push_back(destroy->m_networkId);
        delete event;
    }
    return ids;
}

// The index is the low five bits of the second byte, so it runs from 0 to 31 and then wraps.
unsigned blockIndexOf(const std::vector<unsigned char>& section)
{
    return (section[1] & 0x1F);
}

// Bit 5 sits directly above the index, which makes the section header 14 bits long: eight before
// the index, five for it and this one.
bool resendBitOf(const std::vector<unsigned char>& section)
{
    return (section[1] >> 5) & 1;
}

} // namespace

// Here the event count ends the block, not the budget: 14 header bits and 255 events of 7 bits
// make 1799 bits, or 225 bytes, still under 250. The remaining 45 events take the next index.
TEST(GameEventStream, ThreeHundredEventsLeaveAsBlocksOf255And45)
{
    ASSERT_FALSE(sections().empty()) << "sections.py did not run";
    GameEventManager manager;
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(manager.addEventToSendQueue(new DatabaseCompleteAckEvent));
    const Sent first = send(manager);
    EXPECT_EQ(first.section, section("events_255").bytes);
    EXPECT_EQ(first.bytes, 225);
    EXPECT_EQ(first.status.eventCount, 255u);
    EXPECT_EQ(first.status.eventBlockIndex, 0u);
    const Sent second = send(manager);
    EXPECT_EQ(second.section, section("events_45").bytes);
    EXPECT_EQ(second.status.eventBlockIndex, 1u);
    EXPECT_EQ(send(manager).bytes, 0);
}

TEST(GameEventStream, FourteenBlocksAtMostAreOutstanding)
{
    GameEventManager manager;
    // The count is one more than the blocks in flight: 1 when nothing is outstanding, 15 when the
    // window of 14 is full.
    EXPECT_EQ(manager.getNumUnconfirmed(), 1);
    for (int i = 0; i < 20; ++i)
        manager.destroyObject(static_cast<unsigned short>(i));
    // One event per packet: the budget leaves room for one 23-bit event only.
    for (unsigned i = 0; i < 14; ++i) {
        // Five bytes are 40 bits. The header and one event take 14 + 23 = 37, and a second event
        // would need 60.
        const Sent sent = send(manager, kPacketBytes, 5);
        ASSERT_GT(sent.bytes, 0);
        EXPECT_EQ(blockIndexOf(sent.section), i);
    }
    EXPECT_EQ(manager.getNumUnconfirmed(), 15);
    // With the window full nothing is written and nothing leaves the queue, so 20 - 14 = 6 events
    // remain.
    EXPECT_EQ(send(manager, kPacketBytes, 5).bytes, 0);
    EXPECT_EQ(manager.sendQueueSize(), 6);
    // Notices apply to sent packets oldest first, so this one confirms block 0 and opens a single
    // place, which index 14 takes.
    notice(manager, true);
    const Sent next = send(manager, kPacketBytes, 5);
    ASSERT_GT(next.bytes, 0);
    EXPECT_EQ(blockIndexOf(next.section), 14u);
}

// Blocks 0, 1, 2, 4 and 5 each carry a create event and block 3 carries two destroys. The creates
// are visible in the fake game once released, so the list shows which blocks are held back by the
// loss of block 3.
TEST(GameEventStream, LostBlockIsResentFirstAndReleasedInOrder)
{
    FakeGame game;
    HookGuard guard(&game);
    GameEventManager manager;
    manager.setConnectionId(-7); // the id is handed on signed
    std::vector<Sent> sent;
    for (unsigned short block = 0; block < 6; ++block) {
        if (block == 3) {
            manager.destroyObject(3000);
            manager.destroyObject(3001);
        } else {
            queueCreate(manager, static_cast<unsigned short>(block * 10));
        }
        sent.push_back(send(manager));
    }
    for (bool delivered : {true, true, true, false, true, true})
        notice(manager, delivered);
    // Blocks 4 and 5 were delivered as well, but their creates must stay unreported until block 3
    // is confirmed.
    const std::vector<std::pair<int, unsigned>> firstThree = {{-7, 0}, {-7, 10}, {-7, 20}};
    EXPECT_EQ(game.ghosts, firstThree);

    queueCreate(manager, 99); // must not ride with the resend
    const Sent resend = send(manager);
    EXPECT_EQ(resend.section, section("events_resend_3").bytes);
    EXPECT_TRUE(resendBitOf(resend.section));
    EXPECT_EQ(resend.status.eventCount, 2u);
    // The create for 99 is still queued, because a resend repeats the old block and takes in no
    // new events.
    EXPECT_EQ(manager.sendQueueSize(), 1);

    // Lost again: a third copy, same index, same events, same order.
    notice(manager, false);
    const Sent third = send(manager);
    EXPECT_EQ(third.section, resend.section);
    notice(manager, true);
    // Confirming the third copy releases block 3 and then the waiting blocks 4 and 5, in index
    // order. Id 99 was never sent, so it is missing from the list.
    const std::vector<std::pair<int, unsigned>> all = {{-7, 0}, {-7, 10}, {-7, 20}, {-7, 40}, {-7, 50}};
    EXPECT_EQ(game.ghosts, all);
    EXPECT_EQ(manager.getNumUnconfirmed(), 1);
}

TEST(GameEventStream, AnEventThatDoesNotFitHoldsBackThoseBehindIt)
{
    GameEventManager manager;
    for (int i = 0; i < 2; ++i)
        manager.sendLevelPath(std::string(63, 'l'), std::string(63, 's'), "x", 1, 2, 3, 4, 5, 6, 7, 1, 9);
    // SetLevel, SessionId, SetLevel, SessionId: the second SetLevel does not
    // fit beside the first, and the small SessionId behind it waits too.
    EXPECT_GT(send(manager).bytes, 0);
    // Two of the four events went out. Skipping ahead to the small SessionId would have left one
    // here and broken the order of the stream.
    EXPECT_EQ(manager.sendQueueSize(), 2);
    EXPECT_GT(send(manager).bytes, 0);
    EXPECT_EQ(manager.sendQueueSize(), 0);
}

// An event larger than the budget could never leave, and since events are not overtaken it would
// block the queue for good. The first half checks default-made events, the second checks long
// strings and large numbers passed through the public calls.
TEST(GameEventStream, EveryEventTypeFitsTheBudget)
{
    for (int type = 0; type < 64; ++type) {
        GameEventMaker* maker = GameEvent::getEventMaker(static_cast<GameEventType>(type));
        // Type numbers without a registered maker are skipped, so gaps in the range are allowed.
        if (!maker)
            continue;
        std::unique_ptr<StreamableEvent> event(maker->createEvent());
        BitStream stream(kPacketBytes);
        ASSERT_TRUE(event->serialize(&stream)) << type;
        EXPECT_LT(stream.getBytesUsed(), kBudget) << type;
    }
    GameEventManager manager;
    manager.sendLevelPath(std::string(100, 'l'), std::string(100, 's'), std::string(100, 'x'), 255, 255, 65535,
                          255, 65535, 65535, 255, 2, 0xFFFFFFFF);
    ASSERT_TRUE(manager.execRemoteCommand(std::string(8, 'p'), std::string(63, 'c')));
    while (manager.sendQueueSize() > 0) {
        const Sent one = send(manager, kPacketBytes, kBudget);
        // This assertion also ends the loop: if an event did not fit, the queue would never
        // shrink. The notice after it keeps the window from filling.
        ASSERT_GT(one.bytes, 0);
        notice(manager, true);
    }
}

// A lost block must go again whole under its old index, so it cannot be split. Two destroys need
// 14 + 2 * 23 = 60 bits, but a 6-byte packet has 48, and the manager reports error 1 instead of
// sending a part.
TEST(GameEventStream, ResentBlockThatNoLongerFitsIsAnError)
{
    GameEventManager manager;
    manager.destroyObject(1);
    manager.destroyObject(2);
    ASSERT_GT(send(manager).bytes, 0);
    notice(manager, false);
    EXPECT_EQ(send(manager, 6).bytes, 0);
    EXPECT_EQ(manager.getError(), 1);
}

// Forty blocks take the 5-bit index past its end: block 31 has index 31 and block 32 has index 0
// again. The receiver must keep the order across that step even though the later block of each
// pair comes first.
TEST(GameEventStream, ReceiverReleasesBlocksInIndexOrderAcrossTheWrap)
{
    GameEventManager sender;
    GameEventManager receiver;
    unsigned short next = 0;
    std::vector<unsigned> expected;
    // 40 blocks of two events; the blocks of each pair arrive swapped.
    for (int pair = 0; pair < 20; ++pair) {
        std::vector<unsigned char> blocks[2];
        for (auto& block : blocks) {
            for (int k = 0; k < 2; ++k) {
                expected.push_back(next);
                sender.destroyObject(next++);
            }
            // Eight bytes are 64 bits, room for two destroys (60 bits) but not three (83), so each
            // send makes exactly one block of two events.
            block = send(sender, kPacketBytes, 8).section;
        }
        const int before = receiver.receivedEventCount();
        ReadStream later(blocks[1]);
        ASSERT_TRUE(receiver.processReceivedPacket(&later.stream));
        // The later block is accepted but parked: its events do not count as received until the
        // earlier block fills the gap.
        EXPECT_EQ(receiver.receivedEventCount(), before);
        ReadStream earlier(blocks[0]);
        ASSERT_TRUE(receiver.processReceivedPacket(&earlier.stream));
        // Both blocks are confirmed before the next pair, so at most two are outstanding and the
        // window never stops the sender.
        notice(sender, true);
        notice(sender, true);
    }
    EXPECT_EQ(destroyedIds(receiver), expected);
    EXPECT_EQ(sender.getNumUnconfirmed(), 1);
}

TEST(GameEventStream, MalformedSectionsFailWithError2)
{
    for (const char* name : {"events_unknown_type", "events_cut"}) {
        GameEventManager receiver;
        ReadStream in(section(name).bytes);
        EXPECT_FALSE(receiver.processReceivedPacket(&in.stream)) << name;
        EXPECT_EQ(receiver.getError(), 2) << name;
        // The stream's own error flag stays clear even for the cut section, so a caller must go by
        // the return value and the manager's error.
        EXPECT_FALSE(in.stream.hasError()) << name;
    }
    // Block 1 twice while block 0 is missing: the index is already waiting.
    GameEventManager receiver;
    for (int copy = 0; copy < 2; ++copy) {
        ReadStream in(section("events_45").bytes);
        EXPECT_EQ(receiver.processReceivedPacket(&in.stream), copy == 0);
    }
    EXPECT_EQ(receiver.getError(), 2);
    GameEventManager empty;
    // Two zero bytes hold a complete header announcing no events, which is valid. One byte is too
    // short for the 14 header bits.
    ReadStream header({0, 0});
    EXPECT_TRUE(empty.processReceivedPacket(&header.stream));
    ReadStream shortHeader({0});
    EXPECT_FALSE(empty.processReceivedPacket(&shortHeader.stream));
}

TEST(GameEventStream, QueueingOperationsAndCopies)
{
    GameEventManager manager;
    EXPECT_FALSE(manager.addEventToSendQueue(nullptr));
    EXPECT_TRUE(manager.execRemoteCommand("pw", std::string(63, 'c')));
    EXPECT_FALSE(manager.execRemoteCommand("pw", std::string(64, 'c')));
    DestroyPlayerEvent own;
    own.m_playerId = 4;
    // The event lives on the stack, so the queue needs a copy of its own, made through the maker
    // of the event's type.
    EXPECT_TRUE(manager.addEvent(own));
    GameEventManagerEvent generic;
    EXPECT_FALSE(manager.addEvent(generic)); // no maker
    // Only the 63-character command and the player event were queued; the refused calls left
    // nothing behind.
    EXPECT_EQ(manager.sendQueueSize(), 2);

    GameEventManager receiver;
    const Sent sent = send(manager);
    ReadStream in(sent.section);
    ASSERT_TRUE(receiver.processReceivedPacket(&in.stream));
    std::unique_ptr<GameEvent> command(receiver.getNextRcvdEvent());
    std::unique_ptr<GameEvent> player(receiver.getNextRcvdEvent());
    ASSERT_TRUE(command && player);
    EXPECT_EQ(std::string(static_cast<RemoteCommandEvent*>(command.get())->m_command), std::string(63, 'c'));
    EXPECT_EQ(static_cast<DestroyPlayerEvent*>(player.get())->m_playerId, 4);
    // Sequence numbers count released events from 0, following the order in which the sender
    // queued them.
    EXPECT_EQ(command->m_sequenceNumber, 0u);
    EXPECT_EQ(player->m_sequenceNumber, 1u);
}

TEST(GameEventStream, GenericEventKeepsItsPayloadInOnePoolBlock)
{
    EXPECT_LE(sizeof(GameEventManagerEvent), gameEventBlockSize());
    GameEventManagerEvent event;
    const unsigned char bytes[65] = {1, 2, 3};
    // The payload limit is 64 bytes, so 65 is refused.
    EXPECT_FALSE(event.set(GEDebugEvent, bytes, 65));
    EXPECT_TRUE(event.set(GEDebugEvent, bytes, 3));
    // Setting an empty payload succeeds but keeps the earlier one, as the length of 3 below shows.
    EXPECT_TRUE(event.set(GEDebugEvent, nullptr, 0));
    EXPECT_EQ(event.m_length, 3);
    BitStream stream(64);
    ASSERT_TRUE(event.serialize(&stream));
    // Seven bits of type, seven of length and three payload bytes of eight bits: 38 in all.
    EXPECT_EQ(stream.getSizeBits(), 7u + 7u + 24u);
    stream.setMode(vorn::mox2::io::BSModeRead);
    // The type has to be taken off first, because deSerialize starts at the length.
    EXPECT_EQ(stream.readUnsigned(7), unsigned(GEDebugEvent));
    GameEventManagerEvent back;
    ASSERT_TRUE(back.deSerialize(&stream));
    EXPECT_EQ(back.m_payload[2], 3);
    // The low seven bits of 0x7F give a length of 127, above the 64 bytes an event can hold.
    ReadStream tooLong({0x7F, 0});
    EXPECT_FALSE(back.deSerialize(&tooLong.stream));
}

TEST(GameEventStream, DestructionFreesEverythingItHolds)
{
    // Run under the sanitizers: every queue holds something at the end.
    auto* manager = new GameEventManager;
    for (int i = 0; i < 40; ++i)
        manager->destroyObject(static_cast<unsigned short>(i));
    // Seven bytes are 56 bits, so one event goes per block: four blocks are in flight and 36
    // events stay queued.
    for (int i = 0; i < 4; ++i)
        send(*manager, kPacketBytes, 7);
    notice(*manager, false); // block 0 waits for a resend
    notice(*manager, true);  // block 1 waits for block 0
    GameEventManager source;
    source.destroyObject(1);
    source.destroyObject(2);
    send(source, kPacketBytes, 7); // block 0
    const Sent later = send(source, kPacketBytes, 7);
    ReadStream in(later.section);
    ASSERT_TRUE(manager->processReceivedPacket(&in.stream)); // waits for block 0
    // These lookups do not add a reference, which is why addRef below returns 2.
    EXPECT_EQ(manager->queryInterface(IID_IStreamManager), manager);
    EXPECT_EQ(manager->queryInterface(vorn::mox2::IID_IBase), manager);
    EXPECT_EQ(manager->queryInterface(7), nullptr);
    manager->setStreamManagerId(1);
    manager->setStreamManagerId(2);
    // The first id set stays; the second call has no effect.
    EXPECT_EQ(manager->getStreamManagerId(), 1);
    EXPECT_EQ(manager->addRef(), 2);
    EXPECT_EQ(manager->release(), 1);
    // The last release destroys the manager together with its queues, so the pointer must not be
    // used afterwards.
    EXPECT_EQ(manager->release(), 0);
}
