// The influence map of side 1 over records in side 0's and side 1's grids:
// square geometry, the stages and their resumption, what one record adds,
// and the status rule.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <tuple>
#include <vector>

#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/tests/NeutralSAI.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"
#include "game/ai/AIKnowledge/tests/ScoutCars.h"
#include "game/ai/AIKnowledge/tests/ViewStubs.h"
#include "game/ai/AIStrategicMap/MapClock.h"
#include "game/ai/AIStrategicMap/SAIMap.h"

namespace vorn::qz::ai {
namespace {

namespace sc = strategycondition;
using mox2::Vec2;
using mox2::Vec3;

// The enumerators are bit positions, so a record of several types is written by joining the
// results with |, as in bit(ITGround) | bit(ITSoldier).
constexpr std::uint32_t bit(InformationType t)
{
    return 1u << t;
}

// A clock that stands still unless a test moves it, or moves one
// millisecond each time it is read.
std::uint64_t g_ms = 1000;
bool g_ticking = false;
// While ticking, a reading returns the present value and then moves it on, so the first reading
// after the fixture's reset gives 1000 and the second 1001. Work is thereby measured in clock
// readings, and the tests don't depend on how fast the machine is.
std::uint64_t testClock()
{
    return g_ticking ? g_ms++ : g_ms;
}

// The strategic AI as side 1 sees it: side 1 is the friend and side 2 the enemy. Side 0 is
// neither, which the test of a record without a side relies on.
class SideOneSAI final : public test::NeutralSAI {
public:
    bool isFriend(int side) const override { return side == 1; }
    bool isEnemy(int side) const override { return side == 2; }
    // The map hands over its own vectors, so a value written here has to turn up in
    // getFriendlyStates() afterwards. The copies keep what the vectors held at the moment of the
    // call, which shows that they were filled in before it; both arrays must hold kStates floats.
    void updateStates(float* own, float* enemy) override
    {
        ++calls;
        own[sc::Ticket] = 7.0f;
        ownSeen.assign(own, own + SAIMap::kStates);
        enemySeen.assign(enemy, enemy + SAIMap::kStates);
    }
    // Goes up once for a whole rebuild, however many update() calls that rebuild is spread over.
    int calls = 0;
    std::vector<float> ownSeen;
    std::vector<float> enemySeen;
};

// A record whose trust the test sets.
class Record final : public InformationDummy {
public:
    Record(const Vec3& at, int side, std::uint32_t types) : InformationDummy(at, side, types) {}
    // Both overloads give the set value whatever the argument, so a record's trust doesn't change
    // while a test runs.
    float getSecurity() override { return security; }
    float getSecurity(float) override { return security; }
    float security = 1.0f;
};

// Reports a fixed strength type. A record gets this view only when its Spec names a type of 0 or
// more.
class Physical final : public test::PhysicalViewStub {
public:
    Physical(Information* r, int type) : PhysicalViewStub(r), m_type(type) {}
    int getStrengthType() override { return m_type; }

private:
    int m_type;
};

// What add() needs to build one record. It is an aggregate with a default for each member, so a
// test names only what matters to it; designators have to follow the order of declaration. An
// untouched Spec is a fully trusted unit of side 1 at (5, 0, 5), with no types and no strengths.
struct Spec {
    int side = 1;
    std::uint32_t types = 0;
    // Decides two things at once: whether the record gets a unit view, and whether it goes into
    // the unit grid or the other one.
    bool unit = true;
    std::vector<float> battle = {};
    Vec3 at = Vec3(5.0f, 0.0f, 5.0f);
    float security = 1.0f;
    // Below 0 the record gets no physical view at all.
    int strengthType = -1;
    bool mobile = false;
    std::vector<float> strategic = {};
};

class SAIMapTest : public ::testing::Test {
protected:
    // The clock's two variables are globals that outlive a test, so they are put back here before
    // the clock is installed; otherwise a test that left the clock ticking would change the next
    // one.
    SAIMapTest()
    {
        settings.battleStrengths = 6;
        settings.strategicStrengths = 2;
        g_ms = 1000;
        g_ticking = false;
        MapClock::set(&testClock);
    }
    ~SAIMapTest() override { MapClock::set(nullptr); }

