// Object spawners over a recording server game: delays, the frozen
// countdown, slots and limits, the use button, wrecks, team changes, holding
// and the ground; and the vehicles they make: the input regulator and the
// half-second update (abandoned, outside the area, submarines).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NullGame.h"
#include "TemplateTestSupport.h"
#include "engine/world/cameras/CameraSupport.h"
#include "engine/world/physics/PhysicsNode.h"
#include "engine/world/objects/PlayerManager.h"
#include "engine/world/tests/ArmorDouble.h"
#include "engine/world/tests/PlayerFakes.h"
#include "engine/world/tests/TerrainFake.h"
#include "game/objects/rounds/ObjectSpawner.h"
#include "game/objects/services/GameModeRules.h"
#include "game/objects/services/IEventLog.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/vehicles/PlayerControlObject.h"

namespace {

using namespace vorn::mox2;
using namespace vorn::mox2::world;
namespace qz = vorn::qz;

// Notes damage and spawner triggers instead of carrying them out, so giveDamage never changes an
// object's armour. The reference count is a constant 1 because the object lives as a member of
// SpawningGame and must not be deleted by a release.
class RecordingServer : public gametest::NullGameServer {
public:
    int addRef() override { return 1; }
    int release() override { return 1; }
    IBase* queryInterface(unsigned int) const override { return nullptr; }
    bool giveDamage(IObject* object, float damage, int, int, int, Vec3, int, bool, bool) override
    {
        damage_.push_back({object, damage});
        return true;
    }
    void triggerObjectSpawner(unsigned int id) override { triggered.push_back(id); }
    std::vector<std::pair<IObject*, float>> damage_;
    std::vector<unsigned int> triggered;
};

// The server game: spawns from the template where asked, armoured, into the grid.
class SpawningGame : public gametest::NullGame {
public:
    int addRef() override { return 1; }
    int release() override { return 1; }
    // Gives out the member server for IID_IGameServer and null for any other id. The const_cast is
    // needed because the query is const while the interface pointer is not. No reference is added.
    IBase* queryInterface(unsigned int iid) const override
    {
        if (iid == qz::IID_IGameServer)
            return static_cast<qz::IGameServer*>(const_cast<RecordingServer*>(&server));
        return nullptr;
    }
    // Keeps the reference from createObject in spawned, and TearDown releases it. The rotation is
    // recorded but not applied to the object, so a test has to read it from rotations.
    IObject* spawnObject(const IObjectTemplate* t, Vec3 position, Vec3 rotation) override
    {
        if (refuse)
            return nullptr;
        IObject* o = t->createObject();
        o->setAbsolutePosition(position);
        o->init();
        // The first argument sets flags and the second clears them, as destroyObject shows the
        // other way round. OF_IN_GRID is set in both cases, and collide decides whether
        // OF_HAS_COLLISION goes with it.
        o->updateFlags((collide ? static_cast<unsigned int>(OF_HAS_COLLISION) : 0u) | OF_IN_GRID, 0);
        auto* armour = new worldtest::BasicArmor();
        o->setComponent(IID_IArmor, armour);
        // The object keeps the armour from here on, so the creating reference is dropped. Tests
        // fetch it again with queryComponent and set destroyed to turn the vehicle into a wreck.
        armour->release();
        spawned.push_back(o);
        rotations.push_back(rotation);
        return o;
    }
    // Takes the object out of the grid but does not free it. Pointers in spawned therefore stay
    // valid, and a test may still read m_id after the destruction; the release comes in TearDown.
    bool destroyObject(IObject* o) override
    {
        destroyed.push_back(o);
        o->updateFlags(0, OF_IN_GRID);
        return true;
    }
    int getMaxNrOfPlayers() override { return maxPlayers; }
    qz::GameStatus getGameStatus() override { return static_cast<qz::GameStatus>(status); }
    qz::GamePlayMode getGamePlayMode() override { return static_cast<qz::GamePlayMode>(mode); }
    // The area ends at x = 1000 and has no other border, so a test leaves it by moving a vehicle
    // along x.
    bool isOutOfBounds(const Vec3& p) override { return p.x > 1000.0f; }

