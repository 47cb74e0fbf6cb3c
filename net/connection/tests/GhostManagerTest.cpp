#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "GhostTestSupport.h"
#include "net/connection/GhostManager.h"

using namespace ghosttest;
using vorn::qz::GhostAction;
using vorn::qz::GhostManager;
using vorn::qz::GhostObject;
using vorn::qz::PacketStatus;

namespace {

struct Record {
    unsigned action = 0;
    unsigned networkId = 0;
    unsigned length = 0;
};

struct Section {
    int bytes = 0;
    PacketStatus status;
    unsigned tick = 0, count = 0;
    bool control = false;
    std::vector<Record> records;
};

// Reads back a section without control state, as a client would.
Section parse(const BitStream& written, int bytes, const PacketStatus& status)
{
    Section out;
    out.bytes = bytes;
    out.status = status;
    if (bytes == 0)
        return out;
    BitStream in(1024);
    in.setData(written.getData(), written.getBytesUsed());
    in.setMode(io::BSModeRead);
    out.tick = in.readUnsigned(32);
    out.count = in.readUnsigned(8);
    out.control = in.readBool();
    for (unsigned i = 0; i < out.count; ++i) {
        Record r;
        r.action = in.readUnsigned(2);
        r.networkId = in.readUnsigned(16);
        if (r.action == 1) {
            in.readUnsigned(1);
            r.length = in.readUnsigned(11);
            in.skipBits(r.length);
        }
        out.records.push_back(r);
    }
    EXPECT_FALSE(in.hasError());
    return out;
}

class GhostManagerTest : public ::testing::Test {
protected:
    // A lone networkable (known to the client from the level) of `bits`.
    io::NetworkableDescriptor* lone(std::uint16_t id, int bits = 8)
    {
        networkables.push_back(std::make_unique<FixedNetworkable>(bits));
        return registry.add(networkables.back().get(), id);
    }
    Section cycle(unsigned tick, unsigned limit = 1024)
    {
        ghosts.update(tick);
        return send(limit);
    }
    Section send(unsigned limit = 1024)
    {
        BitStream stream(1024);
        stream.setByteLimit(limit);
        PacketStatus status;
        const int bytes = ghosts.transmit(&stream, status, 0);
        EXPECT_FALSE(stream.hasError());
        return parse(stream, bytes, status);
    }
    void notice(bool delivered)
    {
        PacketStatus status;
        ghosts.handlePacketStatus(status, delivered);
    }

    RegistryScope registry;
    std::vector<std::unique_ptr<FixedNetworkable>> networkables;
    GhostManager ghosts;
};

TEST_F(GhostManagerTest, NewGhostCarriesEveryBitAtTopPriorityAndItsGhostMask)
{
    io::NetworkableDescriptor* d = lone(600);
    networkables[0]->ghostMask = 0x5;
    ghosts.ghostObject(d, 2.0f, false);
    GhostObject* g = ghosts.findGhost(600);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->m_ghostId, 0);
    EXPECT_EQ(ghosts.priority(*g), 10000.0f);
    EXPECT_EQ(ghosts.stateMask(*g).m_mask[0], 0xFFFFFFFFu);
    EXPECT_FALSE(ghosts.isStatic(*g));

    const Section s = cycle(33);
    EXPECT_EQ(s.tick, 33u);
    ASSERT_EQ(s.count, 1u);
    EXPECT_EQ(s.records[0].action, 1u);
    EXPECT_EQ(s.records[0].networkId, 600u);
    EXPECT_EQ(s.records[0].length, 8u);
    EXPECT_EQ(s.status.ghostRecordCount, 1u);
    // 41 + 38 bits.
    EXPECT_EQ(s.bytes, 10);
    EXPECT_EQ(networkables[0]->writtenMasks.back(), 0x5u);
    EXPECT_EQ(networkables[0]->lastPrecision, io::StatePrecisionGhost);
    EXPECT_EQ(ghosts.stateMask(*g).m_mask[0], 0u);
    EXPECT_EQ(ghosts.accumulatedPriority(*g), 0.0f);
    EXPECT_DOUBLE_EQ(ghosts.updateTime(), 33.0 / 30.0);

