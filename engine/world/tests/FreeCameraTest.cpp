// The free camera: its three faces, chase-mode choice, the camera-mode
// inputs, free flight, following players and control points, and the
// death shot's timeline.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CameraFakes.h"
#include "engine/world/cameras/Camera.h"
#include "engine/world/cameras/FreeCamera.h"
#include "engine/world/faces/IControlPointTemplate.h"
#include "engine/world/faces/IFreeCameraHost.h"
#include "engine/world/objects/PlayerManager.h"
#include "PlayerFakes.h"
#include "WorldTestEnvironment.h"

namespace worldtest {
namespace {

// Stands in for the game's settings. The fixture's one instance is shared with the camera by
// pointer, so a test can change a field in mid-run and the next camera call sees it.
class FakeHost : public IFreeCameraHost {
public:
    // The x value depends on the team, so a test can tell whose position was asked for: team 1
    // gives (100, 50, 0).
    Vec3 getBeforeSpawnCameraPosition(int team) override { return Vec3(100.0f * team, 50, 0); }
    int getDeathCameraType() override { return deathCameraType; }
    int getGameMode() override { return gameMode; }
    bool isGameServer() override { return gameServer; }
    int getGameStatus() override { return gameStatus; }
    // Sets the tick length for chase smoothing, 1/30 s. The expected factor in the chase test,
    // exp(-2/30), is built on it and must change with it.
    float getSimulationFps() override { return 30.0f; }

    // These defaults suit most tests here. With gameMode 0 the death camera type is disregarded,
    // with gameServer false the shot's clock stands still, and with gameStatus 4 the camera-mode
    // inputs are ignored.
    int deathCameraType = 0;
    int gameMode = 1;
    bool gameServer = true;
    int gameStatus = 1;
};

class ControlPointTemplate : public ClassTemplate, public IControlPointTemplate {
public:
    ControlPointTemplate() : ClassTemplate(38200) {}
    const Vec3& getFreeCamOffset() const override { return offset; }
    // Added to a control point's position to place the watching camera: a point at (100, 0, 100)
    // is seen from (100, 10, 90).
    Vec3 offset{0, 10, -10};
};

// The object manager with a list of obstacles that line queries hit.
class ObstacleManager : public ObjectManager {
public:
    struct Obstacle {
        IObject* object;
        Vec3 hitPoint;
    };
    // Ignores the line's end points and returns the first listed obstacle the predicator accepts,
    // not the nearest. Tests must therefore list obstacles in the order they should be tried. Only
    // the hit object and point are written; the other two outputs keep the caller's values.
    bool intersectLine(IObject*& hit, Vec3& point, Vec3&, int&, const Vec3&, const Vec3&,
                       ObjectPredicator* predicator, bool, bool) override
    {
        // Counted before the search, so a query that hits nothing still shows that the camera
        // asked.
        ++queries;
        for (const Obstacle& o : obstacles) {
            if (predicator && !predicator->predicate(o.object))
                continue;
            hit = o.object;
            point = o.hitPoint;
            return true;
        }
        return false;
    }
    std::vector<Obstacle> obstacles;
    int queries = 0;
};

class FreeCameraTest : public WorldTest {
protected:
    // Leaves each test with player "me" (id 0, team 1) seated in the camera, free flight off and
    // the fake host installed. A test that needs a spectator in the camera has to call exitPlayer
    // first.
    void SetUp() override
    {
        WorldTest::SetUp();
        objectManager->release();
        // Kept under two pointers: objectManager for the world code, obstacles for tests that fill
        // the list. It is one object, so it must not be released through both.
        obstacles = new ObstacleManager();
        objectManager = obstacles;
        // The result is first cast to the interface that was requested and only then down to the
        // class, so that the compiler can adjust the address if the base does not sit at offset
        // zero.
        players = static_cast<PlayerManager*>(
            static_cast<IPlayerManager*>(PlayerManager::create(IID_IPlayerManager, nullptr)));
        playerManager = players;
        setFreeCameraHost(&host);
        // A static flag outlives the fixture, so it is reset here and again in TearDown. Otherwise
        // a test that turns on free flight would change the ones after it.
        FreeCamera::m_enableFreeCamera = false;
        cameraTemplate = new FreeCameraTemplate();
        viewTemplate = new CameraTemplate();
        pcoTemplate = new PcoTemplate();
        soldierTemplate = new ClassTemplate(CID_QZSoldierTemplate);
        cpTemplate = new ControlPointTemplate();
        camera = makeCamera();
        me = addPlayer("me", 0, 1);
        camera->enter(me, false);
    }
    void TearDown() override
    {
        // The host is a member of the fixture, so the global pointer to it must be cleared before
        // the fixture is destroyed.
        setFreeCameraHost(nullptr);
        playerManager = nullptr;
        players->release();
        WorldTest::TearDown();
        // Players and templates are released after the base teardown, so that whatever is
        // destroyed there can still reach them.
        for (FakePlayer* p : owned)
            p->release();
        // The element type is spelled out because the five pointers have different types, from
        // which a braced list could not deduce a common one.
        for (ObjectTemplate* t : std::initializer_list<ObjectTemplate*>{cameraTemplate, viewTemplate, pcoTemplate,
                                                                        soldierTemplate, cpTemplate})
            t->release();
        FreeCamera::m_enableFreeCamera = false;
    }

