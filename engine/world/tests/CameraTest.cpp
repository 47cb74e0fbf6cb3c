// Vehicle and soldier cameras: view-mode switching, temporary views,
// messages, cockpit levels of detail, and the view computation.
#include <gtest/gtest.h>

#include <cmath>

#include "CameraFakes.h"
#include "engine/world/cameras/Camera.h"
#include "engine/world/cameras/LookAt.h"
#include "PlayerFakes.h"
#include "WorldTestEnvironment.h"

namespace worldtest {
namespace {

// Holds one template of each kind a camera asks about. Tests change the template switches even
// after a camera exists, because the camera reads many of them at the time of the call.
class CameraTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        cameraTemplate = new CameraTemplate();
        soldierTemplate = new ClassTemplate(CID_QZSoldierTemplate);
        lodTemplate = new ClassTemplate(CID_LodObjectTemplate);
        pcoTemplate = new PcoTemplate();
    }
    void TearDown() override
    {
        // The base goes first, so the templates are still alive while the world is being torn
        // down, and their references are released last.
        WorldTest::TearDown();
        cameraTemplate->release();
        soldierTemplate->release();
        lodTemplate->release();
        pcoTemplate->release();
    }
    template <class T>
    T* attach(T* object, IObject* parent)
    {
        // The object is initialised before it has a parent. A null parent leaves it as a root
        // object.
        object->init();
        if (parent)
            parent->addChild(object);
        return object;
    }
    // A vehicle (player-control object) with a camera child.
    Camera* vehicleCamera()
    {
        // Each call replaces the vehicle field, so a test that builds a second vehicle loses this
        // route to the first.
        vehicle = attach(new FakePco(pcoTemplate), nullptr);
        return attach(new Camera(cameraTemplate), vehicle);
    }

    CameraTemplate* cameraTemplate = nullptr;
    ClassTemplate* soldierTemplate = nullptr;
    ClassTemplate* lodTemplate = nullptr;
    PcoTemplate* pcoTemplate = nullptr;
    FakePco* vehicle = nullptr;
};