    RecordingServer server;
    bool refuse = false;
    bool collide = true; // into the collision grid, else the no-collision grid
    int maxPlayers = 64;
    int status = 1;
    int mode = 0;
    std::vector<IObject*> spawned;
    std::vector<Vec3> rotations;
    std::vector<IObject*> destroyed;
};

// Turns each event into one line of text: beginEvent starts the line and the parameters are
// appended, giving "createVehicle type=jeep team=1". A parameter without an event before it would
// call back() on an empty vector. Positions are dropped and do not show up in the line.
class RecordingLog : public qz::IEventLog {
public:
    void beginEvent(const std::string& name, IPlayer* player) override
    {
        lines.push_back(name + (player ? " player" : ""));
    }
    void addEventParam(const std::string& name, const std::string& text) override { lines.back() += " " + name + "=" + text; }
    void addEventParam(const std::string& name, int value) override
    {
        lines.back() += " " + name + "=" + std::to_string(value);
    }
    void addEventParam(const std::string&, const Vec3&) override {}
    void endEvent() override {}
    std::vector<std::string> lines;
};

// Sets up the globals that spawners and vehicles reach for: the game, the player manager and the
// event log. They point at members of the fixture, so TearDown has to clear them before the
// fixture goes.
class SpawnerTest : public templatetest::TemplateTest {
protected:
    void SetUp() override
    {
        TemplateTest::SetUp();
        qz::game = &game;
        players = new PlayerManager();
        playerManager = players;
        qz::setEventLog(&log);
        vehicleTemplate = make<PlayerControlObjectTemplate>("jeep");
        spawnerTemplate = make<ObjectSpawnerTemplate>("jeepSpawner");
        spawnerTemplate->setObjectTemplate(1, "jeep");
        // With no delay at the start, the first update of a new spawner already spawns. Most tests
        // here rely on that; those about the starting countdown set their own delay.
        spawnerTemplate->setSpawnDelayAtStart(0.0f);
    }
    // The order matters. Players leave the manager while it still exists, vehicles and spawners
    // are released while game and playerManager are still set, and the globals are cleared after
    // that, before the base class tears down.
    void TearDown() override
    {
        for (auto& p : fakePlayers)
            players->removePlayer(p.get());
        for (IObject* o : game.spawned)
            o->release();
        for (IObject* o : loose)
            o->release();
        qz::setEventLog(nullptr);
        playerManager = nullptr;
        players->release();
        qz::game = nullptr;
        TemplateTest::TearDown();
    }
    template <class T>
    T* make(const std::string& name)
    {
        auto* t = new T();
        t->setName(name);
        // The creating reference is given up, yet the pointer is returned and used. That works
        // only because the named template is held elsewhere, so tests must not release it again.
        t->release();
        return t;
    }
    // Makes a spawner from the current settings of spawnerTemplate, so a test changes the template
    // first. The reference goes into loose and is released in TearDown.
    ObjectSpawner* spawner(int team = 1)
    {
        auto* s = static_cast<ObjectSpawner*>(spawnerTemplate->createObject());
        s->init();
        s->setStartTeam(team);
        loose.push_back(s);
        return s;
    }
    void addPlayers(int n)
    {
        for (int i = 0; i < n; ++i) {
            // Ids come from the size of the vector and so continue over several calls. The players
            // sit behind unique_ptr because the manager keeps plain pointers, which must stay
            // valid when the vector grows.
            fakePlayers.push_back(std::make_unique<worldtest::FakePlayer>("p", static_cast<int>(fakePlayers.size())));
            players->addPlayer(fakePlayers.back().get());
        }
    }
    // Uses at, so a vehicle that was never spawned raises an exception instead of being read past
    // the end. The cast holds as long as the spawner made a PlayerControlObject.
    PlayerControlObject* spawnedVehicle(std::size_t i) { return static_cast<PlayerControlObject*>(game.spawned.at(i)); }

