// Cameras as object kinds: a vehicle's camera is a rotational bundle that
// the player's input turns, settles back while mouse look is released,
// builds the children its template lists and passes messages on; the free
// camera is a bundle with its own replication part.
#include "engine/world/cameras/Camera.h"
#include "engine/world/cameras/FreeCamera.h"
#include "ObjectKindFakes.h"
#include "PlayerFakes.h"

namespace kindtest {
namespace {

using worldtest::FakePlayer;

class CameraKindTest : public ObjectKindTest {
protected:
    void SetUp() override
    {
        ObjectKindTest::SetUp();
        camTemplate = makeTemplate<CameraTemplate>("jeepCamera");
        camTemplate->setInputToYaw(io::PIMouseLookX);
        camTemplate->setInputToPitch(io::PIMouseLookY);
        camTemplate->setMaxSpeed(Vec3(90, 90, 0));
        camTemplate->setAcceleration(Vec3(1000, 1000, 0));
        auto* jeepTemplate = makeTemplate<BundleTemplate>("jeep");
        jeepTemplate->addTemplate("jeepCamera");
        jeepTemplate->setPosition(kSeat, 0);
    }

    // A jeep built from its template with the camera as its only child.
    Camera* jeepCamera()
    {
        jeep = build<Bundle>(objectTemplateManager->getTemplate("jeep"));
        auto* camera = dynamic_cast<Camera*>(jeep->m_firstChild);
        EXPECT_NE(camera, nullptr);
        return camera;
    }

    static io::PlayerInput look(float x, bool mouseLook)
    {
        io::PlayerInput in;
        for (int k : {io::PIMouseLookX, io::PIMouseLookY, io::PIMouseLook, io::PIUse})
            in.setEnabled(k, true);
        in.setInput(io::PIMouseLookX, x);
        in.setInput(io::PIMouseLook, mouseLook);
        return in;
    }

    // The relative transformation a camera in the jeep's seat has at angles.
    static Mat4 seated(const Vec3& angles)
    {
        Mat4 m;
        m.setPosition(kSeat);
        setRotationFromAngles(m, angles);
        return m;
    }
    static void expectRelative(IObject* o, const Mat4& want)
    {
        for (int r = 0; r < 4; ++r)
            expectVec(o->getRelativeTransformation().getRow(r), want.getRow(r));
    }

    static inline const Vec3 kSeat{0, 2, 1};
    CameraTemplate* camTemplate = nullptr;
    Bundle* jeep = nullptr;
};

TEST_F(CameraKindTest, InputTurnsTheCameraInItsSeat)
{
    Camera* camera = jeepCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->getChildId(), 0);
    EXPECT_TRUE(camera->m_flags & OF_HAS_UPDATE);

    // Full mouse-look input: 90 degrees per second after the first step.
    camera->handlePlayerInput(nullptr, look(1.0f, false), 0.5f);
    camera->handleUpdate(0.5f, 0);
    camera->handleUpdate(0.5f, 0);
    EXPECT_NEAR(camera->m_angles.x, 90.0f, 1e-3f);
    expectRelative(camera, seated(camera->m_angles));

    // While a temporary view is shown the input ends it instead of turning.
    camTemplate->setCVMExternTrace(true);
    Mat4 shot;
    shot.setPosition(Vec3(5, 5, 5));
    camera->handlePlayerInput(nullptr, look(0.0f, false), 0.5f);
    camera->setTemporaryTransformation(shot, 3.0f);
    io::PlayerInput useAndTurn = look(-1.0f, false);
    useAndTurn.setInput(io::PIUse, true);
    camera->handlePlayerInput(nullptr, useAndTurn, 0.5f);
    EXPECT_EQ(camera->getViewMode(), CVM_INSIDE);
    EXPECT_EQ(camera->m_inputs.x, 0.0f);
}

TEST_F(CameraKindTest, ReleasedMouseLookSettlesTheCameraBack)
{
    camTemplate->setToggleMouseLook(true);
    Camera* camera = jeepCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->getToggleMouseLook());

    // Held: the input turns the camera as a rotational bundle.
    camera->handlePlayerInput(nullptr, look(1.0f, true), 0.1f);
    EXPECT_EQ(camera->m_inputs.x, 1.0f);

