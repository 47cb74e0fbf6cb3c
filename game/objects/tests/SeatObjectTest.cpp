// Seats: the ORed flag word, what a seated soldier is given, seating a real
// soldier at the seat and taking it off again, and the face the soldier's
// networkable reads through the soldier's parent.
#include <gtest/gtest.h>

#include "BundleTestSupport.h"
#include "engine/world/tests/PlayerFakes.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/vehicles/SeatObject.h"

namespace bundletest {
namespace {

TEST(SeatObjectTemplate, DefaultsAndFlagsOred)
{
    SeatObjectTemplate t;
    EXPECT_EQ(t.getClassID(), 50374u);
    EXPECT_EQ(t.getSeatFlags(), 0);
    for (float angle : {t.getPassengerTurnLeftAngle(), t.getPassengerTurnRightAngle(), t.getPassengerUpAngle(),
                        t.getPassengerDownAngle()})
        EXPECT_FLOAT_EQ(angle, 45.0f);
    EXPECT_EQ(t.setSeatFlags(1), 1);
    EXPECT_EQ(t.setSeatFlags(128), 129);
    EXPECT_NE(t.queryInterface(IID_ISeatObjectTemplate), nullptr);
    EXPECT_NE(t.queryInterface(IID_IBundleTemplate), nullptr);
    EXPECT_EQ(t.queryImplementation(CID_SeatObjectTemplate), &t);
}

TEST(SeatObjectTemplate, SoldierGetsTheFlagsOnlyWithABodyShown)
{
    const struct {
        int flags;
        int given;
    } cases[] = {{64, 0}, {65, 65}, {8, 0}, {32 | 8, 0}, {2, 2}, {4 | 8, 12}, {16 | 32, 48}, {128, 0}, {0, 0}};
    for (const auto& c : cases) {
        SeatObjectTemplate t;
        t.setSeatFlags(c.flags);
        EXPECT_EQ(t.getSoldierSeatFlags(), c.given) << c.flags;
    }
}

class SeatTest : public BundleTest {};

TEST_F(SeatTest, SeatsTheSoldierAndLetsItGo)
{
    auto* soldierTemplate = makeTemplate<QZSoldierTemplate>("soldier");
    auto* seatTemplate = makeTemplate<SeatObjectTemplate>("seat");
    seatTemplate->setSeatFlags(0x41);
    auto* seat = build<SeatObject>(seatTemplate);
    auto* soldier = build<QZSoldier>(soldierTemplate);

    // exit before anybody sat down does nothing.
    seat->exit();
    EXPECT_EQ(seat->getChild(), nullptr);

    worldtest::FakePlayer nobody;
    seat->enter(&nobody);
    EXPECT_EQ(seat->getOccupant(), nullptr);
    EXPECT_EQ(seat->getChild(), nullptr);

    worldtest::FakePlayer player("p", 3);
    player.vehicle = soldier;
    soldier->setRelativePosition(Vec3(5.0f, 6.0f, 7.0f));
    soldier->updateFlags(1, 0);
    seat->enter(&player);
    EXPECT_EQ(seat->getOccupant(), soldier);
    EXPECT_EQ(soldier->m_parent, seat);
    EXPECT_EQ(soldier->getRelativePosition(), Vec3(0.0f, 0.0f, 0.0f));

    // What the soldier's networkable reads of its parent.
    const auto* face = dynamic_cast<const ISeatObject*>(soldier->m_parent);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getSeatFlags() & 0x40, 0x40);
    EXPECT_EQ(seat->queryInterface(IID_ISeatObject), static_cast<const IBase*>(face));

    seat->exit();
    EXPECT_EQ(seat->getChild(), nullptr);
    EXPECT_EQ(soldier->m_parent, nullptr);
    EXPECT_FALSE(soldier->m_flags & 1);
    EXPECT_EQ(seat->getOccupant(), soldier) << "the occupant field is kept";
    seat->exit(); // a second exit leaves the soldier alone

    soldier->release();
    seat->release();
}

} // namespace
} // namespace bundletest