    SpawningGame game;
    PlayerManager* players = nullptr;
    RecordingLog log;
    PlayerControlObjectTemplate* vehicleTemplate = nullptr;
    ObjectSpawnerTemplate* spawnerTemplate = nullptr;
    std::vector<IObject*> loose;
    std::vector<std::unique_ptr<worldtest::FakePlayer>> fakePlayers;
};

TEST_F(SpawnerTest, TheDelayShortensAsTheServerFills)
{
    struct Case {
        int players;
        int maxPlayers;
        float delay;
    };
    // A server without room counts as empty rather than dividing by zero.
    const Case cases[] = {{32, 64, 45.0f}, {64, 64, 30.0f}, {0, 64, 60.0f}, {3, 0, 60.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.players) + " of " + std::to_string(c.maxPlayers));
        // The players of the previous case must leave the manager before clear deletes them, or it
        // would be left with dangling pointers and a wrong count.
        for (auto& p : fakePlayers)
            players->removePlayer(p.get());
        fakePlayers.clear();
        addPlayers(c.players);
        game.maxPlayers = c.maxPlayers;
        ObjectSpawner* s = spawner();
        s->calcSpawnDelay();
        EXPECT_FLOAT_EQ(s->getCountdown(), c.delay);
    }
}

TEST_F(SpawnerTest, ASpawnMakesTheVehicleItsOwnAndLogsIt)
{
    spawnerTemplate->setTimeToLive(12.0f);
    spawnerTemplate->setTeamOnVehicle(true);
    spawnerTemplate->setSpawnOffset(Vec3(0.0f, 1.0f, 0.0f));
    ObjectSpawner* s = spawner(1);
    s->setAbsolutePosition(Vec3(10.0f, 2.0f, 10.0f));
    s->handleUpdate(0.1f, 3);
    ASSERT_EQ(game.spawned.size(), 1u);
    PlayerControlObject* jeep = spawnedVehicle(0);
    // The spawner's position plus the template's offset: (10, 2, 10) and (0, 1, 0) give (10, 3,
    // 10).
    EXPECT_TRUE(jeep->getAbsolutePosition() == Vec3(10.0f, 3.0f, 10.0f));
    EXPECT_EQ(jeep->getObjectSpawnerId(), s->m_id);
    EXPECT_FLOAT_EQ(jeep->getTimeToLiveUnusedLeft(), 12.0f);
    EXPECT_EQ(jeep->getTeam(), 1);
    EXPECT_EQ(s->getLastSpawned(), static_cast<int>(jeep->m_id));
    EXPECT_EQ(s->getSlots(), std::vector<int>{static_cast<int>(jeep->m_id)});
    // The next countdown begins with the spawn itself. No players are present, so it gets the full
    // 60 seconds.
    EXPECT_FLOAT_EQ(s->getCountdown(), 60.0f);
    EXPECT_EQ(log.lines, std::vector<std::string>{"createVehicle type=jeep team=1"});
    EXPECT_TRUE(game.server.triggered.empty()) << "no use button";

    // No template for team 2: nothing, every frame again.
    ObjectSpawner* other = spawner(2);
    other->handleUpdate(0.1f, 3);
    other->handleUpdate(0.1f, 3);
    EXPECT_EQ(game.spawned.size(), 1u);
    EXPECT_EQ(other->getSlots(), std::vector<int>{-1});
}

TEST_F(SpawnerTest, AVehicleStandingAtItsPlaceFreezesTheCountdown)
{
    // With two slots one stays free after the first spawn, so a full set of slots cannot be what
    // holds the countdown at 60.
    spawnerTemplate->setMaxNrOfObjectSpawned(2);
    ObjectSpawner* s = spawner();
    s->handleUpdate(0.1f, 3);
    ASSERT_EQ(game.spawned.size(), 1u);
    IObject* jeep = game.spawned[0];
    struct Step {
        float x;
        float countdownAfter;
    };
    // Radius 5: at 5 m it still counts as standing there.
    for (const Step& step : {Step{0.0f, 60.0f}, Step{5.0f, 60.0f}, Step{6.0f, 59.0f}, Step{2.0f, 59.0f}}) {
        jeep->setAbsolutePosition(Vec3(step.x, 0.0f, 0.0f));
        s->handleUpdate(1.0f, 3);
        EXPECT_FLOAT_EQ(s->getCountdown(), step.countdownAfter) << step.x;
    }
    // A wreck there does not hold the countdown.
    static_cast<worldtest::BasicArmor*>(jeep->queryComponent(IID_IArmor, IID_IArmor))->destroyed = true;
    s->handleUpdate(1.0f, 3);
    EXPECT_EQ(s->getSlots()[0], -1) << "the wreck's slot empties";
    EXPECT_FLOAT_EQ(s->getCountdown(), 58.0f);
}

