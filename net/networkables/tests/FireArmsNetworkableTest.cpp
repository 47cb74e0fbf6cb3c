// The fire arms networkable: records against an independent encoder, the
// offset fields, what the server flags, the marks each write leaves on the
// fire arm (once per client, in either order), and what a receiver does
// with magazine counts, rounds, the alternative weapon and the zoom.

#include <gtest/gtest.h>

#include <sstream>

#include "GameObjectDoubles.h"
#include "NetworkablesFakes.h"
#include "net/networkables/FireArmsNetworkable.h"

using namespace nettest;

namespace {

::testing::Environment* const pools = ::testing::AddGlobalTestEnvironment(new repltest::PoolEnvironment);

using Mags = std::vector<std::int32_t>;

// A fire arm double with an optional networkable. One that is never bound serves as the
// alternative weapon of another, whose networkable then carries the state of both.
struct Weapon {
    Weapon(int magSize, int numOfMag, bool dropClip = false) : object(magSize, numOfMag, dropClip) {}
    // The body runs before the members are destroyed, so the networkable is released while the
    // fire arm it was bound to still exists.
    ~Weapon()
    {
        if (networkable)
            static_cast<NetworkableBase*>(networkable)->release();
    }
    // The reference that create returns is kept and given back by the destructor, so call this at
    // most once per weapon.
    void bind()
    {
        networkable = static_cast<FireArmsNetworkable*>(
            static_cast<NetworkableBase*>(FireArmsNetworkable::create(io::IID_INetworkable, nullptr)));
        EXPECT_TRUE(networkable->init(&object));
    }
    // The mask starts at zero, so the result holds just the fields flagged by this one call.
    unsigned sample()
    {
        unsigned mask = 0;
        networkable->updateStateMask(&mask);
        return mask;
    }
    // Gives the bytes in hex, a space and the size in bits, the form in which the encoder's
    // records come back. Comparing two such strings therefore compares the lengths too. It works
    // without an earlier sample().
    std::string write(unsigned mask)
    {
        BitStream s(64);
        EXPECT_TRUE(networkable->getNetUpdate(s, nullptr, mask, io::StatePrecisionFull));
        return hexOf(s) + " " + std::to_string(s.getSizeBits());
    }
    void read(const std::string& hexBits, bool reset = false)
    {
        BitStream s(64);
        loadHex(s, hexBits);
        networkable->setNetUpdate(s, 0.0f, reset, nullptr);
        EXPECT_FALSE(s.hasError());
    }

    FireArmsDouble object;
    FireArmsNetworkable* networkable = nullptr;
};

// The part of a record that describes one weapon. Size and limit are the template's and decide the
// field widths, so they must equal those of the weapon that reads or writes the record; the other
// three are the values sent.
std::string fields(int size, int limit, int first, int last, int count)
{
    std::ostringstream out;
    out << "\"size\":" << size << ",\"count_limit\":" << limit << ",\"first\":" << first << ",\"last\":" << last
        << ",\"count\":" << count;
    return out.str();
}

// The weapon's own fields go straight into the record's object, while those of the alternative
// weapon are nested under "alt", which is null without one.
std::string record(unsigned mask, const std::string& own, const std::string& alt = "")
{
    return "{\"kind\":\"firearms\",\"mask\":" + std::to_string(mask) + "," + own +
           ",\"alt\":" + (alt.empty() ? "null" : "{" + alt + "}") + "}";
}

} // namespace

TEST(FireArmsNetworkable, OffsetFieldsFollowTheTemplates)
{
    struct Case {
        FireArmsNetworkable::OffsetField field;
        std::int64_t offset, top;
        int bits;
    };
    // A value is sent as value + offset, and top is the largest number sent. For a size of 30 the
    // offset is 32, so -32 goes out as 0 and 30 as 62, which needs 6 bits. For -1 the sole number
    // is 0, yet the field still takes one bit.
    const Case cases[] = {
        {FireArmsNetworkable::roundsField(30), 32, 62, 6}, // -32..30
        {FireArmsNetworkable::roundsField(-1), 1, 0, 1},   // -1 only
        {FireArmsNetworkable::roundsField(0), 2, 2, 2},
        {FireArmsNetworkable::countField(4), 1, 5, 3},  // -1..4
        {FireArmsNetworkable::countField(-1), 1, 0, 1}, // -1 only
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.field.offset, c.offset);
        EXPECT_EQ(c.field.top, c.top);
        EXPECT_EQ(c.field.bits, c.bits);
    }
}

