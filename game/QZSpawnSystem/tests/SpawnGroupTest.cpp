// Spawn groups and the manager: who may use a group, the team lists, the
// random point, registration, object spawners, and the group record every
// client receives.
#include <gtest/gtest.h>

#include "SpawnTestSupport.h"
#include "engine/world/objects/ObjectFlags.h"
#include "engine/world/module/WorldPref.h"
#include "game/objects/rounds/ObjectSpawner.h"
#include "net/bitstream/tests/GoldenRecords.h"

namespace {

using namespace spawntest;
using goldenrecords::hexOf;
using goldenrecords::Record;
using io::BitStream;
using io::BSModeRead;

// Each row starts from the same open group, makes one change and asks the same three questions: a
// human, a team 1 bot and a team 2 bot. Point p is the group's sole member, and the last part
// depends on that.
TEST_F(SpawnTest, WhetherABotOrAHumanMayUseAGroup)
{
    QZSpawnPoint* p = makePoint(makeTemplate(1));
    QZSpawnGroup& g = *manager().getSpawnGroup(1);
    struct Case {
        const char* what;
        void (*change)(QZSpawnGroup&);
        bool human, team1Bot, team2Bot;
    };
    const Case cases[] = {
        {"open", [](QZSpawnGroup&) {}, true, true, true},
        {"switched off", [](QZSpawnGroup& g) { g.m_active = false; }, false, false, false},
        {"no humans", [](QZSpawnGroup& g) { g.m_humansAllowed = false; }, false, true, true},
        {"no team 2 bots", [](QZSpawnGroup& g) { g.m_team2BotsAllowed = false; }, true, true, false},
        {"no team 1 bots", [](QZSpawnGroup& g) { g.m_team1BotsAllowed = false; }, true, false, true},
        {"only for AI", [](QZSpawnGroup& g) { g.m_onlyForAI = true; }, false, true, true},
        {"only for humans", [](QZSpawnGroup& g) { g.m_onlyForHuman = true; }, true, false, false},
    };
    for (const Case& c : cases) {
        // The whole group is copied and put back at the end of the row, so one row's flag can't
        // leak into the next. A row that shuts the group would otherwise make all the later rows
        // fail.
        QZSpawnGroup saved = g;
        c.change(g);
        EXPECT_EQ(g.getActive(false, 1), c.human) << c.what;
        EXPECT_EQ(g.getActive(true, 1), c.team1Bot) << c.what;
        EXPECT_EQ(g.getActive(true, 2), c.team2Bot) << c.what;
        g = saved;
    }
    // Every member shut: the group is shut on a server, open elsewhere.
    p->updateFlags(OF_DISABLED, 0);
    EXPECT_FALSE(g.getActive(false, 1));
    m_game->server = false;
    EXPECT_TRUE(g.getActive(false, 1));
    // The "only for AI" row has just shown that this flag refuses a human on a server. The same
    // question is answered with yes here only because the server face is gone.
    g.m_onlyForAI = true;
    EXPECT_TRUE(g.getActive(false, 1)) << "the only-for flags bind only on a server";
}

TEST_F(SpawnTest, TeamListsAndTheCaptureRule)
{
    makePoint(makeTemplate(1));
    makePoint(makeTemplate(2));
    makePoint(makeTemplate(3));
    // Group 4 gets team 1 below but has no members, so it must be missing from team 1's list.
    manager().setGroup(4); // empty: never usable
    manager().getSpawnGroup(1)->m_team = 1;
    manager().getSpawnGroup(2)->m_team = 2;
    manager().getSpawnGroup(3)->m_team = 2;
    manager().getSpawnGroup(4)->m_team = 1;

    // Both calls return a reference to the same list. The second call refills it, so first then
    // reads {2, 3} instead of {1}; a caller that needs the numbers beyond its next call has to
    // copy them.
    std::list<std::int32_t>& first = manager().getGroupsForTeam(1, false);
    EXPECT_EQ(first, (std::list<std::int32_t>{1}));
    std::list<std::int32_t>& second = manager().getGroupsForTeam(2, true);
    EXPECT_EQ(&first, &second) << "one shared list, refilled";
    EXPECT_EQ(first, (std::list<std::int32_t>{2, 3}));
    // Group 3 belongs to team 2, and m_anyTeam adds it to team 1's list without changing m_team.
    // Team 0 still gets an empty list.
    manager().getSpawnGroup(3)->m_anyTeam = true;
    EXPECT_EQ(manager().getGroupsForTeam(1, false), (std::list<std::int32_t>{1, 3}));
    EXPECT_EQ(manager().getGroupsForTeam(0, false), (std::list<std::int32_t>{})) << "any team means 1 or 2";

    // A team can still capture a group while another team holds one that
    // has points and may change hands.
    EXPECT_TRUE(manager().canTeamGetAnySpawnGroup(1));
    // Locking groups 2 and 3 leaves team 1 nothing to take, since the unlocked groups 1 and 4 are
    // its own. Team 2 can still take group 1, which has a point and was never locked.
    manager().getSpawnGroup(2)->m_enableToChangeTeam = false;
    manager().getSpawnGroup(3)->m_enableToChangeTeam = false;
    EXPECT_FALSE(manager().canTeamGetAnySpawnGroup(1));
    EXPECT_TRUE(manager().canTeamGetAnySpawnGroup(2));
}

TEST_F(SpawnTest, TheRandomPointIsDrawnAmongTheUsableMembers)
{
    QZSpawnPointTemplate* t = makeTemplate(7);
    QZSpawnPoint* a = makePoint(t);
    QZSpawnPoint* b = makePoint(t);
    QZSpawnPoint* c = makePoint(t);
    QZSpawnGroup& g = *manager().getSpawnGroup(7);
    int draw = 0;
    // The source returns a raw number and the group reduces it to an index itself. The lambda
    // holds a reference to draw, so assigning draw steers the next pick without setting a new
    // source.
    manager().setRandomSource([&draw] { return draw; });
    for (int d : {0, 1, 2, 3, 4}) {
        draw = d;
        // The index is the draw modulo the number of usable members: with three of them, draw 4
        // gives 4 % 3 = 1, which is b.
        EXPECT_EQ(g.getSpawnPoint(false), (std::vector<ISpawnPoint*>{a, b, c})[d % 3]) << d;
    }
    // With a and c disabled the modulo runs over one member, so every draw lands on b; 7 % 1 is 0.
    // Indexing the full member list would have given a disabled point for draw 0.
    a->updateFlags(OF_DISABLED, 0);
    c->updateFlags(OF_DISABLED, 0);
    for (int d : {0, 1, 2, 7})
        EXPECT_EQ((draw = d, g.getSpawnPoint(true)), b) << d;
    // With no usable member there is nothing to draw from and the result is null, so a caller must
    // test the pointer before spawning.
    b->updateFlags(OF_DISABLED, 0);
    EXPECT_EQ(g.getSpawnPoint(false), nullptr);
}

// Each step sets the world time and the next raw draw, asks the group for a
// point, and spawns a soldier there as the game server does.
TEST_F(SpawnTest, OccupiedPointsArePassedOverWhileAnotherIsFree)
{
    struct Step {
        double worldTime;
        int draw;
        int expected;
    };
    // Both expected and disabled are indexes into the case's points in order of creation; a
    // disabled of -1 leaves all of them enabled.
    struct Case {
        const char* name;
        float delay;
        int points;
        int disabled;
        std::vector<Step> steps;
    };
    // In the last case point 0 is held until 12.0 and point 1, used at 11.0, until 13.0. At 11.75
    // neither is free, so draw 1 falls back to both and takes point 1, holding it until 13.75. At
    // 12.0 point 0 alone is free, and 1 % 1 picks it. In the disabled case the fallback list is
    // {0, 2}, so draw 1 means point 2.
    const Case cases[] = {
        {"no delay keeps the old draw", 0.0f, 3, -1, {{5.0, 0, 0}, {5.0, 1, 1}, {5.0, 0, 0}, {5.0, 4, 1}, {5.0, 2, 2}}},
        {"the second spawn of an instant goes to the other point", 2.0f, 2, -1, {{10.0, 0, 0}, {10.0, 0, 1}}},
        {"whatever the draw", 2.0f, 2, -1, {{10.0, 1, 1}, {10.0, 1, 0}}},
        {"all occupied falls back to every active point", 2.0f, 2, -1,
         {{10.0, 0, 0}, {10.0, 0, 1}, {10.5, 1, 1}, {11.0, 0, 0}}},
        {"the fallback keeps to active points", 2.0f, 3, 1, {{10.0, 0, 0}, {10.0, 0, 2}, {10.0, 1, 2}}},
        {"free again at exactly the last spawn plus the delay", 2.0f, 2, -1,
         {{10.0, 0, 0}, {11.0, 0, 1}, {11.75, 1, 1}, {12.0, 1, 0}}},
    };
    std::int32_t number = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The number rises before each use, so the six cases get groups 21 to 26 and no case sees
        // the points of an earlier one.
        QZSpawnPointTemplate* t = makeTemplate(++number);
        t->m_spawnPreventionDelay = c.delay;
        WorldPref::mWorldTime = 0.0;
        std::vector<ISpawnPoint*> points;
        for (int i = 0; i < c.points; ++i)
            points.push_back(makePoint(t));
        if (c.disabled >= 0)
            vorn::qz::getQZSpawnPoint(points[static_cast<std::size_t>(c.disabled)])->updateFlags(OF_DISABLED, 0);
        QZSpawnGroup& g = *manager().getSpawnGroup(number);
        int draw = 0;
        int draws = 0;
        // The comma expression counts the call and then returns the chosen draw. Both locals
        // belong to this case, so each case sets its own source before its first pick.
        manager().setRandomSource([&] { return ++draws, draw; });
        Object soldier;
        for (const Step& step : c.steps) {
            WorldPref::mWorldTime = step.worldTime;
            draw = step.draw;
            draws = 0;
            ISpawnPoint* picked = g.getSpawnPoint(false);
            // One pick costs exactly one raw draw, also when all points are occupied and the group
            // falls back to its active ones. A second draw would shift the sequence for whoever
            // uses the source next.
            EXPECT_EQ(draws, 1) << step.worldTime;
            // This has to stop the test, because the spawn below marks the picked point as used
            // and the later steps are worked out from that.
            ASSERT_EQ(picked, points[static_cast<std::size_t>(step.expected)]) << step.worldTime;
            EXPECT_TRUE(picked->spawn(&soldier, static_cast<float>(step.worldTime)));
        }
    }
}