TEST_F(SpawnerTest, TheSpawnerKeepsTrackOfItsVehicleInEitherGrid)
{
    // A vehicle without collision geometry sits in the no-collision grid; the
    // spawner must still see it standing there and not spawn another.
    for (bool collide : {true, false}) {
        SCOPED_TRACE(collide ? "collision grid" : "no-collision grid");
        // Has to be set before the update, because the flags are chosen at the moment of spawning.
        game.collide = collide;
        ObjectSpawner* s = spawner();
        const std::size_t before = game.spawned.size();
        s->handleUpdate(0.1f, 3);
        ASSERT_EQ(game.spawned.size(), before + 1);
        IObject* jeep = game.spawned.back();
        const int id = static_cast<int>(jeep->m_id);
        s->handleUpdate(1.0f, 3);
        EXPECT_EQ(s->getSlots(), std::vector<int>{id});
        EXPECT_EQ(s->getLastSpawned(), id);
        EXPECT_FLOAT_EQ(s->getCountdown(), 60.0f) << "the vehicle at its place holds the countdown";
        // The object still exists but has lost OF_IN_GRID, and that alone must empty the slot. It
        // also clears the place for the second pass, whose spawner stands at the same spot.
        game.destroyObject(jeep);
        s->handleUpdate(1.0f, 3);
        EXPECT_EQ(s->getSlots(), std::vector<int>{-1}) << "gone from the grid, the slot empties";
    }
}

TEST_F(SpawnerTest, AWreckAtThePlaceIsRemovedBeforeTheReplacement)
{
    spawnerTemplate->setSpawnDelay(0.5f);
    ObjectSpawner* s = spawner();
    s->handleUpdate(0.1f, 3);
    ASSERT_EQ(game.spawned.size(), 1u);
    IObject* wreck = game.spawned[0];
    static_cast<worldtest::BasicArmor*>(wreck->queryComponent(IID_IArmor, IID_IArmor))->destroyed = true;
    s->handleUpdate(0.1f, 3); // slot emptied
    // The update in which the countdown runs out does not spawn yet. The replacement comes with
    // the next one, and there the wreck is removed first.
    s->handleUpdate(1.0f, 3); // countdown run out
    EXPECT_TRUE(game.destroyed.empty());
    s->handleUpdate(0.1f, 3);
    EXPECT_EQ(game.destroyed, std::vector<IObject*>{wreck});
    ASSERT_EQ(game.spawned.size(), 2u);
    EXPECT_EQ(s->getLastSpawned(), static_cast<int>(game.spawned[1]->m_id));
}