TEST(FireArmsNetworkable, RecordsMatchTheIndependentEncoder)
{
    Weapon rifle(30, 4);
    Weapon launcher(8, -1);
    rifle.object.alternative = &launcher.object;
    rifle.object.magazines = {12, 30, 30, 7};
    // With a single magazine the last one is reported as the template's size, which is why the
    // encoder is given 3 and 8 for the launcher. Its count is given as -1, the one value a limit
    // of -1 leaves room for.
    launcher.object.magazines = {3};
    rifle.object.zoomed = true;
    rifle.bind();
    Weapon pistol(-1, -1, true);
    pistol.object.magazines = {-1};
    pistol.bind();

    // The mask 0x21 asks for the first and last magazine alone. The encoder still gets the
    // launcher's fields, but no bit of that mask selects them.
    const std::vector<std::string> ours = {rifle.write(0x7F), rifle.write(0x21), pistol.write(0x7F)};
    const std::vector<std::string> theirs = encodeInPython(
        {record(0x7F, fields(30, 4, 12, 7, 4), fields(8, -1, 3, 8, -1)),
         record(0x21, fields(30, 4, 12, 7, 4), fields(8, -1, 3, 8, -1)), record(0x7F, fields(-1, -1, -1, -1, -1))},
        "soldier_records.py");
    // An assertion that ends the test, since the loop below indexes both lists by the length of
    // ours.
    ASSERT_EQ(theirs.size(), ours.size());
    for (std::size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(ours[i], theirs[i]) << "record " << i;
    // The zoom flag is set in this mask but adds nothing to the sum: its mask bit is the whole
    // message.
    EXPECT_EQ(ours[0].substr(ours[0].find(' ')), " 33") << "7 + 6 + 6 + 3, then 5 + 5 + 1";
}

TEST(FireArmsNetworkable, ClampsRoundsAndCountsIntoTheirFields)
{
    Weapon low(30, 4), lowest(30, 4);
    // With an offset of 32 and a top of 62, -40 must go out as 0, like -32, and 99 as 62, like 30.
    // Unclamped, 99 would become 131 and not fit into 6 bits.
    low.object.magazines = {-40, 30, 30, 99};
    lowest.object.magazines = {-32, 30, 30, 30};
    low.bind();
    lowest.bind();
    EXPECT_EQ(low.write(0x21), lowest.write(0x21));

    Weapon many(30, 2), two(30, 2);
    // Six magazines against a limit of 2 must be written as a count of 2.
    many.object.magazines.assign(6, 30);
    many.bind();
    two.bind();
    EXPECT_EQ(many.write(0x02), two.write(0x02));

    Weapon noMagazine(-1, -1), minusOne(-1, -1);
    noMagazine.object.magazines = {0}; // the only value the field carries is -1
    minusOne.object.magazines = {-1};
    noMagazine.bind();
    minusOne.bind();
    EXPECT_EQ(noMagazine.write(0x01), minusOne.write(0x01));
}

// The expected masks show the layout: 0x01 first magazine, 0x02 count, 0x20 last magazine, 0x04
// zoom, and 0x08, 0x10 and 0x40 for the first, count and last of the alternative weapon.
TEST(FireArmsNetworkable, FlagsChangesAndZoomEveryFrame)
{
    Weapon rifle(30, 3);
    Weapon launcher(5, 2);
    rifle.object.alternative = &launcher.object;
    rifle.bind();
    EXPECT_EQ(rifle.sample(), 0u);
    rifle.object.magazines = {29, 30, 12};
    EXPECT_EQ(rifle.sample(), 0x21u);
    // The magazines go from {29, 30, 12} to {29, 30}, so the last one changes from 12 to 30 along
    // with the count.
    rifle.object.magazines.pop_back();
    EXPECT_EQ(rifle.sample(), 0x22u) << "the count and the last magazine";
    launcher.object.magazines = {4};
    EXPECT_EQ(rifle.sample(), 0x08u | 0x10u) << "one magazine left: its last is the size, as before";
    launcher.object.magazines = {4, 1};
    EXPECT_EQ(rifle.sample(), 0x10u | 0x40u);
    rifle.object.zoomed = true;
    EXPECT_EQ(rifle.sample(), 0x04u);
    EXPECT_EQ(rifle.sample(), 0x04u) << "every frame while zoomed";

    // A reload that drops the clip, without a magazine size: the last
    // magazine is not followed.
    Weapon thrown(-1, 3, true);
    thrown.bind();
    thrown.object.magazines.pop_back();
    EXPECT_EQ(thrown.sample(), 0x02u);
}

TEST(FireArmsNetworkable, EachWriteMarksTheFireArmOncePerClient)
{
    // Two clients with different masks, in both orders: the same bits each,
    // and the fire arm marked by every write.
    for (const bool firstA : {true, false}) {
        Weapon rifle(30, 3);
        rifle.bind();
        rifle.object.magazines[0] = 0;
        rifle.sample();
        const unsigned a = 0x03, b = 0x01;
        std::string bitsA, bitsB;
        int marks = 0;
        for (int turn = 0; turn < 2; ++turn) {
            // True on turn 0 when A goes first and on turn 1 when B does, so each pass writes both
            // masks once, in either order.
            const bool writeA = (turn == 0) == firstA;
            (writeA ? bitsA : bitsB) = rifle.write(writeA ? a : b);
            EXPECT_TRUE(rifle.object.ejectRequested);
            EXPECT_FALSE(rifle.object.clipLoaded);
            marks += rifle.object.ejectRequested;
            rifle.object.ejectRequested = false; // the fire arm's update takes it
        }
        EXPECT_EQ(marks, 2);
        // A weapon in the same state that has not been written before gives the reference bits; a
        // write that altered what the next one sends would show up here.
        Weapon fresh(30, 3);
        fresh.object.magazines[0] = 0;
        fresh.bind();
        EXPECT_EQ(bitsA, fresh.write(a)) << firstA;
        EXPECT_EQ(bitsB, fresh.write(b)) << firstA;
    }

    Weapon loaded(30, 3);
    loaded.bind();
    // Even an empty mask leaves a mark. Which one depends on the first magazine: 30 rounds mean a
    // loaded clip, 0 an eject request.
    loaded.write(0x00);
    EXPECT_TRUE(loaded.object.clipLoaded);
    EXPECT_FALSE(loaded.object.ejectRequested);

    // A failed write marks it too.
    Weapon failing(30, 3);
    failing.bind();
    // Having no magazine at all counts like an empty first one, so the eject request is expected.
    // The stream is too small for the record, which makes the write fail.
    failing.object.magazines.clear();
    BitStream tiny(1);
    EXPECT_FALSE(failing.networkable->getNetUpdate(tiny, nullptr, 0x23, io::StatePrecisionFull));
    EXPECT_TRUE(failing.object.ejectRequested);
}

TEST(FireArmsNetworkable, ReceiverResizesRefillsAndSetsTheEnds)
{
    struct Case {
        const char* name;
        bool dropClip;
        Mags before;
        unsigned mask;
        int first, last, count;
        Mags after;
        bool eject, clip;
    };
    // Magazines between the first and the last are refilled to the size of 30 whenever a record is
    // applied, even if the count stays: 20 becomes 30 in {10, 20, 4}. Ends without a mask bit keep
    // the receiver's own rounds. The eject and clip marks appear just where bit 0x01 is set, by
    // whether the first magazine is 0. A dropped clip leaves the last magazine at 4 although the
    // record says 9.
    const Case cases[] = {
        {"fewer magazines", false, {10, 20, 30, 5, 7}, 0x02, 0, 0, 3, {10, 30, 7}, false, false},
        // The last magazine takes the record's last rounds with the count.
        {"more magazines", false, {10, 20, 4}, 0x02, 0, 0, 5, {10, 30, 30, 30, 4}, false, false},
        {"more magazines and the last", false, {10, 20, 4}, 0x22, 0, 30, 5, {10, 30, 30, 30, 30}, false, false},
        {"first and last", false, {10, 20, 4}, 0x23, 0, 9, 3, {0, 30, 9}, true, false},
        {"first loaded", false, {10, 20, 4}, 0x03, 17, 0, 3, {17, 30, 4}, false, true},
        {"last with a dropped clip", true, {10, 20, 4}, 0x23, 5, 9, 3, {5, 30, 4}, false, true},
        {"a count of -1 is not taken", false, {10, 20, 4}, 0x03, 8, 0, -1, {8, 30, 4}, false, true},
        {"nor one above the template's", false, {10, 20, 4}, 0x02, 0, 0, 6, {10, 30, 4}, false, false},
    };
    // The encoder writes the count as given, -1 included.
    std::vector<std::string> records;
    for (const Case& c : cases)
        records.push_back(record(c.mask, fields(30, 5, c.first, c.last, c.count)));
    const std::vector<std::string> hex = encodeInPython(records, "soldier_records.py");
    ASSERT_EQ(hex.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Case& c = cases[i];
        // Size 30 and limit 5 repeat the values given to the encoder above; other ones would
        // change the field widths and misread the record. With this limit a count of 6 is sent as
        // 7, which still fits into 3 bits, so the receiver has to check the range itself.
        Weapon client(30, 5, c.dropClip);
        client.object.magazines = c.before;
        client.bind();
        client.read(hex[i]);
        EXPECT_EQ(client.object.magazines, c.after) << c.name;
        EXPECT_EQ(client.object.ejectRequested, c.eject) << c.name;
        EXPECT_EQ(client.object.clipLoaded, c.clip) << c.name;
    }
}

TEST(FireArmsNetworkable, ReceiverTakesTheAlternativeWeaponAndTheZoom)
{
    Weapon serverRifle(30, 3), serverLauncher(5, 3);
    serverRifle.object.alternative = &serverLauncher.object;
    serverRifle.bind();
    Weapon clientRifle(30, 3), clientLauncher(5, 3);
    clientRifle.object.alternative = &clientLauncher.object;
    clientRifle.bind();

    // Changed after bind(), so the first sample has to flag these fields for the client to receive
    // them.
    serverLauncher.object.magazines = {0, 2};
    serverRifle.object.zoomed = true;
    clientRifle.read(serverRifle.write(serverRifle.sample()));
    EXPECT_EQ(clientLauncher.object.magazines, (Mags{0, 2}));
    EXPECT_FALSE(clientLauncher.object.ejectRequested) << "no flags for the alternative weapon";
    EXPECT_TRUE(clientRifle.object.zoomed);

    // The next mask has no zoom bit, and a receiver takes its absence as no news rather than as
    // the end of the zoom.
    serverRifle.object.zoomed = false;
    serverRifle.object.magazines[0] = 3;
    clientRifle.read(serverRifle.write(serverRifle.sample()));
    EXPECT_TRUE(clientRifle.object.zoomed) << "the reader never leaves the zoom";
    EXPECT_EQ(clientRifle.object.magazines[0], 3);

    // Without an alternative weapon on the reading side its fields are not read.
    Weapon lone(30, 3);
    lone.bind();
    // This mask selects nothing of the launcher, so a reader without one still finds a complete
    // record.
    lone.read(serverRifle.write(0x01));
    EXPECT_EQ(lone.object.magazines[0], 3);
}

TEST(FireArmsNetworkable, ReadErrorsAndMissingFacesChangeNothing)
{
    Weapon server(30, 4), client(30, 4);
    server.object.magazines = {1, 30};
    server.bind();
    client.bind();
    BitStream s(64);
    ASSERT_TRUE(server.networkable->getNetUpdate(s, nullptr, 0x23, io::StatePrecisionFull));
    // Eight bits hold the 7 of the mask and one of the 6 rounds bits. The networkable must give up
    // without touching the magazines and hand the stream back with no error set.
    s.setSizeBytes(1); // ends in the first rounds field
    s.setMode(io::BSModeRead);
    client.networkable->setNetUpdate(s, 0.0f, false, nullptr);
    EXPECT_FALSE(s.hasError());
    EXPECT_EQ(client.object.magazines, Mags(4, 30));
    EXPECT_EQ(client.networkable->m_historyCount, 1) << "the pushed record stays";

    SimpleObjectTemplate t;
    SimpleObject crate(&withoutPhysics(t));
    // No Weapon owns this networkable, so the test releases it by hand at the end.
    auto* n = static_cast<FireArmsNetworkable*>(
        static_cast<NetworkableBase*>(FireArmsNetworkable::create(io::IID_INetworkable, nullptr)));
    EXPECT_FALSE(n->init(&crate));
    EXPECT_TRUE(n->isInert());
    BitStream w(8);
    EXPECT_FALSE(n->getNetUpdate(w, nullptr, 0x7F, io::StatePrecisionFull));
    EXPECT_EQ(n->getGhostStateMask(), 0xFFFFFFFFu);
    EXPECT_EQ(n->getMinimumBitSize(), 2);
    static_cast<NetworkableBase*>(n)->release();
}

// A client's record of a fire arm of the vehicle it drives (here a rifle
// of magazines {0, 0} with a launcher beside it) leaves the magazines and
// the zoom to the server and moves the stream past the record; the same
// record from the server is taken, as a client takes it.
TEST(FireArmsNetworkable, AClientsReportLeavesMagazinesAndZoomToTheServer)
{
    struct Case {
        const char* name;
        unsigned mask;
        int first, last, count;
        bool reset;
        Mags taken; // the rifle's magazines where the record is taken
    };
    // In the last case 0x5C holds the zoom and the launcher's three fields but none of the
    // rifle's, so its magazines stay {0, 0} even when the server sends it.
    const Case cases[] = {
        {"full magazines", 0x23, 30, 0, 5, true, {30, 30, 30, 30, 0}},
        {"a full first magazine", 0x01, 30, 0, 2, false, {30, 0}},
        {"no magazine", 0x02, 0, 0, 0, false, {}},
        {"the zoom and the launcher's", 0x5C, 0, 5, 3, false, {0, 0}},
    };
    std::vector<std::string> records;
    for (const Case& c : cases)
        records.push_back(record(c.mask, fields(30, 5, c.first, c.last, c.count), fields(5, 3, 5, 5, 3)));
    const std::vector<std::string> hex = encodeInPython(records, "soldier_records.py");
    ASSERT_EQ(hex.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        for (bool fromClient : {true, false}) {
            const Case& c = cases[i];
            SCOPED_TRACE(std::string(c.name) + (fromClient ? ", from a client" : ", from the server"));
            ClientReportLevel level;
            // The one difference between the two runs: the same bits count as a client's report or
            // as the server's record by this flag.
            level.registry.m_readingClientReport = fromClient;
            Weapon rifle(30, 5), launcher(5, 3);
            rifle.object.alternative = &launcher.object;
            rifle.object.magazines = {0, 0};
            launcher.object.magazines = {1};
            rifle.bind();
            // Puts the server's state into the history before the report arrives, so that the
            // sample at the end has something to be compared with.
            rifle.sample();
            BitStream s(64);
            loadHex(s, hex[i]);
            // The number after the space is the record's length in bits. A receiver that skipped
            // the refused fields instead of reading them would stop short of it, and the next
            // record would be read from the wrong place.
            const unsigned bits = unsigned(std::stoul(hex[i].substr(hex[i].find(' ') + 1)));
            rifle.networkable->setNetUpdate(s, 10.0f, c.reset, nullptr);
            EXPECT_FALSE(s.hasError());
            EXPECT_EQ(s.getReadPosition(), bits) << "the next record starts where this one ends";
            EXPECT_EQ(rifle.object.magazines, fromClient ? (Mags{0, 0}) : c.taken);
            // Bit 0x10 is the launcher's count, set in the last case alone; there the server's
            // record fills it to three magazines of 5.
            EXPECT_EQ(launcher.object.magazines, fromClient || !(c.mask & 0x10) ? (Mags{1}) : (Mags{5, 5, 5}));
            EXPECT_EQ(rifle.object.zoomed, !fromClient && (c.mask & 0x04) != 0);
            EXPECT_FALSE(fromClient && (rifle.object.ejectRequested || rifle.object.clipLoaded));
            if (fromClient) {
                // Had the client's values been kept in the history, say 30 rounds against the real
                // 0, this sample would flag a change that never happened on the server.
                EXPECT_EQ(rifle.sample(), 0u) << "the history holds the server's, so nothing goes out";
            }
        }
}
