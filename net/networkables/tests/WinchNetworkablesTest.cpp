// The winch, hook and wire-link networkables: records against the
// independent encoder (field order, count widths, clamped timer and rope,
// chained offsets), what a winch with no active link leaves out, NaN as a
// change, the receivers, records cut short changing nothing, and a
// client's report of its winch or hook leaving the server's rope and tow
// alone.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "NetworkablesFakes.h"
#include "net/networkables/ObjTemplNetworkModule.h"
#include "net/networkables/WinchNetworkables.h"
#include "net/replication/NetworkManager.h"

using namespace nettest;

namespace {

// Names objects by id, as a client's registry does.
class IdRegistry : public io::NetworkManager {
public:
    // An id with no entry yields null, and find keeps the lookup from adding an empty entry to the
    // map as operator[] would.
    IObject* getObject(std::uint16_t id) override
    {
        const auto it = objects.find(id);
        return it == objects.end() ? nullptr : it->second;
    }
    std::map<std::uint16_t, IObject*> objects;
};

// Nine significant digits are enough to bring a float back exactly, so the Python encoder starts
// from the same value as the C++ writer and any difference lies in the packing.
std::string jsonVec(const Vec3& v)
{
    std::ostringstream out;
    out.precision(9);
    out << '[' << v.x << ", " << v.y << ", " << v.z << ']';
    return out.str();
}

// Gives the record as hex, a space and its size in bits, the form of the encoder's lines. The size
// tells apart records whose last byte looks the same but is filled to a different bit. A refused
// record gives the word "refused", so a test can compare for that too.
template <class N>
std::string written(N* n, unsigned mask)
{
    BitStream s(256);
    if (!n->getNetUpdate(s, nullptr, mask, io::StatePrecisionGhost))
        return "refused";
    return hexOf(s) + " " + std::to_string(s.getSizeBits());
}

// Writes a record and reads it back from the same stream, as if it had crossed the net. The ASSERT
// leaves just this helper, so after a refused record the calling test still runs on. The reset
// flag is what the receivers treat as a full update.
template <class N>
void transfer(N* from, N* to, unsigned mask, bool reset)
{
    BitStream s(256);
    ASSERT_TRUE(from->getNetUpdate(s, nullptr, mask, io::StatePrecisionGhost));
    s.setMode(io::BSModeRead);
    to->setNetUpdate(s, 0.0f, reset, nullptr);
    EXPECT_FALSE(s.hasError());
}

// The running game as the winch asks it: a server or not; it records the
// objects it is to destroy.
class Game : public IObjectGame {
public:
    bool getIsAiLevel() override { return false; }
    bool isGameServer() override { return server; }
    void giveDamage(IObject*, double, int, int, int, const Vec3&, int, bool, bool) override {}
    void destroyObject(IObject* object) override { destroyed.push_back(object); }
    void handleCollision(IObject*, IObject*, const Vec3&, const Vec3&, const Vec3&, int, int) override {}
    void handleCollisionForProjectile(IObject*, IObject*, const Vec3&, const Vec3&, const Vec3&, int, int) override {}
    void playEffect(const Vec3&, const IObjectTemplate*, const Vec3&) override {}
    // The interface wants a reference, so the list has to be a member that outlives the call;
    // nothing is added to it.
    std::vector<IObject*>& spawnMultipleObjects(const IObjectTemplate*, int) override { return spawned; }
    IObject* spawnObject(const IObjectTemplate*, const Vec3&, const Vec3&) override { return nullptr; }
    bool server = true;
    std::vector<IObject*> destroyed;
    std::vector<IObject*> spawned;
};

// A winch with `links` links of length 1, with the networkable ids
// firstId, firstId + 1, ...
struct Rig {
    // Builds a rope by hand instead of letting the winch spawn one. The links go straight into
    // m_links, m_linkNetworkIds is left alone, and no link counts as active until a test sets
    // m_activeLinkCount.
    explicit Rig(int links, float hookUpTime = 2.0f, int firstId = 600)
    {
        linkTemplate.length = 1.0f;
        winchTemplate.nbrLinks = links;
        winchTemplate.hookUpTime = hookUpTime;
        winch = std::make_unique<Winch>(&winchTemplate);
        winch->m_linkTemplate = &linkTemplate;
        winchNet = attachNetworkable<WinchNetworkable>(winch.get(), &info);
        for (int i = 0; i < links; ++i) {
            auto link = std::make_unique<WireLink>(&linkTemplate);
            auto* n = attachNetworkable<WireLinkNetworkable>(link.get(), &info);
            // These ids are what the winch's sample records for its links: with firstId 600, link
            // 1 is sent as 601.
            n->m_networkId = std::uint16_t(firstId + i);
            link->m_owner = winch.get();
            // The winch gets a plain pointer; links_ keeps the ownership, so the Rig must outlive
            // any use of m_links.
            winch->m_links.push_back(link.get());
            links_.push_back(std::move(link));
        }
    }
    // The links go before the winch that their m_owner points to. The templates and info are
    // declared ahead of both and so are destroyed after them.
    ~Rig()
    {
        links_.clear();
        winch.reset();
    }
    // Starts from an empty mask, so the result holds just the bits that differ from the previous
    // sample. Each call also moves that baseline on, which is why a second call with nothing
    // altered gives 0.
    unsigned sample()
    {
        unsigned mask = 0;
        winchNet->updateStateMask(&mask);
        return mask;
    }
    // Reads the newest stored record and not the winch itself, so sample() has to run first. The
    // id and offset lists are written at their full kMaxWinchLinks length whatever the template's
    // link count.
    std::string json(unsigned mask) const
    {
        const WinchUpdate& r = winchNet->record(winchNet->m_newestIndex);
        std::ostringstream out;
        out.precision(9);
        out << "{\"kind\": \"winch\", \"mask\": " << mask << ", \"links\": " << winchTemplate.linkCount()
            << ", \"hook_up_time\": " << winchTemplate.hookUpTime << ", \"link_length\": 1.0, \"dropping\": "
            << int(r.dropping) << ", \"count\": " << r.activeLinkCount << ", \"ids\": [";
        for (int i = 0; i < kMaxWinchLinks; ++i)
            out << (i ? ", " : "") << r.linkIds[std::size_t(i)];
        out << "], \"delay\": " << r.ropeDelayCounter << ", \"timer\": " << r.hookUpTimer
            << ", \"rope\": " << r.ropeLength << ", \"towed\": " << r.towedId << ", \"offsets\": [";
        for (int i = 0; i < kMaxWinchLinks; ++i)
            out << (i ? ", " : "") << jsonVec(r.offsets[std::size_t(i)]);
        out << "]}";
        return out.str();
    }

