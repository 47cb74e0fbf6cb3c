// An area's update over real records: occupied scout cars of side 1 (its
// own records) and of side 2 (side 1's known records), in side 1's unit
// grid.

#include <memory>

#include <gtest/gtest.h>

#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIBase/tests/NeutralSAI.h"
#include "game/ai/AIBase/tests/NullRadio.h"
#include "game/ai/AIKnowledge/tests/ScoutCars.h"
#include "game/ai/AIStrategic/StrategicArea.h"
#include "game/ai/AIStrategicMap/EnemyStatistics.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/tests/NullGame.h"
#include "StrategicDoubles.h"

namespace vorn::qz::ai {
namespace {

using mox2::Pos2;
using mox2::Vec3;

// Side 1 is the friend and side 2 the enemy whichever side an update runs for, and another side
// number is neither. The updates in these tests therefore run for side 1.
class SideOneSAI final : public test::NeutralSAI {
public:
    bool isFriend(int side) const override { return side == 1; }
    bool isEnemy(int side) const override { return side == 2; }
};

// Googletest builds a new fixture for each test, so cars, grids and the area's status do not carry
// over between tests. Member order matters: the environment must exist before the grids built on
// it, and destruction runs in reverse.
class AreaUpdate : public ::testing::Test {
protected:
    AreaUpdate() { SCurve::init(); }

    // An occupied car of the side with battle strength b and strategic
    // strengths (attack, defence), in side 1's unit grid.
    Information* car(knowledgetest::ScoutCars& cars, const Vec3& at, float b, float attack = 0.0f,
                     float defence = 0.0f)
    {
        knowledgetest::ScoutCar c = cars.build(0, at);
        cars.occupy(c.driver);
        auto* unit = static_cast<IPIUnit*>(c.record->getPlugIn(IPTUnit));
        // Entry 0 alone carries strength and the rest are zero, so a sum over the entries gives b
        // itself.
        unit->m_battleStrengths.assign(EnemyStatistics::kEntries, 0.0f);
        unit->m_battleStrengths[0] = b;
        unit->m_strategicStrengths = {attack, defence};
        c.record->m_temperature = 0.0f;
        // Enemy cars go into side 1's grid as well, because the update runs for side 1 and has to
        // find them there.
        grids(1, 1).addAndUpdatePosition(c.handle());
        return c.record;
    }
    bool update(StrategicArea& area)
    {
        // Starts false, so a true result can only have been set by the area.
        bool changed = false;
        area.update(1, nullptr, &sai, changed);
        return changed;
    }

