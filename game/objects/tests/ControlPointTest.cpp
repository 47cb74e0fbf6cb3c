// Control points: who counts within the radius, the meter's way to a
// neutralisation and a capture with their scores, the owner's clamp, the
// under-attack mark, the team filters, the spawn groups that follow the
// holder, area values, reset, and the template's settings.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "RecordTestSupport.h"
#include "RoundTestSupport.h"
#include "SpawnFaceDouble.h"
#include "game/objects/rounds/ControlPoint.h"
#include "game/objects/rounds/ObjectSpawner.h"
#include "io/module/IoModule.h"
#include "net/bitstream/BitStream.h"
#include "net/networkables/ControlPointNetworkable.h"
#include "net/networkables/ObjTemplNetworkModule.h"
#include "net/replication/NetworkManager.h"
#include "net/replication/NetworkableInfo.h"

namespace roundtest {
namespace {

using Score = std::tuple<int, int, int>;

class PointGame : public RecordingGame {
public:
    // The status is read on each call, so a test can switch between play and pre-game in the
    // middle of its run.
    qz::GameStatus getGameStatus() override { return static_cast<qz::GameStatus>(status); }
    int status = qz::kStatusPlaying;
};

// The first child of a point, recording the geometries it is given.
class FlagChild : public AnimatedBundle {
public:
    using AnimatedBundle::AnimatedBundle;
    // The name is only noted and not passed on to the base class, so no real geometry is needed.
    void setGeometry(const std::string& name) override { shown.push_back(name); }
    std::vector<std::string> shown;
};

class ControlPointTest : public RoundTest {
protected:
    void SetUp() override
    {
        RoundTest::SetUp();
        qz::game = &pointGame;
        qz::setSpawnPointManagerFace(&spawns);
        // Each group is its team and whether that team may change. Group 7 can follow the point,
        // while group 8 is fixed to team 5.
        spawns.groups[7] = {0, true};
        spawns.groups[8] = {5, false};
    }
    void TearDown() override
    {
        // The spawn double is a member of the fixture, so the global pointer to it is cleared
        // before the fixture goes away.
        qz::setSpawnPointManagerFace(nullptr);
        RoundTest::TearDown();
    }

    // A point at the origin holding spawn groups 7 (may change) and 8 (may not).
    ControlPoint* point(int team, const std::function<void(ControlPointTemplate&)>& configure = {})
    {
        // The counter gives each template its own name, so several points in one test do not share
        // one.
        auto* t = makeTemplate<ControlPointTemplate>("cp" + std::to_string(++m_templates));
        t->setTeam(team);
        t->addSpawnGroupId(7);
        t->addSpawnGroupId(8);
        t->setAreaValueTeam1(3);
        t->setAreaValueTeam2(4);
        // The test's own settings come last, so they can override the ones above, and before
        // build, because the point takes its starting team from the template.
        if (configure)
            configure(*t);
        return build<ControlPoint>(t);
    }
    // A live soldier of the team at x metres from the origin.
    qz::QZPlayer* soldierAt(int team, float x, bool alive = true)
    {
        return player(team, body(&soldierTemplate, Vec3(x, 0.0f, 0.0f)), alive);
    }
    // The steps of 0.25 are exact in binary, so their sums are exact too and the tests can compare
    // the meter with EXPECT_EQ.
    static void run(ControlPoint* p, int steps, float dt)
    {
        for (int i = 0; i < steps; ++i)
            p->handleUpdate(dt, 0);
    }
    // An entry is the player's id, the kind of score and -1. Kind 0 comes with a capture, kind 2
    // with a neutralisation or with a meter pushed back across zero.
    std::vector<Score> scores() const { return pointGame.scores; }