    // A record in the unit grid (with a unit view) or the other grid of
    // gridSide.
    Record* add(const Spec& s, int gridSide = 1)
    {
        // The vector owns the record while the grid gets only a handle to it. Since the vector
        // holds pointers, a Record* returned earlier stays valid when later calls make the vector
        // grow.
        auto& r = records.emplace_back(std::make_unique<Record>(s.at, s.side, s.types));
        r->security = s.security;
        if (s.unit) {
            auto* unit = new IPIUnit(r.get());
            unit->m_battleStrengths = s.battle;
            unit->m_strategicStrengths = s.strategic;
            r->addPlugIn(unit);
        }
        if (s.strengthType >= 0)
            r->addPlugIn(new Physical(r.get(), s.strengthType));
        if (s.mobile)
            r->addPlugIn(new test::MobileViewStub(r.get()));
        // gridSide is whose knowledge the record belongs to, not whose unit it is: an enemy known
        // to side 1 has side = 2 and still stands in side 1's grids.
        grids(gridSide, s.unit ? 1 : 0).addAndUpdatePosition(pool.pool().allocateHandle(r.get()));
        return r.get();
    }
    // True means that the rebuild was finished, false that the budget ran out first. The map keeps
    // its place in between, so calling again carries on with the same rebuild.
    bool rebuild(SAIMap& map, float budget = 0.001f) { return map.update(&sai, budget); }
    // Reads the current buffer, so it shows the last finished rebuild and not one still under way.
    static float top(const SAIMap& map, TemperatureTreeNode node, int square = 0)
    {
        return map.getSquare(map.getCurrentBuffer(), square).getTemperatureTree().accumulator[node];
    }