    // Nothing changed since: no priority gathered, nothing written.
    const Section idle = cycle(34);
    EXPECT_EQ(idle.bytes, 0);
    EXPECT_EQ(ghosts.accumulatedPriority(*g), 0.0f);
    EXPECT_EQ(ghosts.savedPackets(), 1u);
}

TEST_F(GhostManagerTest, ObjectBoundGhostWaitsForTheClientsConfirmation)
{
    NetObject crate(8);
    io::NetworkableDescriptor* d = registry.add(crate.networkable.get(), 700);
    ghosts.ghostObject(d, 1.0f, false);
    EXPECT_FALSE(ghosts.isGhostable(*ghosts.findGhost(700)));
    EXPECT_EQ(cycle(1).bytes, 0);

    ghosts.addGhostable(700);
    EXPECT_TRUE(ghosts.isGhostable(*ghosts.findGhost(700)));
    const Section s = cycle(2);
    ASSERT_EQ(s.count, 1u);
    EXPECT_EQ(s.records[0].networkId, 700u);

    // Removing the id from the set leaves the ghost as it is.
    EXPECT_TRUE(ghosts.removeGhostable(700));
    EXPECT_FALSE(ghosts.removeGhostable(700));
    EXPECT_TRUE(ghosts.isGhostable(*ghosts.findGhost(700)));
}

TEST_F(GhostManagerTest, AccumulatedPriorityDecidesWhoGoesWhenOneRecordFits)
{
    for (std::uint16_t id : {601, 602, 603})
        ghosts.ghostObject(lone(id), 1.0f, false);
    ghosts.ghostObject(registry.registry.getDescriptor(601), 1.0f, false);
    ghosts.ghostObject(registry.registry.getDescriptor(602), 2.0f, false);
    ghosts.ghostObject(registry.registry.getDescriptor(603), 3.0f, false);

    // Header and one 38-bit record take 10 bytes; a second needs 15.
    const unsigned expected[][2] = {{603, 3}, {602, 4}, {601, 3}};
    for (const auto& [id, accumulated] : expected) {
        ghosts.update(1);
        EXPECT_EQ(ghosts.accumulatedPriority(*ghosts.findGhost(static_cast<std::uint16_t>(id))),
                  static_cast<float>(accumulated));
        const Section s = send(12);
        ASSERT_EQ(s.count, 1u);
        EXPECT_EQ(s.records[0].networkId, id);
    }
    EXPECT_EQ(cycle(2).bytes, 0);
}

TEST_F(GhostManagerTest, FortyTriesPerPacket)
{
    for (std::uint16_t id = 600; id < 650; ++id)
        ghosts.ghostObject(lone(id), 1.0f, false);
    EXPECT_EQ(cycle(1).count, 40u);
    const Section second = cycle(2);
    EXPECT_EQ(second.count, 10u);
    EXPECT_EQ(second.status.ghostRecordCount, 10u);
}

TEST_F(GhostManagerTest, LostPacketFlagsAgainOnlyBitsNotSentSince)
{
    // The lost bits in any word of the mask, the later send's in the same
    // word or another.
    struct Case {
        int lostWord;
        int laterWord;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {11, 11}, {0, 11}, {6, 0}};
    std::uint16_t id = 600;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lost in word " << c.lostWord << ", later in " << c.laterWord);
        io::NetworkableDescriptor* a = lone(id);
        ghosts.ghostObject(a, 1.0f, false);
        ghosts.ghostObject(a, 1.0f, false);
        cycle(1);
        notice(true);

        io::NetworkableStateMask x, y;
        x.m_mask[c.lostWord] = 0x1;
        y.m_mask[c.laterWord] = 0x2;
        io::NetworkableStateMask xy = x;
        xy.doOperation(y, io::SMOOr);
        ghosts.updateStateMasks({{a, xy}});
        ASSERT_EQ(cycle(2).count, 1u);
        ghosts.updateStateMasks({{a, y}});
        ASSERT_EQ(cycle(3).count, 1u);

        GhostObject* g = ghosts.findGhost(id);
        EXPECT_EQ(ghosts.stateMask(*g).m_mask[c.lostWord], 0u);
        notice(false);
        for (int w = 0; w < io::NetworkableStateMask::kWords; ++w)
            EXPECT_EQ(ghosts.stateMask(*g).m_mask[w], x.m_mask[w]) << "word " << w;
        EXPECT_EQ(ghosts.priority(*g), 10000.0f);
        notice(true);
        EXPECT_EQ(ghosts.savedPackets(), 0u);
        // Sent again, so the next case starts with nothing due.
        cycle(4);
        notice(true);
        ++id;
    }
}