    WireLinkTemplate linkTemplate;
    WinchTemplate winchTemplate;
    NetworkableInfo info;
    std::unique_ptr<Winch> winch;
    WinchNetworkable* winchNet = nullptr;
    // Owns the links, in rope order: index i is the link with id firstId + i.
    std::vector<std::unique_ptr<WireLink>> links_;
};

TEST(WinchNetworkable, RecordsMatchTheIndependentEncoder)
{
    // One winch state, the mask to send and the width its link count should take. The widths
    // listed are those needed to hold links + 1: 16 takes 5 bits, 15 takes 4, 2 takes 2 and 5
    // takes 3.
    struct Case {
        int links;
        int active;
        float hookUpTime;
        float timer;
        float rope;
        int delay;
        unsigned mask;
        int countBits;
    };
    const std::vector<Case> cases = {
        {15, 3, 2.0f, 1.0f, 4.0f, 10, 0xFF, 5},
        {14, 2, 2.0f, -0.5f, 2.0f, -3, 0xFF, 4},
        {1, 1, 2.0f, 0.25f, 1.0f, 9, 0x1F, 2},
        {15, 0, 2.0f, 1.0f, 3.0f, 10, 0xFF, 5},     // no active link: no delay, timer, rope or towed id
        {4, 2, 0.0f, 1.0f, 1.0f, 2, 0x02, 3},       // hookUpTime 0 sends the timer as 0
        {4, 2, 2.0f, 7.0f, -100.0f, 40, 0x23, 3},   // timer, rope and delay beyond their fields go out clamped
    };
    // The rigs are kept until the end because their records are written after the encoder has run
    // once over the whole list.
    std::vector<std::unique_ptr<Rig>> rigs;
    std::vector<std::string> records;
    for (const Case& c : cases) {
        auto rig = std::make_unique<Rig>(c.links, c.hookUpTime);
        rig->winch->m_activeLinkCount = c.active;
        rig->winch->m_hookUpTimer = c.timer;
        rig->winch->m_ropeLength = c.rope;
        rig->winch->m_ropeDelayCounter = c.delay;
        rig->winch->m_dropping = true;
        // The winch sits at y 50 and link i at y 49 - i, each 0.3 further along x than the one
        // before, so one step down the chain is (0.3, -1, 0) and the first is (0, -1, 0).
        rig->winch->setAbsolutePosition(Vec3(10.0f, 50.0f, 10.0f));
        for (std::size_t i = 0; i < rig->links_.size(); ++i)
            rig->links_[i]->setAbsolutePosition(Vec3(10.0f + 0.3f * float(i), 49.0f - float(i), 10.0f));
        // The JSON is taken from the history, so the state set above must be sampled before it is
        // read.
        rig->sample();
        records.push_back(rig->json(c.mask));
        rigs.push_back(std::move(rig));
    }
    const std::vector<std::string> expected = encodeInPython(records, "game_object_record.py");
    // The loop below indexes expected by case, so a short answer from the encoder has to end the
    // test here.
    ASSERT_EQ(expected.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(written(rigs[i]->winchNet, cases[i].mask), expected[i]);
        EXPECT_EQ(WinchNetworkable::countBits(cases[i].links), cases[i].countBits);
    }
    // Offsets chain: link 0 against the winch's root, link 1 against link 0.
    const WinchUpdate& r = rigs[0]->winchNet->record(rigs[0]->winchNet->m_newestIndex);
    EXPECT_EQ(r.offsets[0], Vec3(0.0f, -1.0f, 0.0f));
    // Compared with a tolerance because 10.3 has no exact float, so 10.3 - 10.0 comes out slightly
    // off 0.3.
    EXPECT_NEAR(r.offsets[1].x, 0.3f, 1e-5f);
    EXPECT_EQ(r.linkIds[1], 601);
    // With no hook attached the towed id is 0xFFFF. The size checked next adds 8 mask bits, 1 for
    // dropping, 5 for the count and fifteen ids of 16 bits, 254 in all; the ids are sent even
    // though no link is active.
    EXPECT_EQ(r.towedId, 0xFFFF);
    // Mask only for a winch without active links: 8 bits, no more.
    EXPECT_EQ(expected[3].substr(expected[3].find(' ') + 1),
              std::to_string(8 + 1 + 5 + 15 * 16 + 0));
    EXPECT_EQ(rigs[0]->winchNet->getMinimumBitSize(), 11);
    EXPECT_EQ(rigs[0]->winchNet->getGhostStateMask(), 0u);
}

TEST(WinchNetworkable, ChangesAreFlaggedAndNaNCountsAsChanged)
{
    Rig rig(4);
    rig.winch->m_activeLinkCount = 2;
    // The offsets and the timer are masked out of this first comparison. The equality still
    // demands that the dropping, rope and towed bits are clear.
    EXPECT_EQ(rig.sample() & ~unsigned(WinchNetworkable::kOffsets | WinchNetworkable::kHookUpTimer),
              WinchNetworkable::kLinkCount | WinchNetworkable::kLinkIds | WinchNetworkable::kDelay);
    // The first sample has become the baseline, so an unchanged winch flags nothing.
    EXPECT_EQ(rig.sample(), 0u);
    rig.winch->m_ropeLength = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(rig.sample(), WinchNetworkable::kRopeLength);
    EXPECT_EQ(rig.sample(), WinchNetworkable::kRopeLength) << "NaN against NaN still differs";
    rig.winch->m_ropeLength = 1.0f;
    // With two active links, indices 0 and 1 are in use, so moving link 1 counts as a change of
    // the offsets. The rope bit comes from the step from NaN back to 1.
    rig.links_[1]->setAbsolutePosition(Vec3(0.0f, -2.5f, 0.0f));
    EXPECT_EQ(rig.sample(), WinchNetworkable::kRopeLength | WinchNetworkable::kOffsets);
    // Index 3 lies beyond the two active links.
    rig.links_[3]->setAbsolutePosition(Vec3(5.0f, 5.0f, 5.0f));
    EXPECT_EQ(rig.sample(), 0u) << "an inactive link's place is not sent";
    // A NaN rope length cannot go out: the record is refused.
    rig.winch->m_ropeLength = std::numeric_limits<float>::quiet_NaN();
    // The sample is what puts the NaN into the record that is then written.
    rig.sample();
    EXPECT_EQ(written(rig.winchNet, WinchNetworkable::kRopeLength), "refused");
    // A destroyed winch is not sampled.
    rig.winch->updateFlags(0x1u, 0);
    // On a live winch this would set kDropping, so a zero mask shows that the sample was skipped
    // and not merely that nothing differed.
    rig.winch->m_dropping = true;
    EXPECT_EQ(rig.sample(), 0u);
}

TEST(WinchNetworkable, TheReceiverTakesTheRopeResolvesLinksAndReleasesTheHook)
{
    IdRegistry registry;
    io::networkManager = &registry;
    Rig sender(3), receiver(0);
    // The width of the count and the number of ids in a record follow from the template's link
    // count, so the receiver's template must name as many links as the sender's, although its rope
    // is still empty.
    receiver.winchTemplate.nbrLinks = 3;
    std::vector<std::unique_ptr<WireLink>> clientLinks;
    for (int i = 0; i < 3; ++i) {
        clientLinks.push_back(std::make_unique<WireLink>(&receiver.linkTemplate));
        // The sender's ids lead to the client's own link objects, so a resolved rope can be told
        // from the sender's.
        registry.objects[std::uint16_t(600 + i)] = clientLinks.back().get();
    }
    sender.winch->setAbsolutePosition(Vec3(0.0f, 10.0f, 0.0f));
    for (int i = 0; i < 3; ++i)
        sender.links_[std::size_t(i)]->setAbsolutePosition(Vec3(0.0f, 9.0f - float(i), 0.5f * float(i)));
    sender.winch->m_activeLinkCount = 3;
    sender.winch->m_dropping = true;
    sender.winch->m_ropeLength = 3.0f;
    sender.winch->m_ropeDelayCounter = -4;
    sender.winch->m_hookUpTimer = 1.0f;
    sender.sample();

    HookTemplate hookTemplate;
    Hook held(&hookTemplate);
    held.m_hooked = true;
    // The receiver is towing while the sender has no hook, so the full update carries "no tow" to
    // a winch that has one.
    receiver.winch->m_attachedHook = &held;
    receiver.winch->m_activeLinkCount = 3;
    receiver.winch->setAbsolutePosition(Vec3(0.0f, 10.0f, 0.0f));
    transfer(sender.winchNet, receiver.winchNet, 0xFF, true);

    Winch& w = *receiver.winch;
    EXPECT_TRUE(w.m_dropping);
    EXPECT_EQ(w.m_ropeDelayCounter, -4);
    // The release of the hook overwrites the winch's own timer, so the received value is looked up
    // in the history. The allowance is two parts in 127 of the hook-up time 2.0, about 0.031, for
    // the rounding of the packed timer.
    const WinchUpdate& got = receiver.winchNet->record(receiver.winchNet->m_newestIndex);
    EXPECT_NEAR(got.hookUpTimer, 1.0f, 2.0f / 127.0f * 2.0f);
    EXPECT_EQ(w.m_hookUpTimer, 2.0f) << "the release restarts the timer";
    EXPECT_NEAR(w.m_ropeLength, 3.0f, 3.75f / 127.0f * 2.0f);
    EXPECT_EQ(w.m_attachedHook, nullptr) << "no towed object on a full update releases the hook";
    EXPECT_FALSE(held.m_hooked);
    // The ids wait for the winch's own update to become its rope; a second
    // record names them once.
    EXPECT_TRUE(w.m_links.empty());
    transfer(sender.winchNet, receiver.winchNet, WinchNetworkable::kLinkIds, false);
    EXPECT_EQ(w.m_linkNetworkIds, (std::vector<std::uint16_t>{600, 601, 602}));
    NetworkIds ids;
    INetworkIds* previousIds = networkIds;
    // The global is swapped just for this test and put back at the end; populateLinks below needs
    // the ids to lead to the registry's objects.
    networkIds = &ids;
    // Turns the waiting ids into link pointers, in the order they were received.
    w.populateLinks();
    ASSERT_EQ(w.m_links.size(), 3u);
    // The offsets are sent again because the first full update found no links to place.
    transfer(sender.winchNet, receiver.winchNet, WinchNetworkable::kOffsets, true);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w.m_links[std::size_t(i)], clientLinks[std::size_t(i)].get());
        const Vec3 at = w.m_links[std::size_t(i)]->getAbsolutePosition();
        // Each place is rebuilt from the one before: the winch at y 10 gives link 0 at 9, link 1
        // at 8 and link 2 at 7. Rounding adds up along the chain, hence the tolerance.
        EXPECT_NEAR(at.y, 9.0f - float(i), 0.02f);
        EXPECT_NEAR(at.z, 0.5f * float(i), 0.02f);
    }

    // A count above the template's links cannot be read: nothing changes.
    BitStream bad(8);
    // The record clears dropping, then gives a count of 7, which fits the 3 bits of the field but
    // exceeds the 3 links. Dropping staying true shows that a field read before the bad count is
    // not applied either.
    bad.writeUnsigned(WinchNetworkable::kLinkCount | WinchNetworkable::kDropping, 8);
    bad.writeBool(false);
    bad.writeUnsigned(7, WinchNetworkable::countBits(3));
    bad.setMode(io::BSModeRead);
    receiver.winchNet->setNetUpdate(bad, 0.0f, false, nullptr);
    EXPECT_TRUE(w.m_dropping);
    // Nor does a record cut short.
    BitStream cut(1);
    cut.writeUnsigned(WinchNetworkable::kDropping | WinchNetworkable::kLinkIds, 8);
    cut.setMode(io::BSModeRead);
    receiver.winchNet->setNetUpdate(cut, 0.0f, false, nullptr);
    EXPECT_FALSE(cut.hasError());
    EXPECT_TRUE(w.m_dropping);
    // clientLinks is declared after the receiver and so is destroyed first. Winch and links are
    // parted here so that neither keeps a pointer to the other.
    for (auto& l : clientLinks)
        l->m_owner = nullptr;
    w.m_links.clear();
    networkIds = previousIds;
    // The registry is a local of this test, so the global must not go on pointing to it.
    io::networkManager = nullptr;
}