    // The order of these members matters. The grids are built on the environment, which must exist
    // before them, and destruction runs backwards: the records go first, while the grids and the
    // pool are still there.
    knowledgetest::PoolScope pool;
    knowledgetest::FakeAITimer timer;
    knowledgetest::FakeAISettings settings;
    knowledgetest::FakeEnvironment environment;
    knowledgetest::SideGrids grids{environment, 4, Vec2(0.0f, 0.0f), Vec2(100.0f, 100.0f)};
    SideOneSAI sai;
    std::vector<std::unique_ptr<Record>> records;
};

TEST_F(SAIMapTest, SquaresOfPositions)
{
    // Four by two squares over a world of 200 by 100, so a square is 50 on both sides and its
    // bounding circle has half the diagonal, about 35.36, as radius.
    const SAIMap map(1, 4, 2, Vec2(-100.0f, 0.0f), Vec2(100.0f, 100.0f), nullptr);
    EXPECT_EQ(map.getSquareXSize(), 50.0f);
    EXPECT_EQ(map.getSquareYSize(), 50.0f);
    EXPECT_FLOAT_EQ(map.getSquareBoundingCircleRadius(), std::sqrt(2.0f * 25.0f * 25.0f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // World x gives the column and world z the row: for (0, 0, 50) that is (0 + 100) / 50 = 2 and
    // 50 / 50 = 1. A finite position outside still yields its computed indexes, such as column 4
    // for x = 100, whereas a NaN or infinite coordinate sets both to -1. At -149 the quotient is
    // -0.98, which truncates to 0 and so counts as inside; at -151 it is -1.02 and gives -1.
    struct Case {
        Vec3 at;
        bool inside;
        int x, y;
    } cases[] = {
        {{-100.0f, 0.0f, 0.0f}, true, 0, 0},
        {{99.9f, 0.0f, 99.9f}, true, 3, 1},
        {{100.0f, 0.0f, 10.0f}, false, 4, 0},   // on worldMax.x
        {{-149.0f, 0.0f, -49.0f}, true, 0, 0},  // truncated toward zero
        {{-151.0f, 0.0f, 10.0f}, false, -1, 0}, // more than a square below
        {{0.0f, 0.0f, 50.0f}, true, 2, 1},
        {{nan, 0.0f, 10.0f}, false, -1, -1},
        {{0.0f, 0.0f, inf}, false, -1, -1},
    };
    for (const Case& c : cases) {
        // Start values that no case expects, so an index left unwritten would be noticed.
        int x = 99, y = 99;
        EXPECT_EQ(map.getSquareId(x, y, c.at), c.inside) << c.at.x << ", " << c.at.z;
        EXPECT_EQ(x, c.x) << c.at.x;
        EXPECT_EQ(y, c.y) << c.at.z;
    }
    // Ids run along x first. With four columns, id 5 is column 1 of row 1, whose centre is -100 +
    // 1.5 * 50 = -25 and 1.5 * 50 = 75. The y of the returned Vec2 holds world z.
    for (auto [id, x, z] : {std::tuple{0, -75.0f, 25.0f}, {5, -25.0f, 75.0f}}) {
        const Vec2 centre = map.getCoordFromSquareId(id);
        EXPECT_EQ(centre.x, x) << id;
        EXPECT_EQ(centre.y, z) << id;
    }

    // A world size still 0 has no squares, and no division reaches a cast.
    const SAIMap flat(1, 1, 1, Vec2(0.0f, 0.0f), Vec2(0.0f, 0.0f), nullptr);
    int x = 0, y = 0;
    EXPECT_FALSE(flat.getSquareId(x, y, Vec3(0.0f, 0.0f, 0.0f)));
    EXPECT_EQ(x, -1);
}

TEST_F(SAIMapTest, ANewMapShowsItsFirstBuffer)
{
    SAIMap map(1, 2, 2, Vec2(0.0f, 0.0f), Vec2(100.0f, 100.0f), nullptr);
    EXPECT_EQ(map.getCurrentBuffer(), 0);
    EXPECT_EQ(map.getFastThreshold(), std::numeric_limits<float>::max()) << "nothing is fast until set";
    EXPECT_EQ(map.setFastThreshold(12.0f), 12.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(map.getTemperatureMap(0).getCells()[i], 0.0f);
        EXPECT_EQ(map.getStatusMap(0).getCells()[i], StatusMap::Neutral);
        EXPECT_EQ(map.getSecurityMap(0).getCells()[i], 1.0f);
    }
    for (int e = 0; e < SAIMap::kStates; ++e) {
        // Security and UnitConstant start at 1, the other entries at 0. A rebuild in which no
        // record counts ends with the same pattern, apart from what the strategic AI writes.
        const float expected = e == sc::Security || e == sc::UnitConstant ? 1.0f : 0.0f;
        EXPECT_EQ(map.getFriendlyStates()[e], expected) << e;
        EXPECT_EQ(map.getHostileStates()[e], expected) << e;
    }
    map.setMapDimensionX(32);
    EXPECT_EQ(map.getMapDimensionX(), 2) << "a map keeps its dimensions";
}

TEST_F(SAIMapTest, OneCallRebuildsWholeAndHandsTheVectorsOverFirst)
{
    SAIMap map(1, 1, 1, Vec2(0.0f, 0.0f), Vec2(100.0f, 100.0f), nullptr);
    add({.side = 1, .types = bit(ITGround) | bit(ITSoldier), .battle = {2, 0, 3}, .strengthType = CSTHeavyArmour,
         .strategic = {4, 2}});
    add({.side = 2, .types = bit(ITAir), .battle = {0, 0, 1, 0, 5}, .security = 0.5f});

    // A millisecond of budget is a thousand seconds to the map: the whole
    // rebuild fits however slowly the clock reads.
    g_ticking = true;
    EXPECT_TRUE(rebuild(map, 0.001f));
    // A new map shows buffer 0, so its first finished rebuild is in buffer 1. Stage 0 afterwards
    // means that no rebuild is under way.
    EXPECT_EQ(map.getCurrentBuffer(), 1);
    EXPECT_EQ(map.getUpdateState().stage, 0);
    EXPECT_EQ(sai.calls, 1);
    // 2 + 0 + 3, the soldier's whole strength, was already in the vector when updateStates() was
    // called.
    EXPECT_EQ(sai.ownSeen[sc::Infantery], 5.0f);
    EXPECT_EQ(map.getFriendlyStates()[sc::Ticket], 7.0f) << "the vectors the strategic AI filled";

    const float* own = map.getFriendlyStates();
    const float* enemy = map.getHostileStates();
    EXPECT_EQ(own[sc::AntiTank], 3.0f);
    EXPECT_EQ(own[sc::HeavyAttack], 3.0f);
    EXPECT_EQ(own[sc::FastAttack], 0.0f);
    // The strategic strengths are {4, 2}: attack 4, defence 2, and their mean 3.
    EXPECT_EQ(own[sc::AverageStrategicStrength], 3.0f);
    EXPECT_EQ(own[sc::AttackStrategicStrength], 4.0f);
    EXPECT_EQ(own[sc::DefenceStrategicStrength], 2.0f);
    EXPECT_EQ(own[sc::Security], 1.0f);
    EXPECT_EQ(enemy[sc::Air], 6.0f);
    EXPECT_EQ(enemy[sc::Bomber], 1.0f);
    EXPECT_EQ(enemy[sc::AntiAir], 5.0f);
    EXPECT_EQ(enemy[sc::Security], 0.5f);
    EXPECT_EQ(enemy[sc::UnitConstant], 1.0f);

    const int b = map.getCurrentBuffer();
    EXPECT_EQ(map.getFriendlyStrengthMap(b).getCells()[0], 5.0f);
    EXPECT_EQ(map.getHostileStrengthMap(b).getCells()[0], 6.0f);
    // A fully trusted unit is worth 2 of control. The enemy's 2 is scaled by its trust of 0.5 to 1
    // and subtracted. The strength maps above are not scaled: the hostile one holds the full 1 + 5
    // = 6.
    EXPECT_EQ(map.getControlMap(b).getCells()[0], 2.0f - 1.0f);
    // Unoccupied units weigh 0.75; the enemy's trust scales its share.
    EXPECT_FLOAT_EQ(top(map, TTNFriendly), 0.75f * 5.0f);
    EXPECT_FLOAT_EQ(top(map, TTNHostile), 0.75f * 6.0f);
    EXPECT_FLOAT_EQ(map.getTemperatureMap(b).getCells()[0], 0.75f * 11.0f);
    EXPECT_FLOAT_EQ(map.getSecurityMap(b).getCells()[0], 0.5f);
    EXPECT_FLOAT_EQ(records[0]->m_temperature, 0.75f * 5.0f) << "each record keeps its contribution";
    EXPECT_EQ(map.getStatusMap(b).getCells()[0], StatusMap::Neutral) << "units of both sides";

    // The next rebuild writes the other buffer and starts clean.
    EXPECT_TRUE(rebuild(map));
    // If the vectors or maps carried anything over from the first rebuild, AntiTank would now be 6
    // instead of 3.
    EXPECT_EQ(map.getCurrentBuffer(), 0);
    EXPECT_EQ(map.getFriendlyStates()[sc::AntiTank], 3.0f);
}

// A unit's strength is the sum of its first battle strengths up to the
// settings' count and six, each at least 0; a short list counts 0 for the
// rest. Each case has a map of its own around its record.
TEST_F(SAIMapTest, BattleStrengthsCountedUpToTheSettingsAndClampedAtZero)
{
    // In the cases, NaN counts as 0 just as a negative strength does: {nan, 2} gives 2 and {2, -1,
    // 3} gives 2 + 0 + 3 = 5. Of the seven strengths {1, 1, 1, 1, 1, 1, 9} the last is past the
    // limit of six, so the sum is 6. With a count of 2, {2, 4, 8} gives 6.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int counted;
        std::vector<float> battle;
        float strength;
    };
    const Case cases[] = {
        {6, {2, -1, 3}, 5.0f},         {6, {2, 4, 8}, 14.0f}, {2, {2, 4, 8}, 6.0f},
        {6, {1, 1, 1, 1, 1, 1, 9}, 6.0f}, {6, {nan, 2}, 2.0f},  {2, {nan, 2}, 2.0f},
        {0, {2, 4}, 0.0f},             {6, {}, 0.0f},
    };
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        // The records of earlier cases stay in the grids, so the cases stand 30 apart, three to a
        // row, while a map covers only 10 by 10. Case 4, for example, has its map from (30, 30) to
        // (40, 40) and its record at (35, 35), and the other records fall outside.
        const float x = 30.0f * static_cast<float>(k % 3);
        const float z = 30.0f * static_cast<float>(k / 3);
        add({.side = 1, .types = bit(ITGround), .battle = c.battle, .at = Vec3(x + 5.0f, 0.0f, z + 5.0f)});
        // Set after the record was added: the count has its effect when the map is rebuilt.
        settings.battleStrengths = c.counted;
        SAIMap map(1, 1, 1, Vec2(x, z), Vec2(x + 10.0f, z + 10.0f), nullptr);
        ASSERT_TRUE(rebuild(map));
        EXPECT_EQ(map.getFriendlyStrengthMap(map.getCurrentBuffer()).getCells()[0], c.strength) << k;
    }
}

TEST_F(SAIMapTest, AnExhaustedBudgetResumesWhereItStopped)
{
    SAIMap map(1, 2, 2, Vec2(0.0f, 0.0f), Vec2(100.0f, 100.0f), nullptr);
    for (int i = 0; i < 5; ++i)
        add({.side = 1, .types = bit(ITGround), .battle = {4}, .at = Vec3(10.0f + i, 0.0f, 10.0f)});

    // The clock stands still here, so the deadline equals the present time and has already been
    // met. The rebuild has begun, which is why the stage is 1, but no row is done.
    EXPECT_FALSE(rebuild(map, 0.0f)) << "a deadline of now stops before the first row";
    EXPECT_EQ(map.getUpdateState().stage, 1);
    EXPECT_EQ(map.getUpdateState().progress, 0);

    // Three milliseconds a call, the clock moving at every reading.
    g_ticking = true;
    // Starts at 1 for the call with no budget above. The limit of 1000 ends the loop if a call
    // should ever stop making progress.
    int calls = 1;
    while (!rebuild(map, 0.000003f) && calls < 1000) {
        ++calls;
        EXPECT_EQ(map.getCurrentBuffer(), 0) << "readers see the old buffer meanwhile";
    }
    EXPECT_EQ(map.getCurrentBuffer(), 1);
    EXPECT_GT(calls, 10);
    EXPECT_LT(calls, 1000);
    // The strategic AI is asked once in the whole rebuild, not once per slice.
    EXPECT_EQ(sai.calls, 1);

    // The same result as in one call: control 2 per unit, spread evenly
    // over a 2 x 2 map, which every square then holds.
    for (int i = 0; i < 4; ++i) {
        // The five units all stand in the first square: 5 * 2 = 10 of control becomes 2.5 in each
        // of the four squares, and 0.75 * 5 * 4 = 15 of temperature becomes 3.75. The three
        // squares without a unit turn Owned as well, so the status follows the smoothed control.
        EXPECT_FLOAT_EQ(map.getControlMap(1).getCells()[i], 10.0f / 4.0f) << i;
        EXPECT_FLOAT_EQ(map.getTemperatureMap(1).getCells()[i], 0.75f * 20.0f / 4.0f) << i;
        EXPECT_EQ(map.getStatusMap(1).getCells()[i], StatusMap::Owned) << i;
    }
    EXPECT_FLOAT_EQ(map.getFriendlyStrengthMap(1).getCells()[3], 20.0f / 4.0f);
}

TEST_F(SAIMapTest, StatusRule)
{
    const Spec friendUnit{.side = 1, .types = bit(ITGround), .battle = {1}};
    const Spec enemyUnit{.side = 2, .types = bit(ITGround), .battle = {1}};
    const Spec enemyPlane{.side = 2, .types = bit(ITAir), .battle = {1}};
    // A post is not a unit: it adds control to its square but doesn't count among the units
    // present there.
    const Spec friendPost{.side = 1, .types = bit(ITGround), .unit = false};
    const Spec enemyPost{.side = 2, .types = bit(ITGround), .unit = false};
    // Without type bits a record adds no control, and as it is no unit either, the square is as
    // good as empty.
    const Spec quiet{.side = 1, .types = 0, .unit = false};
    using S = StatusMap::Status;
    // What the cases trace: a held square stays with its holder while the holder has a unit in it,
    // even if control points the other way, as 2 - 4 = -2 does for the outnumbered one. The other
    // side takes it only when the holder has no unit left there. A neutral square goes to the side
    // that control favours, but not while the opposite side has a unit in it. Without units and
    // control it is neutral.
    struct Case {
        const char* name;
        S old;
        std::vector<Spec> records;
        S expected;
    } cases[] = {
        {"owned, nothing there", S::Owned, {quiet}, S::Neutral},
        {"owned, friendly post", S::Owned, {friendPost}, S::Owned},
        {"owned, enemy unit alone", S::Owned, {enemyUnit}, S::Hostile},
        {"owned, outnumbered but present", S::Owned, {friendUnit, enemyUnit, enemyUnit}, S::Owned},
        {"hostile, nothing there", S::Hostile, {quiet}, S::Neutral},
        {"hostile, enemy post", S::Hostile, {enemyPost}, S::Hostile},
        {"hostile, friendly unit alone", S::Hostile, {friendUnit}, S::Owned},
        {"hostile, ahead but contested", S::Hostile, {friendUnit, enemyPlane}, S::Hostile},
        {"neutral, ahead and contested", S::Neutral, {friendUnit, enemyPlane}, S::Neutral},
        {"neutral, friendly post", S::Neutral, {friendPost}, S::Owned},
        {"neutral, even", S::Neutral, {friendUnit, enemyUnit}, S::Neutral},
        {"neutral, behind and contested", S::Neutral, {friendUnit, enemyUnit, enemyUnit}, S::Neutral},
        {"neutral, enemy post", S::Neutral, {enemyPost}, S::Hostile},
    };
    for (const Case& c : cases) {
        records.clear();
        // New grids over the same environment for each case, so earlier records don't count. Those
        // of the previous case are gone at the end of its loop body, before records.clear()
        // destroys the records they had handles to.
        knowledgetest::SideGrids fresh{environment, 4, Vec2(0.0f, 0.0f), Vec2(100.0f, 100.0f)};
        SAIMap map(1, 1, 1, Vec2(0.0f, 0.0f), Vec2(100.0f, 100.0f), nullptr);
        // The rule starts from the status in the current buffer, so the old status has to be
        // written there before the rebuild; the result appears in buffer 1.
        map.getStatusMap(0).getCells()[0] = c.old;
        for (const Spec& s : c.records) {
            // Built by hand because add() would put the record into the fixture's grids rather
            // than this case's.
            auto& r = records.emplace_back(std::make_unique<Record>(s.at, s.side, s.types));
            if (s.unit) {
                auto* unit = new IPIUnit(r.get());
                unit->m_battleStrengths = s.battle;
                r->addPlugIn(unit);
            }
            fresh(1, s.unit).addAndUpdatePosition(pool.pool().allocateHandle(r.get()));
        }
        ASSERT_TRUE(rebuild(map)) << c.name;
        EXPECT_EQ(map.getStatusMap(1).getCells()[0], c.expected) << c.name;
    }
}

TEST_F(SAIMapTest, UnitCountsWrapAfter255)
{
    // An owned square with one enemy unit and many friendly units that add
    // no control: it stays owned while the friendly count is not 0.
    for (auto [friends, expected] : {std::pair{255, StatusMap::Owned}, {256, StatusMap::Hostile}}) {
        records.clear();
        knowledgetest::SideGrids fresh{environment, 4, Vec2(0.0f, 0.0f), Vec2(100.0f, 100.0f)};
        SAIMap map(1, 1, 1, Vec2(0.0f, 0.0f), Vec2(100.0f, 100.0f), nullptr);
        map.getStatusMap(0).getCells()[0] = StatusMap::Owned;
        // One round more than there are friends; the last one adds the enemy. With 256 friends the
        // count has wrapped to 0, so the square looks as if only the enemy were there and turns
        // Hostile, whereas 255 still fits.
        for (int i = 0; i <= friends; ++i) {
            const bool enemy = i == friends;
            // The friends have no type bits and so add no control. The positions differ by 0.01
            // and reach at most x = 7.56, well within the single square.
            auto& r = records.emplace_back(
                std::make_unique<Record>(Vec3(5.0f + 0.01f * i, 0.0f, 5.0f), enemy ? 2 : 1, enemy ? bit(ITGround) : 0));
            r->addPlugIn(new IPIUnit(r.get()));
            fresh(1, 1).addAndUpdatePosition(pool.pool().allocateHandle(r.get()));
        }
        ASSERT_TRUE(rebuild(map));
        EXPECT_EQ(map.getStatusMap(1).getCells()[0], expected) << friends;
    }
}

TEST_F(SAIMapTest, RecordsLeftOut)
{
    SAIMap map(1, 1, 1, Vec2(0.0f, 0.0f), Vec2(100.0f, 100.0f), nullptr);
    Record* outside = add({.types = bit(ITGround), .battle = {3}, .at = Vec3(150.0f, 0.0f, 5.0f)});
    // A marker value: a record outside the map doesn't even have its temperature written.
    outside->m_temperature = 7.0f;
    add({.types = bit(ITGround) | bit(ITNoTemperature), .battle = {3}});
    // A trust of 0.05 is too low to count, and unlike the two records above, this one is also
    // taken out of the grid.
    Record* doubtful = add({.side = 2, .types = bit(ITGround), .battle = {3}, .security = 0.05f});
    add({.side = 0, .types = bit(ITGround), .battle = {3}, .security = 0.0f}, 0);

    ASSERT_TRUE(rebuild(map));
    EXPECT_EQ(outside->m_temperature, 7.0f) << "left out entirely";
    EXPECT_EQ(map.getTemperatureMap(1).getCells()[0], 0.0f);
    EXPECT_EQ(map.getControlMap(1).getCells()[0], 0.0f);
    EXPECT_EQ(map.getFriendlyStrengthMap(1).getCells()[0], 0.0f);
    EXPECT_EQ(map.getHostileStrengthMap(1).getCells()[0], 0.0f);
    EXPECT_EQ(map.getStatusMap(1).getCells()[0], StatusMap::Neutral);
    for (int e = 0; e < SAIMap::kStates; ++e)
        if (e != sc::Ticket) { // the strategic AI's
            EXPECT_EQ(map.getFriendlyStates()[e], e == sc::Security || e == sc::UnitConstant ? 1.0f : 0.0f) << e;
        }
    // The doubtful enemy's 0.05 didn't reach the vector either.
    EXPECT_EQ(map.getHostileStates()[sc::Security], 1.0f);

    // The doubtful record left the side's grid.
    std::vector<std::uint32_t> left;
    grids(1, 1).getAllInformation(left, nullptr, nullptr);
    for (std::uint32_t h : left)
        EXPECT_NE(resolveInformation(h), doubtful);
    // The record outside the map and the one without temperature. Both add nothing to the map but
    // remain known; the record of side 0 stands in a different grid.
    EXPECT_EQ(left.size(), 2u);
}

TEST_F(SAIMapTest, ARecordOfNoSideWarmsTheSquaresHolder)
{
    SAIMap map(1, 1, 1, Vec2(0.0f, 0.0f), Vec2(100.0f, 100.0f), nullptr);
    // The old status decides whom the warmth is credited to: in an owned square it goes to the
    // friendly node.
    map.getStatusMap(0).getCells()[0] = StatusMap::Owned;
    add({.side = 0, .types = bit(ITGround) | bit(ITEditors), .battle = {2}}, 0);
    records.back()->m_basicTemp = 4.0f;

    ASSERT_TRUE(rebuild(map));
    EXPECT_FLOAT_EQ(top(map, TTNFriendly), 0.75f * 2.0f);
    EXPECT_EQ(top(map, TTNHostile), 0.0f);
    // 1.5 from the unit's strength and 3 from the basic temperature, 4.5 together. The 3 enters
    // the top node only, since the friendly node above holds just 1.5.
    EXPECT_FLOAT_EQ(top(map, TTNTop), 0.75f * 2.0f + 0.75f * 4.0f) << "the editors' temperature too";
    EXPECT_EQ(map.getControlMap(1).getCells()[0], 0.0f);
    EXPECT_EQ(map.getFriendlyStrengthMap(1).getCells()[0], 0.0f);
    EXPECT_EQ(map.getFriendlyStates()[sc::AntiTank], 0.0f);
    EXPECT_EQ(map.getStatusMap(1).getCells()[0], StatusMap::Neutral) << "no units, no control";
}

TEST_F(SAIMapTest, ASquareWithoutUnitsAtZeroControlTurnsNeutral)
{
    for (auto old : {StatusMap::Owned, StatusMap::Hostile}) {
        // No record is added, so what is tested is that a status doesn't outlive the units and
        // control that held it.
        SAIMap map(1, 2, 2, Vec2(0.0f, 0.0f), Vec2(100.0f, 100.0f), nullptr);
        for (int i = 0; i < 4; ++i)
            map.getStatusMap(0).getCells()[i] = old;
        ASSERT_TRUE(rebuild(map));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(map.getStatusMap(1).getCells()[i], StatusMap::Neutral) << old;
    }
}

TEST_F(SAIMapTest, StrategyWeightsShapeTheTree)
{
    TemperatureTreeModifiers strategy;
    // A weight is looked up by tree node and strength type. The record below has a mobile view but
    // no physical one, and the result shows that it is weighted as CSTInfantry.
    strategy.combatModifier[TTNFriendGroundMobile][CSTInfantry] = 3.0f;
    SAIMap map(1, 1, 1, Vec2(0.0f, 0.0f), Vec2(100.0f, 100.0f), nullptr);
    add({.types = bit(ITGround), .battle = {2}, .mobile = true});
    map.setTemperatureTreeModifiers(&strategy);
    ASSERT_TRUE(rebuild(map));
    // 0.75 * 2 * 3 = 4.5. The modifiers work on the next rebuild, so each change is followed by
    // one before the tree is read.
    EXPECT_FLOAT_EQ(top(map, TTNFriendly), 0.75f * 2.0f * 3.0f);
    map.setTemperatureTreeModifiers(nullptr);
    ASSERT_TRUE(rebuild(map));
    EXPECT_FLOAT_EQ(top(map, TTNFriendly), 0.75f * 2.0f) << "back to weights of 1";
}

// Occupied cars with their passenger seats, records of the side itself.
class SAIMapSeats : public SAIMapTest {
protected:
    // As a member of the derived fixture it is built after the pool and grids of the base and
    // destroyed before them.
    knowledgetest::ScoutCars cars{1, 1};
};

TEST_F(SAIMapSeats, SeatsFollowTheirCarUnlessItHasNoTemperature)
{
    // One row of two squares, which no smoothing mixes: a warm car in the
    // first, a car without temperature in the second.
    SAIMap map(1, 2, 1, Vec2(0.0f, 0.0f), Vec2(100.0f, 100.0f), nullptr);
    for (bool cold : {false, true}) {
        // The squares are 50 wide, so x = 5 lies in square 0 and x = 60 in square 1.
        knowledgetest::ScoutCar car = cars.build(2, Vec3(cold ? 60.0f : 5.0f, 0.0f, 5.0f));
        cars.occupy(car.driver);
        car.record->m_types = bit(ITGround) | (cold ? bit(ITNoTemperature) : 0u);
        static_cast<IPIUnit*>(car.record->getPlugIn(IPTUnit))->m_battleStrengths = {2};
        // The seats of both cars get the same types and strengths and none is marked as without
        // temperature. If square 1 stays empty, it is because of the car's own flag.
        for (Information* seat : car.seatRecords) {
            seat->m_types = bit(ITGround);
            static_cast<IPIUnit*>(seat->getPlugIn(IPTUnit))->m_battleStrengths = {1};
        }
        // Only the car enters the grid; its seats are reached through it.
        grids(1, 1).addAndUpdatePosition(car.handle());
    }
    ASSERT_TRUE(rebuild(map));
    EXPECT_EQ(map.getFriendlyStrengthMap(1).getCells()[0], 2.0f + 1.0f + 1.0f);
    // The car and its two seats add 2 of control each.
    EXPECT_EQ(map.getControlMap(1).getCells()[0], 3 * 2.0f);
    EXPECT_EQ(map.getFriendlyStrengthMap(1).getCells()[1], 0.0f);
    EXPECT_EQ(map.getControlMap(1).getCells()[1], 0.0f);
    EXPECT_FLOAT_EQ(top(map, TTNFriendly, 0), 2.0f + 0.75f + 0.75f) << "an occupied car weighs 1, its seats 0.75";
    EXPECT_EQ(top(map, TTNTop, 1), 0.0f);
}

} // namespace
} // namespace vorn::qz::ai