TEST_F(GhostManagerTest, ScopingRemovesUnmentionedGhostsAndRecyclesTheirIdsLast)
{
    io::NetworkableDescriptor* a = lone(600);
    io::NetworkableDescriptor* b = lone(601);
    io::NetworkableDescriptor* c = lone(602);
    for (auto* d : {a, b, c})
        ghosts.ghostObject(d, 1.0f, false);
    cycle(1);

    ghosts.resetGhostStates();
    ghosts.ghostObject(a, 1.0f, false);
    ghosts.ghostObject(c, 1.0f, false);
    const Section s = cycle(2);
    ASSERT_EQ(s.count, 1u);
    EXPECT_EQ(s.records[0].action, 3u);
    EXPECT_EQ(s.records[0].networkId, 601u);
    EXPECT_EQ(ghosts.findGhost(601), nullptr);

    ghosts.ghostObject(b, 1.0f, false);
    EXPECT_EQ(ghosts.findGhost(601)->m_ghostId, 3);

    // The lost removal goes out again, before every other record.
    notice(true);
    notice(false);
    EXPECT_EQ(ghosts.resendQueueSize(), 1u);
    const Section again = cycle(3);
    ASSERT_GE(again.count, 2u);
    EXPECT_EQ(again.records[0].action, 3u);
    EXPECT_EQ(again.records[0].networkId, 601u);
    EXPECT_EQ(again.records[1].action, 1u);
}

TEST_F(GhostManagerTest, StaticGhostsOutliveScopingAndReset)
{
    io::NetworkableDescriptor* s = lone(600);
    io::NetworkableDescriptor* o = lone(601);
    ghosts.ghostObject(s, -1.0f, false);
    ghosts.ghostObject(o, 5.0f, false);
    EXPECT_TRUE(ghosts.isStatic(*ghosts.findGhost(600)));
    ghosts.resetGhostStates();
    EXPECT_EQ(ghosts.priority(*ghosts.findGhost(600)), 255.0f);
    EXPECT_EQ(ghosts.state(*ghosts.findGhost(600)), vorn::qz::GhostActionUpdate);
    ghosts.reset();
    EXPECT_NE(ghosts.findGhost(600), nullptr);
    EXPECT_EQ(ghosts.findGhost(601), nullptr);

    // keepHigher keeps a higher priority below the top one.
    ghosts.ghostObject(s, 7.0f, false);
    ghosts.ghostObject(s, 3.0f, true);
    EXPECT_EQ(ghosts.priority(*ghosts.findGhost(600)), 7.0f);
    ghosts.ghostObject(s, 9.0f, true);
    EXPECT_EQ(ghosts.priority(*ghosts.findGhost(600)), 9.0f);
}

TEST_F(GhostManagerTest, GhostIdsRunOutAfter1023)
{
    for (int i = 0; i < 1024; ++i)
        ghosts.ghostObject(lone(static_cast<std::uint16_t>(1000 + i)), 1.0f, false);
    EXPECT_EQ(ghosts.ghostCount(), 1023u);
    EXPECT_EQ(ghosts.findGhost(1000 + 1023), nullptr);
    EXPECT_EQ(ghosts.findGhost(1000 + 1022)->m_ghostId, 1022);
}

