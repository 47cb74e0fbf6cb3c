/*
 * Checks how GhostManager sends and reads the state of the object a player controls. On the
 * sending side packet() applies an action, updates the manager and transmits, parseControl picks
 * out whether a full baseline or a delta went and for which slot, and notice() reports delivery,
 * oldest packet first. On the reading side encoded sections go to a manager whose player controls
 * one registered object, and the fake networkables count what was applied. The number of deltas
 * per baseline is static and shared by all managers, so a test that changes it must not leave it
 * changed.
 */
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "GhostTestSupport.h"
#include "engine/world/cameras/FreeCamera.h"
#include "net/connection/GhostManager.h"

using namespace ghosttest;
using vorn::qz::GhostManager;
using vorn::qz::PacketStatus;

namespace {

// The defaults stand when no control state was sent. For a delta, value holds the difference from
// the baseline and not the state itself.
struct ControlState {
    bool present = false;
    int action = 0;
    bool flag = false;
    unsigned networkId = 0;
    bool delta = false;
    unsigned slot = 0;
    unsigned value = 0;
};

// Follows the sender's field order. Fields that no test looks at must still be read or skipped, or
// all later ones would start at the wrong bit: present, for example, is bit 40, after 32 + 8 bits.
ControlState parseControl(const BitStream& written, int bytes)
{
    ControlState out;
    if (bytes == 0)
        return out;
    BitStream in(1024);
    in.setData(written.getData(), written.getBytesUsed());
    in.setMode(io::BSModeRead);
    in.readUnsigned(32);
    in.readUnsigned(8);
    out.present = in.readBool();
    if (!out.present)
        return out;
    in.readUnsigned(12);
    out.action = in.readSigned(32);
    out.flag = in.readBool();
    in.skipBits(2 + 96);
    out.networkId = in.readUnsigned(16);
    out.delta = in.readBool();
    // Three bits, so slots run from 0 to 7 and are then used again.
    out.slot = in.readUnsigned(3);
    out.value = in.readUnsigned(8);
    EXPECT_FALSE(in.hasError());
    return out;
}

class ControlStateTest : public ::testing::Test {
protected:
    ControlStateTest()
    {
        // Two different values, so that a state can be told to come from the soldier or the
        // vehicle.
        soldier.networkable->value = 0x3C;
        vehicle.networkable->value = 0x55;
        registry.add(soldier.networkable.get(), 600);
        registry.add(vehicle.networkable.get(), 650);
        // Being in the registry is not enough: control state goes out only for an object that the
        // manager also has as ghostable.
        ghosts.addGhostable(600);
        ghosts.addGhostable(650);
        player.vehicle = &soldier.object;
    }
    // Runs after a failed test too, so a changed static value does not reach the next test.
    ~ControlStateTest() override { GhostManager::m_numDeltasPerBaseLine = 5; }

    // One packet after the player's action `action` was applied.
    ControlState packet(int action, unsigned tick = 60)
    {
        // The action comes first, because control state is sent only for an action index not yet
        // handled. Update then has to run before transmit.
        player.applyAction(action);
        ghosts.updatePlayerControlObject(&player, 1);
        ghosts.update(tick);
        // A new stream per packet, so that parsing starts at bit 0. It is kept as a member for
        // tests that compare the raw bits.
        stream = std::make_unique<BitStream>(1024);
        PacketStatus status;
        const int bytes = ghosts.transmit(stream.get(), status, 0);
        return parseControl(*stream, bytes);
    }
    void notice(bool delivered)
    {
        PacketStatus status;
        ghosts.handlePacketStatus(status, delivered);
    }