// Two helicopters on the server, each with its winch and its own rope
// (600.. and 700..); the first one's is towing. Its client reports the
// winch with the second one's link ids, its links far off and no tow. The
// report takes the rope's motion but none of the links, their places or the
// tow; a record that is no report would take those (the links only as ids,
// which the server never resolves).
TEST(WinchNetworkable, AClientsReportTakesNoLinksOffsetsOrTowOfTheServers)
{
    // The same record is sent twice, first as a client's report and then as a plain update; the
    // second pass shows what the first one held back.
    for (bool fromClient : {true, false}) {
        SCOPED_TRACE(fromClient);
        IdRegistry registry;
        io::networkManager = &registry;
        NetworkIds ids;
        INetworkIds* previousIds = networkIds;
        networkIds = &ids;
        Game game;
        objectGame = &game;
        HookTemplate hookTemplate;
        Hook held(&hookTemplate);
        // a and b are the server's two winches; report plays the client's copy of a, but carries
        // the ids of b's links.
        Rig a(3, 2.0f, 600), b(3, 2.0f, 700), report(3, 2.0f, 700);
        for (int i = 0; i < 3; ++i) {
            // The registry knows the links of a and b but not those of report, so id 700 would
            // lead to b's link if anything looked it up.
            registry.objects[std::uint16_t(600 + i)] = a.links_[std::size_t(i)].get();
            registry.objects[std::uint16_t(700 + i)] = b.links_[std::size_t(i)].get();
            a.links_[std::size_t(i)]->setAbsolutePosition(Vec3(0.0f, 9.0f - float(i), 0.0f));
            report.links_[std::size_t(i)]->setAbsolutePosition(Vec3(40.0f, -30.0f * float(i), 0.0f));
        }
        a.winch->setAbsolutePosition(Vec3(0.0f, 10.0f, 0.0f));
        a.winch->m_activeLinkCount = 3;
        a.winch->m_dropping = true;
        // The tow is made through the winch's own attachToHook, so winch and hook agree on it
        // before the report arrives.
        a.winch->m_locatedHook = &held;
        a.winch->attachToHook();
        // The update fills m_linkNetworkIds from the rope's links. It has to run before the report
        // so that added ids can be told from the server's own.
        a.winch->handleUpdate(0.1f, 3);
        ASSERT_EQ(a.winch->m_linkNetworkIds, (std::vector<std::uint16_t>{600, 601, 602}));
        a.sample();
        // A copy, not a reference, since the history moves on when the report is stored.
        const WinchUpdate server = a.winchNet->record(a.winchNet->m_newestIndex);
        // Two active links against the server's three, so a count taken from the report would show
        // in the stored record.
        report.winch->m_activeLinkCount = 2;
        report.winch->m_dropping = true;
        report.winch->m_ropeLength = 2.0f;
        report.winch->m_ropeDelayCounter = -4;
        report.sample();

        // The flag is raised around the transfer alone, so the updates and samples that follow run
        // as the server's own.
        registry.m_readingClientReport = fromClient;
        transfer(report.winchNet, a.winchNet, 0xFF, true);
        registry.m_readingClientReport = false;
        Winch& w = *a.winch;
        EXPECT_EQ(w.m_ropeDelayCounter, -4) << "the rope's motion is taken";
        EXPECT_NEAR(w.m_ropeLength, 2.0f, 3.75f / 127.0f * 2.0f);
        // Gives the winch the chance to resolve the ids it was sent; its link pointers must be the
        // same afterwards.
        w.handleUpdate(0.1f, 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(w.m_links[std::size_t(i)], a.links_[std::size_t(i)].get()) << "the server resolves no id";
            EXPECT_EQ(b.winch->m_links[std::size_t(i)], b.links_[std::size_t(i)].get());
            EXPECT_EQ(b.links_[std::size_t(i)]->m_owner, b.winch.get());
        }
        // A plain update appends its ids to the list, which makes six, and still changes no link
        // pointer.
        EXPECT_EQ(w.m_linkNetworkIds, fromClient ? (std::vector<std::uint16_t>{600, 601, 602})
                                                 : (std::vector<std::uint16_t>{600, 601, 602, 700, 701, 702}));
        // The report has link 0 at x 40 and link 1 straight below it, so the chained offsets (40,
        // 0, 0) and (0, -30, 0) would put the server's link 1 at x 40 as well.
        EXPECT_NEAR(a.links_[1]->getAbsolutePosition().x, fromClient ? 0.0f : 40.0f, 0.02f)
            << "links stay where they are";
        EXPECT_EQ(w.m_attachedHook, fromClient ? &held : nullptr) << "the tow goes on";
        EXPECT_EQ(held.m_hooked, fromClient);

        const WinchUpdate& stored = a.winchNet->record(a.winchNet->m_newestIndex);
        if (fromClient) {
            // What was applied is what the history holds, and the other
            // clients hear of the report's changes with the next sample.
            EXPECT_EQ(stored.linkIds, server.linkIds);
            EXPECT_EQ(stored.offsets, server.offsets);
            EXPECT_EQ(stored.towedId, server.towedId);
            EXPECT_EQ(stored.activeLinkCount, 3);
            const unsigned next = a.sample();
            EXPECT_EQ(next & (WinchNetworkable::kDelay | WinchNetworkable::kRopeLength),
                      WinchNetworkable::kDelay | WinchNetworkable::kRopeLength);
            // What the report was not allowed to change must not be announced as changed either.
            EXPECT_EQ(next & (WinchNetworkable::kLinkIds | WinchNetworkable::kOffsets | WinchNetworkable::kTowed |
                              WinchNetworkable::kLinkCount),
                      0u);
            EXPECT_EQ(a.sample(), 0u) << "flagged once";
        }

        // Either rope goes without the other's links.
        b.winch->removeRope();
        // The rope is given up from its last link back to link 0. Game just notes the pointers, so
        // the rigs still own the links.
        EXPECT_EQ(game.destroyed, (std::vector<IObject*>{b.links_[2].get(), b.links_[1].get(), b.links_[0].get()}));
        EXPECT_EQ(w.m_links.size(), 3u);
        w.removeRope();
        EXPECT_EQ(game.destroyed.size(), 6u);
        // Places 0 to 2 hold b's links, so the last link of a comes at index 3.
        EXPECT_EQ(game.destroyed[3], a.links_[2].get());
        // The game, the ids and the registry are locals of this pass, so the globals are reset
        // before they go out of scope.
        objectGame = nullptr;
        networkIds = previousIds;
        io::networkManager = nullptr;
    }
}