TEST_F(GhostManagerTest, OversizedOrFailingStateIsRolledBackAndOthersStillGo)
{
    io::NetworkableDescriptor* big = lone(600);
    io::NetworkableDescriptor* bad = lone(601);
    io::NetworkableDescriptor* fine = lone(602);
    networkables[0]->padding = 2047;
    networkables[1]->failWrites = true;
    for (auto* d : {big, bad, fine})
        ghosts.ghostObject(d, 1.0f, false);
    const Section s = cycle(1);
    ASSERT_EQ(s.count, 1u);
    EXPECT_EQ(s.records[0].networkId, 602u);
    EXPECT_EQ(ghosts.stateMask(*ghosts.findGhost(600)).m_mask[0], 0xFFFFFFFFu);
    EXPECT_GT(ghosts.accumulatedPriority(*ghosts.findGhost(600)), 0.0f);

    // 2047 bits of state still fit the length field.
    networkables[0]->padding = 2047 - 8;
    networkables[1]->failWrites = false;
    const Section next = cycle(2);
    EXPECT_EQ(next.count, 2u);
}

TEST_F(GhostManagerTest, ASectionHoldsAtMost255RecordsWithResentRemovals)
{
    for (int i = 0; i < 320; ++i)
        ghosts.ghostObject(lone(static_cast<std::uint16_t>(1000 + i)), 1.0f, false);
    ghosts.resetGhostStates();
    for (int packet = 0; packet < 8; ++packet)
        EXPECT_EQ(cycle(1).count, 40u);
    EXPECT_EQ(ghosts.ghostCount(), 0u);
    for (int packet = 0; packet < 8; ++packet)
        notice(false);
    EXPECT_EQ(ghosts.resendQueueSize(), 320u);
    const Section s = cycle(2);
    EXPECT_EQ(s.count, 255u);
    EXPECT_EQ(s.status.ghostRecordCount, 255u);
    EXPECT_EQ(ghosts.resendQueueSize(), 65u);
}

TEST_F(GhostManagerTest, ResentRemovalThatDoesNotFitWaitsAtTheFront)
{
    for (std::uint16_t id : {600, 601})
        ghosts.ghostObject(lone(id), 1.0f, false);
    ghosts.resetGhostStates();
    // Equal priorities leave in no set order; the resends keep the order sent.
    const Section removed = cycle(1);
    ASSERT_EQ(removed.count, 2u);
    notice(false);
    // Header and one 18-bit removal need 8 bytes; two need 10.
    const Section first = cycle(2, 9);
    ASSERT_EQ(first.count, 1u);
    EXPECT_EQ(first.records[0].networkId, removed.records[0].networkId);
    EXPECT_EQ(ghosts.resendQueueSize(), 1u);
    const Section second = cycle(3);
    ASSERT_EQ(second.count, 1u);
    EXPECT_EQ(second.records[0].networkId, removed.records[1].networkId);
    EXPECT_EQ(ghosts.resendQueueSize(), 0u);
}

TEST_F(GhostManagerTest, NoRoomForTheHeaderWritesNothing)
{
    ghosts.ghostObject(lone(600), 1.0f, false);
    ghosts.update(1);
    BitStream stream(1024);
    stream.setByteLimit(5);
    PacketStatus status;
    EXPECT_EQ(ghosts.transmit(&stream, status, 0), 0);
    EXPECT_EQ(stream.getSizeBits(), 0u);
    EXPECT_FALSE(stream.hasError());
}