TEST_F(SpawnTest, RegistrationRefusalsPositionsAndObjectSpawners)
{
    // Bare implements the spawn point calls but answers null for every interface, so the manager
    // can't reach a world object through it.
    class Bare : public RefCounted<ISpawnPoint> {
    public:
        IBase* queryInterface(unsigned int) const override { return nullptr; }
        int getSpawnId() const override { return 0; }
        bool spawn(IObject*, float) override { return false; }
        bool isOccupied(float) const override { return false; }
        void setAIMovingSpawn(bool) override {}
        bool getAIMovingSpawn() const override { return false; }
        void setAISpawnIfVehicles(bool) override {}
        bool getAISpawnIfVehicles() const override { return false; }
    } bare;
    EXPECT_FALSE(manager().add(nullptr));
    EXPECT_FALSE(manager().add(&bare)) << "not a world object";
    EXPECT_FALSE(manager().remove(&bare));
    // On a server the current group must exist.
    QZSpawnPoint* p = makePoint(makeTemplate(3), Vec3(2.0f, 0.0f, 4.0f));
    // This drops the groups along with the registrations. The point itself lives on, but adding it
    // again fails until setGroup(3) has made the group anew.
    manager().removeAll();
    EXPECT_EQ(manager().getSpawnGroup(3), nullptr);
    EXPECT_FALSE(manager().add(p));

    // The group's position is its members' mean, kept until a member moves.
    manager().setGroup(3);
    ASSERT_TRUE(manager().add(p));
    QZSpawnPoint* q = makePoint(makeTemplate(3), Vec3(4.0f, 2.0f, 8.0f));
    QZSpawnGroup& g = *manager().getSpawnGroup(3);
    // The mean is taken for each axis: (2 + 4) / 2 = 3, (0 + 2) / 2 = 1 and (4 + 8) / 2 = 6.
    EXPECT_EQ(g.getPos(), Vec3(3.0f, 1.0f, 6.0f));
    // Overwriting m_pos shows that getPos returns the stored value while no member moves. Moving q
    // discards it, and the next call works out (2 + 6) / 2 = 4 for x.
    g.m_pos = Vec3(9.0f, 9.0f, 9.0f);
    EXPECT_EQ(g.getPos(), Vec3(9.0f, 9.0f, 9.0f));
    q->setAbsolutePosition(Vec3(6.0f, 2.0f, 8.0f));
    EXPECT_EQ(g.getPos(), Vec3(4.0f, 1.0f, 6.0f));

    // Spawners list themselves under their object-spawner id and leave only
    // that list.
    ObjectSpawnerTemplate spawnerTemplate;
    auto* s1 = new ObjectSpawner(&spawnerTemplate);
    auto* s2 = new ObjectSpawner(&spawnerTemplate);
    EXPECT_EQ(manager().getObjectSpawner(5), nullptr);
    s1->setOSId(5);
    s2->setOSId(5);
    // Now s1 stands in two lists while its own id remains 5. Only the list of its own id is
    // searched when it leaves.
    manager().addObjectSpawner(6, s1); // listed elsewhere too
    ASSERT_NE(manager().getObjectSpawner(5), nullptr);
    EXPECT_EQ(*manager().getObjectSpawner(5), (std::list<ObjectSpawner*>{s1, s2}));
    manager().removeObjectSpawner(s2);
    EXPECT_EQ(*manager().getObjectSpawner(5), (std::list<ObjectSpawner*>{s1}));
    s1->release(); // leaves its own list on the way out
    EXPECT_TRUE(manager().getObjectSpawner(5)->empty());
    EXPECT_EQ(*manager().getObjectSpawner(6), (std::list<ObjectSpawner*>{s1})) << "not its own id: kept";
    // List 6 still holds the address of the spawner released above, so it is emptied before
    // anything can follow that pointer.
    manager().getObjectSpawner(6)->clear();
    s2->setOSId(0); // no list for 0: nothing happens
    manager().removeObjectSpawner(s2);
    manager().removeObjectSpawner(nullptr);
    s2->release();

    // The objects' face: team changes respect the group's lock.
    vorn::qz::ISpawnPointManagerFace* face = vorn::qz::getSpawnPointManagerFace();
    ASSERT_EQ(face, &manager());
    EXPECT_EQ(face->getSpawnGroup(99), nullptr);
    face->setSpawnGroupTeam(&g, 2);
    EXPECT_EQ(face->getSpawnGroupTeam(&g), 2);
    // The lock leaves the team as it was: the request for team 1 is ignored without any report,
    // and m_team stays 2.
    g.m_enableToChangeTeam = false;
    face->setSpawnGroupTeam(&g, 1);
    EXPECT_EQ(g.m_team, 2);
    face->setSpawnPointEnabled(q, false);
    EXPECT_FALSE(face->getSpawnPointEnabled(q));
    // A spawn point that is not one of the game's own reads as not enabled.
    EXPECT_FALSE(face->getSpawnPointEnabled(&bare));
}