    RegistryScope registry;
    NetObject soldier{8};
    NetObject vehicle{8};
    FakeClientPlayer player;
    GhostManager ghosts;
    std::unique_ptr<BitStream> stream;
};

TEST_F(ControlStateTest, BaselineMatchesTheIndependentEncoding)
{
    const auto& expected = encoded("ghost_control_baseline");
    if (expected.bytes.empty())
        GTEST_SKIP() << "GAMEHOST_SOURCE_DIR not set";
    soldier.object.setAbsolutePosition(Vec3(1.5f, -2.0f, 3.25f));
    const ControlState s = packet(77);
    ASSERT_TRUE(s.present);
    // The bit count is checked as well, since zero padding in the last byte would hide a few
    // missing or extra bits.
    EXPECT_EQ(stream->getSizeBits(), expected.bits);
    EXPECT_EQ(conntest::writtenBytes(*stream), expected.bytes);
    EXPECT_EQ(soldier.networkable->lastPrecision, io::StatePrecisionFull);
    EXPECT_FALSE(stream->hasReferencePoint());
}

TEST_F(ControlStateTest, BaselinesUntilOneIsAcknowledgedThenDeltas)
{
    // Nothing is acknowledged yet, so there is no state the client surely has to build a delta on.
    // Each packet is a baseline in the next slot, 1 to 4.
    for (int i = 0; i < 4; ++i) {
        const ControlState s = packet(10 + i);
        ASSERT_TRUE(s.present);
        EXPECT_FALSE(s.delta);
        EXPECT_EQ(s.slot, unsigned(i + 1));
        EXPECT_EQ(s.action, 10 + i);
        EXPECT_EQ(s.networkId, 600u);
    }
    // The two notices belong to the first two packets, so slot 2 becomes the acknowledged one
    // while 3 and 4 stay open.
    notice(true);
    notice(true);
    EXPECT_EQ(ghosts.ackedBaseline(), 2);
    // The newest baseline (slot 4) left five deltas; they go against the
    // acknowledged slot 2.
    soldier.networkable->value = 0x3D;
    // The delta is an exclusive or with slot 2: 0x3D ^ 0x3C = 0x01.
    const ControlState d = packet(20);
    EXPECT_TRUE(d.delta);
    EXPECT_EQ(d.slot, 2u);
    EXPECT_EQ(d.value, 0x3Du ^ 0x3Cu);

    // Five deltas per baseline, then a new one.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(packet(21 + i).delta);
    // Packets 20 to 24 used up the five deltas, so this one is a baseline again, in slot 5 after
    // 4.
    const ControlState b = packet(30);
    EXPECT_FALSE(b.delta);
    EXPECT_EQ(b.slot, 5u);
}

TEST_F(ControlStateTest, ANewControlledObjectForcesABaseline)
{
    packet(1);
    notice(true);
    EXPECT_TRUE(packet(2).delta);
    player.vehicle = &vehicle.object;
    // Deltas are left over from the soldier's baseline, but a delta against the soldier's state
    // would mean nothing for the vehicle. The acknowledged slot therefore goes back to -1, which
    // stands for none.
    const ControlState s = packet(3);
    EXPECT_FALSE(s.delta);
    EXPECT_EQ(s.networkId, 650u);
    EXPECT_EQ(ghosts.ackedBaseline(), -1);
    // The notice of the soldier's delta packet does not acknowledge anything
    // of the vehicle; neither does the old soldier baseline's.
    notice(true);
    EXPECT_EQ(ghosts.ackedBaseline(), -1);
}

TEST_F(ControlStateTest, RepeatedActionIndexSendsNoState)
{
    EXPECT_TRUE(packet(5).present);
    // The index has not moved since the last packet, so there is no newer state to report; index 6
    // starts it again.
    EXPECT_FALSE(packet(5).present);
    EXPECT_TRUE(packet(6).present);
}

TEST_F(ControlStateTest, NoDeltasAllowedMeansOnlyBaselines)
{
    // With no deltas allowed, even an acknowledged baseline is followed by another baseline.
    GhostManager::m_numDeltasPerBaseLine = 0;
    packet(1);
    notice(true);
    EXPECT_FALSE(packet(2).delta);
    notice(true);
    EXPECT_FALSE(packet(3).delta);
}

TEST_F(ControlStateTest, SpecialEventFlagGoesOutOnce)
{
    ghosts.raiseSpecialEvent();
    // No notice comes between the two packets, so it is the sending that clears the flag, not the
    // delivery.
    EXPECT_TRUE(packet(1).flag);
    EXPECT_FALSE(packet(2).flag);
}

TEST_F(ControlStateTest, UnknownObjectOrFailedWriteSendsNothingAndCountsTheIndex)
{
    ghosts.removeGhostable(600);
    // This manager was never given object 600 as ghostable. Transmit returns 0 bytes and saves no
    // packet record, so no later notice can be matched to a packet that did not go out.
    GhostManager fresh;
    player.applyAction(3);
    fresh.updatePlayerControlObject(&player, 1);
    BitStream s(1024);
    PacketStatus status;
    EXPECT_EQ(fresh.transmit(&s, status, 0), 0);
    EXPECT_EQ(fresh.savedPackets(), 0u);

    soldier.networkable->failWrites = true;
    EXPECT_FALSE(packet(4).present);
    soldier.networkable->failWrites = false;
    EXPECT_FALSE(packet(4).present);
}

TEST_F(ControlStateTest, AnObjectNoLongerKnownToTheClientIsNotSentUntilItIsAgain)
{
    // Each call uses a new action index, so a missing state comes from the ghostable list and not
    // from a repeated index.
    EXPECT_TRUE(packet(1).present);
    ghosts.removeGhostable(600);
    EXPECT_FALSE(packet(2).present);
    ghosts.addGhostable(600);
    EXPECT_TRUE(packet(3).present);
}

TEST_F(ControlStateTest, ANewBaselineOverTheAcknowledgedSlotWithdrawsTheAcknowledgement)
{
    // Without deltas each packet writes a new slot, which takes the eight slots round fastest.
    GhostManager::m_numDeltasPerBaseLine = 0;
    packet(1); // slot 1
    notice(true);
    EXPECT_EQ(ghosts.ackedBaseline(), 1);
    // Slot 1 is still intact after these seven, so its acknowledgement holds.
    for (int i = 0; i < 7; ++i)
        packet(2 + i); // slots 2..7, 0
    EXPECT_EQ(ghosts.ackedBaseline(), 1);
    // The ninth baseline overwrites slot 1. The client may still hold the old contents there, and
    // a delta against the new ones would be decoded wrongly, so the acknowledgement has to go.
    const ControlState s = packet(20); // slot 1 again
    EXPECT_EQ(s.slot, 1u);
    EXPECT_EQ(ghosts.ackedBaseline(), -1);
}

// The reading side: a client's section changes only its own controlled
// object, and only once it acknowledged the world database.
class GhostReadTest : public ::testing::Test {
protected:
    GhostReadTest()
    {
        own.networkable->readSide = true;
        // Both objects are registered, but only own is controlled. An update that reaches other
        // would show in its read count.
        registry.add(own.networkable.get(), 600);
        registry.add(other.networkable.get(), 601);
        player.vehicle = &own.object;
        ghosts.setPlayer(&player);
        ghosts.setClientReady(true);
    }
    bool read(const std::string& name)
    {
        const auto& s = encoded(name);
        EXPECT_FALSE(s.bytes.empty()) << name;
        // Kept as a member, so that the test can check the read position after the call.
        stream = std::make_unique<conntest::ReadStream>(s.bytes);
        return ghosts.processReceivedPacket(&stream->stream);
    }

