// Vehicle position template: construction defaults, ORed flag words,
// submarine data order, and the parent-camera track object guard.
#include <gtest/gtest.h>

#include "engine/world/objects/Bundle.h"
#include "game/objects/vehicles/PlayerControlObjectTemplate.h"

namespace {

using namespace vorn::mox2;
using namespace vorn::mox2::world;

TEST(PlayerControlObjectTemplate, DefaultsOfConstruction)
{
    PlayerControlObjectTemplate t;
    EXPECT_EQ(t.getClassID(), 50370u);
    EXPECT_EQ(t.getRegulateYawInput(), 55);
    EXPECT_EQ(t.getRegulateVerticalPosInput(), 55);
    EXPECT_EQ(t.getRegulatePitch().x, 0.0f);
    EXPECT_FLOAT_EQ(t.getMaxVertRegAngle(), 10.0f);
    EXPECT_FLOAT_EQ(t.getNoVertRegAngle(), 20.0f);
    EXPECT_FLOAT_EQ(t.getDamageForBeingOutSideWorld(), 999999.0f);
    EXPECT_EQ(t.getCrossHairIcon(), "hk.tga");
    EXPECT_EQ(t.getMinimapIcon(), "Minimap/minimap_icon_common_16x16.tga");
    EXPECT_EQ(t.getMinimapIconSize(), 16);
    EXPECT_EQ(t.getVehicleType(), 21);
    EXPECT_EQ(t.getToolTipType(), 22);
    EXPECT_FLOAT_EQ(t.getVehicleSpawnRadius(), 2.0f);
    EXPECT_TRUE(t.getShowPCOCockpit());
    EXPECT_TRUE(t.getShowVehicleHealth());
    EXPECT_EQ(t.getPcoId(), -1);
    EXPECT_EQ(t.getVehicleCameraShake(), -1);
    EXPECT_FLOAT_EQ(t.getForwardMod(), -1.0f);
    EXPECT_FLOAT_EQ(t.getRidingWithDistMod(), 1.0f);
    EXPECT_FLOAT_EQ(t.getExitSpeedMod(), 1.0f);
    for (float v : {t.getDirBarXScale(), t.getDirBarYScaleAbove(), t.getDirBarYScaleBelow()})
        EXPECT_FLOAT_EQ(v, 100.0f);
    EXPECT_FLOAT_EQ(t.getSubmarineMaxDepth(), -1.0f);
    EXPECT_FALSE(t.hasSubmarineBehaviour());
    // Index 5 is skipped because that slot holds the maximum depth, whose default is the -1
    // checked above, not zero.
    for (int i : {0, 1, 2, 3, 4, 6})
        EXPECT_EQ(t.getSubmarineData()[i], 0.0f) << i;
}

TEST(PlayerControlObjectTemplate, InterfacesAndImplementation)
{
    PlayerControlObjectTemplate t;
    EXPECT_NE(t.queryInterface(IID_IPlayerControlObjectTemplate), nullptr);
    EXPECT_NE(t.queryInterface(IID_IBundleTemplate), nullptr);
    EXPECT_EQ(t.queryImplementation(CID_PlayerControlObjectTemplate), &t);
    // The setter is called on the class and the getter through the interface, so both must reach
    // the same stored value.
    const IPlayerControlObjectTemplate* face = &t;
    EXPECT_TRUE(face->getShowPCOCockpit());
    t.setShowPCOCockpit(false);
    EXPECT_FALSE(face->getShowPCOCockpit());
}

TEST(PlayerControlObjectTemplate, FlagWordOnlyGainsBits)
{
    PlayerControlObjectTemplate t;
    EXPECT_EQ(t.setPcoFlags(1), 1);
    // The new value is ORed into the word and the result is returned: 1 | 4 = 5. Setting 1 again
    // leaves 5, so passing a smaller value does not clear a bit.
    EXPECT_EQ(t.setPcoFlags(4), 5);
    EXPECT_EQ(t.setPcoFlags(1), 5);
    EXPECT_EQ(t.getPcoFlags(), 5);
}

TEST(PlayerControlObjectTemplate, SubmarineDataInOrderAndPositionIdsAppended)
{
    PlayerControlObjectTemplate t;
    // The sixth value is 60 rather than 6 so that it stands apart from its index; the loop below
    // checks that each argument lands in the slot of its own position.
    t.submarineData(1, 2, 3, 4, 5, 60, 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(t.getSubmarineData()[i], i == 5 ? 60.0f : float(i + 1));
    EXPECT_TRUE(t.hasSubmarineBehaviour());
    t.addPcoPosId(3);
    t.addPcoPosId(1);
    // The ids stay in the order they were added, 3 before 1, and are not sorted.
    EXPECT_EQ(t.getPcoPosIds(), (std::vector<int>{3, 1}));
    t.setSoldierExitLocation(Vec3(1, 2, 3), Vec3(90, 0, 0));
    EXPECT_EQ(t.getExitOffset().y, 2.0f);
    EXPECT_EQ(t.getExitRotation().x, 90.0f);
}

TEST(PlayerControlObjectTemplate, TrackObjectOnlyWithTheFlag)
{
    PlayerControlObjectTemplate t;
    BundleTemplate bt;
    IObject* object = bt.createObject();
    // The flag is still off, so this call has no visible effect, and the set is repeated once the
    // flag is on. Switching the flag off again makes the getter answer null without another set.
    t.setParentCameraToTrackObject(object);
    EXPECT_EQ(t.getParentCameraToTrackObject(), nullptr);
    t.setUseParentCameraToTrackObject(true);
    t.setParentCameraToTrackObject(object);
    EXPECT_EQ(t.getParentCameraToTrackObject(), object);
    t.setUseParentCameraToTrackObject(false);
    EXPECT_EQ(t.getParentCameraToTrackObject(), nullptr);
    // createObject handed the test a reference; it is given back while bt, the object's template,
    // still exists.
    object->release();
}

} // namespace