    FreeCamera* makeCamera()
    {
        auto* c = static_cast<FreeCamera*>(cameraTemplate->createObject());
        c->init();
        return c;
    }
    // Records the player in owned as well as in the manager. TearDown releases from owned, so a
    // test may remove a player from the manager without releasing it.
    FakePlayer* addPlayer(const std::string& name, int id, int team)
    {
        auto* p = new FakePlayer(name, id, team);
        owned.push_back(p);
        players->addPlayer(p);
        return p;
    }
    // A player driving a vehicle at position, looking along +z.
    FakePlayer* driver(const std::string& name, int id, int team, const Vec3& position)
    {
        FakePlayer* p = addPlayer(name, id, team);
        auto* vehicle = new FakePco(pcoTemplate);
        vehicle->init();
        vehicle->setAbsolutePosition(position);
        auto* view = new Camera(viewTemplate);
        view->init();
        // The view hangs under the vehicle as its child, while the player's vehicle and camera
        // fields are set directly, without going through enter.
        vehicle->addChild(view);
        p->vehicle = vehicle;
        p->camera = view;
        return p;
    }
    // Enables every input, held or not, so that an input missing from the list counts as released
    // and not as disabled. Analogue values such as throttle are set by the caller on the result.
    static io::PlayerInput press(std::initializer_list<int> held)
    {
        io::PlayerInput input;
        for (int i = 0; i < io::kPlayerInputCount; ++i)
            input.setEnabled(i, true);
        for (int i : held)
            input.setInput(static_cast<io::PlayerInputMap>(i), true);
        return input;
    }