    // Released: speeds and inputs stop, each angle keeps three quarters.
    camera->m_angles = Vec3(40, -8, 0);
    camera->m_angularSpeeds = Vec3(5, 5, 0);
    const float yaws[] = {30.0f, 22.5f};
    for (float yaw : yaws) {
        camera->handlePlayerInput(nullptr, look(1.0f, false), 0.1f);
        EXPECT_FLOAT_EQ(camera->m_angles.x, yaw);
        expectVec(camera->m_inputs, Vec3(0, 0, 0));
        expectVec(camera->m_angularSpeeds, Vec3(0, 0, 0));
        expectRelative(camera, seated(camera->m_angles));
    }
    EXPECT_FLOAT_EQ(camera->m_angles.y, -4.5f);

    // At rest nothing changes and the transformation is left alone.
    camera->m_angles = Vec3(0, 0, 0);
    const Mat4 marked = seated(Vec3(10, 0, 0));
    camera->setRelativeTransformation(marked);
    camera->handlePlayerInput(nullptr, look(0.0f, false), 0.1f);
    expectRelative(camera, marked);
}

TEST_F(CameraKindTest, CameraChildrenAreBuiltAndReachedByTheVehiclesMessages)
{
    makeTemplate<SimpleObjectTemplate>("lens");
    auto* rear = makeTemplate<CameraTemplate>("rearCamera");
    camTemplate->addTemplate("lens");
    camTemplate->addTemplate("rearCamera");
    camTemplate->setInputId(6, 1);
    Camera* camera = jeepCamera();
    ASSERT_NE(camera, nullptr);
    IObject* lens = camera->m_firstChild;
    ASSERT_NE(lens, nullptr);
    auto* rearCamera = dynamic_cast<Camera*>(lens->m_nextSibling);
    ASSERT_NE(rearCamera, nullptr);
    EXPECT_EQ(lens->m_template->getName(), "lens");
    EXPECT_EQ(rearCamera->m_template, rear);
    EXPECT_EQ(rearCamera->getChildId(), 1);

    jeep->setInputId(3);
    EXPECT_EQ(camera->getInputId(), 3);
    EXPECT_EQ(lens->getInputId(), 3);
    EXPECT_EQ(rearCamera->getInputId(), 6);

    // The player record's messages go to the vehicle and down its tree.
    FakePlayer local("local", 1);
    jeep->handleMessage(TM_PLAYER_ENTERED, &local);
    EXPECT_TRUE(camera->traceValid());
    EXPECT_TRUE(rearCamera->traceValid());

    // Leaving resets the views but keeps the camera's axis inputs.
    camera->handlePlayerInput(nullptr, look(0.5f, false), 0.1f);
    ASSERT_TRUE(camera->setViewMode(CVM_CHASE, nullptr, false));
    jeep->handleMessage(TM_PLAYER_LEFT, &local);
    EXPECT_FALSE(camera->traceValid());
    EXPECT_FALSE(rearCamera->traceValid());
    EXPECT_EQ(camera->getViewMode(), CVM_INSIDE);
    EXPECT_EQ(camera->m_inputs.x, 0.5f);
}

TEST_F(CameraKindTest, ReplicationPartsComeFromTheNetworkableFactory)
{
    auto* freeTemplate = makeTemplate<FreeCameraTemplate>("MultiPlayerFreeCamera");
    makeTemplate<SimpleObjectTemplate>("lens");
    freeTemplate->addTemplate("lens");
    auto* unreplicated = build<FreeCamera>(freeTemplate);
    EXPECT_TRUE(networkables.classes.empty());
    EXPECT_EQ(unreplicated->queryComponent(IID_INetworkable, IID_INetworkable), nullptr);
    ASSERT_NE(unreplicated->m_firstChild, nullptr);
    EXPECT_EQ(unreplicated->m_firstChild->m_template->getName(), "lens");

    freeTemplate->setNetworkableInfo("FreeCameraInfo");
    camTemplate->setNetworkableInfo("CameraInfo");
    auto* replicated = build<FreeCamera>(freeTemplate);
    Camera* camera = jeepCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(networkables.classes,
              (std::vector<unsigned int>{CID_FreeCameraNetworkable, CID_RotationalBundleNetworkable}));
    EXPECT_NE(replicated->queryComponent(IID_INetworkable, IID_INetworkable), nullptr);
    EXPECT_NE(camera->queryComponent(IID_INetworkable, IID_INetworkable), nullptr);

    // Without a factory nothing is attached.
    networkableFactory = nullptr;
    EXPECT_EQ(build<FreeCamera>(freeTemplate)->queryComponent(IID_INetworkable, IID_INetworkable), nullptr);
}

} // namespace
} // namespace kindtest