    knowledgetest::PoolScope pool;
    knowledgetest::FakeAITimer timer;
    knowledgetest::FakeAISettings settings;
    // The deleter lets the template go through release() rather than delete.
    std::unique_ptr<mox2::world::QZSoldierTemplate, void (*)(mox2::world::QZSoldierTemplate*)> soldierTemplate{
        new mox2::world::QZSoldierTemplate(), [](mox2::world::QZSoldierTemplate* t) { t->release(); }};
    knowledgetest::ScoutCars friends{1, 1};
    knowledgetest::ScoutCars enemies{2, 1};
    test::PointsEnvironment environment;
    knowledgetest::SideGrids grids{environment, 4, mox2::Vec2(-100.0f, -100.0f), mox2::Vec2(200.0f, 200.0f)};
    SideOneSAI sai;
    // The last argument is the basic temperature, the 5 that the first test reads back.
    StrategicArea area{"a", Pos2(0.0f, 0.0f), Pos2(10.0f, 20.0f), 5.0f};
};

TEST_F(AreaUpdate, AFriendlyTankTakesANeutralAreaOnce)
{
    car(friends, Vec3(5.0f, 0.0f, 5.0f), 2.0f);
    // If this car counted, the friend strength below would be 9 instead of 2.
    car(friends, Vec3(50.0f, 0.0f, 5.0f), 7.0f); // outside
    EXPECT_TRUE(update(area));
    EXPECT_EQ(area.getStatus(1), Status::Owned);
    EXPECT_FLOAT_EQ(area.getFriendStrength(1), 2.0f);
    EXPECT_FLOAT_EQ(area.getTemperature(1), 5.0f) << "the basic temperature";
    EXPECT_EQ(area.getWantedStrength(1), 2) << "2 x max(0, 1)";
    EXPECT_FALSE(update(area)) << "held already";
    EXPECT_EQ(area.getStatus(2), Status::Neutral) << "the other side's status is its own";
}

TEST_F(AreaUpdate, APlaneOverTheAreaCountsButDoesNotHoldIt)
{
    Information* plane = car(friends, Vec3(5.0f, 0.0f, 5.0f), 2.0f);
    // The air bit is added to the types the record already has, so the car stays a unit with its
    // strength of 2. The ratio is then 2 / (2 + 0) = 1 while the status remains Neutral: a full
    // ratio does not prove that the area is held.
    plane->m_types |= 1u << ITAir;
    EXPECT_FALSE(update(area));
    EXPECT_EQ(area.getStatus(1), Status::Neutral);
    EXPECT_FLOAT_EQ(area.getFriendStrength(1), 2.0f);
    EXPECT_FLOAT_EQ(area.getFriendRatio(1), 1.0f);
}

TEST_F(AreaUpdate, StrengthsRatioAndWantedStrength)
{
    car(friends, Vec3(5.0f, 0.0f, 5.0f), 3.0f);
    // This update must come before the enemies arrive. With both sides present the status is left
    // alone, so an area that was still Neutral would not become Owned afterwards.
    update(area);
    ASSERT_EQ(area.getStatus(1), Status::Owned);
    // Two enemies of defence strength 0.9 add nothing: they count one at a
    // time.
    car(enemies, Vec3(6.0f, 0.0f, 6.0f), 0.5f, 0.0f, 0.9f);
    car(enemies, Vec3(7.0f, 0.0f, 6.0f), 0.5f, 0.0f, 0.9f);
    EXPECT_FALSE(update(area)) << "both sides present: the status stays";
    EXPECT_EQ(area.getStatus(1), Status::Owned);
    EXPECT_FLOAT_EQ(area.getEnemyStrength(1), 1.0f);
    // 3 / (3 + 1), with the enemy strength of 1 made up of two cars of 0.5.
    EXPECT_FLOAT_EQ(area.getFriendRatio(1), 0.75f);
    EXPECT_FLOAT_EQ(area.getControl(1), 0.75f) << "as the AI environment reads it";
    EXPECT_FLOAT_EQ(area.getSecurity(1), 0.75f);
    EXPECT_FLOAT_EQ(area.getHostileBattleStr(1), 1.0f);
    // The strongest single defender counts, with a floor of 1: 2 x max(0.9, 1) = 2. Adding the two
    // up would give 2 x 1.8 = 3.6 and so a wanted strength of 3.
    EXPECT_EQ(area.getWantedStrength(1), 2);

    // Battle strength 0 keeps this car out of the ratio, so it is its defence strength alone that
    // raises the wanted strength.
    car(enemies, Vec3(8.0f, 0.0f, 6.0f), 0.0f, 0.0f, 3.0f);
    update(area);
    EXPECT_EQ(area.getWantedStrength(1), 6) << "2 x 3";
    // The statistics keep the sum of the defence strengths, 4.8, although the wanted strength
    // above follows the largest one.
    EXPECT_FLOAT_EQ(area.getStrategicStatistics(1)->values[1], 0.9f + 0.9f + 3.0f);
}

TEST_F(AreaUpdate, WantedStrengthOfAnAreaNotHeld)
{
    struct Case {
        bool friendly;
        int wanted;
    };
    // Neither side may take it, so it stays Neutral: friend ratio 0 gives
    // trunc(2 x 1.25), 1 gives trunc(1 x 1.25).
    for (const Case& c : {Case{false, 2}, Case{true, 1}}) {
        // A new area for each pass starts without a status from the pass before. The cars,
        // however, go into the fixture's grid and are not taken out in between, so the second pass
        // has the first pass's enemy beside its own friendly car: 1 / (1 + 1) = 0.5, and (2 - 0.5)
        // x 1.25 = 1.875 is still cut to 1.
        StrategicArea neutral("n", Pos2(20.0f, 0.0f), Pos2(30.0f, 20.0f), 0.0f);
        neutral.setTakeable(false, 1);
        neutral.setTakeable(false, 2);
        if (c.friendly)
            car(friends, Vec3(25.0f, 0.0f, 5.0f), 1.0f);
        else
            car(enemies, Vec3(25.0f, 0.0f, 5.0f), 1.0f);
        bool changed = false;
        neutral.update(1, nullptr, &sai, changed);
        EXPECT_EQ(neutral.getStatus(1), Status::Neutral);
        EXPECT_EQ(neutral.getWantedStrength(1), c.wanted) << c.friendly;
    }
}

TEST_F(AreaUpdate, DefenceNeedOfAHeldAreaUnderAttack)
{
    StrategicArea hostile("h", Pos2(30.0f, 0.0f), Pos2(40.0f, 10.0f), 0.0f);
    hostile.setSide(2);
    area.addNeighbour(&hostile);
    // The friendly car takes the area first. The enemy of strength 10 comes after that update, so
    // the area is still Owned, now under attack, when its need is asked for.
    car(friends, Vec3(5.0f, 0.0f, 5.0f), 1.0f);
    update(area);
    car(enemies, Vec3(6.0f, 0.0f, 6.0f), 10.0f);
    update(area);
    EXPECT_FLOAT_EQ(area.calculateDefenseNeed(1), 45.0f) << "2 x (10 + 5) x 1.5";
    // Side 1 does not hold this area, so it has nothing there to defend.
    EXPECT_EQ(hostile.calculateDefenseNeed(1), 0.0f);
}

TEST_F(AreaUpdate, AnEnemyAloneTakesItForTheOtherSide)
{
    car(enemies, Vec3(5.0f, 0.0f, 5.0f), 1.0f);
    // Side 1 owns the area beforehand, so the lone enemy causes a change of status that the update
    // must report.
    area.setSide(1);
    EXPECT_TRUE(update(area));
    EXPECT_EQ(area.getStatus(1), Status::Hostile);
    EXPECT_EQ(area.getWantedStrength(1), 2) << "trunc((2 - 0) x 1.25)";
}

TEST_F(AreaUpdate, AReinforcementCallMakesTheEnemyOverwhelming)
{
    class Requests final : public test::NullRadio {
    public:
        // Answers for area 0 and side 1 alone, which is why the test gives the area id 0 below.
        // The radio is not passed to the area, which has to find it by itself.
        float getReinforcementRequest(int id, int side) override { return id == 0 && side == 1 ? value : 0.0f; }
        float value = 1.0f;
    } radio;
    car(enemies, Vec3(5.0f, 0.0f, 5.0f), 1.0f);
    area.setId(0);
    area.m_reinforcementRequested = true;
    update(area);
    // An exact comparison works whether 1e9 replaces the car's strength of 1 or is added to it:
    // neighbouring floats are 64 apart at that size, so the 1 is lost in rounding.
    EXPECT_EQ(area.getEnemyStrength(1), 1e9f);
    EXPECT_TRUE(area.m_reinforcementRequested);
    // The strength is worked out afresh by each update, so without a request it falls back to the
    // car's own 1.
    radio.value = 0.0f;
    update(area);
    EXPECT_FLOAT_EQ(area.getEnemyStrength(1), 1.0f);
    EXPECT_FALSE(area.m_reinforcementRequested) << "no request left: the flag goes";
}

TEST_F(AreaUpdate, ALocalPlayerInsideWeighsBothStrengths)
{
    class PlayMode final : public gametest::NullGame {
    public:
        // The game object lives on the stack, so the counts are constants and no release can
        // delete it.
        int addRef() override { return 1; }
        int release() override { return 1; }
        mox2::IBase* queryInterface(unsigned int) const override { return nullptr; }
        GamePlayMode getGamePlayMode() override { return static_cast<GamePlayMode>(mode); }
        int mode = 0;
    } game;
    IGame* previous = qz::game;
    qz::game = &game;
    // The player's seat is built at a point inside the area but is neither given strength nor put
    // into the grid, so the friend strength comes from the car of strength 2 alone.
    knowledgetest::ScoutCar seat = friends.build(0, Vec3(5.0f, 0.0f, 5.0f));
    worldtest::FakePlayer human("human");
    human.vehicle = seat.driver;
    mox2::world::playerManager->setLocalHumanPlayer(&human);
    car(friends, Vec3(5.0f, 0.0f, 5.0f), 2.0f);
    car(enemies, Vec3(6.0f, 0.0f, 6.0f), 1.0f);
    area.m_playerSensitive = true;
    struct Case {
        int mode;
        float factor;
    };
    // Mode 0 doubles both strengths and mode 4 leaves them as they are. The second pass expects 2
    // and not 4, so the factor must not build up from update to update.
    for (const Case& c : {Case{0, 2.0f}, Case{4, 1.0f}}) {
        game.mode = c.mode;
        update(area);
        EXPECT_FLOAT_EQ(area.getFriendStrength(1), 2.0f * c.factor) << "mode " << c.mode;
        EXPECT_FLOAT_EQ(area.getEnemyStrength(1), 1.0f * c.factor);
        // A common factor cancels out as well: 4 / (4 + 2) equals 2 / (2 + 1).
        EXPECT_FLOAT_EQ(area.getFriendRatio(1), 2.0f / 3.0f) << "the ratio is taken before";
    }
    // The player manager and the game pointer outlive this test while human and game do not, so
    // both are put back here. The checks above are EXPECTs, which carry on after a failure; an
    // ASSERT would return and skip these lines.
    human.vehicle = nullptr;
    mox2::world::playerManager->setLocalHumanPlayer(static_cast<mox2::world::IPlayer*>(nullptr));
    qz::game = previous;
}

} // namespace
} // namespace vorn::qz::ai