TEST_F(CameraTest, ViewModesFollowTheTemplateSwitches)
{
    cameraTemplate->setCVMTrace(true);
    Camera* camera = vehicleCamera();
    struct Case {
        CameraViewMode mode;
        bool accepted;
        CameraViewMode after;
    };
    // The rows depend on each other, since one camera runs through them all. It starts in mode 3,
    // a refused mode leaves the current one in place, which is why 17 and 18 end at 16, and 0 is
    // accepted but stored as 3.
    const Case cases[] = {
        {5, false, 3}, {1, false, 3}, {19, false, 3}, {15, false, 3}, {12, true, 12}, {13, true, 13},
        {14, true, 14}, {16, true, 16}, {17, false, 16}, {18, false, 16}, {0, true, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(camera->setViewMode(c.mode, nullptr, false), c.accepted) << c.mode;
        EXPECT_EQ(camera->getViewMode(), c.after) << c.mode;
    }
    // Mode 0 leads to the inside view, so it is refused once that view is switched off.
    cameraTemplate->setCVMInside(false);
    EXPECT_FALSE(camera->setViewMode(0, nullptr, false));

    // Extern trace needs an extern position off the origin.
    cameraTemplate->setCVMExternTrace(true);
    // The switch alone is not enough: the extern position is still at the origin here.
    EXPECT_FALSE(camera->setViewMode(17, nullptr, false));
    Mat4 m;
    m.setPosition(Vec3(0, 10, 0));
    camera->setExternCameraTrans(m);
    EXPECT_TRUE(camera->setViewMode(17, nullptr, false));
    // The target lies 20 units along the frame's forward row: (0, 10, 0) + 20 * (0, 0, 1).
    expectVec(camera->lookTarget(), Vec3(0, 10, 20));
}

TEST_F(CameraTest, ModeChangesSwitchTheSoldierBetweenFirstAndThirdPerson)
{
    Camera* camera = vehicleCamera();
    FakeSoldier* driver = attach(new FakeSoldier(soldierTemplate), nullptr);
    vehicle->occupant = driver;
    ASSERT_TRUE(camera->setViewMode(12, nullptr, false));
    // Asking for the current mode succeeds without telling the soldier again, but it does store 12
    // as the previous mode. That is why stepping back afterwards stays at 12.
    ASSERT_TRUE(camera->setViewMode(12, nullptr, false));
    EXPECT_EQ(driver->calls, (std::vector<std::string>{"thirdPerson"}));
    camera->prevViewMode();  // the previous mode is 12 now
    EXPECT_EQ(camera->getViewMode(), 12);
    ASSERT_TRUE(camera->setViewMode(3, nullptr, true));
    // Just the last entry is checked, because stepping back may have added calls of its own.
    EXPECT_EQ(driver->calls.back(), "firstPerson");
    EXPECT_TRUE(camera->getUseOutsideHudOffset());

    // A soldier's own camera tells its parent too.
    FakeSoldier* walker = attach(new FakeSoldier(soldierTemplate), nullptr);
    Camera* eyes = attach(new Camera(cameraTemplate), walker);
    eyes->setViewMode(13, nullptr, false);
    EXPECT_EQ(walker->calls, (std::vector<std::string>{"thirdPerson"}));
}

TEST_F(CameraTest, TemporaryViewsLastTheLongestTimeAndRestoreTheExternView)
{
    cameraTemplate->setCVMExternTrace(true);
    Camera* camera = vehicleCamera();
    Mat4 before, first, second;
    before.setPosition(Vec3(1, 1, 1));
    first.setPosition(Vec3(5, 5, 5));
    second.setPosition(Vec3(9, 9, 9));
    camera->setExternCameraTrans(before);
    camera->setTemporaryTransformation(first, 5.0f);
    // The longer time wins, max(5, 2) = 5, and the shorter request does not cut the first one
    // short.
    camera->setTemporaryTransformation(second, 2.0f);
    EXPECT_EQ(camera->getViewMode(), 17);
    EXPECT_FLOAT_EQ(camera->temporaryTime(), 5.0f);
    camera->handleUpdate(4.5f, 0);
    EXPECT_EQ(camera->getViewMode(), 17);
    // 4.5 + 0.5 uses up the 5 seconds exactly, which ends the view; -1 then marks that no
    // temporary view is running.
    camera->handleUpdate(0.5f, 0);
    EXPECT_EQ(camera->getViewMode(), 3);
    EXPECT_EQ(camera->temporaryTime(), -1.0f);
    // The view saved by the first request comes back. Had the second request saved again, this
    // would be (5, 5, 5).
    expectVec(camera->getExternCameraTrans().getPosition(), Vec3(1, 1, 1));

    // The use input ends a temporary view at once.
    camera->setTemporaryTransformation(first, 5.0f);
    io::PlayerInput input;
    input.setEnabled(io::PIUse, true);
    input.setInput(io::PIUse, true);
    camera->handlePlayerInput(nullptr, input, 0.1f);
    EXPECT_EQ(camera->getViewMode(), 3);
    expectVec(camera->getExternCameraTrans().getPosition(), Vec3(1, 1, 1));
}

TEST_F(CameraTest, EnteringAndLeavingPlayersSetTheTraceAndResetTheView)
{
    Camera* camera = vehicleCamera();
    FakePlayer remote("remote", 1), bot("bot", 2), local("local", 3);
    remote.remote = true;
    bot.bot = true;
    // A remote player and a bot do not make the trace valid; the local human player does.
    camera->handleMessage(TM_PLAYER_ENTERED, &remote);
    EXPECT_FALSE(camera->traceValid());
    camera->handleMessage(TM_PLAYER_ENTERED, &bot);
    EXPECT_FALSE(camera->traceValid());
    camera->handleMessage(TM_PLAYER_ENTERED, &local);
    EXPECT_TRUE(camera->traceValid());

    camera->setViewMode(12, nullptr, false);
    camera->handleMessage(TM_PLAYER_LEFT, &local);
    EXPECT_FALSE(camera->traceValid());
    EXPECT_EQ(camera->getViewMode(), 3);
    // Leaving resets the previous mode as well, otherwise this would go back to the chase view,
    // 12.
    camera->prevViewMode();
    EXPECT_EQ(camera->getViewMode(), 3);

    cameraTemplate->setCVMTrackObject(true);
    cameraTemplate->setForceCVMTrackObjectOnEnter(true);
    camera->handleMessage(TM_PLAYER_ENTERED, &local);
    EXPECT_EQ(camera->getViewMode(), 18);
}

TEST_F(CameraTest, CockpitLevelsOfDetailFollowTheInsideView)
{
    Camera* camera = vehicleCamera();
    // Cockpit parts are recognised by the class of their selector; the one with id 1234 must keep
    // its starting value of -1 throughout.
    FakeLodObject* cockpit = attach(new FakeLodObject(lodTemplate, CID_DistCompareLodSelector), vehicle);
    FakeLodObject* otherSelector = attach(new FakeLodObject(lodTemplate, 1234), vehicle);
    IObject* holder = attach(new Object(), vehicle);
    // Placed one level deeper, under a plain object, to show that the search goes down the whole
    // tree and not just through direct children.
    FakeLodObject* nested = attach(new FakeLodObject(lodTemplate, CID_DistCompareLodSelector), holder);

    // The camera starts inside, so it has to leave that view first for a change to be seen: 0
    // outside, 1 inside.
    camera->setViewMode(12, nullptr, false);
    EXPECT_EQ(cockpit->selector.value, 0.0f);
    EXPECT_EQ(nested->selector.value, 0.0f);
    camera->setViewMode(3, nullptr, false);
    EXPECT_EQ(cockpit->selector.value, 1.0f);
    EXPECT_EQ(nested->selector.value, 1.0f);
    EXPECT_EQ(otherSelector->selector.value, -1.0f);

    // A remote player's vehicle is left alone; a disabled branch is skipped.
    FakePlayer remote("remote", 1);
    remote.remote = true;
    vehicle->player = &remote;
    camera->setViewMode(12, nullptr, false);
    // The 1 is left from the inside view; switching to 12 would have made it 0 for a local
    // vehicle.
    EXPECT_EQ(cockpit->selector.value, 1.0f);
    vehicle->player = nullptr;
    holder->updateFlags(OF_DISABLED, 0);
    // The camera is already in mode 12, so it goes inside first to make the next call a real
    // change. The nested part keeps its 1 because its holder is disabled, while the cockpit drops
    // to 0.
    camera->setViewMode(3, nullptr, false);
    camera->setViewMode(12, nullptr, false);
    EXPECT_EQ(nested->selector.value, 1.0f);
    EXPECT_EQ(cockpit->selector.value, 0.0f);
}

TEST_F(CameraTest, LookAtFrames)
{
    Mat4 m;
    // Eye and target coincide, so there is no direction to look in; the result is the unrotated
    // frame at the eye.
    calcLookAtMatrix(m, Vec3(1, 2, 3), Vec3(1, 2, 3), Vec3(0, 1, 0));
    expectVec(m.getRow(0), Vec3(1, 0, 0));
    expectVec(m.getRow(2), Vec3(0, 0, 1));
    expectVec(m.getPosition(), Vec3(1, 2, 3));
    calcLookAtMatrix(m, Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(0, 1, 0));
    // The side row is up x forward: (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
    expectVec(m.getRow(0), Vec3(0, 0, -1));
    expectVec(m.getRow(1), Vec3(0, 1, 0));
    expectVec(m.getRow(2), Vec3(1, 0, 0));
    // Straight down along the up axis keeps the default rows.
    calcLookAtMatrix(m, Vec3(0, 5, 0), Vec3(0, 0, 0), Vec3(0, 1, 0));
    // The matrix is reused between calls; a side row left over from the previous one would be (0,
    // 0, -1), so this value was written anew.
    expectVec(m.getRow(0), Vec3(1, 0, 0));
    expectVec(m.getRow(2), Vec3(0, -1, 0));
    // A zero up gives zero side rows.
    calcLookAtMatrix(m, Vec3(0, 5, 0), Vec3(3, 0, 0), Vec3(0, 0, 0));
    expectVec(m.getRow(0), Vec3(0, 0, 0));
    expectVec(m.getRow(1), Vec3(0, 0, 0));
}

TEST_F(CameraTest, RecordedFramesPlayBackBetweenTheirTimes)
{
    Camera* camera = vehicleCamera();
    camera->writeFrame(10.0f, Vec3(0, 0, 0), 5.0f);
    // The last argument is the minimum gap between frames: 12 - 10 = 2 is less than 5 and is
    // dropped, while 20 - 10 = 10 is kept.
    camera->writeFrame(12.0f, Vec3(9, 9, 9), 5.0f);  // too soon
    camera->writeFrame(20.0f, Vec3(10, 0, 0), 5.0f);
    ASSERT_EQ(camera->frames().size(), 2u);
    // Halfway between 10 and 20 gives half the distance. Times outside the recorded range return
    // the nearest end.
    expectVec(camera->readFrame(15.0f), Vec3(5, 0, 0));
    expectVec(camera->readFrame(5.0f), Vec3(0, 0, 0));
    // Read last on purpose: reading past the newest frame discards the older one, so the earlier
    // reads would no longer find it.
    expectVec(camera->readFrame(25.0f), Vec3(10, 0, 0));
    EXPECT_EQ(camera->frames().size(), 1u);
}

TEST_F(CameraTest, ChaseViewApproachesItsOffsetAndStaysAboveTheTerrain)
{
    FakeTerrain terrain;
    // Far below the vehicle, so that the terrain does not lift the view while the approach is
    // being measured.
    terrain.height = -100.0f;
    Camera* camera = vehicleCamera();
    camera->handleMessage(TM_PLAYER_ENTERED, nullptr);
    camera->setTraceValid(true);
    ASSERT_TRUE(camera->setViewMode(12, nullptr, false));
    // The wanted place scales with the vehicle's size: d behind it and 0.3 * d above.
    const float d = 1.2f * vehicle->getBoundingRadius();
    const Vec3 wanted = Vec3(0, 0, -d) + Vec3(0, 0.3f * d, 0);
    Mat4 out;
    camera->getTransformation(0.25f, out);  // from the first (zero) offset
    camera->getTransformation(0.25f, out);
    const Vec3 offset = out.getPosition() - camera->getAbsolutePosition();
    // After both steps the remaining gap is e^-1, about 37 percent of the wanted offset, so about
    // 63 percent has been covered.
    expectVec(wanted - offset, wanted * std::exp(-1.0f), 1e-3f);

    // dt 0 repeats the last view and keeps the clock.
    const float clock = Camera::viewClock();
    Mat4 again;
    camera->getTransformation(0.0f, again);
    // The output matrix is a fresh one, so an equal position means the stored view was written
    // into it.
    expectVec(again.getPosition(), out.getPosition());
    EXPECT_EQ(Camera::viewClock(), clock);

    terrain.height = 50.0f;
    camera->getTransformation(0.1f, out);
    // The chase view keeps 1 unit above the ground, 50 + 1.
    EXPECT_FLOAT_EQ(out.getPosition().y, 51.0f);
}

TEST_F(CameraTest, InsideViewUsesTheSoldiersEyesOrTheCamerasOwnFrame)
{
    FakeSoldier* soldier = attach(new FakeSoldier(soldierTemplate), nullptr);
    soldier->setAbsolutePosition(Vec3(10, 0, 0));
    soldier->eye.setPosition(Vec3(0, 1.5f, 0));
    Camera* eyes = attach(new Camera(cameraTemplate), soldier);
    Mat4 out;
    eyes->getTransformation(0.1f, out);
    // The eye matrix is relative to the soldier: (10, 0, 0) + (0, 1.5, 0).
    expectVec(out.getPosition(), Vec3(10, 1.5f, 0));

    cameraTemplate->setOutsideHudOffset(Vec3(0, 0, 2));
    // The mode is 3 already; the call is made for its last argument, which turns the HUD offset on
    // and moves the view by 2 along z.
    eyes->setViewMode(3, nullptr, true);
    eyes->getTransformation(0.1f, out);
    expectVec(out.getPosition(), Vec3(10, 1.5f, 2));

    // Without a parent: the camera's own frame.
    Camera* loose = attach(new Camera(cameraTemplate), nullptr);
    loose->setAbsolutePosition(Vec3(3, 4, 5));
    loose->getTransformation(0.1f, out);
    expectVec(out.getPosition(), Vec3(3, 4, 5));

    // A soldier riding in a vehicle shakes with the vehicle's trigger.
    Camera* camera = vehicleCamera();
    vehicle->occupant = soldier;
    vehicle->cameraShake = 2;
    // The soldier's own camera has used this soldier already, so earlier entries are removed
    // before the exact order is checked.
    soldier->calls.clear();
    camera->getTransformation(0.1f, out);
    EXPECT_EQ(soldier->calls, (std::vector<std::string>{"shake2", "updateShake", "shake-1"}));
}

TEST_F(CameraTest, TraceViewLooksAheadAndParentlessCamerasUseTheirOwnAxes)
{
    cameraTemplate->setCVMTrace(true);
    Camera* camera = vehicleCamera();
    vehicle->setAbsolutePosition(Vec3(0, 0, 0));
    ASSERT_TRUE(camera->setViewMode(16, nullptr, false));
    Mat4 out;
    camera->getTransformation(0.1f, out);
    expectVec(camera->lookTarget(), Vec3(0, 0, 20));
    expectVec(out.getRow(2), Vec3(0, 0, 1));

    // The vehicle moves: the target follows and then turns to straight ahead.
    vehicle->setAbsolutePosition(Vec3(5, 0, 0));
    camera->getTransformation(0.1f, out);
    expectVec(camera->lookTarget(), Vec3(5, 0, 20));

    // Without a parent there is no player-control object: the view is left
    // as given, and entering the trace view reads the camera's own axes.
    Camera* loose = attach(new Camera(cameraTemplate), nullptr);
    loose->setAbsolutePosition(Vec3(1, 2, 3));
    ASSERT_TRUE(loose->setViewMode(16, nullptr, false));
    // 20 units ahead along the camera's own z axis: 3 + 20 = 23.
    expectVec(loose->lookTarget(), Vec3(1, 2, 23));
    Mat4 given;
    // A recognisable position that any write to the matrix would change.
    given.setPosition(Vec3(7, 7, 7));
    loose->getTransformation(0.1f, given);
    expectVec(given.getPosition(), Vec3(7, 7, 7));
}

TEST_F(CameraTest, FlyByViewIsLiftedAboveTheTerrainAndTurnedBack)
{
    FakeTerrain terrain;
    terrain.height = 0.0f;
    Camera* camera = vehicleCamera();
    camera->setTraceValid(true);
    ASSERT_TRUE(camera->setViewMode(14, nullptr, false));
    Mat4 out;
    camera->getTransformation(0.1f, out);
    // The fly-by view keeps half a unit above the ground, less than the chase view does.
    EXPECT_FLOAT_EQ(out.getPosition().y, 0.5f);
    Vec3 toCamera = camera->getAbsolutePosition() - out.getPosition();
    toCamera.normalize();
    // The forward row is measured from the lifted position, so the view has to be turned after the
    // lift, not before.
    expectVec(out.getRow(2), toCamera);
    EXPECT_EQ(camera->frames().size(), 1u);
}

TEST_F(CameraTest, ShakeAndPlayerControlObjectIdComeFromTheVehicle)
{
    Camera* camera = vehicleCamera();
    FakeSoldier* driver = attach(new FakeSoldier(soldierTemplate), nullptr);
    vehicle->occupant = driver;
    camera->applyShakeAnimation(3);
    EXPECT_EQ(driver->calls, (std::vector<std::string>{"shake3"}));

    EXPECT_EQ(camera->getPcoId(), 4);
    vehicle->pcoId = 9;
    // The vehicle now says 9, but this camera looked the id up once and keeps 4.
    EXPECT_EQ(camera->getPcoId(), 4);  // cached
    cameraTemplate->setPcoId(7);
    // A new camera takes the template's 7 over the vehicle's 9, and needs no vehicle for it.
    EXPECT_EQ(attach(new Camera(cameraTemplate), vehicle)->getPcoId(), 7);
    EXPECT_EQ(attach(new Camera(cameraTemplate), nullptr)->getPcoId(), 7);
    cameraTemplate->setPcoId(-1);
    // -1 means the template sets no id; with no vehicle to ask either, the result is 0.
    EXPECT_EQ(attach(new Camera(cameraTemplate), nullptr)->getPcoId(), 0);
    cameraTemplate->setCameraId(12);
    // Unlike the id above, this one is read from the template at each call, so a camera built
    // earlier sees the change.
    EXPECT_EQ(camera->getCameraId(), 12);
}

TEST_F(CameraTest, ExternTraceTurnsATenthOfTheWayEachStep)
{
    cameraTemplate->setCVMExternTrace(true);
    Camera* camera = vehicleCamera();
    Mat4 m;
    m.setPosition(Vec3(0, 10, 0));
    camera->setExternCameraTrans(m);
    ASSERT_TRUE(camera->setViewMode(17, nullptr, false));
    // The goal moves: the extern frame now faces +x.
    m.setRow(0, Vec3(0, 0, -1));
    m.setRow(2, Vec3(1, 0, 0));
    camera->setExternCameraTrans(m);
    Mat4 out;
    camera->getTransformation(0.1f, out);
    // The old target is (0, 10, 20) and the new goal (20, 10, 0). A tenth of the way is (0 + 2,
    // 10, 20 - 2), while the position does not lag behind.
    expectVec(camera->lookTarget(), Vec3(2, 10, 18));
    expectVec(out.getPosition(), Vec3(0, 10, 0));
    Vec3 dir(2, 0, 18);
    dir.normalize();
    expectVec(out.getRow(2), dir);
}

} // namespace
} // namespace worldtest