    FakeHost host;
    ObstacleManager* obstacles = nullptr;
    PlayerManager* players = nullptr;
    FreeCameraTemplate* cameraTemplate = nullptr;
    CameraTemplate* viewTemplate = nullptr;
    PcoTemplate* pcoTemplate = nullptr;
    ClassTemplate* soldierTemplate = nullptr;
    ControlPointTemplate* cpTemplate = nullptr;
    FreeCamera* camera = nullptr;
    FakePlayer* me = nullptr;
    std::vector<FakePlayer*> owned;
};

TEST_F(FreeCameraTest, ThreeFacesShareOneObjectAndOneCount)
{
    auto* asCamera = static_cast<ICameraObject*>(camera->queryInterface(IID_ICameraObject));
    auto* asEntry = static_cast<IEntryPointObject*>(camera->queryInterface(IID_IEntryPointObject));
    auto* asPco = static_cast<IPlayerControlObject*>(camera->queryInterface(IID_IPlayerControlObject));
    ASSERT_TRUE(asCamera && asEntry && asPco);
    EXPECT_EQ(asPco->queryInterface(IID_IObject), static_cast<IObject*>(camera));
    EXPECT_EQ(asEntry->queryInterface(IID_ICameraObject), asCamera);
    EXPECT_EQ(camera->queryInterface(IID_IPhysicsNode), nullptr);
    // The first addRef returns 2 although queryInterface has been called several times, so those
    // queries add no reference. The counts then run 2, 3, 2, 1 through different faces, which only
    // a shared counter can give.
    EXPECT_EQ(asCamera->addRef(), 2);
    EXPECT_EQ(asEntry->addRef(), 3);
    EXPECT_EQ(asPco->release(), 2);
    EXPECT_EQ(static_cast<IObject*>(camera)->release(), 1);

    EXPECT_EQ(camera->getCameras().front(), asCamera);
    EXPECT_EQ(camera->getPcos().at(0), asPco);
    EXPECT_EQ(camera->getActiveCamera(), asCamera);
    EXPECT_EQ(camera->getObjectSpawnerId(), 0xFFFFFFFFu);
    EXPECT_EQ(camera->getTraceObjectId(), NO_TRACE_OBJECT);
    // No extern view: an identity to read, never a null reference.
    const Mat4& extern_ = asCamera->getExternCameraTrans();
    expectVec(extern_.getRow(0), Vec3(1, 0, 0));
    expectVec(extern_.getPosition(), Vec3(0, 0, 0));
    // Only mode 0 is accepted. A refused mode leaves the current one as it was.
    EXPECT_FALSE(asCamera->setViewMode(1, nullptr, false));
    EXPECT_EQ(asCamera->getViewMode(), 0);
    EXPECT_TRUE(asCamera->setViewMode(0, nullptr, false));
}

TEST_F(FreeCameraTest, SeatingThroughEitherFace)
{
    FreeCamera* fresh = makeCamera();
    FakePlayer* spectator = addPlayer("spec", 5, 3);
    // A camera nobody has entered already reports itself occupied, so isOccupied cannot be used to
    // find an empty one; getPlayer can.
    EXPECT_TRUE(fresh->isOccupied());
    // Starts at a value that is not a valid result here, so the check below proves that enter
    // wrote the seat.
    int seat = 99;
    EXPECT_TRUE(fresh->enter(spectator, seat));
    EXPECT_EQ(seat, fresh->getInputId());
    EXPECT_TRUE(fresh->isSpectator());
    EXPECT_FALSE(fresh->enter(me, seat));
    // The cast selects the overload taking a player, as opposed to exit(bool) below. Null empties
    // the seat whoever sits in it, and the second call returns false because the seat is already
    // empty.
    EXPECT_TRUE(fresh->exit(static_cast<IPlayer*>(nullptr)));
    EXPECT_EQ(fresh->getPlayer(), nullptr);
    EXPECT_FALSE(fresh->exit(static_cast<IPlayer*>(nullptr)));

    // The overload taking a bool also updates the player, whose vehicle becomes this camera and
    // whose input id becomes 0. Both exitPlayer and exit(true) clear that vehicle again.
    fresh->enter(spectator, false);
    EXPECT_EQ(spectator->vehicle, fresh);
    EXPECT_EQ(spectator->inputId, 0);
    fresh->exitPlayer();
    EXPECT_EQ(spectator->vehicle, nullptr);
    EXPECT_EQ(fresh->getOccupingPlayer(), nullptr);
    fresh->enter(spectator, false);
    fresh->exit(true);
    EXPECT_EQ(spectator->vehicle, nullptr);
    EXPECT_FALSE(fresh->isSpectator());
}

TEST_F(FreeCameraTest, ChaseModesSkipTeamsWithoutLivingHumans)
{
    FakePlayer* spectator = addPlayer("spec", 5, 3);
    camera->exitPlayer();
    camera->enter(spectator, false);
    me->alive = false;
    FakePlayer* deadOne = addPlayer("dead", 6, 1);
    deadOne->alive = false;
    FakePlayer* bot = addPlayer("bot", 7, 2);
    bot->bot = true;

    // tryChaseMode returns the mode if it can be used and 0 if not. Mode 1 fails because both team
    // 1 players are dead, and 7 is out of range.
    EXPECT_EQ(camera->tryChaseMode(1), 0);
    EXPECT_EQ(camera->tryChaseMode(3), 3);
    EXPECT_EQ(camera->tryChaseMode(7), 0);
    camera->setChaseMode(3);
    // An argument of -1 means "start from the current mode". From 3 the search wraps to 0. From 0
    // it passes over 1 (all dead) and 2 (only a bot) and lands on 3, until a living human joins
    // team 2.
    EXPECT_EQ(camera->getNextChaseMode(-1), 0);
    camera->setChaseMode(0);
    EXPECT_EQ(camera->getNextChaseMode(-1), 3);
    addPlayer("red", 8, 2);
    EXPECT_EQ(camera->getNextChaseMode(-1), 2);
    EXPECT_EQ(camera->tryChaseMode(2), 2);
    // A given mode replaces the current one as the starting point. The current mode is still 0
    // here, since getNextChaseMode only reports and does not switch.
    EXPECT_EQ(camera->getNextChaseMode(2), 3);
}

TEST_F(FreeCameraTest, ACameraModeInputActsOnceUntilAllAreReleased)
{
    FakePlayer* spectator = addPlayer("spec", 5, 3);
    camera->exitPlayer();
    camera->enter(spectator, false);
    FakePlayer* red = addPlayer("red", 8, 2);
    // Holding the input for three frames counts as one press. It selects chase mode 2, picks a
    // player of team 2 to follow and moves the shot's clock to 10.
    for (int frame = 0; frame < 3; ++frame)
        camera->handlePlayerInput(spectator, press({io::PICameraMode3}), 0.1f);
    EXPECT_EQ(camera->getChaseMode(), 2);
    EXPECT_EQ(camera->getFollowedPlayerId(), red->id);
    EXPECT_FLOAT_EQ(camera->getDeathCameraTime(), 10.0f);

    camera->handlePlayerInput(spectator, press({io::PIAction}), 0.1f);  // latch still closed
    EXPECT_EQ(camera->getChaseMode(), 2);
    // A frame with no camera-mode input held opens the latch, so the next PIAction steps from mode
    // 2 to 3.
    camera->handlePlayerInput(spectator, press({}), 0.1f);
    camera->handlePlayerInput(spectator, press({io::PIAction}), 0.1f);
    EXPECT_EQ(camera->getChaseMode(), 3);

    // No simulation: the inputs are not read.
    host.gameStatus = 4;
    // If the status were disregarded, this empty frame would open the latch and the press after it
    // would be acted on.
    camera->handlePlayerInput(spectator, press({}), 0.1f);
    camera->handlePlayerInput(spectator, press({io::PICameraMode1}), 0.1f);
    EXPECT_EQ(camera->getChaseMode(), 3);
}

TEST_F(FreeCameraTest, FreeFlightMovesLevelAtTheChosenSpeed)
{
    FreeCamera::m_enableFreeCamera = true;
    struct Case {
        std::initializer_list<int> held;
        float metres;
    };
    // With full throttle for one second the distance equals the speed. Walk divides the base speed
    // of 20 by ten, run multiplies it by ten, and both together cancel out.
    const Case cases[] = {{{}, 20.0f}, {{io::PIWalk}, 2.0f}, {{io::PIRun}, 200.0f}, {{io::PIWalk, io::PIRun}, 20.0f}};
    for (const Case& c : cases) {
        // Each case starts again from the identity, facing +z, so that the z coordinate alone
        // gives the distance flown.
        camera->setAbsoluteTransformation(Mat4());
        camera->setAbsolutePosition(Vec3(0, 500, 0));
        io::PlayerInput input = press(c.held);
        input.setInput(io::PIThrottle, 1.0f);
        camera->handlePlayerInput(me, input, 1.0f);
        EXPECT_NEAR(camera->getAbsolutePosition().z, c.metres, 1e-3f);
    }
    io::PlayerInput look = press({});
    look.setInput(io::PIMouseLookX, 0.3f);
    look.setInput(io::PIMouseLookY, -0.4f);
    for (int i = 0; i < 5; ++i)
        camera->handlePlayerInput(me, look, 0.1f);
    const Mat4& m = camera->getAbsoluteTransformation();
    // A right axis with no y part means that turning and pitching together add no roll. The other
    // checks catch axes that lose unit length or drift from right angles, and the last proves that
    // the view did pitch.
    EXPECT_NEAR(m.getRow(0).y, 0.0f, 1e-6f);
    EXPECT_NEAR(m.getRow(0).length(), 1.0f, 1e-5f);
    EXPECT_NEAR(m.getRow(1).dot(m.getRow(2)), 0.0f, 1e-5f);
    EXPECT_GT(std::fabs(m.getRow(2).y), 0.1f);
}

TEST_F(FreeCameraTest, FrameUpdatesAdvanceTheShotAndLiftTheFreeCamera)
{
    FakeTerrain terrain;
    terrain.height = 10.0f;
    FreeCamera::m_enableFreeCamera = true;
    camera->setAbsolutePosition(Vec3(0, 10.5f, 0));
    camera->handleUpdate(0.1f, 0);
    // The free camera is kept at least 1 above the terrain: ground at 10 lifts 10.5 to 11.
    EXPECT_FLOAT_EQ(camera->getAbsolutePosition().y, 11.0f);

    auto* buried = new Object();
    buried->init();
    buried->updateFlags(0x1000000, 0);
    buried->setAbsolutePosition(Vec3(1, 2, 3));
    camera->setDeathCamera(true, buried);
    EXPECT_TRUE(camera->isBelowGround());
    camera->setAbsolutePosition(Vec3(0, 10.5f, 0));
    camera->handleUpdate(0.25f, 0);
    // During a below-ground shot the same height is left alone, as a lift would pull the camera
    // out to the surface.
    EXPECT_FLOAT_EQ(camera->getAbsolutePosition().y, 10.5f);
    EXPECT_FLOAT_EQ(camera->getDeathCameraTime(), 0.25f);
    host.gameServer = false;
    camera->handleUpdate(0.25f, 0);
    // Only the game server advances the clock in handleUpdate, so the second 0.25 is not added.
    EXPECT_FLOAT_EQ(camera->getDeathCameraTime(), 0.25f);
}

TEST_F(FreeCameraTest, TerrainHeightFallsBackToPositiveNeighbours)
{
    FakeTerrain terrain;
    float h = 0.0f;
    // The height is 0 at the queried point, 6 towards +x, 2 towards +z and -1 elsewhere. Averaging
    // only the positive neighbours gives (6 + 2) / 2 = 4; including the two at -1 would give 1.5.
    terrain.heightAt = [](float x, float z) { return x == 0.0f && z == 0.0f ? 0.0f : (x > 0.0f ? 6.0f : (z > 0.0f ? 2.0f : -1.0f)); };
    ASSERT_TRUE(camera->getTerrainHeight(Vec3(0, 0, 0), h));
    EXPECT_FLOAT_EQ(h, 4.0f);
    terrain.heightAt = [](float, float) { return 0.0f; };
    // With no positive height at the point or around it, the call reports failure.
    EXPECT_FALSE(camera->getTerrainHeight(Vec3(0, 0, 0), h));
}

TEST_F(FreeCameraTest, FollowingSkipsSelfBotsAndDeadAndWrapsAround)
{
    FakePlayer* a = addPlayer("a", 1, 1);
    FakePlayer* bot = addPlayer("bot", 2, 1);
    bot->bot = true;
    FakePlayer* dead = addPlayer("dead", 3, 1);
    dead->alive = false;
    addPlayer("enemy", 4, 2);
    FakePlayer* b = addPlayer("b", 5, 1);

    // The candidates are a (1) and b (5); ids 0, 2, 3 and 4 are self, a bot, a dead player and an
    // enemy. Forward steps give a, b, a, and the backward step wraps from a to b.
    camera->followNext(false);
    EXPECT_EQ(camera->getFollowedPlayerId(), a->id);
    camera->followNext(false);
    EXPECT_EQ(camera->getFollowedPlayerId(), b->id);
    camera->followNext(false);
    EXPECT_EQ(camera->getFollowedPlayerId(), a->id);
    camera->followNext(true);
    EXPECT_EQ(camera->getFollowedPlayerId(), b->id);
    players->removePlayer(b);
    // The followed id no longer belongs to a player, yet the search still finds a. Once a is dead
    // too, the id becomes -1, meaning nobody.
    camera->followNext(false);
    EXPECT_EQ(camera->getFollowedPlayerId(), a->id);
    a->alive = false;
    camera->followNext(false);
    EXPECT_EQ(camera->getFollowedPlayerId(), -1);
}

TEST_F(FreeCameraTest, UnusablePlaceOfDeathGoesToTheBeforeSpawnPosition)
{
    auto* origin = new Object();
    origin->init();
    // An object at the world origin is treated as having no usable position, just like null. The
    // clock is then set to -1 and the camera goes to the host's position for team 1, facing +z.
    camera->setDeathCamera(true, origin);
    EXPECT_EQ(camera->getDeathCameraTime(), -1.0f);
    expectVec(camera->getAbsolutePosition(), Vec3(100, 50, 0));
    expectVec(camera->getAbsoluteTransformation().getRow(2), Vec3(0, 0, 1));

    camera->setDeathCamera(true, nullptr);
    EXPECT_EQ(camera->getDeathCameraTime(), -1.0f);
    camera->setDeathCamera(false, nullptr);
    EXPECT_FALSE(camera->isDeathCameraActive());
}

TEST_F(FreeCameraTest, DeathShotTimeline)
{
    auto* body = new Object();
    body->init();
    body->setAbsolutePosition(Vec3(10, 5, 10));
    auto* killer = new Object();
    killer->init();
    killer->setAbsolutePosition(Vec3(30, 5, 10));
    killer->updateFlags(OF_HAS_COLLISION, 0);
    manager().addObjectToGrid(killer);

    // One moment of a shot: tau is the time since it began. When placed is false the camera must
    // not be moved, and eyeY and lookingAt are not read.
    struct Case {
        int type;
        float tau;
        bool placed;
        float eyeY;
        Vec3 lookingAt;
    };
    // The eye climbs from 1 above the body (6) along a quarter sine to 35 in three seconds;
    // halfway it has risen about 20.5. The rounded 3.14 matters: an exact pi would shift this by
    // about 0.008, more than the tolerance.
    const float rise = 29.0f * std::sin(1.5f / 3.0f * 3.14f * 0.5f);
    // Type 0 ends at 3 s. Type 1 then stays at 35 and swings its aim from body to killer until 5
    // s, so at 4 s it looks at the midpoint, x = 20. Type 2 has no shot at all.
    const Case cases[] = {
        {0, 0.0f, true, 6.0f, Vec3(10, 5, 10)},
        {0, 1.5f, true, 6.0f + rise, Vec3(10, 5, 10)},
        {0, 3.0f, false, 0, Vec3()},
        {1, 1.5f, true, 6.0f + rise, Vec3(10, 5, 10)},
        {1, 4.0f, true, 35.0f, Vec3(20, 5, 10)},
        {1, 5.0f, false, 0, Vec3()},
        {2, 1.0f, false, 0, Vec3()},
    };
    for (const Case& c : cases) {
        host.deathCameraType = c.type;
        camera->setDeathCamera(true, body);
        camera->setTraceObjectId(killer->m_id);
        camera->setDeathCameraTime(c.tau);
        Mat4 before;
        // A position no shot would produce, so finding the camera still there proves that
        // updateDeathCamera left it alone.
        before.setPosition(Vec3(-7, 300, -7));
        camera->setAbsoluteTransformation(before);
        camera->updateDeathCamera();
        const Mat4& m = camera->getAbsoluteTransformation();
        if (!c.placed) {
            expectVec(m.getPosition(), Vec3(-7, 300, -7));
            continue;
        }
        EXPECT_NEAR(m.getPosition().y, c.eyeY, 1e-3f) << c.type << " at " << c.tau;
        Vec3 dir = c.lookingAt - m.getPosition();
        dir.normalize();
        expectVec(m.getRow(2), dir, 1e-3f);
    }

    // Single play shows the first type's rise whatever the setting.
    host.gameMode = 0;
    host.deathCameraType = 1;
    camera->setDeathCamera(true, body);
    // At 4 s type 1 would put the eye at 35, but the first type has ended by then, so the height
    // stays 300.
    camera->setDeathCameraTime(4.0f);
    camera->setAbsolutePosition(Vec3(-7, 300, -7));
    camera->updateDeathCamera();
    EXPECT_FLOAT_EQ(camera->getAbsolutePosition().y, 300.0f);
}

TEST_F(FreeCameraTest, BelowGroundShotsKeepAnUpAxis)
{
    auto* body = new Object();
    body->init();
    body->setAbsolutePosition(Vec3(10, -20, 10));
    body->updateFlags(0x1000000, 0);
    host.deathCameraType = 1;
    camera->setDeathCamera(true, body);
    camera->setDeathCameraTime(1.5f);
    camera->setAbsolutePosition(Vec3(12, -20, 10));
    camera->updateDeathCamera();
    const Mat4& m = camera->getAbsoluteTransformation();
    // Below ground the eye starts at the body's own height and climbs by 1 at most, not 29: -20 +
    // sin(0.785) is about -19.29.
    EXPECT_NEAR(m.getPosition().y, -20.0f + std::sin(0.785f), 1e-4f);
    // Looking straight along the up axis would collapse the cross products that build these rows
    // to zero length; unit length rules that out.
    EXPECT_NEAR(m.getRow(0).length(), 1.0f, 1e-4f);
    EXPECT_NEAR(m.getRow(1).length(), 1.0f, 1e-4f);
}

TEST_F(FreeCameraTest, ChaseSmoothsByTheTickAndStaysInFrontOfObstacles)
{
    FakePlayer* mate = driver("mate", 1, 1, Vec3(0, 0, 0));
    camera->setDeathCamera(true, nullptr);
    // A clock past 10 puts the camera into chase, where the first update picks a player to follow.
    camera->setDeathCameraTime(11.0f);
    camera->updateDeathCamera();
    ASSERT_EQ(camera->getFollowedPlayerId(), mate->id);
    const float r = mate->vehicle->getBoundingRadius();
    // The eye's goal is one bounding radius behind the vehicle, which faces +z, and 0.3 of a
    // radius above it.
    const Vec3 wanted = Vec3(0, 0.3f * r, -r);
    // The share of the remaining distance covered per tick, about 0.064. Starting from a zero
    // offset, two updates cover 1 - (1 - k)², about 0.125 of the way.
    const float k = 1.0f - std::exp(-2.0f / 30.0f);
    expectVec(camera->getChaseOffset(), wanted * k, 1e-5f);
    camera->updateDeathCamera();
    expectVec(camera->getChaseOffset(), wanted * (1.0f - (1.0f - k) * (1.0f - k)), 1e-5f);

    // An obstacle between target and eye pulls the eye 0.1 in front of it;
    // the target's own tree and soldiers do not block.
    auto* own = new Object();
    own->init();
    mate->vehicle->addChild(own);
    own->updateFlags(OF_HAS_COLLISION, 0);
    auto* soldier = new Object(soldierTemplate);
    soldier->init();
    soldier->updateFlags(OF_HAS_COLLISION, 0);
    auto* wall = new Object();
    wall->init();
    wall->updateFlags(OF_HAS_COLLISION, 0);
    // The objects that must be passed over come first, because the fake manager returns the first
    // one accepted. A predicator that let either through would stop the search before the wall.
    obstacles->obstacles = {{own, Vec3(0, 0, -0.001f)}, {soldier, Vec3(0, 0, -0.002f)}, {wall, Vec3(0, 0, -0.005f)}};
    camera->updateDeathCamera();
    Vec3 dir = camera->getChaseOffset();
    // The wall is hit 0.005 from the target and the eye stands 0.1 in front of it, so the offset
    // stays well under this bound.
    EXPECT_LT(dir.length(), 0.2f);
    EXPECT_GT(obstacles->queries, 0);
    FreeCameraPredicator predicator(mate->vehicle, OF_HAS_COLLISION);
    EXPECT_FALSE(predicator.predicate(own));
    EXPECT_FALSE(predicator.predicate(soldier));
    EXPECT_TRUE(predicator.predicate(wall));
}

TEST_F(FreeCameraTest, AFollowedPlayerWhoDiesHandsOverTheirDeathShot)
{
    FakePlayer* mate = driver("mate", 1, 1, Vec3(40, 0, 40));
    auto* theirCamera = makeCamera();
    theirCamera->setTraceObjectId(77);
    mate->freeCamera = theirCamera;
    camera->setDeathCamera(true, nullptr);
    camera->setDeathCameraTime(11.0f);
    // The first update takes up following while the player is still alive; the hand-over happens
    // only on a later update that finds them dead.
    camera->updateDeathCamera();
    ASSERT_EQ(camera->getFollowedPlayerId(), mate->id);
    mate->alive = false;
    camera->updateDeathCamera();
    EXPECT_EQ(camera->getFollowedPlayerId(), -1);
    // The trace object comes from the dead player's own camera. The clock restarts at 0, so the
    // shot plays from its beginning over the place where their vehicle stood.
    EXPECT_EQ(camera->getTraceObjectId(), 77u);
    EXPECT_FLOAT_EQ(camera->getDeathCameraTime(), 0.0f);
    EXPECT_NEAR(camera->getAbsolutePosition().x, 40.0f, 1e-4f);
}

TEST_F(FreeCameraTest, SpectatorsWatchControlPointsFromTheirOffset)
{
    FakePlayer* spectator = addPlayer("spec", 5, 3);
    camera->exitPlayer();
    camera->enter(spectator, false);
    camera->setChaseMode(3);
    auto* first = new Object(cpTemplate);
    first->init();
    first->setAbsolutePosition(Vec3(100, 0, 100));
    auto* second = new Object(cpTemplate);
    second->init();
    manager().addControlPoint(first);
    manager().addControlPoint(second);
    // With no point followed yet, the update takes the first one added. In mode 3 followNext steps
    // through control points instead of players and wraps after the last.
    camera->updateDeathCamera();
    EXPECT_EQ(camera->getFollowedControlPointId(), static_cast<int>(first->m_id));
    expectVec(camera->getAbsolutePosition(), Vec3(100, 10, 90));
    camera->followNext(false);
    EXPECT_EQ(camera->getFollowedControlPointId(), static_cast<int>(second->m_id));
    camera->followNext(false);
    EXPECT_EQ(camera->getFollowedControlPointId(), static_cast<int>(first->m_id));
}

TEST_F(FreeCameraTest, TheFinalLiftKeepsTheCameraAboveGroundAndWater)
{
    FakeTerrain terrain;
    terrain.height = 3.0f;
    terrain.water = 8.0f;
    camera->setDeathCamera(true, nullptr);
    // Set after the call above, which has moved the camera to the before-spawn position.
    camera->setAbsolutePosition(Vec3(0, 0, 0));
    camera->setDeathCamera(false, nullptr);  // neither chase nor shot: only the lift
    camera->updateDeathCamera();
    // The higher of ground (3) and water (8) counts, plus 1. The water is looked up from y = 100,
    // not from the camera's own height, which is below the surface here.
    EXPECT_FLOAT_EQ(camera->getAbsolutePosition().y, 9.0f);
    EXPECT_FLOAT_EQ(terrain.lastWaterQueryY, 100.0f);
}

} // namespace
} // namespace worldtest