// A ghost whose record does not fit leaves the packet as if it had not been
// tried, whether it is turned away before its head (no room for the head, or
// for the descriptor's least record) or rolled back from within its writer:
// the same bytes, the bits past the size zero, no error, and the ghost keeps
// its bits for the next packet while one after it still goes.
TEST_F(GhostManagerTest, ARecordThatDoesNotFitLeavesThePacketAsIfNotTried)
{
    // The header and the big record end on a byte: 41 + 71 = 14 bytes.
    constexpr unsigned kHeader = 41, kBig = 30 + 41, kSmall = 30 + 8;
    io::NetworkableDescriptor* big = lone(600, 24);
    networkables[0]->padding = 17;
    io::NetworkableDescriptor* small = lone(601);
    for (unsigned limit = 6; limit <= 22; ++limit) {
        std::vector<std::vector<unsigned char>> written;
        // The least record the whole 41 bits (turned away before its head
        // once they cannot fit), then 8 (rolled back from its writer).
        for (const int least : {41, 8}) {
            SCOPED_TRACE(::testing::Message() << "limit " << limit << ", least " << least);
            big->m_totalMinimumBitSize = least;
            networkables[0]->writtenMasks.clear();
            GhostManager manager;
            // Known once, then given the priorities that order them.
            for (int pass = 0; pass < 2; ++pass) {
                manager.ghostObject(big, 3.0f, false);
                manager.ghostObject(small, 1.0f, false);
            }
            manager.update(1);
            BitStream stream(1024);
            stream.setByteLimit(limit);
            PacketStatus status;
            const int bytes = manager.transmit(&stream, status, 0);
            EXPECT_FALSE(stream.hasError());

            // What fits, tried in priority order; a miss with two bytes or
            // fewer left ends the packet.
            unsigned bits = kHeader;
            std::vector<unsigned> sent;
            for (const auto& [id, record] : {std::pair{600u, kBig}, std::pair{601u, kSmall}}) {
                if (bits + record <= limit * 8) {
                    bits += record;
                    sent.push_back(id);
                } else if (limit - (bits + 7) / 8 <= 2) {
                    break;
                }
            }
            const Section s = parse(stream, bytes, status);
            ASSERT_EQ(s.records.size(), sent.size());
            for (std::size_t i = 0; i < sent.size(); ++i)
                EXPECT_EQ(s.records[i].networkId, sent[i]);
            EXPECT_EQ(stream.getSizeBits(), sent.empty() ? 0u : bits);
            const unsigned char* data = stream.getData();
            const unsigned size = stream.getSizeBits();
            if (size % 8) {
                EXPECT_EQ(data[size / 8] >> (size % 8), 0);
            }
            EXPECT_TRUE(std::all_of(data + (size + 7) / 8, data + 1024, [](unsigned char b) { return b == 0; }));
            written.emplace_back(data, data + (size + 7) / 8);

            const bool bigSent = !sent.empty() && sent[0] == 600u;
            EXPECT_EQ(manager.stateMask(*manager.findGhost(600)).m_mask[0], bigSent ? 0u : 0xFFFFFFFFu);
            // Turned away before its head, the writer is not asked at all.
            if (least == 41 && !bigSent) {
                EXPECT_TRUE(networkables[0]->writtenMasks.empty());
            }
        }
        EXPECT_EQ(written[0], written[1]) << "limit " << limit;
    }
}