TEST(HookAndWireLinkNetworkables, RecordsMatchTheIndependentEncoder)
{
    HookTemplate hookTemplate;
    WireLinkTemplate linkTemplate;
    NetworkableInfo info;
    std::vector<std::string> records, got;
    for (unsigned mask : {0x7Fu, 0x20u, 0x40u, 0u}) {
        Hook hook(&hookTemplate);
        auto* n = attachNetworkable<HookNetworkable>(&hook, &info);
        hook.m_hooked = true;
        // Release is off for one mask alone, so that one record has hooked and release at
        // different values.
        hook.m_releaseRequested = mask != 0x20u;
        unsigned changed = 0;
        n->updateStateMask(&changed);
        std::ostringstream out;
        out << "{\"kind\": \"hook\", \"mask\": " << mask << ", \"hooked\": 1, \"release\": "
            << int(hook.m_releaseRequested) << '}';
        records.push_back(out.str());
        got.push_back(written(n, mask));
        EXPECT_EQ(n->getMinimumBitSize(), 3);
    }
    // 0x5 and 0xA share no bit and together make up 0xF, so each field is written both with and
    // without its neighbours.
    for (unsigned mask : {0xFu, 0x5u, 0xAu, 0x3u}) {
        WireLink link(&linkTemplate);
        auto* n = attachNetworkable<WireLinkNetworkable>(&link, &info);
        // Activation, root id, position and rotation are all moved off their starting values,
        // which is why the sample below must flag all four bits.
        link.activate();
        link.m_rootNetworkId = 777;
        link.m_relativePosition = Vec3(1.5f, -3.25f, 0.02f);
        link.m_rotation = Vec3(90.0f, -12.5f, 4.0f);
        unsigned changed = 0;
        n->updateStateMask(&changed);
        EXPECT_EQ(changed, 0xFu);
        std::ostringstream out;
        out << "{\"kind\": \"wire_link\", \"mask\": " << mask << ", \"position\": " << jsonVec(link.m_relativePosition)
            << ", \"rotation\": " << jsonVec(link.m_rotation) << ", \"root\": 777, \"active\": 1}";
        records.push_back(out.str());
        got.push_back(written(n, mask));
        EXPECT_EQ(n->getMinimumBitSize(), 2);
    }
    // Hook and link records go to the encoder in one run and are compared as whole lists, so a
    // missing line fails as well as a wrong one.
    const std::vector<std::string> expected = encodeInPython(records, "game_object_record.py");
    EXPECT_EQ(got, expected);
}