// One group as the record carries it.
struct Sent {
    int group, team, active, x, z;
};

// Each record becomes one line: the lowest number, then five values for each group. The rolling
// case gives "131 4 1 1 0 0 131 2 1 0 0". The expected bytes thus come from a separate encoder and
// not from the C++ writer under test.
std::vector<Record> pythonRecords(const std::vector<std::pair<int, std::vector<Sent>>>& records)
{
    std::vector<std::string> lines;
    for (const auto& [lowest, groups] : records) {
        std::string line = std::to_string(lowest);
        for (const Sent& s : groups)
            for (int v : {s.group, s.team, s.active, s.x, s.z})
                line += " " + std::to_string(v);
        lines.push_back(line);
    }
    return goldenrecords::pythonRecords("game/QZSpawnSystem/tests/spawn_record.py", lines);
}

// Takes two hex digits per byte, so "0aff" gives 10 and 255. The test i + 1 < size drops an odd
// last digit and also holds for an empty string, where size - 1 would wrap round.
std::vector<unsigned char> bytesOf(const std::string& hex)
{
    std::vector<unsigned char> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

TEST_F(SpawnTest, GroupRecordsMatchTheFormat)
{
    QZSpawnPointTemplate* t = makeTemplate();
    // One template serves all groups, because a point reads m_group when it is created. The number
    // must therefore be set before makePoint, and changing it later leaves earlier points where
    // they are.
    auto groupAt = [&](int n, int team, Vec3 at) {
        t->m_group = n;
        makePoint(t, at);
        manager().getSpawnGroup(n)->m_team = team;
    };
    // The mask is handed to the writer as it stands. Bits go by a group's place in number order,
    // not by its number: groups 4, 131 and 300 have bits 0, 1 and 2. The lowest field is the
    // lowest rolling group's number, or 0 when there is none.
    struct Case {
        const char* what;
        std::function<void()> build;
        unsigned mask;
        int lowest;
        std::vector<Sent> sent;
    };
    // The group count takes 6 bits, so a record holds at most 63 groups; with seventy flagged,
    // groups 0 to 62 go out.
    std::vector<Sent> seventy;
    for (int n = 0; n < 63; ++n)
        seventy.push_back({n, 1, 1, 0, 0});
    const Case cases[] = {
        {"nothing flagged", [&] { groupAt(1, 1, Vec3()); }, 0, 0, {}},
        {"positions against the terrain, team -1, a shut group",
         [&] {
             // A coordinate is scaled to a byte, cut down and clamped: 500 / 1000 x 255 = 127.5 is
             // sent as 127, -10 as 0, and 2000 on this 1000 wide terrain as 255.
             groupAt(1, 1, Vec3(500.0f, 0.0f, -10.0f));
             groupAt(2, -1, Vec3(2000.0f, 0.0f, 1000.0f));
             manager().getSpawnGroup(2)->m_active = false;
         },
         0x3, 0, {{1, 1, 1, 127, 0}, {2, -1, 0, 255, 255}}},
        {"a terrain without extent",
         [&] {
             // A zero or negative extent can't be divided by in a useful way, so both coordinates
             // are sent as 0.
             m_terrain->sizeX = 0.0f;
             m_terrain->sizeZ = -5.0f;
             groupAt(3, 2, Vec3(500.0f, 0.0f, 500.0f));
         },
         0x1, 0, {{3, 2, 1, 0, 0}}},
        {"a rolling group and one the byte cannot carry",
         [&] {
             groupAt(4, 1, Vec3());
             groupAt(131, 2, Vec3());
             // Group 300 is flagged by the third bit of 0x7, but its number doesn't fit in 8 bits,
             // so the record leaves it out and counts two groups.
             groupAt(300, 1, Vec3());
         },
         0x7, 131, {{4, 1, 1, 0, 0}, {131, 2, 1, 0, 0}}},
        {"seventy flagged groups: the lowest 63",
         [&] {
             for (int n = 0; n < 70; ++n)
                 groupAt(n, 1, Vec3());
         },
         0xffffffffu, 0, seventy},
    };
    std::vector<std::pair<int, std::vector<Sent>>> inputs;
    for (const Case& c : cases)
        inputs.push_back({c.lowest, c.sent});
    const std::vector<Record> golden = pythonRecords(inputs);
    // The loop below pairs golden[k] with cases[k], so a missing record has to stop the test here.
    ASSERT_EQ(golden.size(), std::size(cases));

    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.what);
        // Each case needs an empty manager and a terrain of the usual size. Points, groups and
        // extents from the case before would change both the bits and the bytes.
        while (!m_points.empty())
            destroy(m_points.back());
        manager().removeAll();
        m_terrain->sizeX = m_terrain->sizeZ = 1000.0f;
        c.build();
        ASSERT_TRUE(manager().init(nullptr));
        unsigned mask = 0;
        // The mask computed here is dropped and the case's own mask is used below. The first case
        // relies on this: its group is new, yet mask 0 must give a record without groups.
        manager().updateStateMask(&mask);

        BitStream out(512);
        // The counter is shared by all managers and keeps its value from case to case, so only the
        // difference is compared.
        const std::uint32_t writtenBefore = QZSpawnPointManager::m_bitsWrittenThisFrame;
        ASSERT_TRUE(manager().getNetUpdate(out, nullptr, c.mask, 3));
        EXPECT_EQ(out.getWritePosition(), golden[k].bits);
        EXPECT_EQ(QZSpawnPointManager::m_bitsWrittenThisFrame - writtenBefore, golden[k].bits);
        EXPECT_EQ(hexOf(out), golden[k].hex);

        // A client takes the groups from the Python bytes.
        const std::vector<unsigned char> bytes = bytesOf(golden[k].hex);
        BitStream in(512);
        in.setData(bytes.data(), static_cast<unsigned>(bytes.size()));
        in.setMode(BSModeRead);
        // A new manager starts without groups, so every group found in it afterwards was created
        // by the record.
        auto* client = dynamic_cast<QZSpawnPointManager*>(
            static_cast<ISpawnPointManager*>(QZSpawnPointManager::create(IID_ISpawnPointManager, nullptr)));
        ASSERT_NE(client, nullptr);
        ASSERT_TRUE(client->init(nullptr));
        client->setNetUpdate(in, 0.0f, false, nullptr);
        EXPECT_EQ(in.getReadPosition(), golden[k].bits);
        EXPECT_EQ(client->groups().size(), c.sent.size());
        for (const Sent& s : c.sent) {
            QZSpawnGroup* g = client->getSpawnGroup(s.group);
            ASSERT_NE(g, nullptr) << s.group;
            EXPECT_EQ(g->m_team, s.team);
            EXPECT_EQ(g->m_active, s.active == 1);
            // The byte loses precision: 500 was sent as 127 and comes back as 127 / 255 x 1000,
            // about 498.04.
            EXPECT_FLOAT_EQ(g->m_pos.x, s.x / 255.0f * m_terrain->sizeX);
        }
        client->release();
    }
}