    PointGame pointGame;
    SpawnFaceDouble spawns;
    int m_templates = 0;
};

TEST_F(ControlPointTest, TemplateStartsWithItsDefaultsAndKeepsTheFirstGeometryOfATeam)
{
    auto* t = makeTemplate<ControlPointTemplate>("defaults");
    // Other tests place their soldiers by this radius of 10. With the default conversion time of
    // 5, their meters end at 4 on either side of zero.
    EXPECT_EQ(t->getRadius(), 10.0f);
    EXPECT_EQ(t->getConversionTime(), 5.0f);
    EXPECT_EQ(t->getFlagHeightOn3dMap(), 8.7f);
    EXPECT_EQ(t->getObjectSpawnerId(), -1);
    EXPECT_EQ(t->getSpawnGroupId(), -1);
    const IControlPointTemplate* view = t;
    EXPECT_EQ(view->getFreeCamOffset(), Vec3(15.0f, 25.0f, 15.0f));
    EXPECT_EQ(t->queryImplementation(CID_ControlPointTemplate), t);
    EXPECT_EQ(t->queryImplementation(CID_AnimatedBundleTemplate), t);

    // The single setter fills the first place of the same list that addSpawnGroupId extends, so
    // the single getter keeps answering 4 after 9 is added.
    t->setSpawnGroupId(4);
    t->addSpawnGroupId(9);
    EXPECT_EQ(t->getSpawnGroupId(), 4);
    EXPECT_EQ(t->getSpawnGroupIds(), (std::vector<int>{4, 9}));

    t->setTeamGeometry(1, "first");
    t->setTeamGeometry(1, "second");
    ASSERT_NE(t->getTeamGeometry(1), nullptr);
    EXPECT_EQ(*t->getTeamGeometry(1), "first");
    EXPECT_EQ(t->getTeamGeometry(2), nullptr);
}

TEST_F(ControlPointTest, CustomCombatShowsTheFixedFlagsOfTeamsOneAndTwo)
{
    // The mode is set before any template gets its geometry, as it decides which name
    // setTeamGeometry leaves behind.
    pointGame.playMode = 5;
    struct Case {
        bool wallHanging;
        int team;
        const char* shown;
    };
    for (const Case& c : {Case{false, 1, "o_blueflag_m1"}, Case{false, 2, "o_redflag_m1"},
                          Case{true, 1, "O_tunnel_flag_red_m1"}, Case{true, 2, "O_tunnel_flag_blue_m1"},
                          Case{false, 3, "script"}}) {
        auto* t = makeTemplate<ControlPointTemplate>("combat" + std::to_string(++m_templates));
        t->setUseWallHangingAsCustomCombatFlag(c.wallHanging);
        // Each team is given the same name. Teams 1 and 2 get the fixed flag in its place, while
        // team 3 keeps it, so the replacement depends on the team as well as on the mode.
        t->setTeamGeometry(c.team, "script");
        ASSERT_NE(t->getTeamGeometry(c.team), nullptr);
        EXPECT_EQ(*t->getTeamGeometry(c.team), c.shown) << c.team << " " << c.wallHanging;
    }
}

TEST_F(ControlPointTest, OnlyLivePlayersOfTeamsOneAndTwoWithinTheRadiusCount)
{
    struct Who {
        int team;
        float x;
        bool alive;
    };
    // presence is the lead of the stronger side without a sign. The meter carries the sign: team 1
    // pulls it down and team 2 pushes it up, by lead times frame time. Two against one for 1 s
    // gives a lead of 1 and a meter of +1.
    struct Case {
        const char* name;
        std::vector<Who> players;
        int presence;
        float meter;
    };
    const std::vector<Case> cases = {
        {"exactly at the radius", {{1, 10.0f, true}}, 1, -1.0f},
        {"just outside", {{1, 10.01f, true}}, 0, 0.0f},
        {"dead", {{1, 1.0f, false}}, 0, 0.0f},
        {"no team", {{0, 1.0f, true}}, 0, 0.0f},
        {"third team", {{3, 1.0f, true}}, 0, 0.0f},
        {"tie", {{1, 1.0f, true}, {2, 2.0f, true}}, 0, 0.0f},
        {"two against one", {{2, 1.0f, true}, {2, 2.0f, true}, {1, 3.0f, true}}, 1, 1.0f},
        {"three alone", {{2, 1.0f, true}, {2, 2.0f, true}, {2, 3.0f, true}}, 3, 3.0f},
    };
    for (const Case& c : cases) {
        // The point is neutral and the largest lead, 3 over 1 s, stops short of the end at 4, so
        // the team stays 0 in each row.
        ControlPoint* p = point(0);
        for (const Who& who : c.players)
            soldierAt(who.team, who.x, who.alive);
        p->handleUpdate(1.0f, 0);
        EXPECT_EQ(p->getPlayerMargin(), c.presence) << c.name;
        EXPECT_EQ(p->getCaptureMeter(), c.meter) << c.name;
        EXPECT_EQ(p->getTeam(), 0) << c.name;
        // The manager is given the records' bare pointers, so they are taken out of it before the
        // records are freed. Players left over would also count in the next case.
        for (auto& record : m_records)
            m_players->removePlayer(record.get());
        m_records.clear();
    }
}

TEST_F(ControlPointTest, APlayerStandsWhereTheVehicleHeReturnsToIs)
{
    ControlPoint* p = point(0);
    auto* vehicle = new Body(&vehicleTemplate);
    vehicle->updateFlags(OF_HAS_COLLISION, 0); // found in the collision grid
    own(vehicle)->setAbsolutePosition(Vec3(2.0f, 0.0f, 0.0f));
    qz::QZPlayer* far = soldierAt(1, 500.0f);
    // The player's own body is 500 m away. Only the vehicle, 2 m from the origin, can bring him
    // within the radius.
    far->setReturnVehicle(static_cast<int>(vehicle->m_id));
    ASSERT_EQ(far->getReturnVehicleObject(), vehicle);
    p->handleUpdate(1.0f, 0);
    EXPECT_EQ(p->getPlayerMargin(), 1);
}

TEST_F(ControlPointTest, OnePlayerTakesANeutralPointPastFourSecondsAndItsGroupsFollow)
{
    ControlPoint* p = point(0);
    qz::QZPlayer* taker = soldierAt(1, 3.0f);
    soldierAt(1, 50.0f); // a team mate outside scores nothing
    EXPECT_FALSE(p->isHeld());
    EXPECT_EQ(p->getAreaValueTeam1(), 0);

    // 16 x 0.25 x 1 = 4 puts the meter exactly at its end, which is not enough. The 17th step
    // would make it -4.25: the point is taken and the meter is set back to -4.
    run(p, 16, 0.25f); // the meter reaches the end but does not pass it
    EXPECT_EQ(p->getTeam(), 0);
    EXPECT_EQ(p->getCaptureMeter(), -4.0f);
    EXPECT_TRUE(scores().empty());

    run(p, 1, 0.25f);
    EXPECT_EQ(p->getTeam(), 1);
    EXPECT_TRUE(p->isHeld());
    EXPECT_EQ(p->getCaptureMeter(), -4.0f);
    // One entry only: the capture gives no neutralisation score, because the point was neutral
    // from the start.
    EXPECT_EQ(scores(), (std::vector<Score>{{taker->getId(), 0, -1}}));
    EXPECT_EQ(spawns.groups[7].team, 1);
    EXPECT_EQ(spawns.groups[8].team, 5); // may not change
    EXPECT_EQ(p->getAreaValueTeam1(), 3);
    EXPECT_EQ(p->getAreaValueTeam2(), 4); // read while held, whatever the team
    qz::IControlPointRules* rules = p;
    EXPECT_EQ(rules->getTeam(), 1);

    run(p, 30, 0.25f); // the owner alone keeps the meter at its end
    EXPECT_EQ(p->getCaptureMeter(), -4.0f);
    EXPECT_EQ(scores().size(), 1u);
}

TEST_F(ControlPointTest, EitherTeamTakingANeutralPointScoresTheCaptureAlone)
{
    for (int team : {1, 2}) {
        SCOPED_TRACE(team);
        pointGame.scores.clear();
        ControlPoint* p = point(0);
        qz::QZPlayer* taker = soldierAt(team, 3.0f);
        run(p, 17, 0.25f);
        EXPECT_EQ(p->getTeam(), team);
        EXPECT_EQ(p->getCaptureMeter(), team == 1 ? -4.0f : 4.0f);
        EXPECT_EQ(scores(), (std::vector<Score>{{taker->getId(), 0, -1}}));
        // A taker left in place would tie with the next team's soldier, and the second point's
        // meter would never move.
        m_players->removePlayer(taker);
    }
}

TEST_F(ControlPointTest, AnEnemyPointIsNeutralisedAfterFourSecondsAndTakenAfterEight)
{
    ControlPoint* p = point(2);
    EXPECT_TRUE(p->isHeld());
    // A point held by team 2 starts at the positive end, so the attacker of team 1 has to work
    // through 4 down to 0 and then on to -4.
    EXPECT_EQ(p->getCaptureMeter(), 4.0f);
    EXPECT_EQ(spawns.groups[7].team, 2);
    qz::QZPlayer* attacker = soldierAt(1, 1.0f);

    run(p, 15, 0.25f);
    EXPECT_EQ(p->getTeam(), 2);
    EXPECT_EQ(p->getUnderAttack(), 1);
    EXPECT_TRUE(p->isUnderAttack());
    // 15 steps leave the meter at 0.25, and the 16th brings it to exactly 0. Reaching zero is
    // enough to neutralise, whereas a capture has to go past its end, hence 16 and then 17 steps
    // below.
    run(p, 1, 0.25f);
    EXPECT_EQ(p->getTeam(), 0);
    EXPECT_FALSE(p->isHeld());
    EXPECT_EQ(spawns.groups[7].team, 0);
    EXPECT_EQ(p->getAreaValueTeam2(), 0);
    EXPECT_EQ(scores(), (std::vector<Score>{{attacker->getId(), 2, -1}}));

    run(p, 16, 0.25f);
    EXPECT_EQ(p->getTeam(), 0);
    run(p, 1, 0.25f);
    EXPECT_EQ(p->getTeam(), 1);
    EXPECT_EQ(spawns.groups[7].team, 1);
    EXPECT_EQ(scores().back(), (Score{attacker->getId(), 0, -1}));
}

TEST_F(ControlPointTest, OneLongFrameNeutralisesAndCapturesWithTwoScoringPasses)
{
    ControlPoint* p = point(2);
    qz::QZPlayer* a = soldierAt(1, 1.0f);
    qz::QZPlayer* b = soldierAt(1, 2.0f);
    p->handleUpdate(5.0f, 0); // 4 - 2 x 5 = -6
    EXPECT_EQ(p->getTeam(), 1);
    EXPECT_TRUE(p->isHeld());
    // The frame overshoots both marks, zero and -4, and the meter is set back to the end. The
    // scores come in two full rounds, both players for the neutralisation and then both for the
    // capture.
    EXPECT_EQ(p->getCaptureMeter(), -4.0f);
    EXPECT_EQ(scores(), (std::vector<Score>{{a->getId(), 2, -1}, {b->getId(), 2, -1}, {a->getId(), 0, -1},
                                           {b->getId(), 0, -1}}));
}

TEST_F(ControlPointTest, PushingANeutralMeterBackAcrossZeroScoresADefenceAgain)
{
    ControlPoint* p = point(0);
    qz::QZPlayer* blue = soldierAt(1, 1.0f);
    run(p, 4, 0.25f); // meter -1
    // Blue has to leave first: one against one is a tie, and the meter would stay at -1.
    m_players->removePlayer(blue);
    qz::QZPlayer* red = soldierAt(2, 1.0f);
    // Five steps add 1.25 to -1 and give 0.25. The crossing scores kind 2 for red although no team
    // held the point, and it does not give him the point.
    run(p, 5, 0.25f); // crosses zero on the way up
    EXPECT_EQ(p->getTeam(), 0);
    EXPECT_FALSE(p->isHeld());
    EXPECT_EQ(p->getCaptureMeter(), 0.25f);
    EXPECT_EQ(scores(), (std::vector<Score>{{red->getId(), 2, -1}}));
}

TEST_F(ControlPointTest, TheUnderAttackMarkStaysUntilTheOwnerLeadsAgain)
{
    ControlPoint* p = point(1);
    Body* enemy = body(&soldierTemplate, Vec3(1.0f, 0.0f, 0.0f));
    player(2, enemy);
    run(p, 2, 0.25f);
    EXPECT_EQ(p->getUnderAttack(), 2);
    EXPECT_EQ(p->getCaptureMeter(), -3.5f);

    // With nobody within the radius the lead is 0 and both the meter and the mark stay as they
    // were. An absent attacker neither clears the mark nor lets the meter drift back.
    enemy->setAbsolutePosition(Vec3(100.0f, 0.0f, 0.0f));
    run(p, 2, 0.25f);
    EXPECT_EQ(p->getUnderAttack(), 2);
    EXPECT_EQ(p->getPlayerMargin(), 0);
    EXPECT_EQ(p->getCaptureMeter(), -3.5f);

    soldierAt(1, 1.0f);
    // The four steps would take the meter from -3.5 to -4.5.
    run(p, 4, 0.25f);
    EXPECT_EQ(p->getUnderAttack(), 0);
    EXPECT_FALSE(p->isUnderAttack());
    EXPECT_EQ(p->getCaptureMeter(), -4.0f); // clamped at the owner's end
}

TEST_F(ControlPointTest, OnlyAffectedByTeamIgnoresTheOtherTeamButCountsItsLead)
{
    ControlPoint* p = point(0, [](ControlPointTemplate& t) { t.setOnlyAffectedByTeam(1); });
    soldierAt(2, 1.0f);
    soldierAt(2, 2.0f);
    // A lead of 2 over 10 s would move the meter by 20, five times what it needs to reach its end,
    // so a meter still at 0 shows that the lead is reported but not applied.
    run(p, 40, 0.25f);
    EXPECT_EQ(p->getPlayerMargin(), 2);
    EXPECT_EQ(p->getCaptureMeter(), 0.0f);
    EXPECT_EQ(p->getUnderAttack(), 0);
    EXPECT_EQ(p->getTeam(), 0);
}

TEST_F(ControlPointTest, OnlyTakeableByTeamStopsTheMeterAtZeroYetTheOtherTeamStillTakesIt)
{
    for (int owner : {2, 1}) {
        SCOPED_TRACE(owner);
        pointGame.scores.clear();
        // Turns 1 into 2 and 2 into 1, so both directions of the meter are tried.
        const int attacker = 3 - owner;
        ControlPoint* p = point(owner, [owner](ControlPointTemplate& t) { t.setOnlyTakeableByTeam(owner); });
        qz::QZPlayer* soldier = soldierAt(attacker, 1.0f);
        run(p, 15, 0.25f); // meter 0.25 from zero
        // A step of 0.5 from 0.25 would pass zero by 0.25, but the meter is held at 0 for this
        // frame. That costs the attacker a step: without the stop, the 16 steps that follow would
        // already take the point.
        p->handleUpdate(0.5f, 0);
        EXPECT_EQ(p->getTeam(), 0);
        EXPECT_EQ(p->getCaptureMeter(), 0.0f); // not 0.25 past it
        run(p, 16, 0.25f);
        EXPECT_EQ(p->getTeam(), 0);
        run(p, 1, 0.25f);
        EXPECT_EQ(p->getTeam(), attacker);
        // one neutralisation, one capture
        EXPECT_EQ(scores(), (std::vector<Score>{{soldier->getId(), 2, -1}, {soldier->getId(), 0, -1}}));
        m_players->removePlayer(soldier);
    }
}

TEST_F(ControlPointTest, NothingMovesOutsidePlayAndOnlyTheServerMovesTheMeter)
{
    ControlPoint* p = point(0);
    soldierAt(1, 1.0f);
    pointGame.status = qz::kStatusPreGame;
    // Out of play the update does not even count the players, so the margin stays 0 with a soldier
    // 1 m away.
    run(p, 40, 0.25f);
    EXPECT_EQ(p->getPlayerMargin(), 0);
    EXPECT_EQ(p->getCaptureMeter(), 0.0f);

    pointGame.status = qz::kStatusPlaying;
    pointGame.server = false;
    // Away from the server the players are still counted and the attack is marked, but the meter
    // and the team are left alone.
    run(p, 40, 0.25f);
    EXPECT_EQ(p->getPlayerMargin(), 1);
    EXPECT_EQ(p->getUnderAttack(), 1);
    EXPECT_EQ(p->getCaptureMeter(), 0.0f);
    EXPECT_EQ(p->getTeam(), 0);
}

TEST_F(ControlPointTest, TheObjectSpawnersOfThePointFollowItsHolder)
{
    auto* spawnerTemplate = makeTemplate<ObjectSpawnerTemplate>("jeeps");
    std::vector<ObjectSpawner*> spawners;
    for (int i = 0; i < 2; ++i) {
        auto* spawner = build<ObjectSpawner>(spawnerTemplate);
        spawner->setOSId(5);
        spawners.push_back(spawner);
    }
    auto* other = build<ObjectSpawner>(spawnerTemplate);
    other->setOSId(6);
    auto state = [&] {
        std::vector<std::pair<int, bool>> out;
        for (ObjectSpawner* spawner : spawners)
            out.emplace_back(spawner->getTeam(), spawner->getActive());
        return out;
    };
    using State = std::vector<std::pair<int, bool>>;

    // The spawners are built and given their ids first, because the point hands them its team as
    // soon as it is built: they already show team 2 and active before any update.
    ControlPoint* p = point(2, [](ControlPointTemplate& t) { t.setObjectSpawnerId(5); });
    EXPECT_EQ(state(), (State{{2, true}, {2, true}}));
    soldierAt(1, 1.0f);
    run(p, 16, 0.25f);
    ASSERT_EQ(p->getTeam(), 0);
    EXPECT_EQ(state(), (State{{0, false}, {0, false}})); // team 0 set before they are let go
    run(p, 17, 0.25f);
    ASSERT_EQ(p->getTeam(), 1);
    EXPECT_EQ(state(), (State{{1, true}, {1, true}}));
    EXPECT_EQ(other->getTeam(), 0); // registered under another id
}

TEST_F(ControlPointTest, ResetReturnsToTheTemplateTeamAndHandsTheGroupsOver)
{
    // A neutral template takes its changeable groups back even if never held.
    ControlPoint* neutral = point(0);
    // The group is changed behind the point's back, so the 0 after the reset must come from the
    // reset itself.
    spawns.groups[7].team = 2;
    neutral->reset();
    EXPECT_EQ(spawns.groups[7].team, 0);
    EXPECT_FALSE(neutral->isHeld());

    ControlPoint* blue = point(1);
    soldierAt(2, 1.0f);
    run(blue, 17, 0.25f); // neutralised by team 2 once past zero
    ASSERT_EQ(blue->getTeam(), 0);
    // The enemy still stands within the radius, so the cleared mark and the meter at -4 come from
    // the reset and not from a frame the owner led.
    blue->reset();
    EXPECT_EQ(blue->getTeam(), 1);
    EXPECT_TRUE(blue->isHeld());
    EXPECT_EQ(blue->getCaptureMeter(), -4.0f);
    EXPECT_EQ(blue->getUnderAttack(), 0);
    EXPECT_EQ(spawns.groups[7].team, 1);
}

TEST_F(ControlPointTest, ThePointJoinsTheManagersListAndShowsItsTeamOnItsFirstChild)
{
    auto* childTemplate = makeTemplate<AnimatedBundleTemplate>("flagChild");
    auto* child = new FlagChild(childTemplate);
    child->init();
    auto* t = makeTemplate<ControlPointTemplate>("shown");
    t->setTeam(1);
    t->setTeamGeometry(1, "blue_flag");
    // build is not used here, because the child has to be added between creation and init: init is
    // what shows the team's geometry on it.
    auto* p = static_cast<ControlPoint*>(t->createObject());
    p->addChild(child);
    p->init();
    auto& list = objectManager->getControlPointVector();
    EXPECT_NE(std::find(list.begin(), list.end(), p), list.end());
    EXPECT_EQ(child->shown, (std::vector<std::string>{"blue_flag"}));

    p->setTeam(2);
    EXPECT_EQ(child->shown.back(), "");
    IControlPointFace* face = p;
    // The call through the other interface must reach the same setter as p->setTeam, with the same
    // change on the child.
    face->setTeam(1);
    EXPECT_EQ(child->shown.back(), "blue_flag");

    p->destroy();
    // After destroy the pointer is only compared and must not be followed. list is a reference, so
    // it shows the manager's current content.
    EXPECT_EQ(std::find(list.begin(), list.end(), p), list.end());
}

std::string encodeRecord(const std::string& json)
{
    // The expected bytes come from a separate script, so a mistake in the C++ writer cannot repeat
    // itself in the value it is compared with.
    return recordtest::encodeRecord("game_object_record.py", json);
}

using recordtest::written;

TEST_F(ControlPointTest, ACapturedPointReplicatesThroughTheControlPointNetworkable)
{
    // The static variable runs the registration once per process, so repeating the test does not
    // register the module again.
    static ObjTemplNetworkModule* module = [] {
        auto* m = new ObjTemplNetworkModule();
        classManager->registerServer(m);
        m->init();
        return m;
    }();
    (void)module;
    io::NetworkManager registry;
    io::networkManager = &registry;
    io::networkableInfoManager = static_cast<io::INetworkableInfoManager*>(
        NetworkableInfoManager::create(io::IID_INetworkableInfoManager, nullptr));
    io::INetworkableInfo* info = io::networkableInfoManager->createNewInfo("ControlPointInfo");

    ControlPoint* p = point(0, [](ControlPointTemplate& t) { t.setNetworkableInfo("ControlPointInfo"); });
    ASSERT_NE(dynamic_cast<ControlPointNetworkable*>(p->m_networkable), nullptr);
    soldierAt(1, 1.0f);
    soldierAt(1, 2.0f);
    soldierAt(2, 3.0f);
    // Two against one leaves a lead of 1, so the capture takes the same 17 steps as for a lone
    // soldier, and the margin in the record is 1.
    run(p, 17, 0.25f);
    ASSERT_EQ(p->getTeam(), 1);
    ASSERT_EQ(p->getUnderAttack(), 1); // cleared only by a later frame the owner leads
    unsigned mask = 0;
    asNetworkableBase(p->m_networkable)->updateStateMask(&mask);
    const std::string expected = encodeRecord(
        R"({"kind": "control_point", "mask": 31, "team": 1, "held": 1, "meter": -4.0, "margin": 1, "attacker": 1})");
    // Stops when the script gave nothing, since an empty expectation would match an empty write.
    ASSERT_FALSE(expected.empty());
    // 0x1F is the 31 of the expected record.
    EXPECT_EQ(written(p->m_networkable, 0x1F), expected);

    EXPECT_EQ(point(0)->m_networkable, nullptr); // no info name, no networkable

    // The networkable is dropped while the managers still exist. The network manager is a local
    // variable, so its global pointer must be cleared before the test returns.
    p->setComponent(io::IID_INetworkable, nullptr);
    io::networkableInfoManager->release();
    io::networkableInfoManager = nullptr;
    info->release();
    io::networkManager = nullptr;
}

} // namespace
} // namespace roundtest