TEST(HookAndWireLinkNetworkables, Receivers)
{
    HookTemplate hookTemplate;
    NetworkableInfo info;
    Hook sender(&hookTemplate), receiver(&hookTemplate);
    auto* from = attachNetworkable<HookNetworkable>(&sender, &info);
    auto* to = attachNetworkable<HookNetworkable>(&receiver, &info);
    transfer(from, to, 0, true); // the first update
    sender.m_hooked = true;
    sender.m_releaseRequested = true;
    unsigned mask = 0;
    from->updateStateMask(&mask);
    transfer(from, to, mask, false);
    EXPECT_TRUE(receiver.m_releaseRequested) << "taken at once";
    EXPECT_FALSE(receiver.m_hooked) << "hooked only on a full update";
    // The same record again, this time as a full update, which is what lets the hooked state
    // through.
    transfer(from, to, mask, true);
    EXPECT_TRUE(receiver.m_hooked);

    WireLinkTemplate linkTemplate;
    WireLink a(&linkTemplate), b(&linkTemplate);
    auto* na = attachNetworkable<WireLinkNetworkable>(&a, &info);
    auto* nb = attachNetworkable<WireLinkNetworkable>(&b, &info);
    auto* node = new MobileNode();
    b.setComponent(IID_IPhysicsNode, node);
    // Drops the reference held since new; the component slot of b keeps the node alive, so the
    // pointer stays usable while b holds it.
    node->release();
    // A speed other than zero, so that the stilling of the node can be seen below.
    node->setPositionalSpeed(Vec3(1.0f, 2.0f, 3.0f));
    a.activate();
    a.m_rootNetworkId = 9;
    a.m_relativePosition = Vec3(0.0f, -2.0f, 1.0f);
    a.m_rotation = Vec3(10.0f, 0.0f, 0.0f);
    mask = 0;
    na->updateStateMask(&mask);
    // A link of the local player's vehicle takes only its root id.
    b.setInLocalPCO(true);
    transfer(na, nb, mask, true);
    EXPECT_EQ(b.m_rootNetworkId, 9);
    EXPECT_FALSE(b.active);
    EXPECT_EQ(b.m_relativePosition, Vec3());
    b.setInLocalPCO(false);
    // Once the link no longer belongs to the local player's vehicle, the same record is taken
    // whole, even without a full update.
    transfer(na, nb, mask, false);
    EXPECT_TRUE(b.active);
    EXPECT_NEAR(b.m_relativePosition.y, -2.0f, 0.01f);
    EXPECT_NEAR(b.m_rotation.x, 10.0f, 0.01f);
    EXPECT_EQ(node->getPositionalSpeed(), Vec3()) << "the node is stilled";
    // A record cut short changes nothing.
    BitStream cut(1);
    // The mask takes 4 of the byte's 8 bits, and the 4 left are too few for a root id.
    cut.writeUnsigned(WireLinkNetworkable::kRootId, 4);
    cut.setMode(io::BSModeRead);
    nb->setNetUpdate(cut, 0.0f, false, nullptr);
    EXPECT_FALSE(cut.hasError());
    EXPECT_EQ(b.m_rootNetworkId, 9);
}