TEST_F(SpawnTest, ChangedGroupsAreFlaggedAndARecordNeedsItsRoom)
{
    ASSERT_TRUE(manager().init(nullptr));
    unsigned mask = 0;
    manager().updateStateMask(&mask);
    EXPECT_EQ(mask, 0u);
    QZSpawnPointTemplate* t = makeTemplate();
    // Thirty-four groups share 32 bits, the place modulo 32. Groups 0 and 32 have bit 0, groups 1
    // and 33 have bit 1, and all 32 bits are set on the first pass.
    for (int n = 0; n < 34; ++n) {
        t->m_group = n;
        makePoint(t);
    }
    manager().setGroup(40); // new, without points: not flagged
    manager().updateStateMask(&mask);
    EXPECT_EQ(mask, 0xffffffffu);
    mask = 0;
    manager().updateStateMask(&mask);
    EXPECT_EQ(mask, 0u) << "nothing changed";
    // Three changed groups give only two bits: 1 and 33 meet in bit 1, and 32 falls on bit 0, so
    // the mask is 0x3.
    manager().getSpawnGroup(1)->m_team = 2;
    manager().getSpawnGroup(33)->m_team = 2; // the 34th shares bit 1
    manager().getSpawnGroup(32)->m_active = false;
    manager().updateStateMask(&mask);
    EXPECT_EQ(mask, 0x3u);

    // Bits 0 and 1 flag four groups: 18 + 4 x 29 = 134 bits.
    BitStream tight(16);
    tight.setByteLimit(16);
    EXPECT_FALSE(manager().getNetUpdate(tight, nullptr, 0x3, 3));
    EXPECT_EQ(tight.getWritePosition(), 0u);
    BitStream enough(17);
    enough.setByteLimit(17);
    EXPECT_TRUE(manager().getNetUpdate(enough, nullptr, 0x3, 3));
    EXPECT_EQ(enough.getWritePosition(), 134u);
    EXPECT_EQ(manager().getMinimumBitSize(), 37);
}

