// A client's actions through the server's player frame drive a real
// soldier: throttle moves it, look turns it, fire reaches its input; a
// soldier with a body of his own stands on the ground and walks the way he
// faces.

#include <gtest/gtest.h>

#include <algorithm>

#include "DriverTestSupport.h"
#include "GameServerWorldDoubles.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/world/module/WorldWrappers.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/tests/SurfaceResponseFake.h"
#include "engine/world/tests/TerrainFake.h"
#include "engine/world/physics/PhysicsNode.h"
#include "engine/world/physics/PointResponsePhysics.h"
#include "engine/world/module/WorldIds.h"
#include "game/objects/items/Item.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"

using namespace vorn;
using gametest::Players;
using gametest::RecordingServer;
using gametest::Thing;
using mox2::Vec3;

namespace {

using worldtest::SurfaceResponse;

// An item in the soldier's hands that notes the messages it is given.
class RecordingItem : public mox2::world::Item {
public:
    using Item::Item;
    void handleMessage(mox2::world::TemplateMessage kind, mox2::world::IPlayer* player) override
    {
        messages.push_back(static_cast<int>(kind));
        Item::handleMessage(kind, player);
    }
    std::vector<int> messages;
};

// An action as a client sends it: six 12-bit axes (2047.5 is centre) and buttons.
qz::PlayerAction action(int throttleAxis, int lookXAxis, std::uint32_t buttons)
{
    qz::PlayerAction a;
    for (auto& axis : a.axes)
        axis = 2048;
    a.axes[3] = static_cast<std::uint16_t>(throttleAxis);
    a.axes[4] = static_cast<std::uint16_t>(lookXAxis);
    a.buttons = buttons;
    return a;
}

TEST(SoldierFrame, ThrottleActionsMoveTheSoldierAndFireReachesIt)
{
    drivertest::startEngineOnce();
    RecordingServer server;
    server.init();
    server.setStatus(1);
    Players players;
    qz::QZPlayer* player = players.add(1);
    Thing freeCamera{"camera", nullptr, true};
    player->setDefaultCamera(&freeCamera);

    auto* made = new mox2::world::QZSoldierTemplate();
    made->setName("FrameTestSoldier");
    made->release(); // the template manager holds it
    made->turnLeftAngle = made->turnRightAngle = 30.0f;
    made->setInventorySize(3);
    auto* itemTemplate = new mox2::world::ItemTemplate();
    itemTemplate->setName("FrameTestItem");
    itemTemplate->release();
    auto* soldier = dynamic_cast<mox2::world::QZSoldier*>(made->createObject());
    ASSERT_NE(soldier, nullptr);
    soldier->init();
    auto* node = new mox2::world::PhysicsNode();
    node->setCompositeObject(soldier);
    soldier->setComponent(mox2::world::IID_IPhysicsNode, node);
    node->release();
    auto* response = new SurfaceResponse();
    soldier->setComponent(mox2::world::IID_IResponsePhysics, response);
    response->release();
    soldier->setAbsolutePosition(Vec3(3.0f, 1.0f, 4.0f));
    auto* item = new RecordingItem(itemTemplate);
    item->init();
    ASSERT_TRUE(soldier->addItem(item, 1));
    soldier->enableItem(1);
    ASSERT_EQ(soldier->getActiveItem(), item);
    soldier->enter(player, false);
    player->setDefaultVehicle(soldier);
    ASSERT_EQ(player->getVehicle(), soldier);

    // Six frames of full throttle with fire held: the ramp reaches 127 and
    // the soldier is pushed forward at full speed.
    for (int frame = 0; frame < 6; ++frame) {
        ASSERT_TRUE(player->getActionBuffer()->pushBack(action(4095, 2048, 0x1)));
        server.simulatePlayerUpdate(player, 1.0f / 30.0f, 3);
        EXPECT_EQ(soldier->getPlayerInput().value(mox2::io::PIFire), 1.0f) << frame;
    }
    EXPECT_EQ(soldier->getThrottleRamp(), 127);
    // Fire reached the weapon in the soldier's hands, once per frame.
    EXPECT_EQ(std::count(item->messages.begin(), item->messages.end(), 6), 6);
    EXPECT_NEAR(response->surface.z, 6.0f, 1e-3f);
    EXPECT_EQ(soldier->getStateBits() & mox2::world::SB_MOVING_FORWARD, mox2::world::SB_MOVING_FORWARD);
    // The soldier's tick ran with each frame and kept its history.
    EXPECT_EQ(soldier->getPositionHistoryIndex(), 6);
    EXPECT_EQ(soldier->getPositionHistory(5), Vec3(3.0f, 1.0f, 4.0f));

    // Without new actions the player stands still: the ramp falls away.
    for (int frame = 0; frame < 6; ++frame)
        server.simulatePlayerUpdate(player, 1.0f / 30.0f, 3);
    EXPECT_EQ(soldier->getThrottleRamp(), 0);
    EXPECT_EQ(soldier->getPlayerInput().value(mox2::io::PIFire), 0.0f);

    // Mouse look at rest turns the aim only.
    ASSERT_TRUE(player->getActionBuffer()->pushBack(action(2048, 2200, 0)));
    server.simulatePlayerUpdate(player, 1.0f / 30.0f, 3);
    EXPECT_LT(soldier->getAimYaw(), 0.0f);
    EXPECT_NEAR(soldier->getAbsoluteTransformation().getRow(2).z, 1.0f, 1e-6f);

    soldier->exit(false);
    player->setVehicle(nullptr, -1);
    player->setDefaultVehicle(nullptr);
    soldier->destroy();
    mox2::world::objectManager->destroyObjects();
}

TEST(SoldierFrame, ASoldierWithABodyOfHisOwnStandsOnTheGroundAndWalksTheWayHeFaces)
{
    drivertest::startEngineOnce();
    worldtest::FakeTerrain ground(2.0f);
    RecordingServer server;
    server.init();
    server.setStatus(1);
    Players players;
    qz::QZPlayer* player = players.add(1);
    Thing freeCamera{"camera", nullptr, true};
    player->setDefaultCamera(&freeCamera);

    // Made as a level script makes its soldier: a moving body that collides,
    // on the fixed figure of a skeleton collision mesh (feet 1 m below).
    if (!mox2::geom::geometryTemplateManager->getTemplate("frame_walk_body")) {
        ASSERT_NE(mox2::geom::geometryTemplate_create("SkeletonCollisionMesh", "frame_walk_body"), nullptr);
    }
    auto* made = new mox2::world::QZSoldierTemplate();
    made->setName("FrameWalkSoldier");
    made->release(); // the template manager holds it
    made->setGeometry("frame_walk_body");
    made->setHasMobilePhysics(true);
    made->setHasCollisionPhysics(true);
    made->setMass(80.0f);
    auto* soldier = dynamic_cast<mox2::world::QZSoldier*>(made->createObject());
    ASSERT_NE(soldier, nullptr);
    soldier->setAbsolutePosition(Vec3(30.0f, 3.0f, 50.0f));
    mox2::world::setRotation(soldier, Vec3(90.0f, 0.0f, 0.0f)); // facing +x
    soldier->init();
    server.enterVehicle(player, soldier, true, false);
    ASSERT_EQ(player->getVehicle(), soldier);

    const float dt = 1.0f / 30.0f;
    auto frames = [&](int n, int throttleAxis) {
        for (int frame = 0; frame < n; ++frame) {
            if (throttleAxis != 0) {
                ASSERT_TRUE(player->getActionBuffer()->pushBack(action(throttleAxis, 2048, 0)));
            }
            server.simulateFrame(dt, 3);
        }
    };
    frames(30, 0);
    const Vec3 start = soldier->getAbsolutePosition();
    EXPECT_NEAR(start.y, 3.0f, 0.05f) << "neither sinking nor floating";

    frames(90, 4095); // 3 s of full throttle
    frames(30, 0);
    const Vec3 end = soldier->getAbsolutePosition();
    const float moved = (end - start).length();
    EXPECT_GT(moved, 3.0f);
    EXPECT_LT(moved, 30.0f);
    EXPECT_GT(end.x - start.x, 0.95f * moved) << "forward is +x";
    EXPECT_NEAR(end.y, 3.0f, 0.05f);
    // Without actions he stands where he stopped.
    frames(30, 0);
    EXPECT_LT((soldier->getAbsolutePosition() - end).length(), 0.05f);

    soldier->exit(false);
    player->setVehicle(nullptr, -1);
    player->setDefaultVehicle(nullptr);
    soldier->destroy();
    mox2::world::objectManager->destroyObjects();
}

} // namespace