// The hook of a towed vehicle that a client drives: its report neither
// unhooks the hook nor asks for a release, which the server's winch and
// the template's release input decide.
TEST(HookNetworkable, AClientsReportNeitherHooksNorReleases)
{
    for (bool fromClient : {true, false}) {
        SCOPED_TRACE(fromClient);
        IdRegistry registry;
        io::networkManager = &registry;
        HookTemplate hookTemplate;
        NetworkableInfo info;
        Hook reported(&hookTemplate), held(&hookTemplate);
        auto* from = attachNetworkable<HookNetworkable>(&reported, &info);
        auto* to = attachNetworkable<HookNetworkable>(&held, &info);
        // The server's hook is hooked with no release asked, the opposite of what the report says
        // on both counts, so taking either field would show.
        held.hookUp(true);
        unsigned mask = 0;
        // Puts the hooked state into the history before the record comes in.
        to->updateStateMask(&mask);
        reported.m_releaseRequested = true;
        from->updateStateMask(&mask);
        registry.m_readingClientReport = fromClient;
        // Both bits are named outright, so both fields are sent whatever the samples flagged.
        transfer(from, to, HookNetworkable::kHooked | HookNetworkable::kRelease, true);
        registry.m_readingClientReport = false;
        EXPECT_EQ(held.m_hooked, fromClient);
        EXPECT_EQ(held.m_releaseRequested, !fromClient);
        // The towed flag has to follow the hooked state: kept under a report, cleared when a plain
        // update unhooks the hook.
        EXPECT_EQ((held.m_flags & kTowedFlag) != 0, fromClient);
        const HookUpdate& stored = to->record(to->m_newestIndex);
        EXPECT_EQ(stored.hooked, held.m_hooked) << "the history holds the hook as it is";
        EXPECT_EQ(stored.releaseRequested, held.m_releaseRequested);
        io::networkManager = nullptr;
    }
}

TEST(WinchNetworkables, OnlyTheirOwnObjectsTakeThem)
{
    Crate crate(false, false);
    auto* w = static_cast<WinchNetworkable*>(
        static_cast<NetworkableBase*>(WinchNetworkable::create(io::IID_INetworkable, nullptr)));
    // A crate is neither a winch nor a hook, so init refuses it and leaves the networkable inert.
    EXPECT_FALSE(w->init(&crate.object));
    EXPECT_TRUE(w->isInert());
    // Gives back the reference that create handed out, which is still owed after a refused init.
    static_cast<NetworkableBase*>(w)->release();
    auto* h = static_cast<HookNetworkable*>(
        static_cast<NetworkableBase*>(HookNetworkable::create(io::IID_INetworkable, nullptr)));
    EXPECT_FALSE(h->init(&crate.object));
    static_cast<NetworkableBase*>(h)->release();
}

} // namespace