// A known ghost's record carries every bit it has not yet sent, wherever
// they were kept: a change handed over, bits kept from a try that did not
// fit, a lost packet's, and no bit twice once written.
TEST_F(GhostManagerTest, AKnownGhostsRecordCarriesEveryBitNotYetSent)
{
    io::NetworkableDescriptor* d = lone(600);
    ghosts.ghostObject(d, 1.0f, false);
    ASSERT_EQ(cycle(1).count, 1u);
    notice(true);
    auto change = [&](unsigned bits) {
        io::NetworkableStateMask mask;
        mask.m_mask[0] = bits;
        vorn::qz::ChangedStates changes;
        changes.add(600, mask);
        ghosts.updateStateMasks(changes);
    };
    const std::vector<unsigned>& written = networkables[0]->writtenMasks;
    GhostObject* g = ghosts.findGhost(600);

    // Header and record need 10 bytes: with 9 the ghost keeps its bit.
    change(0x1);
    EXPECT_EQ(cycle(2, 9).count, 0u);
    EXPECT_EQ(ghosts.stateMask(*g).m_mask[0], 0x1u);
    change(0x2);
    ASSERT_EQ(cycle(3).count, 1u);
    EXPECT_EQ(written.back(), 0x3u);
    EXPECT_EQ(ghosts.stateMask(*g).m_mask[0], 0u);

    // That packet is lost: its bits go again with the next change's.
    notice(false);
    change(0x4);
    ASSERT_EQ(cycle(4).count, 1u);
    EXPECT_EQ(written.back(), 0x7u);
    notice(true);
    change(0x8);
    ASSERT_EQ(cycle(5).count, 1u);
    EXPECT_EQ(written.back(), 0x8u);
    notice(true);
    EXPECT_EQ(cycle(6).bytes, 0);

    // The record carries the id the ghost was made under, whatever its
    // descriptor says now, and the bits of a try that did not fit then.
    d->m_networkId = 601;
    change(0x10);
    EXPECT_EQ(cycle(7, 9).count, 0u);
    change(0x20);
    const Section s = cycle(8);
    ASSERT_EQ(s.count, 1u);
    EXPECT_EQ(s.records[0].networkId, 600u);
    EXPECT_EQ(written.back(), 0x30u);
    change(0x40);
    EXPECT_EQ(cycle(9, 9).count, 0u);
    d->m_networkId = 600;
    change(0x80);
    ASSERT_EQ(cycle(10).count, 1u);
    EXPECT_EQ(written.back(), 0xC0u);
}

} // namespace

// Far more changes than the hand-over reads ahead, some for ids without a
// ghost (never ghosted, or removed and forgotten since): each ghost takes
// exactly its own bits, the same by id, by descriptor and from the compact
// list, and only those ghosts go out next.
TEST_F(GhostManagerTest, MasksHandedOverReachExactlyTheirGhosts)
{
    std::vector<io::NetworkableDescriptor*> all;
    for (std::uint16_t id = 600; id < 640; ++id) {
        all.push_back(lone(id));
        ghosts.ghostObject(all.back(), 1.0f, false);
    }
    lone(700);
    ASSERT_EQ(cycle(1, 4096).count, 40u);
    notice(true);
    ghosts.removeGhostObject(all[5]);
    cycle(2);
    notice(true);
    ASSERT_EQ(ghosts.findGhost(605), nullptr);

    // The first word alone, a later word alone, or both: the first word is
    // kept apart from the ghost until it is written.
    auto firstOf = [](std::uint16_t id) { return (id / 3) % 3 != 0 ? 1u << (id % 8) : 0u; };
    auto maskOf = [&](std::uint16_t id) {
        io::NetworkableStateMask mask;
        mask.m_mask[0] = firstOf(id);
        mask.m_mask[io::NetworkableStateMask::kWords - 1] = (id / 3) % 3 != 1 ? id : 0u;
        return mask;
    };
    std::vector<std::pair<std::uint16_t, io::NetworkableStateMask>> byId;
    std::vector<std::pair<const io::NetworkableDescriptor*, io::NetworkableStateMask>> byDescriptor;
    // Ids without a ghost, of a page the manager has and of one it has not
    // (one of them with later words, which the changes after it must not take).
    for (std::uint16_t id : {std::uint16_t(700), std::uint16_t(5), std::uint16_t(6)})
        byId.emplace_back(id, maskOf(id));
    for (std::uint16_t id = 600; id < 640; id += 3) {
        byId.emplace_back(id, maskOf(id));
        byDescriptor.emplace_back(all[id - 600], maskOf(id));
    }
    byDescriptor.emplace_back(nullptr, maskOf(1));

    vorn::qz::ChangedStates compact;
    for (const auto& [id, mask] : byId)
        compact.add(id, mask);
    for (const int via : {0, 1, 2}) {
        SCOPED_TRACE(via == 0 ? "by id" : via == 1 ? "by descriptor" : "compact");
        if (via == 0)
            ghosts.updateStateMasks(byId);
        else if (via == 1)
            ghosts.updateStateMasks(byDescriptor);
        else
            ghosts.updateStateMasks(compact);
        std::vector<unsigned> expected;
        for (std::uint16_t id = 600; id < 640; ++id) {
            const GhostObject* g = ghosts.findGhost(id);
            if (id == 605) {
                EXPECT_EQ(g, nullptr);
                continue;
            }
            ASSERT_NE(g, nullptr);
            const bool changed = (id - 600) % 3 == 0;
            const io::NetworkableStateMask want = changed ? maskOf(id) : io::NetworkableStateMask();
            for (int word = 0; word < io::NetworkableStateMask::kWords; ++word)
                EXPECT_EQ(ghosts.stateMask(*g).m_mask[word], want.m_mask[word]) << id << " word " << word;
            if (changed)
                expected.push_back(id);
        }
        const Section sent = cycle(3 + via, 4096);
        std::vector<unsigned> ids;
        for (const Record& r : sent.records)
            ids.push_back(r.networkId);
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, expected);
        for (const unsigned id : expected) {
            if (firstOf(static_cast<std::uint16_t>(id))) {
                EXPECT_EQ(networkables[id - 600]->writtenMasks.back(), firstOf(static_cast<std::uint16_t>(id))) << id;
            }
            const io::NetworkableStateMask left = ghosts.stateMask(*ghosts.findGhost(static_cast<std::uint16_t>(id)));
            EXPECT_TRUE(std::all_of(std::begin(left.m_mask), std::end(left.m_mask), [](unsigned w) { return !w; }))
                << id;
        }
        notice(true);
    }
}