TEST_F(SpawnTest, AClientUpdateKeepsLockedTeamsAndShutsPassedRollingGroups)
{
    m_game->server = false;
    manager().setGroup(2);
    manager().getSpawnGroup(2)->m_enableToChangeTeam = false;
    manager().getSpawnGroup(2)->m_team = 1;
    manager().setGroup(129);
    manager().setGroup(140);
    ASSERT_TRUE(manager().init(nullptr));
    BitStream s(32);
    // The record starts with the lowest rolling number still in use, in 12 bits, and the group
    // count, in 6. With 140 here, rolling group 129 has been passed and is shut, while 140 stays
    // open and level group 2 is not touched by this rule.
    s.writeUnsigned(140, 12);
    s.writeUnsigned(3, 6);
    for (int n : {2, 5, 7}) {
        s.writeUnsigned(static_cast<unsigned>(n), 8);
        s.writeUnsigned(0, 1);
        s.writeUnsigned(2, 3);
        s.writeUnsigned(1, 1);
        s.writeUnsigned(51, 8);
        // Groups 2 and 5 are whole and are applied. Group 7 lacks its last byte, so it is not
        // created, and the stream still reports no error.
        if (n != 7)
            s.writeUnsigned(0, 8); // the third group is cut short
    }
    s.setMode(BSModeRead);
    manager().setNetUpdate(s, 0.0f, false, nullptr);
    EXPECT_FALSE(s.hasError());
    // The record says team 2 for this group, but its lock keeps team 1.
    EXPECT_EQ(manager().getSpawnGroup(2)->m_team, 1);
    EXPECT_TRUE(manager().getSpawnGroup(2)->m_active);
    ASSERT_NE(manager().getSpawnGroup(5), nullptr);
    EXPECT_EQ(manager().getSpawnGroup(5)->m_team, 2);
    // The byte 51 is a fifth of 255, and a fifth of 1000 is 200.
    EXPECT_FLOAT_EQ(manager().getSpawnGroup(5)->m_pos.x, 200.0f);
    EXPECT_EQ(manager().getSpawnGroup(7), nullptr) << "a cut group is not applied";
    EXPECT_FALSE(manager().getSpawnGroup(129)->m_active);
    EXPECT_TRUE(manager().getSpawnGroup(140)->m_active);

    // A terrain without extent puts every group at 0.
    m_terrain->sizeX = -1000.0f;
    BitStream again(8);
    again.writeUnsigned(0, 12);
    again.writeUnsigned(1, 6);
    for (auto [value, bits] : {std::pair{9u, 8}, {0u, 1}, {1u, 3}, {1u, 1}, {51u, 8}, {0u, 8}})
        again.writeUnsigned(value, bits);
    again.setMode(BSModeRead);
    manager().setNetUpdate(again, 0.0f, false, nullptr);
    ASSERT_NE(manager().getSpawnGroup(9), nullptr);
    EXPECT_EQ(manager().getSpawnGroup(9)->m_pos.x, 0.0f);
}

} // namespace