    RegistryScope registry;
    NetObject own{8};
    NetObject other{11};
    FakeClientPlayer player;
    GhostManager ghosts;
    std::unique_ptr<conntest::ReadStream> stream;
};

TEST_F(GhostReadTest, OnlyTheOwnObjectsUpdateIsApplied)
{
    if (encoded("ghost_updates").bytes.empty())
        GTEST_SKIP() << "GAMEHOST_SOURCE_DIR not set";
    ASSERT_TRUE(read("ghost_updates"));
    EXPECT_EQ(own.networkable->reads, 1);
    EXPECT_EQ(own.networkable->received, 0xABu);
    EXPECT_FLOAT_EQ(own.networkable->lastTime, 3000.0f);
    EXPECT_EQ(other.networkable->reads, 0);
    // The removal changed nothing.
    EXPECT_TRUE(own.networkable->m_present);
    // The update for the other object and the removal are not applied, yet their bits are
    // consumed, so that a following section would start at the right place.
    EXPECT_EQ(stream->stream.getReadPosition(), encoded("ghost_updates").bits);
    EXPECT_EQ(ghosts.updateTick(), 90u);

    // Before the database is acknowledged nothing is applied, but the
    // section is read through.
    ghosts.setClientReady(false);
    ASSERT_TRUE(read("ghost_updates"));
    EXPECT_EQ(own.networkable->reads, 1);
}

TEST_F(GhostReadTest, AnAbsentOwnObjectIsBroughtBackAndReadAsNew)
{
    if (encoded("ghost_updates").bytes.empty())
        GTEST_SKIP() << "GAMEHOST_SOURCE_DIR not set";
    struct Game : conntest::FakeGame {
        // Only records the call, so m_present turning true below is not this fake's doing.
        void enableObject(world::IObject* object, bool) override { enabled.push_back(object); }
        std::vector<world::IObject*> enabled;
    } game;
    conntest::HookGuard hook(&game);
    own.networkable->m_present = false;
    ASSERT_TRUE(read("ghost_updates"));
    ASSERT_EQ(game.enabled.size(), 1u);
    EXPECT_EQ(game.enabled[0], &own.object);
    EXPECT_TRUE(own.networkable->m_present);
    EXPECT_TRUE(own.networkable->lastReset);
}

TEST_F(GhostReadTest, ControlStateIsReadIntoTheReadersOwnBaselines)
{
    if (encoded("ghost_control_baseline").bytes.empty())
        GTEST_SKIP() << "GAMEHOST_SOURCE_DIR not set";
    // The baseline has to be read before the delta, which can be decoded only on top of it.
    ASSERT_TRUE(read("ghost_control_baseline"));
    EXPECT_EQ(own.networkable->received, 0x3Cu);
    EXPECT_TRUE(own.networkable->lastReset);
    ASSERT_TRUE(read("ghost_control_delta"));
    EXPECT_EQ(own.networkable->received, 0x41u);
    // The writer's slots are untouched.
    EXPECT_EQ(ghosts.baseline(1).m_cursor, 0);
    // This manager can send as well as read. A client's baseline written into the sending slots
    // would spoil the deltas sent from them.
    EXPECT_EQ(ghosts.baseline(1).m_data[0], 0);
}

TEST_F(GhostReadTest, ForeignOrNonFiniteControlStateIsSkippedByLength)
{
    if (encoded("ghost_control_other").bytes.empty())
        GTEST_SKIP() << "GAMEHOST_SOURCE_DIR not set";
    // The state names an object the player does not control. It is passed over whole, and reading
    // still ends on the section's last bit.
    ASSERT_TRUE(read("ghost_control_other"));
    EXPECT_EQ(other.networkable->reads, 0);
    EXPECT_EQ(stream->stream.getReadPosition(), encoded("ghost_control_other").bits);
    ASSERT_TRUE(read("ghost_control_nan"));
    EXPECT_EQ(own.networkable->reads, 0);
}

TEST_F(GhostReadTest, WithoutFreeCameraADeadPlayersCameraIsNotReset)
{
    if (encoded("ghost_control_baseline").bytes.empty())
        GTEST_SKIP() << "GAMEHOST_SOURCE_DIR not set";
    const bool saved = world::FreeCamera::m_enableFreeCamera;
    world::FreeCamera::m_enableFreeCamera = false;
    player.alive = false;
    player.camera = &own.object;
    // EXPECT and not ASSERT, so that the line restoring the static setting is reached even on
    // failure. The same section does reset the object when the player is alive.
    EXPECT_TRUE(read("ghost_control_baseline"));
    EXPECT_FALSE(own.networkable->lastReset);
    world::FreeCamera::m_enableFreeCamera = saved;
}

TEST_F(GhostReadTest, MalformedSectionsFailWithError2)
{
    if (encoded("ghost_action_2").bytes.empty())
        GTEST_SKIP() << "GAMEHOST_SOURCE_DIR not set";
    for (const char* name : {"ghost_action_2", "ghost_length_short", "ghost_length_past_end", "ghost_cut_header",
                             "ghost_records_missing"}) {
        // A new manager for each section, so that an error left by one cannot pass for the error
        // of the next.
        GhostManager fresh;
        fresh.setPlayer(&player);
        fresh.setClientReady(true);
        const auto& s = encoded(name);
        conntest::ReadStream in(s.bytes);
        EXPECT_FALSE(fresh.processReceivedPacket(&in.stream)) << name;
        EXPECT_EQ(fresh.getError(), 2) << name;
        EXPECT_FALSE(in.stream.hasError()) << name;
    }
}

} // namespace