TEST_F(GhostManagerTest, ScopeListGivesTheGhostsAsOneByOne)
{
    // Known ghosts (one being removed, one static), new ones, an object twice
    // and a null descriptor, with and without keepHigher: ids, priorities and
    // states as the same calls made one at a time; the manager's own list
    // first, then a list of the caller's.
    std::vector<io::NetworkableDescriptor*> d;
    for (std::uint16_t id = 600; id < 612; ++id)
        d.push_back(lone(id));
    GhostManager single;
    for (GhostManager* m : {&ghosts, &single}) {
        m->ghostObject(d[0], -1.0f, false);
        for (int i = 1; i < 6; ++i)
            m->ghostObject(d[static_cast<std::size_t>(i)], 4.0f + i, false);
        m->removeGhostObject(d[2]);
        m->resetGhostStates();
    }
    const std::vector<std::pair<int, float>> calls = {{3, 2.0f}, {7, 6.0f}, {-1, 1.0f}, {1, 9.0f},
                                                      {7, 3.0f}, {0, 5.0f}, {10, 8.0f}, {4, 6.5f}};
    GhostManager::ScopeList callersList;
    for (const bool keepHigher : {false, true}) {
        SCOPED_TRACE(keepHigher ? "keep higher, caller's list" : "as given, own list");
        GhostManager::ScopeList& list = keepHigher ? callersList : ghosts.scopeList();
        for (const auto& [index, priority] : calls) {
            io::NetworkableDescriptor* descriptor = index < 0 ? nullptr : d[static_cast<std::size_t>(index)];
            list.emplace_back(descriptor, priority);
            single.ghostObject(descriptor, priority, keepHigher);
        }
        if (keepHigher)
            ghosts.ghostScopeList(callersList, keepHigher);
        else
            ghosts.ghostScopeList(keepHigher);
        EXPECT_TRUE(list.empty());
        ASSERT_EQ(ghosts.ghostCount(), single.ghostCount());
        for (std::uint16_t id = 600; id < 612; ++id) {
            const GhostObject* a = ghosts.findGhost(id);
            const GhostObject* b = single.findGhost(id);
            ASSERT_EQ(a == nullptr, b == nullptr) << id;
            if (!a)
                continue;
            EXPECT_EQ(a->m_ghostId, b->m_ghostId) << id;
            EXPECT_EQ(ghosts.priority(*a), single.priority(*b)) << id;
            EXPECT_EQ(ghosts.state(*a), single.state(*b)) << id;
            EXPECT_EQ(ghosts.isStatic(*a), single.isStatic(*b)) << id;
        }
        for (GhostManager* m : {&ghosts, &single})
            m->resetGhostStates();
    }
}