TEST_F(SpawnerTest, SlotsFillOneAFrameUntilTheSpawnsRunOutAndResetRestores)
{
    // Three slots but two spawns, so the supply ends before the slots do: the four frames give 1,
    // 2, 2 and 2 vehicles. With a delay of 0 there is no countdown that the vehicles standing at
    // the place could hold up.
    spawnerTemplate->setSpawnDelay(0.0f);
    spawnerTemplate->setMaxNrOfObjectSpawned(3);
    spawnerTemplate->setNrOfObjectToSpawn(2);
    ObjectSpawner* s = spawner();
    for (std::size_t frame = 1; frame <= 4; ++frame) {
        s->handleUpdate(0.1f, 3);
        EXPECT_EQ(game.spawned.size(), std::min<std::size_t>(frame, 2)) << frame;
    }
    EXPECT_EQ(s->getRemainingSpawns(), 0);
    for (IObject* o : game.spawned)
        game.destroyObject(o);
    s->handleUpdate(0.1f, 3);
    EXPECT_EQ(s->getSlots()[0], static_cast<int>(game.spawned[0]->m_id)) << "stopped: slots not even checked";

    // Moves the spawner off its start team, so that the return to team 1 after reset shows
    // something. The round is running here, so setTeam leaves the start team alone.
    s->setTeam(2);
    s->reset();
    EXPECT_EQ(s->getSlots(), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(s->getRemainingSpawns(), 2);
    EXPECT_EQ(s->getTeam(), 1);
    EXPECT_EQ(s->getLastSpawned(), -1);
    // The one thing checked here that reset does not put back: the spawner still knows that it has
    // spawned before.
    EXPECT_TRUE(s->getHasSpawned());
    s->handleUpdate(0.1f, 3);
    EXPECT_EQ(game.spawned.size(), 3u);
}

TEST_F(SpawnerTest, TheUseButtonWaitsForARequest)
{
    spawnerTemplate->setUseButtonRadius(5.0f);
    spawnerTemplate->setSpawnDelayAtStart(1.0f);
    ObjectSpawner* s = spawner();
    // The start delay of 1 second is used up after two of these steps. The remaining three show
    // that a finished countdown is not enough by itself when a use radius is set.
    for (int frame = 0; frame < 5; ++frame)
        s->handleUpdate(0.5f, 3);
    EXPECT_TRUE(game.spawned.empty());
    EXPECT_LE(s->getCountdown(), 0.0f);
    s->setUseRequested(true);
    s->handleUpdate(0.5f, 3);
    ASSERT_EQ(game.spawned.size(), 1u);
    // The server is told the id of the spawner, not that of the vehicle.
    EXPECT_EQ(game.server.triggered, std::vector<unsigned int>{s->m_id});
    EXPECT_FALSE(s->getUseRequested()) << "cleared after every update";
}

TEST_F(SpawnerTest, ATeamChangeRestartsTheCountdownOnlyBeforeTheRound)
{
    spawnerTemplate->setSpawnDelayAtStart(7.0f);
    // Status 3 is the time before the round: there the new team also becomes the start team and
    // the countdown returns to 7. With status 1 the start team stays 1 and the countdown goes on
    // at 7 - 2 = 5.
    for (int status : {3, 1}) {
        SCOPED_TRACE(status);
        game.status = status;
        ObjectSpawner* s = spawner(1);
        s->handleUpdate(2.0f, 3);
        s->setTeam(2);
        EXPECT_EQ(s->getTeam(), 2);
        EXPECT_EQ(s->getStartTeam(), status == 3 ? 2 : 1);
        EXPECT_FLOAT_EQ(s->getCountdown(), status == 3 ? 7.0f : 5.0f);
    }
}

TEST_F(SpawnerTest, ANoRespawnVehicleComesOncePerSpawner)
{
    // The flag is set on the vehicle's template, not on the spawner's. The delay of 0 and the
    // removal from the grid take away the other reasons for not spawning again.
    vehicleTemplate->updateFlags(0x100, 0);
    spawnerTemplate->setSpawnDelay(0.0f);
    ObjectSpawner* s = spawner();
    s->handleUpdate(0.1f, 3);
    ASSERT_EQ(game.spawned.size(), 1u);
    game.destroyObject(game.spawned[0]);
    for (int frame = 0; frame < 3; ++frame)
        s->handleUpdate(0.1f, 3);
    EXPECT_EQ(game.spawned.size(), 1u);
    s->reset();
    s->handleUpdate(0.1f, 3);
    EXPECT_EQ(game.spawned.size(), 1u) << "not even after a restart";
}

TEST_F(SpawnerTest, VehiclesAreLiftedOutOfTheGroundUnlessAllowedBelow)
{
    // Ground at a height of 4 with the spawner at 1, so below it. The vehicle is put half a metre
    // above the ground, at 4.5, or left at 1 where spawning below is allowed.
    worldtest::FakeTerrain terrain(4.0f);
    for (bool below : {false, true}) {
        SCOPED_TRACE(below);
        ObjectSpawner* s = spawner();
        s->setAbsolutePosition(Vec3(0.0f, 1.0f, 0.0f));
        s->setAllowSpawningBelowGround(below);
        s->handleUpdate(0.1f, 3);
        EXPECT_FLOAT_EQ(game.spawned.back()->getAbsolutePosition().y, below ? 1.0f : 4.5f);
    }
}

TEST_F(SpawnerTest, AHeldVehicleWithoutAnEngineIsLetGoAtOnce)
{
    spawnerTemplate->setHoldObject(true);
    ObjectSpawner* s = spawner();
    s->handleUpdate(0.1f, 3);
    ASSERT_EQ(game.spawned.size(), 1u);
    PlayerControlObject* jeep = spawnedVehicle(0);
    // The spawn itself holds it; the first hold step finds no engine to wait for.
    EXPECT_FALSE(s->getHolding());
    EXPECT_FALSE(jeep->getObjectSpawnerHolding());
    // "No object" is -1 converted to unsigned, the highest value of the type, so a check such as
    // id < 0 would never find it.
    EXPECT_EQ(s->getHoldObjectId(), static_cast<unsigned int>(-1));
}

TEST_F(SpawnerTest, TheTemplateKeepsTheFirstNamePerTeamAndAsksCustomCombat)
{
    // Stands in for the custom combat rules. changeVehicle rewrites the name in place and returns
    // true, so "jeep" becomes "heavy_jeep"; for "tank" it returns false, and that name must not
    // get into the template.
    class Rules : public qz::IGameModeRules {
    public:
        bool isWeaponEnabled(const std::string&, int, int) override { return true; }
        bool changeVehicle(std::string& name) override
        {
            if (name == "tank")
                return false;
            name = "heavy_" + name;
            return true;
        }
    } rules;
    auto* t = make<ObjectSpawnerTemplate>("mixed");
    t->setObjectTemplate(2, "b");
    t->setObjectTemplate(1, "a");
    t->setObjectTemplate(2, "c");
    // The list is ordered by team, not by the order of the calls: "a" for team 1 comes before "b"
    // for team 2, although "b" was set first. The later "c" for team 2 is ignored.
    EXPECT_EQ(t->getObjectTemplate(), "a\nb\n");

    qz::setGameModeRules(&rules);
    // The rules are asked in this mode; the template above was filled before the rules were set
    // and keeps its names unchanged.
    game.mode = 5;
    auto* custom = make<ObjectSpawnerTemplate>("custom");
    custom->setObjectTemplate(1, "tank");
    custom->setObjectTemplate("jeep");
    EXPECT_EQ(custom->getObjectTemplate(), "heavy_jeep\n");
    // rules is a local object, so the global pointer has to be cleared before the test ends.
    qz::setGameModeRules(nullptr);
}

// Vehicles made by a spawner, once half a second has gathered.
class VehicleUpdateTest : public SpawnerTest {
protected:
    // Relies on the start delay of 0, which makes the first update spawn. Had nothing been
    // spawned, size() - 1 would wrap round to a huge index and at would throw.
    PlayerControlObject* jeepFrom(ObjectSpawner* s)
    {
        s->handleUpdate(0.1f, 3);
        return spawnedVehicle(game.spawned.size() - 1);
    }
    // Fifteen frames of 1/30 second make 0.5 second, exactly enough for one of the vehicle's
    // periodic updates. Amounts given per second therefore arrive halved: 10 per second shows as
    // 5.
    void halfSecond(PlayerControlObject* v)
    {
        for (int frame = 0; frame < 15; ++frame)
            v->handleUpdate(1.0f / 30.0f, 3);
    }
};

TEST_F(VehicleUpdateTest, AnAbandonedVehicleFarFromItsSpawnerIsWornDown)
{
    spawnerTemplate->setDistance(20.0f);
    spawnerTemplate->setTimeToLive(1.0f);
    spawnerTemplate->setDamageWhenLost(4.0f);
    ObjectSpawner* s = spawner();
    PlayerControlObject* jeep = jeepFrom(s);
    // Adds up the damage to this jeep since the start of the test; the record is not cleared in
    // between, so later checks see the total.
    auto damageTaken = [&] {
        float sum = 0.0f;
        for (auto& [object, amount] : game.server.damage_)
            if (object == jeep)
                sum += amount;
        return sum;
    };
    // Exactly at the limit of 20 m still counts as near. Six half seconds are three times the time
    // to live, so a countdown running by mistake would have led to damage by now.
    jeep->setAbsolutePosition(Vec3(20.0f, 0.0f, 0.0f));
    for (int i = 0; i < 6; ++i)
        halfSecond(jeep);
    EXPECT_FLOAT_EQ(damageTaken(), 0.0f) << "within distance";
    EXPECT_FLOAT_EQ(jeep->getTimeToLiveUnusedLeft(), 1.0f);

    jeep->setAbsolutePosition(Vec3(21.0f, 0.0f, 0.0f));
    halfSecond(jeep);
    EXPECT_NEAR(jeep->getTimeToLiveUnusedLeft(), 0.5f, 1e-4f);
    EXPECT_EQ(jeep->getUpdateTime(), 0.0f) << "every 15th frame";
    halfSecond(jeep);
    EXPECT_FLOAT_EQ(damageTaken(), 0.0f);
    // The first two half seconds used up the time to live, 1 to 0.5 to 0, without damage. These
    // two bring 4 × 0.5 = 2 each, 4 together.
    halfSecond(jeep);
    halfSecond(jeep);
    EXPECT_NEAR(damageTaken(), 4.0f, 1e-3f) << "4 per second";

    // Back at the spawner the countdown starts again.
    jeep->setAbsolutePosition(Vec3(0.0f, 0.0f, 0.0f));
    halfSecond(jeep);
    EXPECT_FLOAT_EQ(jeep->getTimeToLiveUnusedLeft(), 1.0f);
}

TEST_F(VehicleUpdateTest, OutsideTheAreaOnlyAnEmptyVehicleIsDestroyed)
{
    vehicleTemplate->setDamageForBeingOutSideWorld(10.0f);
    PlayerControlObject* jeep = jeepFrom(spawner());
    // Past the border at x = 1000. One half second at 10 per second then gives 5 damage.
    jeep->setAbsolutePosition(Vec3(2000.0f, 0.0f, 0.0f));
    halfSecond(jeep);
    ASSERT_FALSE(game.server.damage_.empty());
    EXPECT_EQ(game.server.damage_.front().first, jeep);
    EXPECT_NEAR(game.server.damage_.front().second, 5.0f, 1e-3f);

    // Cleared so that the emptiness check below sees just the half second in which the vehicle is
    // marked occupied. Its position remains outside the area.
    game.server.damage_.clear();
    jeep->updateFlags(0x80000000u, 0);
    halfSecond(jeep);
    EXPECT_TRUE(game.server.damage_.empty()) << "marked occupied";
}

TEST_F(VehicleUpdateTest, ASubmarineBelowItsOxygenDepthRunsOutOfAir)
{
    // oxygen use, refill, air-less damage, periscope, oxygen depth, maximum depth, depth damage
    vehicleTemplate->submarineData(1.0f, 0.5f, 8.0f, 2.0f, 5.0f, 50.0f, 20.0f);
    PlayerControlObject* sub = jeepFrom(spawner());
    // The depth is read from the physics node, so the submarine needs one. It is linked both ways,
    // and after the release the submarine's own reference keeps the node pointer usable for the
    // rest of the test.
    auto* node = new PhysicsNode();
    node->setCompositeObject(sub);
    sub->setComponent(IID_IPhysicsNode, node);
    node->release();
    auto* crewTemplate = make<QZSoldierTemplate>("crew");
    IObject* crew = crewTemplate->createObject();
    crew->init();
    sub->addChild(crew);

    // Deeper than the oxygen depth of 5 but above the maximum of 50, so air is used and the hull
    // takes no harm. At 1 per second the level goes 1, 0.5, 0; once it is empty, the crew takes 8
    // × 0.5 = 4 per half second.
    node->setUnderWater(10.0f);
    halfSecond(sub);
    EXPECT_NEAR(sub->getSubmarineCurrentOxygenLevel(), 0.5f, 1e-4f);
    halfSecond(sub);
    halfSecond(sub);
    EXPECT_EQ(sub->getSubmarineCurrentOxygenLevel(), 0.0f);
    ASSERT_FALSE(game.server.damage_.empty());
    EXPECT_EQ(game.server.damage_.back().first, crew);
    EXPECT_NEAR(game.server.damage_.back().second, 4.0f, 1e-3f);

    game.server.damage_.clear();
    // Below 50 the hull itself suffers, 20 × 0.5 = 10. The submarine must be the first entry:
    // without air the crew may be damaged in the same update, after it.
    node->setUnderWater(60.0f);
    halfSecond(sub);
    ASSERT_FALSE(game.server.damage_.empty());
    EXPECT_EQ(game.server.damage_.front().first, sub) << "below the maximum depth";
    EXPECT_NEAR(game.server.damage_.front().second, 10.0f, 1e-3f);

    // Shallower than the periscope depth of 2, where air is refilled: 0.5 per second over half a
    // second lifts the level from 0 to 0.25.
    node->setUnderWater(1.0f);
    halfSecond(sub);
    EXPECT_NEAR(sub->getSubmarineCurrentOxygenLevel(), 0.25f, 1e-4f);
    // Detached before its reference is given up, so that the submarine has no released soldier as
    // a child when TearDown releases it. The crew is in neither spawned nor loose, so the test has
    // to release it.
    sub->removeChild(crew);
    crew->release();
}

TEST_F(VehicleUpdateTest, TheRegulatorPushesOnlyFurtherTheSameWay)
{
    PlayerControlObject* heli = jeepFrom(spawner());
    auto* node = new PhysicsNode();
    node->setCompositeObject(heli);
    heli->setComponent(IID_IPhysicsNode, node);
    node->release();
    const int yawInput = 3;
    struct Case {
        const char* name;
        int regulatedInput;
        float player;
        float spin; // about up, radians per second
        float dt;
        float expected;
    };
    // c1 = 2, c2 = 0.25: out = 2 (v + 0.25 v / dt), clamped.
    const Case cases[] = {
        {"at rest the regulator takes over", yawInput, 0.0f, 0.1f, 0.5f, 0.3f},
        {"clamped", yawInput, 0.0f, 1.0f, 0.5f, 1.0f},
        {"a player pushing further keeps his value", yawInput, 0.5f, -0.2f, 0.5f, 0.5f},
        {"a stronger regulator the same way wins", yawInput, 0.2f, 0.2f, 0.5f, 0.6f},
        {"no time step: no acceleration", yawInput, 0.0f, 0.1f, 0.0f, 0.2f},
        {"no regulated input", 55, 0.0f, 1.0f, 0.5f, 0.0f},
        {"an input number outside the record", 60, 0.0f, 1.0f, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Changed after the helicopter was made, and still effective: the vehicle reads these
        // values from its template with each regulateInput.
        vehicleTemplate->setRegulateYawInput(c.regulatedInput);
        vehicleTemplate->setRegulateYaw(Vec2(2.0f, 0.25f));
        node->setRotationalSpeed(Vec3(0.0f, c.spin, 0.0f));
        // A new record for each case, because regulateInput writes its result into it. A reused
        // one would pass the last output off as the player's input.
        io::PlayerInput input;
        input.setEnabled(yawInput, true);
        input.setInput(static_cast<io::PlayerInputMap>(yawInput), c.player);
        heli->regulateInput(input, c.dt);
        EXPECT_NEAR(input.value(yawInput), c.expected, 1e-4f);
    }
}

TEST_F(VehicleUpdateTest, VerticalRegulationFadesOutWithTheTilt)
{
    PlayerControlObject* heli = jeepFrom(spawner());
    auto* node = new PhysicsNode();
    node->setCompositeObject(heli);
    heli->setComponent(IID_IPhysicsNode, node);
    node->release();
    const int liftInput = 5;
    vehicleTemplate->setRegulateVerticalPosInput(liftInput);
    // The second factor is 0, so the time step has no influence here. Sinking at 1 gives -0.5 × -1
    // = 0.5 of lift before the tilt is taken into account.
    vehicleTemplate->setRegulateVerticalPos(Vec2(-0.5f, 0.0f));
    vehicleTemplate->setMaxVertRegAngle(10.0f);
    vehicleTemplate->setNoVertRegAngle(20.0f);
    node->setPositionalSpeed(Vec3(0.0f, -1.0f, 0.0f));
    struct Case {
        float tilt;
        float expected;
    };
    // Full effect up to 10 degrees, none from 20 on, and in between a share by cosines rather than
    // by angle. At 15 degrees that is about 0.58 instead of 0.5, so the expected input is about
    // 0.29.
    const float fade = (std::cos(15.0f * 3.14159265f / 180.0f) - std::cos(20.0f * 3.14159265f / 180.0f)) /
                       (std::cos(10.0f * 3.14159265f / 180.0f) - std::cos(20.0f * 3.14159265f / 180.0f));
    for (const Case& c : {Case{0.0f, 0.5f}, Case{15.0f, 0.5f * fade}, Case{25.0f, 0.0f}}) {
        SCOPED_TRACE(c.tilt);
        Mat4 m;
        // Starts from the identity for each case, so the tilts do not add up. The turn about the x
        // axis leans the helicopter without changing the speed set above.
        m.setIdentity();
        turnRows(m, c.tilt, Vec3(1.0f, 0.0f, 0.0f));
        heli->setAbsoluteTransformation(m);
        io::PlayerInput input;
        input.setEnabled(liftInput, true);
        heli->regulateInput(input, 1.0f / 30.0f);
        EXPECT_NEAR(input.value(liftInput), c.expected, 1e-4f);
    }
}

} // namespace
